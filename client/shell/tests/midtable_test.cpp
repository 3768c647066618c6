// The MID table in the client's real main window and explorer on a test working folder:
// the table's order, every MID from 0 to 400 given null, stale and out-of-range handles,
// indexes and pointers, the unknown-MID box and the error's reset, the commands driven
// through the plug-ins' callback, and a second program that drives the numeric MIDs
// through the messages and has its pointers refused.
#include "midtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "automation.h"
#include "explorer_fixture.h"
#include "hookman.h"
#include "plugman.h"
#include "shell_fixture.h"
#include "startup.h"

namespace {

// Every dialog of this thread answered as soon as it activates (Cancel where it has one,
// else OK), its caption and longest text recorded as "caption:text".
class QuickAnswers {
 public:
  // The hook covers this thread alone, so boxes of another program or thread stay untouched. One
  // object may live at a time, because the hook procedure finds its object through the static
  // self.
  QuickAnswers() {
    self = this;
    hook = SetWindowsHookExW(WH_CBT, &Activated, nullptr, GetCurrentThreadId());
  }
  ~QuickAnswers() {
    // Unhooked before self is cleared, so no activation reaches the procedure as an active hook
    // without its object.
    UnhookWindowsHookEx(hook);
    self = nullptr;
  }
  std::vector<std::string> seen;
  std::string typed;  // typed into a box's edit, then OK, when not empty

 private:
  static LRESULT CALLBACK Activated(int code, WPARAM w, LPARAM l) {
    wchar_t cls[16] = {};
    // #32770 is the system class of dialogs, message boxes included. A longer class name is cut to
    // the 15 characters the buffer holds and cannot match.
    if (code == HCBT_ACTIVATE && self && GetClassNameW(HWND(w), cls, 16) && std::wstring(cls) == L"#32770") {
      HWND box = HWND(w);
      std::string text;
      // The longest text wins because a box can hold further statics, such as an icon's, whose
      // text is empty or shorter than the message.
      for (const wchar_t* kind : {L"Static", L"NotekitMarkupView"})
        for (HWND h = FindWindowExW(box, nullptr, kind, nullptr); h; h = FindWindowExW(box, h, kind, nullptr))
          if (win::GetText(h).size() > text.size()) text = win::GetText(h);
      self->seen.push_back(win::GetText(box) + ":" + text);
      HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
      const bool type = edit && !self->typed.empty();
      if (type) win::SetText(edit, self->typed);
      // Posted, not sent: the box is still being activated here, and its own loop takes the
      // command afterwards. Typed text needs OK to be accepted; otherwise Cancel is preferred, and
      // OK serves a box without that button.
      PostMessageW(box, WM_COMMAND, !type && GetDlgItem(box, IDCANCEL) ? IDCANCEL : IDOK, 0);
    }
    // The result of the next hook is handed back, since a non-zero answer from a CBT hook would
    // stop the activation.
    return CallNextHookEx(self ? self->hook : nullptr, code, w, l);
  }
  static inline QuickAnswers* self = nullptr;
  HHOOK hook = nullptr;
};

// Only the address travels, so the text must outlive the call. Records are passed the same way
// after a cast.
LPARAM P(const char* text) { return reinterpret_cast<LPARAM>(text); }
// Fits only MIDs that answer a string address; a plain number would be read as memory. The text is
// copied at once, and a zero answer becomes a value a comparison can print.
std::string Text(LRESULT answer) { return answer ? reinterpret_cast<const char*>(answer) : "(null)"; }

constexpr int32_t kTableOrder[] = {
    11,  40,  41,  210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225,
    226, 227, 228, 229, 230, 231, 232, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245,
    246, 247, 248, 249, 250, 251, 252, 253, 254, 300, 301, 302, 303, 304, 305, 310, 311, 312};

}  // namespace

class MidTableTest : public ExplorerTest {
 protected:
  // The order matters: the base fixture supplies the settings the paths are built from, and the
  // hook manager is built on the plug-in manager.
  void SetUp() override {
    ExplorerTest::SetUp();
    ASSERT_TRUE(AllocateResultBuffer());
    InstallMidTable();
    plugins = std::string(settings->RootPath.Val()) + "plugins\\";
    PlugManager = new PlugMan(plugins.c_str(), &MIDCallback);
    HookManager = new HookMan(*PlugManager);
    CPlace::LastHandle = std::max<uint32_t>(CPlace::LastHandle, 5000);  // no handle is a small item number
    argv0 = std::string(settings->RootPath.Val()) + "kd.exe";
    // Points into argv0's own buffer, so argv0 must not change while ArgumentTable is set.
    arguments[0] = argv0.data();
    ArgumentCount = 1;
    ArgumentTable = arguments;
  }
  // Undoes SetUp from the top down: the global argument table goes before the members it points
  // to, the hook manager before the plug-in manager it refers to, and the result buffer last,
  // after the base fixture has closed.
  void TearDown() override {
    ArgumentCount = 0;
    ArgumentTable = nullptr;
    delete HookManager;
    HookManager = nullptr;
    delete PlugManager;
    PlugManager = nullptr;
    SetMidDispatcher(nullptr);
    ExplorerTest::TearDown();
    FreeResultBuffer();
  }
  // The test module ALPHA in the plug-ins folder, found by the manager.
  void InstallAlpha() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::filesystem::create_directories(win::Wide(plugins));
    const std::wstring from = std::filesystem::path(exe).parent_path().wstring() + L"\\testplugins\\ALPHA.ZVP";
    ASSERT_TRUE(CopyFileW(from.c_str(), win::Wide(plugins + "ALPHA.ZVP").c_str(), FALSE));
    ASSERT_EQ(PlugManager->Scan(), 1);
    // The log is read and deleted by a relative name; one left by an earlier test would be
    // mistaken for this test's calls.
    DeleteFileW(L"plugcalls.log");
  }
  // Calls the same function the plug-in manager was given, in this process and without messages,
  // so text addresses are valid here.
  static LRESULT Mid(int32_t mid, LPARAM p1 = 0, LPARAM p2 = 0) { return MIDCallback(mid, p1, p2); }
  static long Error() { return long(Mid(MID_GetLastError)); }
  LRESULT Handle(CPlace* place) const { return place ? LRESULT(place->Handle) : 0; }

  std::string plugins, argv0;
  char* arguments[1] = {};
};

TEST_F(MidTableTest, TheTableHoldsTheFiftySixMidsInOrder) {
  size_t count = 0;
  const MidEntry* table = MidTable(count);
  ASSERT_EQ(count, 56u);
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(table[i].mid, kTableOrder[i]) << i;
  EXPECT_STREQ(table[0].name, "MID_GetInterfaceInfo");
  EXPECT_STREQ(table[55].name, "MID_GetObjectPointer");
}

// What each MID answers for one kind of bad arguments: the error, and for some the result.
struct BadArguments {
  const char* what;
  LPARAM p1, p2;
};

TEST_F(MidTableTest, EveryMidFromZeroTo400AnswersItsErrorForNullStaleAndOutOfRangeArguments) {
  Open();
  CDocument* gone = Add(Work(), "gone");
  // Taken before Drop, as the document must not be touched afterwards. The handle then names an
  // item that is no longer in the folder.
  const LPARAM stale = Handle(gone);
  Drop(Work(), 0);
  // 0x7FFFFFFF is the largest 32-bit signed number and -1 lies just below the first index. 0x1000
  // lies in the lowest 64 KB, which Windows keeps unmapped, so reading through it would fault.
  const BadArguments kinds[] = {
      {"null", 0, 0},
      {"stale", stale, stale},
      {"out of range", 0x7FFFFFFF, -1},
      {"bad pointers", 0x1000, 0x1000},
  };
  // Errors for null arguments, then for the others; -1: the error before stays (the
  // error queries), -2: no error and a non-zero answer.
  struct Expected {
    int32_t mid;
    long null, bad;
  };
  // Read as MID, null, bad: {212, 0, 101} means no error for zeros and error 101 for the three
  // other kinds, while {251, -2, 100} means a non-zero answer for zeros and error 100 otherwise.
  const Expected expected[] = {
      {11, 0, 0},     {40, -1, -1},   {41, -1, -1},   {210, 100, 100}, {211, 0, 110},   {212, 0, 101},
      {213, 101, 101}, {214, 110, 101}, {215, 101, 101}, {216, 101, 101}, {217, 110, 110}, {218, 110, 110},
      {219, 110, 110}, {220, 110, 110}, {221, 111, 111}, {222, 110, 110}, {223, 0, 110},   {224, -2, -2},
      {225, 111, 111}, {226, 100, 100}, {227, 100, 100}, {228, 0, 0},     {229, 111, 111}, {230, 111, 111},
      {231, -2, 100},  {232, 101, 101}, {234, 111, 111}, {235, -2, 111},  {236, 100, 100}, {237, 100, 100},
      {238, 100, 100}, {239, 0, 0},     {240, -2, -2},   {241, -2, -2},   {242, -2, -2},   {243, 0, 0},
      {244, 0, 0},     {245, -2, -2},   {246, 111, 111}, {247, 111, 111}, {248, 100, 100}, {249, 100, 100},
      {250, -2, -2},   {251, -2, 100},  {252, 111, 111}, {253, 110, 110}, {254, 110, 110}, {300, -2, -2},
      {301, -2, -2},   {302, -2, -2},   {303, -2, -2},   {304, 0, 0},     {305, -2, -2},   {310, -2, -2},
      {311, -2, -2},   {312, -2, -2},
  };
  // A row left out would make its MID be tested as an unknown one.
  ASSERT_EQ(std::size(expected), 56u);
  QuickAnswers answers;
  for (const BadArguments& kind : kinds) {
    for (int32_t mid = 0; mid <= 400; ++mid) {
      SCOPED_TRACE(std::string(kind.what) + " MID " + std::to_string(mid));
      const auto* entry = std::find_if(std::begin(expected), std::end(expected),
                                       [mid](const Expected& e) { return e.mid == mid; });
      // The address comparison picks the first kind. The 345 numbers of 0 to 400 without a row
      // thus run once, each raising a box.
      if (entry == std::end(expected) && &kind != kinds) continue;  // no arguments: once is enough
      // Read before the call, because a -1 row expects to find the error left by the MID before
      // it.
      const long before = Error();
      const size_t boxes = answers.seen.size();
      const LRESULT answer = Mid(mid, kind.p1, kind.p2);
      const long error = Error();
      if (entry == std::end(expected)) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(error, kAccBadMid);
        ASSERT_EQ(answers.seen.size(), boxes + 1);
        EXPECT_EQ(answers.seen.back(), "Error!:Error call from PlugIn or external module, MID = " +
                                           std::to_string(mid));
        continue;
      }
      const long want = kind.p1 == 0 && kind.p2 == 0 ? entry->null : entry->bad;
      if (want == -1) {
        EXPECT_EQ(error, before);
      } else if (want == -2) {
        EXPECT_EQ(error, 0);
        EXPECT_NE(answer, 0);
      } else {
        EXPECT_EQ(error, want);
        // With no error expected the answer is left open, as zero can be a proper result; with an
        // error it must be 0.
        if (want) {
          EXPECT_EQ(answer, 0);
        }
      }
    }
  }
  EXPECT_EQ(Work()->Documents.Count(), 0) << "nothing was made in the work folder";
}

TEST_F(MidTableTest, TheUnknownMidBoxTheErrorQueriesAndTheResetBeforeEveryOtherMid) {
  Open();
  QuickAnswers answers;
  // Gaps, ends and altered numbers: 65536 + 233 = 65769 keeps 233 in its low 16 bits, and -5 keeps
  // its sign when those bits are read as signed.
  for (int32_t mid : {233, 0, 255, 313, 0x10000 + 233, -5}) {
    EXPECT_EQ(Mid(mid), 0);
    EXPECT_EQ(Error(), kAccBadMid);
  }
  ASSERT_EQ(answers.seen.size(), 6u);
  EXPECT_EQ(answers.seen[0], "Error!:Error call from PlugIn or external module, MID = 233");
  EXPECT_EQ(answers.seen[4], "Error!:Error call from PlugIn or external module, MID = 233")
      << "the low 16 bits";
  EXPECT_EQ(answers.seen[5], "Error!:Error call from PlugIn or external module, MID = -5");

  // A flood of posted unknown MIDs nests boxes only so deep, each box's loop taking the next.
  answers.seen.clear();
  // All 100 are queued before the first box opens, so the command that closes a box lands behind
  // them. The box's loop takes the next unknown MID first and opens another inside it, until 32
  // are nested; the other 68 raise none.
  for (int i = 0; i < 100; ++i) PostMessageW(*main, KD_MIDInterface, KD_MIDCall, 233);
  PumpFor(300);
  EXPECT_EQ(answers.seen.size(), 32u);

  EXPECT_EQ(Mid(MID_FindFolder, P("no such folder")), 0);
  // The code is an argument, not taken from the stored error, so other codes can be looked up too:
  // below, 0 has no text and 999 gets the general one.
  EXPECT_EQ(Text(Mid(MID_GetLastErrorString, Error())), "Handle not found");
  EXPECT_EQ(Error(), kAccNotFound) << "the error queries keep the error";
  EXPECT_EQ(Mid(MID_Ping), 1);
  EXPECT_EQ(Error(), 0) << "any other MID resets it";
  EXPECT_EQ(Mid(MID_GetLastErrorString, 0), 0);
  EXPECT_EQ(Text(Mid(MID_GetLastErrorString, 999)), "Unknown error code");

  EXPECT_EQ(Mid(MID_GetInterfaceInfo, 1), 1);
  EXPECT_EQ(Mid(MID_GetInterfaceInfo, 2), 6);
  EXPECT_EQ(Text(Mid(MID_GetInterfaceInfo, 4)), "Kadrel");
  EXPECT_EQ(Text(Mid(MID_GetInterfaceInfo, 5)), "Q7:Papyrix, Kadrel");
  EXPECT_EQ(Text(Mid(MID_GetInterfaceInfo, 7)), kInterfaceMaker);
  EXPECT_EQ(Text(Mid(MID_GetInterfaceInfo, 9)), kInterfaceInitials);
  EXPECT_EQ(Mid(MID_GetInterfaceInfo, 3), 0);
}

namespace {

// Runs the peer program with the steps against the window and answers its lines, while
// this thread handles what it sends.
std::vector<long long> RunPeer(HWND window, const std::vector<std::string>& steps) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::string folder = win::Narrow(std::filesystem::path(exe).parent_path().wstring());
  const std::string answers = folder + "\\midpeer_answers.txt";
  // Removed first, so that a peer that fails to start or write cannot leave an earlier run's
  // answers to be read.
  DeleteFileW(win::Wide(answers).c_str());
  std::string command = "\"" + folder + "\\midpeer.exe\" \"" + answers + "\" " +
                        std::to_string(reinterpret_cast<uintptr_t>(window));
  for (const std::string& step : steps) command += " \"" + step + "\"";
  // CreateProcessW may write into the command line, so it gets a writable buffer.
  std::wstring line = win::Wide(command);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  std::vector<long long> lines;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return lines;
  // The peer's SendMessageW waits until this thread handles the message, so a plain blocking wait
  // would lock both. Pumping lasts at most 30 seconds.
  PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 30000);
  PumpFor(50);  // what it posted
  // Starts as a failure, and a peer still running after the wait reads as 259, so only a finished
  // run that returned 0 passes.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  std::istringstream in(ReadBytes(answers));
  for (long long value; in >> value;) lines.push_back(value);
  return lines;
}

std::string S(int code, long long value) { return "S:" + std::to_string(code) + ":" + std::to_string(value); }
// The & tells the peer to send the address of its own copy of the text, not a number.
std::string S(int code, const std::string& text) { return "S:" + std::to_string(code) + ":&" + text; }
std::string Post(int code, long long value) { return "P:" + std::to_string(code) + ":" + std::to_string(value); }

}  // namespace

TEST_F(MidTableTest, AnotherProgramDrivesTheNumericMidsAndHasItsPointersRefused) {
  InstallAlpha();
  Open();
  CFolder* work = Work();
  // Added in reverse: a new document goes in front, so index 1 is second.
  CDocument* second = Add(work, "second");
  CDocument* first = Add(work, "first");
  PlaceTree.MakeHiWay();
  const long long folder = Handle(work), doc = Handle(first);
  QuickAnswers answers;
  // A parameter stays set between calls: the folder given once serves both the count and the
  // indexed handle, and GetName still runs on the doc set before GetItemType.
  const std::vector<long long> got = RunPeer(*main, {
      S(KD_MIDParam1, folder), S(KD_MIDCall, MID_FolderGetDocumentCount),           // 2
      S(KD_MIDParam2, 1), S(KD_MIDCall, MID_FolderGetDocumentHandle),               // second
      S(KD_MIDParam1, doc), S(KD_MIDCall, MID_GetItemType),                         // 2
      S(KD_MIDParam2, 1), S(KD_MIDCall, MID_Select),                                // marked
      S(KD_MIDCall, MID_GetName), S(KD_MIDCall, MID_GetLastError),                  // 0, 0
      S(KD_MIDParam1, "work"), S(KD_MIDCall, MID_FindFolder), S(KD_MIDCall, MID_GetLastError),
      S(KD_MIDParam1, doc), S(KD_MIDParam2, "new name"), S(KD_MIDCall, MID_SetName),
      S(KD_MIDCall, MID_GetLastError),                                              // 101
      S(KD_MIDCall, MID_GetWindowHandle), S(KD_MIDCall, MID_GetWindowHandle + 5),  // main, 0
      S(KD_MIDCall, MID_GetObjectPointer),                                          // 0
      S(KD_MIDParam1, 1), S(KD_MIDCall, MID_GetInterfaceInfo),                      // 1
      S(KD_MIDParam1, 4), S(KD_MIDCall, MID_GetInterfaceInfo),                      // 0
      S(KD_MIDParam1, 50), S(KD_MIDCall, MID_GetConfig),                            // main
      S(KD_MIDParam1, 1), S(KD_MIDCall, MID_GetConfig),                             // 0
      S(KD_MIDCall, 233), S(KD_MIDCall, MID_GetLastError),                          // 0, 11
      S(KD_PlugInArg1, 201), S(KD_PlugInRun, "ALPHA.ZVP"),                          // 0, -1
      Post(KD_MIDParam1, doc), Post(KD_MIDParam2, 0), Post(KD_MIDCall, MID_Select),  // unmarked again
  });
  // 35 answers for 35 steps; setting a parameter answers 0. An address means nothing in another
  // process, so text arguments end in kAccBadParam1 or kAccBadParam2, and answers that would be
  // text or object addresses come as 0. Window handles are valid across processes and are given.
  const std::vector<long long> want = {
      0, 2, 0, Handle(second), 0, 2, 0, 1, 0, 0, 0, 0, kAccBadParam1, 0, 0, 0, kAccBadParam2,
      reinterpret_cast<long long>(main->GetHandle()), 0, 0, 0, 1, 0, 0, 0,
      reinterpret_cast<long long>(main->GetHandle()), 0, 0, 0, kAccBadMid, 0, -1, 0, 0, 0};
  EXPECT_EQ(got, want);
  EXPECT_EQ(first->Name.Val(), std::string("first")) << "no name from outside";
  EXPECT_FALSE(first->Flags & kPlaceMarked) << "marked by a sent call, cleared by a posted one";
  EXPECT_FALSE(FileThere("plugcalls.log")) << "no module runs for another program";
  // The same two messages from this process, where the name's address is valid: 0 instead of the
  // peer's -1.
  main->SendMessage(KD_PlugInCall, KD_PlugInArg1, 201);
  EXPECT_EQ(main->SendMessage(KD_PlugInCall, KD_PlugInRun, P("ALPHA.ZVP")), 0) << "it runs from inside";
  EXPECT_TRUE(FileThere("plugcalls.log"));
  DeleteFileW(L"plugcalls.log");
  EXPECT_EQ(answers.seen.size(), 1u) << "the unknown-MID box";
}

TEST_F(MidTableTest, AModuleDrivesFoldersDocumentsFieldsFilesAndBoxesThroughTheCallback) {
  Open();
  QuickAnswers answers;
  const LRESULT work = Mid(MID_FindFolder, P(kWorkFolder));
  ASSERT_EQ(work, Handle(Work()));
  const LRESULT made = Mid(MID_CreateNewFolder, P("made"), work);
  ASSERT_NE(made, 0);
  EXPECT_EQ(Text(Mid(MID_GetName, made)), "made");
  EXPECT_EQ(Mid(MID_SetName, made, P("renamed")), made);
  EXPECT_EQ(Mid(MID_FindFolder, P("renamed")), made);
  EXPECT_EQ(Mid(MID_GetItemType, made), 1);
  EXPECT_EQ(Mid(MID_FolderGetSubFolderCount, work), 1);
  EXPECT_EQ(Mid(MID_FolderGetSubFolderHandle, work, 0), made);
  EXPECT_EQ(Mid(MID_FolderGetSubFolderHandle, work, 1), 0);
  EXPECT_EQ(Error(), kAccBadParam1);

  CDocument* letter = AddFillable(Work(), "letter", "old");
  const LRESULT doc = Handle(letter);
  EXPECT_EQ(Mid(MID_FindDocument, P("letter")), doc);
  EXPECT_EQ(Mid(MID_GetItemType, doc), 2);
  EXPECT_EQ(Mid(MID_FolderGetDocumentCount, work), 1);
  EXPECT_EQ(Mid(MID_FolderGetDocumentHandle, work, 0), doc);
  for (LPARAM index : {LPARAM(-1), LPARAM(1)}) {
    EXPECT_EQ(Mid(MID_FolderGetDocumentHandle, work, index), 0);
    EXPECT_EQ(Error(), kAccBadParam1);
  }

  // Fields set and read, the document saved to a file and loaded back.
  KDFieldRecord field{"e", "new text"};
  // The record's address travels as the second parameter; the same record is reused below with
  // another value.
  EXPECT_EQ(Mid(MID_DocSetField, doc, P(reinterpret_cast<const char*>(&field))), doc);
  EXPECT_EQ(Text(Mid(MID_DocGetField, doc, P("e"))), "new text");
  const std::string file = std::string(settings->RootPath.Val()) + "letter.kdd";
  EXPECT_EQ(Mid(MID_DocSaveToFile, doc, P(file.c_str())), 1);
  EXPECT_TRUE(FileThere(file));
  // The field is changed after saving, so finding the earlier text again proves the load took it
  // from the file.
  field.value = "changed";
  EXPECT_EQ(Mid(MID_DocSetField, doc, P(reinterpret_cast<const char*>(&field))), doc);
  EXPECT_EQ(Mid(MID_DocLoadFrom, doc, P(file.c_str())), doc);
  EXPECT_EQ(Text(Mid(MID_DocGetField, doc, P("e"))), "new text");

  // Marked, made current, its flags, moved, then deleted.
  EXPECT_EQ(Mid(MID_Select, doc, 1), 1);
  EXPECT_TRUE(letter->Flags & kPlaceMarked);
  EXPECT_EQ(Mid(MID_Select, doc, -1), 1);
  EXPECT_FALSE(letter->Flags & kPlaceMarked);
  EXPECT_EQ(Mid(MID_GetItemStatus, doc), LRESULT(letter->Flags));
  // The whole flag word is set, so the mark is added to the present flags rather than passed
  // alone.
  EXPECT_EQ(Mid(MID_SetItemStatus, doc, LRESULT(letter->Flags | kPlaceMarked)), doc);
  EXPECT_TRUE(letter->Flags & kPlaceMarked);
  EXPECT_EQ(Mid(MID_OpenFolder, work, 1), 1);
  EXPECT_EQ(Mid(MID_SetCurrent, made), 1);
  EXPECT_EQ(Mid(MID_GetCurrent), made);
  // The handle stays the same across the move, so the deletion below still reaches the document.
  EXPECT_EQ(Mid(MID_MoveTo, doc, made), 1);
  EXPECT_EQ(Mid(MID_FolderGetDocumentCount, made), 1);
  EXPECT_EQ(Mid(MID_FolderGetDocumentCount, work), 0);
  EXPECT_EQ(Mid(MID_DeleteByHandle, doc, 0), 1);
  EXPECT_EQ(Mid(MID_FolderGetDocumentCount, made), 0);

  // Boxes answered: the button pressed, the text typed.
  EXPECT_EQ(Mid(MID_MessageBox, P("Go on?"), MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(answers.seen.back(), "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5:Go on?");  // Внимание
  answers.typed = "typed";
  EXPECT_EQ(Text(Mid(MID_InputBox, P("Your name?"), P("Asking"))), "typed");
  answers.typed.clear();
  // With typed empty the hook cancels, and the answer is 0, not the address of an empty text.
  EXPECT_EQ(Mid(MID_InputBox, P("Your name?"), P("Asking")), 0) << "cancelled";
  EXPECT_EQ(Mid(MID_SetStatusBarString, P("from a module")), 1);

  // The client's settings, arguments, windows and objects.
  EXPECT_EQ(Text(Mid(MID_GetConfig, 1)), settings->RootPath.Val());
  EXPECT_EQ(Mid(MID_GetConfig, 50), reinterpret_cast<LRESULT>(main->GetHandle()));
  EXPECT_EQ(Mid(MID_GetArgc), 1);
  EXPECT_EQ(Text(Mid(MID_GetArgv, 0)), argv0);
  EXPECT_EQ(Mid(MID_GetWindowHandle), reinterpret_cast<LRESULT>(main->GetHandle()));
  EXPECT_EQ(Mid(MID_GetWindowHandle + 1), reinterpret_cast<LRESULT>(viewman->GetHandle()));
  EXPECT_EQ(Mid(MID_GetWindowHandle + 2), reinterpret_cast<LRESULT>(tree->GetHandle()));
  EXPECT_EQ(Mid(MID_GetWindowHandle + 3), reinterpret_cast<LRESULT>(explorer->GetHandle()));
  // This one answers the tree object's address, where the MIDs above answer window handles.
  EXPECT_EQ(Mid(MID_GetWindowHandle + 5), reinterpret_cast<LRESULT>(tree));
  EXPECT_EQ(Mid(MID_GetObjectPointer), reinterpret_cast<LRESULT>(Options));
  EXPECT_EQ(reinterpret_cast<const COptionsRecord*>(Mid(MID_GetObjectPointer))->PlugIns, Options->PlugIns);
  EXPECT_EQ(Mid(MID_GetObjectPointer + 1), reinterpret_cast<LRESULT>(DBMan));
  EXPECT_EQ(Mid(MID_GetObjectPointer + 2), reinterpret_cast<LRESULT>(PlugManager));
  EXPECT_EQ(Mid(MID_AddHook, 107, 9), 1);
  EXPECT_EQ(Mid(MID_AddHook, 107, 9), 1);
  // The second identical hook was kept as its own entry; one removal takes both, hence 2.
  EXPECT_EQ(Mid(MID_RemoveHook, 107, 9), 2);
}

TEST_F(MidTableTest, TheDocumentViewHandleIsZeroWhileTheExplorerShowsTheTable) {
  Open();
  CDocument* letter = AddFillable(Work(), "letter");
  EXPECT_EQ(Mid(MID_GetWindowHandle + 4), 0);
  ASSERT_TRUE(explorer->OpenDocument(letter));
  PumpFor(30);
  EXPECT_NE(Mid(MID_GetWindowHandle + 4), 0);
  EXPECT_EQ(Mid(MID_GetWindowHandle + 4), reinterpret_cast<LRESULT>(explorer->RightPane()->GetHandle()));
  explorer->ShowTableView(Work());
  PumpFor(30);
  EXPECT_EQ(Mid(MID_GetWindowHandle + 4), 0);
}

TEST_F(MidTableTest, ATestModuleRunFromTheMainWindowGetsTheCurrentPlaceAndCallsTheTable) {
  InstallAlpha();
  Open();
  const std::string work = std::to_string(Handle(Work()));
  Add(Work(), "one");
  PlaceTree.MakeHiWay();
  tree->SelectPlace(Work(), 0);
  // A list of MID:argument pairs the module runs in order; the last one is unknown and raises the
  // single box counted at the end.
  const std::string mids = "246:" + work + ";217:" + work + ";233:0";
  SetEnvironmentVariableA("ZVP_ALPHA_201_MIDS", mids.c_str());
  QuickAnswers answers;
  main->RunPlugIn(0);
  // Removed so that later runs of the module in this process make no such calls.
  SetEnvironmentVariableA("ZVP_ALPHA_201_MIDS", nullptr);
  std::vector<std::string> calls;
  std::istringstream in(ReadBytes("plugcalls.log"));
  for (std::string line; std::getline(in, line);)
    if (line.find(" query ") == std::string::npos && line.find(" init ") == std::string::npos) calls.push_back(line);
  DeleteFileW(L"plugcalls.log");
  EXPECT_EQ(calls, (std::vector<std::string>{"ALPHA entry 201 " + work + " 0", "ALPHA mid 246 " + work + " -> 1",
                                             "ALPHA mid 217 " + work + " -> 1", "ALPHA mid 233 0 -> 0"}));
  EXPECT_EQ(answers.seen.size(), 1u) << "the unknown-MID box";
}
