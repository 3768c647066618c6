/*
 * Fills and answers two modal dialogs: one picks a data source, the other names the export table.
 * The first walks the data sources of the ODBC environment, asks each through a temporary VODBCDSN
 * whether it is read-only, and lists the rest; OK writes the choice into the caller's buffer. The
 * second shows the columns already added to a VODBCDSN and on OK stores the edited table name in
 * that same object.
 */
#include <windows.h>

#include <sqlext.h>

#include <cstdio>
#include <cstring>

#include "odbclink.h"
#include "odbcmodule.h"
#include "wintext.h"

namespace {

// The buffers of a data source's name and description as the listing asks for them.
constexpr SQLSMALLINT kNameBuffer = 33, kDescriptionBuffer = 255;

}  // namespace

DEFINE_RESPONSE_TABLE1(VDlgSelectODBCDSN, VDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IdHelp, CmHelp),
END_RESPONSE_TABLE;

// TWindow is a virtual base, so this class has to initialise it itself. Env is a reference and
// NameOut a bare pointer, so the caller's variable and buffer must outlive the dialog.
VDlgSelectODBCDSN::VDlgSelectODBCDSN(TWindow* parent, void*& env, char* name)
    : TWindow(parent), VDialog(parent, TResId(1124), OdbcModule()), Env(env), NameOut(name),
      List(new VListBox(this, IdList, OdbcModule())) {}

void VDlgSelectODBCDSN::SetupWindow() {
  VDialog::SetupWindow();
  SQLWCHAR name[kNameBuffer], description[kDescriptionBuffer];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    // Both buffer sizes count characters. A cut description gives SQL_SUCCESS_WITH_INFO, which
    // still counts as an entry.
    SQLRETURN r = ::SQLDataSourcesW(Env, direction, name, kNameBuffer, &nameLength, description,
                                    kDescriptionBuffer, &descriptionLength);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) break;
    std::string text = win::Narrow(reinterpret_cast<const wchar_t*>(name));
    // Asking IsReadOnly connects to the source, so filling the list takes one connection attempt
    // per source; the destructor frees the handle on each turn.
    VODBCDSN source(Env, reinterpret_cast<uchar*>(text.data()));
    if (!source.IsReadOnly()) List->AddString(text.c_str());
    direction = SQL_FETCH_NEXT;
  }
}

void VDlgSelectODBCDSN::CmOk() {
  // Emptied first, so OK without a selection gives an empty name instead of the old contents.
  NameOut[0] = '\0';
  int selected = List->GetSelIndex();
  if (selected >= 0) {
    std::string text = List->GetString(selected).substr(0, kMaxDSNName);
    std::memcpy(NameOut, text.c_str(), text.size() + 1);
  }
  CloseWindow(IDOK);
}

DEFINE_RESPONSE_TABLE1(VDlgDSNProp, VDialog)
  EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

VDlgDSNProp::VDlgDSNProp(TWindow* parent, VODBCDSN* dsn)
    : TWindow(parent), VDialog(parent, TResId(1), OdbcModule()), Dsn(dsn), Table(new TEdit(this, IdTable)),
      ColumnList(new VListBox(this, IdColumns, OdbcModule())) {}

void VDlgDSNProp::SetupWindow() {
  VDialog::SetupWindow();
  Table->SetText(Dsn->TableName);
  for (int i = 0; i < Dsn->ColumnCount; ++i) {
    char line[64];
    // At most 31 name characters, 8 fixed ones, 6 for the number and the terminator make 46, which
    // fits 64.
    std::snprintf(line, sizeof line, "%.31s CHAR(%d)", Dsn->Columns[i].Name, Dsn->Columns[i].Size);
    ColumnList->AddString(line);
  }
}

void VDlgDSNProp::CmOk() {
  // Cut to the 31 characters that QuoteIdentifier accepts; SetTableName alone would keep up to
  // 254.
  std::string name = Table->GetText().substr(0, kMaxTableName);
  Dsn->SetTableName(name.c_str());
  CloseWindow(IDOK);
}
