/*
 * Looks up a numbered call in a fixed table, turns its two raw parameters into numbers or copied
 * texts, and runs the function the table holds for that number. Control goes through DispatchMID,
 * which resets the last error, bounds the nesting, finds the entry and has TakeText check each
 * parameter against the kind the entry declares. The entry then works from a MidArgs, in many
 * cases just forwarding to an automation object. A bad parameter or number answers 0 and sets the
 * interface's last error, which the caller can ask for with MID 40. InstallMidTable has to run
 * before calls arrive here through the message interface.
 */
#include "midtable.h"

#include <string>

#include "automation.h"
#include "coptions.h"
#include "dbman.h"
#include "explorer.h"
#include "hookman.h"
#include "notekit.h"
#include "plugman.h"
#include "startup.h"
#include "treewindow.h"
#include "vglobal.h"
#include "viewman.h"

// What an entry gets: the numbers (low 32 bits, signed) and the texts read from here
// (null for a text parameter given as 0).
struct MidArgs {
  // A reference to the dispatcher's argument, so a MidArgs must not outlive the DispatchMID call
  // that built it.
  const MidCall& call;
  // Both are filled whatever kind the entry declares; for a text parameter they hold just the low
  // half of a pointer and mean nothing.
  int32_t n1, n2;
  // These point into strings local to DispatchMID, so an entry may use them until it returns but
  // must not store them. They are also null where the entry declares the parameter a number.
  const char *t1, *t2;
  // A pointer result; 0 to a caller outside the process.
  LRESULT Pointer(const void* pointer) const {
    // An address means nothing in another process, so such a caller gets 0 even when the pointer
    // itself is good. Entries that answer with text or an object have to go through here; plain
    // numbers and window handles are returned directly.
    return call.local ? reinterpret_cast<LRESULT>(pointer) : 0;
  }
  // The record behind p2; false (error 101 set) when it cannot be read from here.
  bool Record2(void* record, size_t size) const {
    // The order of the tests matters: the read is tried once p2 is known to be non-zero and to
    // come from this process.
    if (call.p2 && call.p2Local && ReadModuleRecord(call.p2, record, size)) return true;
    SetInterfaceLastError(kAccBadParam2);
    return false;
  }
};

namespace {

// Dispatches nested deeper than this (a module calling back through boxes and dialogs)
// are refused with error 11, so that posted calls cannot pile up modal loops.
constexpr int kMostNesting = 32;
// Dispatches now on the stack, shared by all callers. With the limit at 32, a count of 31 still
// lets one more in, and a count of 32 refuses the next.
int nesting = 0;

// A text of a module: up to the result buffer's size, terminator included.
bool ReadText(LPARAM pointer, bool local, std::string& text) {
  // A pointer from outside the process fails here without being touched. On success the caller
  // works on its own copy, so the module's buffer is not needed afterwards.
  return local && ReadModuleText(pointer, kAccBufferSize, text);
}

// Null passes through as null, so the window handle entries answer 0 for a window that does not
// exist at the moment.
HWND WindowOf(TWindow* window) { return window ? window->GetHandle() : nullptr; }
LRESULT WindowResult(TWindow* window) { return reinterpret_cast<LRESULT>(WindowOf(window)); }

// Null while there are no global settings; callers have to allow for it, as WindowOf does.
TWindow* MainFrame() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->MainWindow : nullptr;
}

CExplorer* TreeExplorer() { return CTreeWindow::Active ? CTreeWindow::Active->Explorer() : nullptr; }

// --- Entries
LRESULT InterfaceInfo(const MidArgs& a) {
  // Selectors 1 and 2 are numbers and reach any caller, while the four texts become 0 outside the
  // process. Selectors without a case answer 0 and set no error. The second parameter is ignored.
  switch (a.n1) {
    case 1: return 1;
    case 2: return 6;
    case 4: return a.Pointer(kInterfaceName);
    case 5: return a.Pointer(kInterfaceTitle);
    case 7: return a.Pointer(kInterfaceMaker);
    case 9: return a.Pointer(kInterfaceInitials);
    default: return 0;
  }
}

// Handle 0 stands for whatever the active tree window would send: its command is run
// synchronously, n2 is ignored and the answer is 0 in any case. With a handle, n2 is cut to its
// low 16 bits, so 65537 arrives as 1.
LRESULT DocSend(const MidArgs& a) {
  if (a.n1 == 0) {
    // The tree window's send-on command takes Shift for itself.
    if (CTreeWindow::Active && CTreeWindow::Active->HWindow)
      CTreeWindow::Active->SendMessage(WM_COMMAND, kCmSendDocument, 0);
    return 0;
  }
  return accDocument(a.n1).Send(static_cast<int16_t>(a.n2));
}

// A zero handle is turned away before the record is looked at, so it answers 0 with no error set.
// Otherwise the record is read first and then the text it points to; a failure of either gives
// error 101, as both hang on p2.
LRESULT DocSendTo(const MidArgs& a) {
  if (a.n1 == 0) return 0;
  KDSendToRecord record;
  std::string address;
  if (!a.Record2(&record, sizeof record)) return 0;
  // Passing true is justified by Record2 having succeeded: it accepts p2 from this process alone,
  // so the pointer inside the record belongs to this process too.
  if (!ReadText(reinterpret_cast<LPARAM>(record.address), true, address)) {
    SetInterfaceLastError(kAccBadParam2);
    return 0;
  }
  return accDocument(a.n1).SendTo(address.c_str(), record.mode);
}

// Works like DocSendTo with two texts in the record, but a handle of 0 gets no special treatment
// and is passed on to accDocument.
LRESULT DocSetField(const MidArgs& a) {
  KDFieldRecord record;
  std::string field, value;
  if (!a.Record2(&record, sizeof record)) return 0;
  // Both texts are copied before the document is touched, so an unreadable value cannot leave a
  // field half set.
  if (!ReadText(reinterpret_cast<LPARAM>(record.field), true, field) ||
      !ReadText(reinterpret_cast<LPARAM>(record.value), true, value)) {
    SetInterfaceLastError(kAccBadParam2);
    return 0;
  }
  return accDocument(a.n1).SetField(field.c_str(), value.c_str());
}

// Handle 0 saves what the active tree window's explorer is showing and answers 0 whether or not
// there was one; another handle answers with the document's own result.
LRESULT DocSaveDocument(const MidArgs& a) {
  if (a.n1 == 0) {
    if (CExplorer* explorer = TreeExplorer()) explorer->SaveShown();
    return 0;
  }
  return accDocument(a.n1).SaveDocument();
}

// The right pane can show other things than a document, so its handle is given out after
// HasDocumentView confirms what it holds. Otherwise the answer is 0.
LRESULT DocumentView() {
  CExplorer* explorer = TreeExplorer();
  if (!explorer || !explorer->HasDocumentView()) return 0;
  return WindowResult(explorer->RightPane());
}

// The table, in the order the interface lists it.
const MidEntry kTable[] = {
    {11, "MID_GetInterfaceInfo", MidParam::Number, MidParam::Number, &InterfaceInfo},
    {40, "MID_GetLastError", MidParam::Number, MidParam::Number,
     [](const MidArgs&) -> LRESULT { return accKadrel().GetLastError(); }},
    {41, "MID_GetLastErrorString", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(accKadrel().GetLastErrorString(a.n1)); }},
    {210, "MID_DocCreateFrom", MidParam::TextOrNull, MidParam::TextOrNull,
     [](const MidArgs& a) -> LRESULT { return accDocument().CreateFrom(a.t1, a.t2); }},
    {211, "MID_DocSend", MidParam::Number, MidParam::Number, &DocSend},
    {212, "MID_DocSendTo", MidParam::Number, MidParam::Number, &DocSendTo},
    {213, "MID_DocSetField", MidParam::Number, MidParam::Number, &DocSetField},
    {214, "MID_DocGetField", MidParam::Number, MidParam::TextOrNull,
     [](const MidArgs& a) { return a.Pointer(accDocument(a.n1).GetField(a.t2)); }},
    {215, "MID_DocSaveToFile", MidParam::Number, MidParam::Text,
     [](const MidArgs& a) -> LRESULT { return accDocument(a.n1).SaveToFile(a.t2); }},
    {216, "MID_DocLoadFrom", MidParam::Number, MidParam::Text,
     [](const MidArgs& a) -> LRESULT { return accDocument(a.n1).LoadFrom(a.t2); }},
    {217, "MID_FolderGetDocumentCount", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accFolder(a.n1).GetDocumentCount(); }},
    {218, "MID_FolderGetSubFolderCount", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accFolder(a.n1).GetSubFolderCount(); }},
    {219, "MID_FolderGetDocumentHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accFolder(a.n1).GetDocumentHandle(a.n2); }},
    {220, "MID_FolderGetSubFolderHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accFolder(a.n1).GetSubFolderHandle(a.n2); }},
    {221, "MID_DeleteByHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().DeleteByHandle(a.n1, a.n2); }},
    {222, "MID_FolderDeleteAll", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accFolder(a.n1).DeleteAll(a.n2); }},
    {223, "MID_DocSaveDocument", MidParam::Number, MidParam::Number, &DocSaveDocument},
    {224, "MID_GetCurrent", MidParam::Number, MidParam::Number,
     [](const MidArgs&) -> LRESULT { return accKadrel().GetCurrent(); }},
    {225, "MID_SetCurrent", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().SetCurrent(a.n1); }},
    {226, "MID_FindFolder", MidParam::Text, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().FindFolder(a.t1); }},
    {227, "MID_FindDocument", MidParam::Text, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().FindDocument(a.t1); }},
    {228, "MID_CreateNewDocument", MidParam::Number, MidParam::Number,
     [](const MidArgs&) -> LRESULT { return accKadrel().CreateNewDocument(); }},
    {229, "MID_Select", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().Select(a.n1, a.n2); }},
    {230, "MID_OpenFolder", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().OpenFolder(a.n1, a.n2); }},
    {231, "MID_CreateNewFolder", MidParam::TextOrNull, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().CreateNewFolder(a.t1, a.n2); }},
    {232, "MID_SetName", MidParam::Number, MidParam::Text,
     [](const MidArgs& a) -> LRESULT { return accKadrel().SetName(a.n1, a.t2); }},
    {234, "MID_GetName", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(accKadrel().GetName(a.n1)); }},
    {235, "MID_PrintDocument", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().PrintDocument(a.n1, a.n2); }},
    {236, "MID_SetStatusBarString", MidParam::TextOrNull, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().SetStatusBarString(a.t1); }},
    {237, "MID_MessageBox", MidParam::TextOrNull, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().MessageBox(a.t1, a.n2); }},
    {238, "MID_InputBox", MidParam::TextOrNull, MidParam::TextOrNull,
     [](const MidArgs& a) { return a.Pointer(accKadrel().InputBox(a.t1, a.t2)); }},
    {239, "MID_Beep", MidParam::Number, MidParam::Number,
     [](const MidArgs&) -> LRESULT {
       ::MessageBeep(UINT(-1));
       // The answer is a fixed 0, whether or not the beep sounded.
       return 0;
     }},
    {240, "MID_Ping", MidParam::Number, MidParam::Number, [](const MidArgs&) -> LRESULT { return 1; }},
    {241, "MID_AddHook", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return HookManager ? HookManager->AddHook(a.n1, a.n2) : 0; }},
    {242, "MID_RemoveHook", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return HookManager ? HookManager->RemoveHook(a.n1, a.n2) : 0; }},
    {243, "MID_GetMailInfo", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(accKadrel().GetMailInfo(a.call.mid, a.n1, a.n2)); }},
    {244, "MID_GetMailInfo", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(accKadrel().GetMailInfo(a.call.mid, a.n1, a.n2)); }},
    {245, "MID_Receive", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().Receive(a.n1, a.n2); }},
    {246, "MID_GetItemType", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().GetItemType(a.n1, a.n2); }},
    {247, "MID_GetItemStatus", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().GetItemStatus(a.n1, a.n2); }},
    {248, "MID_MoveTo", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().MoveTo(a.n1, a.n2); }},
    {249, "MID_GetConfig", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT {
       // GetConfig uses one return type for both numbers and pointers. Selector 50 is the numeric
       // one and goes to any caller as it is; the others are treated as pointers and so become 0
       // outside the process.
       const intptr_t value = accKadrel().GetConfig(a.n1, a.n2);
       return a.n1 == 50 ? value : a.Pointer(reinterpret_cast<const void*>(value));
     }},
    {250, "MID_GetArgc", MidParam::Number, MidParam::Number,
     [](const MidArgs&) -> LRESULT { return ArgumentCount; }},
    {251, "MID_GetArgv", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(accKadrel().GetArgv(a.n1, a.n2)); }},
    {252, "MID_SetItemStatus", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accKadrel().SetItemStatus(a.n1, a.n2); }},
    {253, "MID_DocCreateCopy", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accDocument(a.n1).CreateCopy(); }},
    {254, "MID_DocReturnDoc", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) -> LRESULT { return accDocument(a.n1).ReturnDoc(); }},
    {300, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs&) { return WindowResult(MainFrame()); }},
    {301, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs&) { return WindowResult(ViewMan); }},
    {302, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs&) { return WindowResult(CExplorer::Last ? CExplorer::Last->Tree() : nullptr); }},
    {303, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs&) { return WindowResult(TreeExplorer()); }},
    {304, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs&) { return DocumentView(); }},
    {305, "MID_GetWindowHandle", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(CTreeWindow::Active); }},
    {310, "MID_GetObjectPointer", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(Options); }},
    {311, "MID_GetObjectPointer", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(DBMan); }},
    {312, "MID_GetObjectPointer", MidParam::Number, MidParam::Number,
     [](const MidArgs& a) { return a.Pointer(PlugManager); }},
};

// A linear search that compares all 32 bits of the number. Gaps in the numbering, such as 233,
// give null and end in UnknownMid. An entry's name plays no part here, so names may repeat but a
// second entry with the same number would never be reached.
const MidEntry* FindEntry(int32_t mid) {
  for (const MidEntry& entry : kTable)
    if (entry.mid == mid) return &entry;
  return nullptr;
}

LRESULT UnknownMid(int32_t mid) {
  // The number is shown as a signed 16-bit value although the search used all of it: 40000 appears
  // as -25536, and 65546 as 10.
  const std::string text =
      "Error call from PlugIn or external module, {b}MID = " + std::to_string(int16_t(mid));
  MarkupMessageBox(WindowOf(MainFrame()), text.c_str(), "Error!", MB_ICONHAND);
  // Set after the box has closed, because a call dispatched while the box is up resets the last
  // error and would wipe this one.
  SetInterfaceLastError(kAccBadMid);
  return 0;
}

// Reads a text parameter as the entry takes it: false with the parameter's error set.
bool TakeText(MidParam kind, LPARAM pointer, bool local, long error, std::string& text,
              const char*& taken) {
  // Cleared first, so the early returns for a number and for an omitted text leave the entry with
  // null.
  taken = nullptr;
  if (kind == MidParam::Number) return true;
  if (!pointer && kind == MidParam::TextOrNull) return true;
  // A null pointer gets this far when the entry insists on a text, and counts as a bad parameter
  // just like an unreadable one.
  if (!pointer || !ReadText(pointer, local, text)) {
    SetInterfaceLastError(error);
    return false;
  }
  // Points into the caller's string, which therefore has to live, unchanged, until the entry has
  // run.
  taken = text.c_str();
  return true;
}

}  // namespace

// The count is taken from the array itself, so an added entry is included without further change.
const MidEntry* MidTable(size_t& count) {
  count = sizeof kTable / sizeof kTable[0];
  return kTable;
}

LRESULT DispatchMID(const MidCall& call) {
  // The two error queries are left out because the reset would erase the very error they are asked
  // about.
  if (call.mid != 40 && call.mid != 41) SetInterfaceLastError(kAccNoError);
  // Comes after the reset, so error 11 is what the caller finds. No box is shown here, as another
  // modal loop is just what the limit prevents. A refused call does not count towards the nesting.
  if (nesting >= kMostNesting) {
    SetInterfaceLastError(kAccBadMid);
    return 0;
  }
  // The destructor lowers the count on every way out, including the early returns below, so the
  // count cannot drift.
  struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
  } nested;
  const MidEntry* entry = FindEntry(call.mid);
  if (!entry) return UnknownMid(call.mid);
  // Declared here, outside TakeText, so that the copied texts last through entry->run.
  std::string text1, text2;
  MidArgs args{call, MidNumber(call.p1), MidNumber(call.p2), nullptr, nullptr};
  // The first parameter is checked before the second, so a call with both bad reports error 100,
  // not 101. The entry does not run unless both pass.
  if (!TakeText(entry->p1, call.p1, call.p1Local, kAccBadParam1, text1, args.t1) ||
      !TakeText(entry->p2, call.p2, call.p2Local, kAccBadParam2, text2, args.t2))
    return 0;
  return entry->run(args);
}

void InstallMidTable() {
  SetMidDispatcher(&DispatchMID);
  // The present hooks are fetched, one is changed and the whole set is put back, so that hooks
  // installed by others survive.
  ViewManHooks hooks = GetViewManHooks();
  hooks.currentPlace = []() -> uint32_t { return uint32_t(accKadrel().GetCurrent()); };
  SetViewManHooks(hooks);
}
