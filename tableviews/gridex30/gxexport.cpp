// Export of every row into a new table of an ODBC data source. Values are bound to the
// markers of one prepared insert; the names enter statements as delimited identifiers.
// Where the data source allows it, the drop, the create and the inserts are one
// transaction, so an export that fails leaves the table it would replace as it was.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gaugekit.h"
#include "gxgrid.h"
#include "odbclink.h"
#include "wintext.h"

namespace {

// "Ошибка экспорта"
constexpr char kExportCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xFD\xEA\xF1\xEF\xEE\xF0\xF2\xE0";
// "Создание новой таблицы невозможно!\nПроцедура экспортирования информации прервана."
constexpr char kCreateFailed[] =
    "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xED\xEE\xE2\xEE\xE9 \xF2\xE0\xE1\xEB\xE8\xF6\xFB "
    "\xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE!\n\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 "
    "\xFD\xEA\xF1\xEF\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8 "
    "\xEF\xF0\xE5\xF0\xE2\xE0\xED\xE0.";
// "Добавление в таблицу невозможно!\nПроцедура экспортирования информации прервана."
constexpr char kInsertFailed[] =
    "\xC4\xEE\xE1\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xE2 \xF2\xE0\xE1\xEB\xE8\xF6\xF3 "
    "\xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE!\n\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 "
    "\xFD\xEA\xF1\xEF\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xFF \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8 "
    "\xEF\xF0\xE5\xF0\xE2\xE0\xED\xE0.";
// "Экспортирование информации успешно завершено!", "Экспорт в БД"
constexpr char kExportDone[] =
    "\xDD\xEA\xF1\xEF\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8 "
    "\xF3\xF1\xEF\xE5\xF8\xED\xEE \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED\xEE!";
constexpr char kDoneCaption[] = "\xDD\xEA\xF1\xEF\xEE\xF0\xF2 \xE2 \xC1\xC4";
// "Анализирование таблицы ...", "Экспортирование таблицы ..."
constexpr char kAnalysing[] =
    "\xC0\xED\xE0\xEB\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xF2\xE0\xE1\xEB\xE8\xF6\xFB ...";
constexpr char kExporting[] =
    "\xDD\xEA\xF1\xEF\xEE\xF0\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xF2\xE0\xE1\xEB\xE8\xF6\xFB ...";

constexpr int kAnalysedBytes = 1024;
constexpr int kWidestColumn = 254;  // longer texts do not widen a column

uchar* Statement(std::string& text) { return reinterpret_cast<uchar*>(text.data()); }

// The described columns' names, delimited and separated by commas; false when one is refused.
bool ColumnList(const VODBCDSN& dsn, std::string& list, bool withSizes) {
  list.clear();
  for (int i = 0; i < dsn.ColumnCount; ++i) {
    std::string name;
    if (!VODBCDSN::QuoteIdentifier(dsn.Columns[i].Name, name)) return false;
    if (i) list += ", ";
    list += name;
    if (withSizes) list += " CHAR(" + std::to_string(dsn.Columns[i].Size) + ")";
  }
  return true;
}

}  // namespace

void VGridex::DBExport() {
  VODBCEnv env;
  if (!env.IsOk()) return;
  char name[kMaxDSNName + 1] = {};
  if (VDlgSelectODBCDSN(this, env.Env, name).Execute() != IDOK) return;
  VODBCDSN dsn(env.Env, reinterpret_cast<uchar*>(name));
  FillDSNStructs(dsn);
  if (!dsn.SetPropeties(this)) return;
  if (VODBCDSN::SQLOk(dsn.OpenDS())) ExportToDSN(dsn);
  dsn.CloseDS();
}

// Describes one character column per grid data column, at most 64: the 65th is offered
// once, so that odbclink's refusal shows once, and the rest are left out.
void VGridex::FillDSNStructs(VODBCDSN& dsn) {
  const uint rows = DBGetRows();
  HWND progress = OpenProgressWindow(nullptr, long(rows), kAnalysing);
  char text[kAnalysedBytes];
  for (uint row = 1; row <= rows; ++row) {
    SetProgressWindowPos(progress, long(row - 1), nullptr, -1);
    for (int col = 1; col < ColCount(); ++col) {
      if (col > dsn.ColumnCount && (row > 1 || col > kMaxDSNColumns + 1)) break;
      text[0] = 0;
      DBGetCell(text, row, uint(col));
      text[kAnalysedBytes - 1] = 0;
      const int length = int(std::strlen(text));
      if (col <= dsn.ColumnCount) {
        DSNCOL& column = dsn.Columns[col - 1];
        if (length > column.Size && length <= kWidestColumn) column.Size = int16_t(length);
        continue;
      }
      DSNCOL column{};
      std::snprintf(column.Name, sizeof column.Name, "Col%d", col);
      column.Type = 0;
      column.Size = int16_t(std::max(length, 1));
      dsn.AddCol(column);
    }
  }
  CloseProgressWindow(progress);
}

void VGridex::ExportToDSN(VODBCDSN& dsn) {
  dsn.BeginTransaction();
  std::string table;
  if (VODBCDSN::QuoteIdentifier(dsn.TableName, table)) {
    std::string drop = "DROP TABLE " + table;
    dsn.ExecuteDirect(Statement(drop));
  }
  if (!CreateTable(dsn) || !MoveDataToDSN(dsn)) return;
  if (!VODBCDSN::SQLOk(dsn.EndTransaction(1))) {
    win::ShowMessageBox(HWindow, kInsertFailed, kExportCaption, MB_OK);
    return;
  }
  win::ShowMessageBox(HWindow, kExportDone, kDoneCaption, MB_OK);
}

// A failed step takes back what the export did before the box is shown.
int VGridex::CreateTable(VODBCDSN& dsn) {
  std::string table, columns;
  bool made = VODBCDSN::QuoteIdentifier(dsn.TableName, table) && ColumnList(dsn, columns, true);
  if (made) {
    std::string create = "CREATE TABLE " + table + " (" + columns + ")";
    made = VODBCDSN::SQLOk(dsn.ExecuteDirect(Statement(create)));
  }
  if (made) return 1;
  dsn.EndTransaction(0);
  win::ShowMessageBox(HWindow, kCreateFailed, kExportCaption, MB_OK);
  return 0;
}

int VGridex::MoveDataToDSN(VODBCDSN& dsn) {
  const uint rows = DBGetRows();
  HWND progress = OpenProgressWindow(nullptr, long(rows), kExporting);
  std::string table, columns;
  bool sound = VODBCDSN::QuoteIdentifier(dsn.TableName, table) && ColumnList(dsn, columns, false);
  if (sound) {
    std::string markers;
    for (int i = 0; i < dsn.ColumnCount; ++i) markers += i ? ", ?" : "?";
    std::string insert = "INSERT INTO " + table + " (" + columns + ") VALUES (" + markers + ")";
    sound = VODBCDSN::SQLOk(dsn.Prepare(Statement(insert)));
  }
  char text[kGridBufferBytes];
  for (uint row = 1; sound && row <= rows; ++row) {
    SetProgressWindowPos(progress, long(row - 1), nullptr, -1);
    for (int col = 1; sound && col <= dsn.ColumnCount; ++col) {
      GetCell(text, row, uint(col));
      sound = VODBCDSN::SQLOk(dsn.BindText(col, text));
    }
    sound = sound && VODBCDSN::SQLOk(dsn.Execute());
  }
  CloseProgressWindow(progress);
  if (sound) return 1;
  dsn.EndTransaction(0);
  win::ShowMessageBox(HWindow, kInsertFailed, kExportCaption, MB_OK);
  return 0;
}
