/*
 * Fills one list box from the source that ListKind names and turns the chosen line into a text in
 * the caller's buffer. SetupWindow and CreateRetStr switch on the same kind and must agree:
 * constructs and events are answered by the line's position, the other kinds by its text. The list
 * must therefore keep the order in which it was filled. A double click goes through CmOk, just as
 * the OK button does.
 */
#include "vfunclist.h"

#include <cstring>
#include <string>

#include "scriptkit.h"
#include "vglobal.h"

namespace {

constexpr int kTemplate = 1127, kListId = 101, kHelpId = 1052, kHelpContext = 366;
// One less than kResultSize, which leaves room for the terminating zero.
constexpr size_t kMaxEntry = 254;

// The editor's vocabulary of the embedded Basic dialect.
const char* const kBasicFunctions[] = {
    "sin( x )",
    "cos( x )",
    "tg( x ), Tan( x )",
    "arcsin( x )",
    "arccos( x )",
    "arctg( x ), Atn( x )",
    "exp( x )",
    "ln( x ), Log( x )",
    "lg( x )",
    "Sqr( x ), Sqrt( x )",
    "Abs( x )",
    "Sgn( x )",
    "Fix( x )",
    "Int( x )",
    "Len( s )",
    "Left( s, n )",
    "Right( s, n )",
    "Mid( s, m, n )",
    "UCase( s )",
    "LCase( s )",
    "LTrim( s )",
    "RTrim( s )",
    "Trim( s )",
    "StrComp( s1, s2 )",
    "StrComp( s1, s2, ignoreCase )",
    "Asc( s )",
    "Chr( x )",
    "Val( s )",
    "Str( s )",
    "Hex( x )",
    "Oct( x )",
    "FormatNumber( x, format )",
    "InStr( n, str, substr )",
    "Date( s )",
    "Now()",
    "Day( d )",
    "Month( d )",
    "Year( d )",
    "Hour( d )",
    "Minute( d )",
    "Second( d )",
    "FormatDate( d, format )",
    "error()",
    "errormsg( d )",
    "fileopen( filename, mode )",
    "fileclose( handle )",
    "filewrite( handle, string )",
    "fileread( handle )",
    "filewriteN( handle, string, n )",
    "filereadN( handle, n )",
    "fileseek( handle, offset, seek_mode)",
    "fileseteof( handle )",
    "filecommit( handle )",
    "MessageBox( text )",
    "MsgBox( text )",
    "MsgYesNo( text )",
    "MsgYesNoCancel( Text )",
    "MsgOkCancel( Text )",
    "Input( Prompt )",
    "PlaySound( FileName )",
    "GetDate()",
    "GetTime()",
    "WinExec( FileName )",
    "DebugBeep( n )",
    "SelectFile()",
    "SelfName()",
    "MailName( address )",
    "MyMailAddress()",
    "SelectAddress(address)",
    "QuickMessage(text)",
    "MCISendString( string )",
    "CreateProgress(num,text)",
    "KillProgress()",
    "SetProgress(num, text, limit )",
    "GetWindowsTmpFile()",
    "GetLocalTmpPath()",
    "GetLocalTmpFile()",
    "GetDirector( address )",
    "IsDirector( address )",
    "GetGroupName( address )",
    "GeStaffCount( address )",
    "GetStaffName( address, num )",
    "GetStaffAddress( address, num )",
    "SendMessage( subject, message, address )",
    "GetGroupDirector( GroupName )",
    "GetGroupStaffCount( GroupName )",
    "GetGroupStaff( GroupName, StaffNum )",
    "GetFormTemplate()",
    "OpenISC( TableName, FieldName )",
    "OpenISL( TableName )",
    "GetISField( TableName, FieldName, RowNum )",
};
// The list shows entry, and text is what the caller receives. The row's position links the two, so
// a new construct needs just a new row here.
struct TConstruct { const char* entry; const char* text; };
const TConstruct kConstructs[] = {
    {"Function()", "FUNCTION F()\r\n\r\nEND FUNCTION\r\n"},
    {"Exit Function", "REM \xC2\xFB\xF5\xEE\xE4 \xE8\xE7 \xF4\xF3\xED\xEA\xF6\xE8\xE8\r\nEXIT FUNCTION\r\n"},
    {"Sub()", "SUB sub()\r\n\r\nEND SUB\r\n"},
    {"Exit Sub", "REM \xC2\xFB\xF5\xEE\xE4 \xE8\xE7 \xEF\xEE\xE4\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\r\nEXIT SUB\r\n"},
    {"If Then", "IF . THEN .\r\n"},
    {"If Then Else", "IF . THEN . ELSE .\r\n"},
    {"If Then Else End If", "IF . THEN\r\n\r\nELSE\r\n\r\nEND IF\r\n"},
    {"For To Next", "FOR .=. TO .\r\n\r\nNEXT\r\n "},
    {"For To Step Next", "FOR .=. TO . STEP .\r\n\r\nNEXT\r\n "},
    {"For To Step Exit Next", "FOR .=. TO . STEP .\r\n\r\n  EXIT FOR\r\n\r\nNEXT\r\n "},
    {"While", "WHILE .\r\n\r\n  EXIT WHILE\r\n\r\nEND WHILE\r\n"},
    {"Do While Loop", "DO WHILE .\r\n\r\n  EXIT DO\r\n\r\nLOOP\r\n"},
    {"Do Until Loop", "DO UNTIL .\r\n\r\n  EXIT DO\r\n\r\nLOOP\r\n"},
    {"Do Loop While", "DO\r\n\r\n  EXIT DO\r\n\r\nLOOP WHILE .\r\n"},
    {"Do Loop Until", "DO\r\n\r\n  EXIT DO\r\n\r\nLOOP UNTIL .\r\n"},
    {"Rem", "REM \r\n"},
    {"Goto", "GOTO .\r\n"},
    {"GoSub", "GOSUB .\r\n"},
    {"Stop", "REM \xCE\xD1\xD2\xC0\xCD\xCE\xC2\xCA\xC0 \xCF\xD0\xCE\xC3\xD0\xC0\xCC\xCC\xDB\r\nSTOP"},
    {"Dim array( . ) As Variant", ""},
    {"ReDim array( . )", ""},
};

// Taken from the table itself, so it follows when rows are added or removed.
constexpr int kConstructCount = int(sizeof kConstructs / sizeof kConstructs[0]);

// The buffer must hold kResultSize characters. A longer text is cut: of 300 characters the first
// 254 are copied and the zero goes to out[254].
void Write(char* out, const std::string& text) {
  const size_t n = text.size() < size_t(VFuncList::kResultSize) - 1 ? text.size() : size_t(VFuncList::kResultSize) - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VFuncList, VDialog)
  EV_LBN_DBLCLK(kListId, CmOk),
  EV_COMMAND(kHelpId, CmHelp),
END_RESPONSE_TABLE;

// The caption is copied because it is not used until SetupWindow, and null becomes an empty one.
// Scripts and result are kept as plain pointers, so both must outlive the dialog.
VFuncList::VFuncList(TWindow* parent, const char* caption, VESRef* scripts, int kind, char* result)
    : VDialog(parent, kTemplate), List(new VListBox(this, kListId)), Scripts(scripts), ListKind(int16_t(kind)),
      Result(result), Caption(caption ? caption : "") {}

void VFuncList::SetupWindow() {
  VDialog::SetupWindow();
  // The caption is set after the base call, when the window exists.
  SetCaption(Caption.c_str());
  // An unknown kind adds no lines, and neither do the three kinds that read Scripts when it is
  // null.
  switch (ListKind) {
    case ObjectFunction:
    case ObjectPropeties: {
      ATVector<AString>* texts = !Scripts ? nullptr : ListKind == ObjectFunction ? &Scripts->Methods : &Scripts->Properties;
      for (int i = 0; texts && i < texts->Count(); ++i) List->AddString((*texts)[short(i)].Val());
      break;
    }
    case BasicFunction:
      for (const char* f : kBasicFunctions) List->AddString(f);
      break;
    case BasicConstructor:
      for (const auto& c : kConstructs) List->AddString(c.entry);
      break;
    case EventsList:
      for (int i = 0; Scripts && i < Scripts->Events.Count(); ++i)
        List->AddString(GetEventTitle(Scripts->Events[short(i)]));
      break;
  }
  // In an empty list this selects nothing, and CreateRetStr then sees a negative line.
  List->SetSelIndex(0);
}

// A null Result makes the choice answer nothing. The kinds not named in the switch share the
// default branch, which returns the line as it is shown.
void VFuncList::CreateRetStr() {
  if (!Result) return;
  const int line = List->GetSelIndex();
  switch (ListKind) {
    case EventsList:
      // The position counts from zero, so the third event gives "2". Without a selection the text
      // is "-1", which the caller has to expect.
      Write(Result, std::to_string(line));
      break;
    case BasicConstructor:
      // The line is checked against the table before it is used as an index; with no selection the
      // answer is an empty text.
      Write(Result, line >= 0 && line < kConstructCount ? kConstructs[line].text : "");
      break;
    default: {
      std::string text = line >= 0 ? List->GetString(line) : std::string();
      if (text.size() > kMaxEntry) text.resize(kMaxEntry);
      Write(Result, text);
    }
  }
}

void VFuncList::CmOk() {
  // The list is read before the base class ends the dialog, while its window still exists.
  CreateRetStr();
  VDialog::CmOk();
}

void VFuncList::CmHelp() {
  VGlobal* global = GETGLOBAL();
  const char* file = global ? global->HelpFileName() : nullptr;
  // Help opens only when the global object supplies a file name that is not empty.
  if (file && *file) ShowHelp(file, kHelpContext);
}

void VFuncList::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }
