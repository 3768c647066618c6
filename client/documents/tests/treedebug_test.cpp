// The debugging commands in a real explorer: the place-list dump with names of any
// length, documents in bulk, the supervisor switch, the timer manager switch and the
// programs started without a command interpreter.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clockkit.h"
#include "explorer_fixture.h"
#include "vform.h"

namespace {

// Sends the debugging commands to the tree window and checks the dump file, the folder contents,
// the options and the message boxes they leave. Programs started by a command go through a
// replaceable static function pointer: the fixture puts a recorder there, which notes the command
// in a shared list and gives a preset answer. Both are reset before each test, and the pointer and
// the timer hooks are put back afterwards, since they outlive a single explorer.
std::vector<std::wstring> started;
bool startAnswer = true;

bool RecordStart(const wchar_t* program, const wchar_t* argument) {
  started.push_back(std::wstring(program) + L" " + argument);
  return startAnswer;
}

// Binary mode keeps the carriage returns and the closing zero that the dump test compares. A file
// that cannot be opened gives an empty string.
std::string ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

class TreeDebugTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    started.clear();
    startAnswer = true;
    // Kept before it is replaced, both for TearDown and for the test that calls the real starter
    // itself.
    real = CTreeWindow::StartShown;
    CTreeWindow::StartShown = &RecordStart;
  }
  void TearDown() override {
    CTreeWindow::StartShown = real;
    SetTreeTimerHooks(TreeTimerHooks());
    ExplorerTest::TearDown();
  }
  bool (*real)(const wchar_t*, const wchar_t*) = nullptr;
  // Static, so that the hook, a lambda without captures, can reach it. It keeps its value between
  // tests and is therefore zeroed before use.
  static inline int mailChecks = 0;
};

TEST_F(TreeDebugTest, TheDumpHoldsEveryPlaceWhateverTheLengthOfItsName) {
  Open();
  const std::string longName(2000, 'N');
  CDocument* doc = AddFillable(Work(), longName.c_str());
  CFolder* folder = tree->CreateFolder("%s%n folder", Work(), 1);
  ASSERT_NE(folder, nullptr);
  // A dump from an earlier run must not be read as this one's.
  DeleteFileW(L"treeinfo.txt");
  tree->SendMessage(WM_COMMAND, kCmTreeInfo);

  const std::string bytes = ReadBytes("treeinfo.txt");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\0') << "the terminating zero is written";
  // The closing zero belongs to the file but not to the text, so it is cut off before the
  // comparison.
  const std::string text = bytes.substr(0, bytes.size() - 1);
  EXPECT_EQ(text, CTreeWindow::TreeInfoText());
  EXPECT_EQ(text.rfind("nnn Doc : handle, status, pos, name, uniId\r\nnnn Fld : handle, status, name, pos\r\n\r\n", 0), 0u);

  AString ident;
  doc->Ident.toString(ident);
  char head[128];
  const auto& list = PlaceTree.HiWay;
  // The number that opens a line is the place's index in HiWay, counted from 0.
  const int at = int(std::find(list.begin(), list.end(), doc) - list.begin());
  // Only the fixed-width part is formatted here; the 2,000-character name would not fit in head
  // and is joined on as a string. An index of 4 is padded to "  4", and the flags take eight hex
  // digits.
  std::snprintf(head, sizeof head, "%3d Doc : %lu,   %08lx,   %3lu,   ", at, (unsigned long)doc->Handle,
                (unsigned long)doc->Flags, (unsigned long)doc->ObjectId);
  EXPECT_NE(text.find(std::string(head) + longName + ",\t\t" + ident.Val() + "\r\n"), std::string::npos)
      << "the whole 2,000-character name and the identifier after it";
  std::snprintf(head, sizeof head, "%3d Fld : %lu,   %08lx,   ", int(std::find(list.begin(), list.end(), folder) - list.begin()),
                (unsigned long)folder->Handle, (unsigned long)folder->Flags);
  EXPECT_NE(text.find(std::string(head) + "%s%n folder,   " + std::to_string(folder->StorageId) + "\r\n"),
            std::string::npos) << "a name is text, never a format";
  size_t lines = 0;
  // Counting starts behind the blank line that ends the heading, and each step of 2 passes one
  // line end. Two places, "x\r\ny\r\n", give 2.
  for (size_t i = text.find("\r\n\r\n") + 4; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
  EXPECT_EQ(lines, PlaceTree.HiWay.size());
  EXPECT_EQ(started, std::vector<std::wstring>{L"notepad.exe treeinfo.txt"});
  DeleteFileW(L"treeinfo.txt");
}

TEST_F(TreeDebugTest, ProgramsStartQuotedAndOnlyTheBugsReportLogsAFailure) {
  Open();
  startAnswer = false;
  tree->SendMessage(WM_COMMAND, kCmTemp);
  EXPECT_TRUE(icons.warnings.empty()) << "demo.exe's absence is silent";
  tree->SendMessage(WM_COMMAND, kCmBugsReport);
  EXPECT_EQ(icons.warnings, std::vector<std::string>{"TREEWIN1.CPP:2285"});
  // Both starts were tried, in the order of the commands, though each was answered with a failure.
  EXPECT_EQ(started, (std::vector<std::wstring>{L"demo.exe /sch", L"notepad.exe treebug.txt"}));

  // The real starter: no interpreter, so a program name with a command in it starts nothing.
  EXPECT_TRUE(real(L"docpeer.exe", L"x")) << "a program beside the client starts";
  EXPECT_FALSE(real(L"no_such_program.exe", L"x"));
  // If an interpreter took this string, the echo would create started.txt; the whole of it has to
  // be treated as one program name.
  EXPECT_FALSE(real(L"cmd /c echo x > started.txt & rem", L"y"));
  EXPECT_FALSE(::GetFileAttributesW(L"started.txt") != INVALID_FILE_ATTRIBUTES);
}

TEST_F(TreeDebugTest, CreateNDocumentsFillsTheCurrentFolderFromOneForm) {
  Open();
  int forms = 0;
  icons.chooser = [&] {
    ++forms;
    auto* form = new VFormInfo;
    form->Name = "Load";
    return form;
  };
  CDocument* inside = AddFillable(Work(), "Inside");
  // The current place is a document, so the command has to find the folder through its owner.
  tree->SelectPlace(inside, 0);
  const int before = Work()->Documents.Count();
  icons.typedName = "3";
  tree->SendMessage(WM_COMMAND, kCmCreateDocuments);
  ASSERT_FALSE(icons.inputs.empty());
  // 50 is the number the input box proposes; the typed 3 replaces it.
  EXPECT_EQ(icons.inputs[0].text, "50");
  EXPECT_EQ(icons.inputs[0].caption, "Create N documents");
  EXPECT_EQ(icons.inputPrompts[0], "Enter N");
  EXPECT_EQ(forms, 1) << "one form for all of them";
  EXPECT_EQ(Work()->Documents.Count(), before + 3) << "the document's own folder";
  EXPECT_EQ(tree->Current(), Work());

  icons.typedName = "many";
  tree->SendMessage(WM_COMMAND, kCmCreateDocuments);
  EXPECT_EQ(Work()->Documents.Count(), before + 3) << "a text that is no number is 0";
  icons.inputAnswer = 2;
  tree->SendMessage(WM_COMMAND, kCmCreateDocuments);
  // Still the one form of the first command: neither the number 0 nor the input box answered with
  // 2 leads to a choice of form.
  EXPECT_EQ(forms, 1);
}

TEST_F(TreeDebugTest, SupervisorAndClockkitSwitchBackAndForth) {
  Open();
  Options->SysSupervisor = 0;
  tree->SendMessage(WM_COMMAND, kCmSupervisor);
  EXPECT_EQ(Options->SysSupervisor, 1);
  tree->SendMessage(WM_COMMAND, kCmSupervisor);
  EXPECT_EQ(Options->SysSupervisor, 0);

  mailChecks = 0;
  TreeTimerHooks hooks;
  hooks.mailCheck = [](CTreeWindow&) { ++mailChecks; };
  SetTreeTimerHooks(hooks);
  Options->CheckMailTimeOut = 1;
  Options->CheckMailTimeOutMode = 0;
  tree->ArmTimers();
  // The command is a switch, so the first box says "Off" only if the manager is running at this
  // point.
  ASSERT_EQ(GETCLOCKKIT()->IsEnable(), 1);
  tree->SendMessage(WM_COMMAND, kCmClockkit);
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_EQ(icons.boxes.back().text, "Clockkit is Off");
  EXPECT_EQ(icons.boxes.back().caption, ":(");
  PumpFor(1500);
  EXPECT_EQ(mailChecks, 0) << "no timer fires while the manager is off";
  tree->SendMessage(WM_COMMAND, kCmClockkit);
  EXPECT_EQ(icons.boxes.back().text, "Clockkit is ON");
  EXPECT_EQ(icons.boxes.back().caption, ":)");
  // The count was still 0 before the second switch, so a check seen now comes from a timer that
  // runs again. The wait ends at the first one, or fails after 3 seconds.
  EXPECT_TRUE(PumpUntil([] { return mailChecks > 0; }, 3000)) << "the timers are back";
}
