// Scripts read the public directory storage named by the settings record; the tables
// are read again after an update is announced.
#include <gtest/gtest.h>

#include <string>

#include "bas_run.h"
#include "kevfixture.h"
#include "scriptkit.h"
#include "vglobal.h"
#include "wintext.h"

using namespace kevtest;

namespace {

// Wraps the expression in a script function, so its value comes back as the outcome of the run.
Outcome Eval(const char* expression) { return RunScript(std::string("Function F()\r\nF = ") + expression + "\r\nEnd Function\r\n"); }

class KevScript : public ::testing::Test {
 protected:
  // Builds a storage with one table from nothing. The old file goes first, because an update is
  // merged into an existing storage and tables of an earlier test would remain.
  void SetUp() override {
    AFile16::DeleteFile("pubkev.dwh");
    wchar_t here[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, here);
    SETGLOBAL(new VGlobal((win::Narrow(here) + "\\kd.exe").c_str()));
    GETGLOBAL()->KevStoragePath = "pubkev.dwh";
    Apply({Table("City", {"Code", "Name"}, {{"1", "Moscow"}, {"2", "Tver"}, {"3", "Tver"}})});
    // The script functions keep their tables in a static cache that outlives a test, and the path
    // is the same each time. Without this call a test could see the tables of the one before.
    NotifyKevUpdated();
  }
  void TearDown() override { DELETEGLOBAL(); }
  void Apply(const std::vector<VKevTable>& tables) {
    WriteUpdate("update.kev", Set(tables));
    ASSERT_EQ(ApplyKevUpdate("update.kev", "pubkev.dwh"), 0);
  }
  QuietPlatform quiet;  // the settings record's mail start-up box
};

// Table and field names match without case, and a field number counts from 1. The row may be text,
// as "1" is here. Rows 4 and 0 lie outside the three rows and answer an empty text with status 1,
// not a run error.
TEST_F(KevScript, GetISFieldReadsByFieldNameOrNumber) {
  struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"GetISField(\"city\", \"Name\", 2)", "Tver"},
      {"GetISField(\"City\", 1, 3)", "3"},
      {"GetISField(\"City\", \"name\", \"1\")", "Moscow"},
      {"GetISField(\"City\", \"Name\", 4)", ""},
      {"GetISField(\"City\", \"Name\", 0)", ""},
  };
  for (const auto& c : cases) {
    Outcome o = Eval(c.expression);
    ASSERT_EQ(o.status, 1) << c.expression << " " << o.errorText;
    EXPECT_EQ(o.text(), c.text) << c.expression;
  }
  // An unknown table or field is a run error whose text names what was asked for.
  Outcome table = Eval("GetISField(\"Town\", \"Name\", 1)");
  EXPECT_NE(table.status, 1);
  EXPECT_NE(table.errorText.find("Town"), std::string::npos) << table.errorText;
  Outcome field = Eval("GetISField(\"City\", \"Zip\", 1)");
  EXPECT_NE(field.status, 1);
  EXPECT_NE(field.errorText.find("Zip"), std::string::npos) << field.errorText;
}

TEST_F(KevScript, AnUpdateIsSeenOnceAnnounced) {
  EXPECT_EQ(Eval("GetISField(\"City\", \"Name\", 1)").text(), "Moscow");
  Apply({Table("City", {"Code", "Name"}, {{"1", "Omsk"}})});
  // The file has changed, but neither the path nor the update generation has, so the cached tables
  // still answer.
  EXPECT_EQ(Eval("GetISField(\"City\", \"Name\", 1)").text(), "Moscow") << "read once";
  NotifyKevUpdated();
  EXPECT_EQ(Eval("GetISField(\"City\", \"Name\", 1)").text(), "Omsk");
}

// The choice box answers through a timer: the line at `pick`, or Cancel when it is -1.
std::vector<std::string> shown;
std::string caption;
int pick = 0;

// Call this before the script runs: the script then blocks in the modal box, whose message loop
// delivers the timer.
void AnswerChoice() {
  shown.clear();
  ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ::FindWindowW(L"#32770", nullptr);
    // Until a dialog of this thread exists the timer keeps running and tries again after 40 ms.
    // Once found, the timer is stopped, so one box gets one answer.
    if (!box || ::GetWindowThreadProcessId(box, nullptr) != ::GetCurrentThreadId()) return;
    ::KillTimer(nullptr, id);
    caption = win::GetText(box);
    HWND list = ::GetDlgItem(box, 301);
    int n = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT takes no buffer size, so the lines in these tests must stay below 200
      // characters.
      wchar_t line[200] = {};
      ::SendMessageW(list, LB_GETTEXT, i, LPARAM(line));
      shown.push_back(win::Narrow(line));
    }
    if (pick < 0) {
      ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    } else {
      ::SendMessageW(list, LB_SETCURSEL, pick, 0);
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
}

TEST_F(KevScript, OpenISLAnswersTheChosenRow) {
  pick = 1;
  AnswerChoice();
  Outcome o = Eval("OpenISL(\"City\")");
  ASSERT_EQ(o.status, 1) << o.errorText;
  EXPECT_EQ(o.num(), 2);
  EXPECT_EQ(caption, "City");
  EXPECT_EQ(shown, (std::vector<std::string>{"1\tMoscow", "2\tTver", "3\tTver"}));
  pick = -1;
  AnswerChoice();
  EXPECT_EQ(Eval("OpenISL(\"City\")").num(), 0);
}

TEST_F(KevScript, OpenISCAnswersTheChosenValue) {
  pick = 1;
  AnswerChoice();
  Outcome o = Eval("OpenISC(\"City\", \"Name\")");
  ASSERT_EQ(o.status, 1) << o.errorText;
  EXPECT_EQ(o.text(), "Tver");
  EXPECT_EQ(shown, (std::vector<std::string>{"Moscow", "Tver"})) << "each value once";
  pick = -1;
  AnswerChoice();
  EXPECT_EQ(Eval("OpenISC(\"City\", \"Name\")").text(), "");
}

}  // namespace
