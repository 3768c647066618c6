/*
 * Drives the shell's window helpers against real Windows objects: message boxes, the registry, a
 * combo box, the message queue and top-level windows. A box is modal, so its answer is set up
 * before the call that opens it, and what it showed is noted while it is up. The launch tests
 * register a probe program for ".htm" and read the arguments it logged.
 */
#include "shellwin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_test_util.h"
#include "link_test_win.h"
#include "notekit.h"
#include "owl.h"
#include "shell_fixture.h"

namespace {

// "Внимание", "Внимание, ошибка"
const std::string kAttention = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
const std::string kAttentionError = kAttention + ", \xEE\xF8\xE8\xE1\xEA\xE0";

class ShellWinTest : public ShellTest {
 protected:
  // One application object serves the whole process, so it is made only when no earlier suite has
  // done so.
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("shellwin_test");
  }
  // Answers every box with OK while `action` runs; caption and static text of each.
  std::vector<std::string> Boxes(const std::function<void()>& action) {
    std::vector<std::string> texts;
    // 0xFFFF is the id Windows gives the text of a message box. The handler holds a reference to
    // the local texts, so Stop must come before the return.
    boxtest::OnBox([&texts](HWND box) {
      texts.push_back(win::GetText(box) + "|" + win::GetText(GetDlgItem(box, 0xFFFF)));
      boxtest::Click(box, IDOK);
      return false;
    });
    action();
    boxtest::Stop();
    return texts;
  }
};

// ".htm" registered for linkprobe.exe while the test runs, and put back after.
class HtmlTest : public ShellWinTest {
 protected:
  // The old value is read before it is overwritten; hadHtm records whether there was one, which
  // decides in TearDown between restoring the value and deleting the key.
  void SetUp() override {
    ShellWinTest::SetUp();
    wchar_t value[256] = {};
    LONG size = sizeof value;
    hadHtm = RegQueryValueW(HKEY_CLASSES_ROOT, L".htm", value, &size) == ERROR_SUCCESS;
    oldHtm = value;
    linktest::SetKey(".htm", "KdHtmlTest");
    linktest::SetKey("KdHtmlTest\\shell\\open\\command", "\"" + linktest::Probe() + "\" \"%1\"");
  }
  void TearDown() override {
    linktest::DeleteKey("KdHtmlTest");
    if (hadHtm)
      RegSetValueW(HKEY_CLASSES_ROOT, L".htm", REG_SZ, oldHtm.c_str(), 0);
    else
      linktest::DeleteKey(".htm");
    ShellWinTest::TearDown();
  }
  bool hadHtm = false;
  std::wstring oldHtm;
  linktest::ProbeLog log;
};

// The text mixes spaces, quotes, an ampersand and a backslash before a quote, which could split or
// change it if a command interpreter or plain quoting came between.
TEST_F(HtmlTest, TheTextArrivesAsOneArgumentWithoutAnInterpreter) {
  const std::string text = "http://example.org/a b?x=\"q\" & del c:\\ \\\"";
  ASSERT_EQ(LaunchHtml(text.c_str()), 1);
  std::vector<std::string> lines = log.WaitFor(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "args|" + text);
  EXPECT_TRUE(FileThere(root + "temp\\HTML.HTM"));
}

// Two failures, both answering 0: with .htm pointing at a class that is not registered one box
// appears, and with the temporary folder missing none does. The empty log shows that the probe did
// not run.
TEST_F(HtmlTest, WithoutAProgramOrATemporaryFolder) {
  linktest::SetKey("KdHtmlTest\\shell\\open\\command", "");
  linktest::DeleteKey("KdHtmlTest");
  linktest::SetKey(".htm", "KdHtmlTestNone");
  std::vector<std::string> boxes = Boxes([] { EXPECT_EQ(LaunchHtml("x"), 0); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), kAttention);
  settings->TempPath = (root + "no such folder\\").c_str();
  boxes = Boxes([] { EXPECT_EQ(LaunchHtml("x"), 0); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(QuotedCommandLine, FollowsTheArgumentRules) {
  const struct {
    const wchar_t* argument;
    const wchar_t* quoted;
  } cases[] = {{L"plain", L"\"plain\""},
               {L"a b", L"\"a b\""},
               {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
               {L"c:\\dir\\", L"\"c:\\dir\\\\\""},
               {L"x\\\"y", L"\"x\\\\\\\"y\""},
               {L"", L"\"\""}};
  for (const auto& c : cases) {
    std::wstring line = QuotedCommandLine(L"p.exe", c.argument);
    EXPECT_EQ(line, std::wstring(L"\"p.exe\" ") + c.quoted);
    int count = 0;
    wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::wstring(args[1]), c.argument);
    LocalFree(args);
  }
}

// Five checks raise just two boxes: the second argument of CheckFileExists decides whether a
// missing file is reported, and an empty name is refused with a box of its own.
TEST_F(ShellWinTest, FileAndNameChecks) {
  WriteBytes(root + "there.txt", "x");
  std::vector<std::string> boxes = Boxes([&] {
    EXPECT_EQ(CheckFileExists((root + "there.txt").c_str(), 1), 1);
    EXPECT_EQ(CheckFileExists((root + "gone.txt").c_str(), 0), 0);
    EXPECT_EQ(CheckFileExists((root + "gone.txt").c_str(), 1), 0);
    EXPECT_EQ(CheckNameLength("\xCF\xE0\xEF\xEA\xE0"), 1);
    EXPECT_EQ(CheckNameLength(""), 0);
  });
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       kAttentionError + "|\xD4\xE0\xE9\xEB \xED\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2"
                                         "\xF3\xE5\xF2: " + root + "gone.txt",
                       kAttention + "|\xC8\xEC\xFF \xE4\xEE\xEB\xE6\xED\xEE \xF1\xEE\xE4\xE5"
                                    "\xF0\xE6\xE0\xF2\xFC \xF5\xEE\xF2\xFF \xE1\xFB \xED\xE5"
                                    "\xF1\xEA\xEE\xEB\xFC\xEA\xEE \xF1\xE8\xEC\xE2\xEE\xEB\xEE"
                                    "\xE2!"}));
}

TEST_F(ShellWinTest, TheDamagedDocumentBoxIsCentred) {
  // Set to 1 so that the change is visible: it must read 0 while the box is up and 1 again
  // afterwards.
  SetSmartDialogs(1);
  int during = -1;
  std::string caption;
  boxtest::OnNextBox([&](HWND box) {
    during = GetSmartDialogs();
    caption = win::GetText(box);
    boxtest::Click(box, IDOK);
  });
  ShowDocumentDamaged();
  EXPECT_EQ(during, 0);
  EXPECT_EQ(caption, kAttentionError + "!");
  EXPECT_EQ(GetSmartDialogs(), 1);
  SetSmartDialogs(0);
}

TEST_F(ShellWinTest, KeyFlagsOfMouseMessages) {
  EXPECT_TRUE(HasShiftFlag(MK_SHIFT | MK_LBUTTON));
  EXPECT_FALSE(HasShiftFlag(MK_CONTROL));
  EXPECT_TRUE(HasCtrlFlag(MK_CONTROL));
  EXPECT_FALSE(HasCtrlFlag(MK_SHIFT));
  EXPECT_FALSE(IsShiftPressed());
  EXPECT_FALSE(IsCtrlPressed());
  EXPECT_FALSE(IsAltPressed());
}

// Both copies of the text go and one comes back at index 0, the rest keeping their order; the text
// in the edit field must survive this.
TEST_F(ShellWinTest, RememberedTextMovesToTheTopOnce) {
  TWindow parent(nullptr, "parent");
  parent.Attr.Style = WS_POPUP;
  // Not deleted here, since an OWL parent window deletes its children.
  auto* box = new TComboBox(&parent, 1, 0, 0, 200, 200, CBS_DROPDOWN);
  ASSERT_TRUE(parent.Create());
  for (const char* item : {"a", "b", "\xD2\xE5\xEA\xF1\xF2", "c", "\xD2\xE5\xEA\xF1\xF2"}) box->AddString(item);
  box->SetText("\xD2\xE5\xEA\xF1\xF2");
  RememberComboText(*box);
  std::vector<std::string> items;
  for (int i = 0; i < box->GetCount(); ++i) items.push_back(box->GetString(i));
  EXPECT_EQ(items, (std::vector<std::string>{"\xD2\xE5\xEA\xF1\xF2", "a", "b", "c"}));
  EXPECT_EQ(box->GetText(), "\xD2\xE5\xEA\xF1\xF2");
  parent.Destroy();
}

// Steps 0 to 3 each post one message, and step 3 also asks to quit. Windows hands out WM_QUIT only
// once the posted messages are gone, so the fourth is still handled before PumpMessages answers
// true, and the break leaves steps at 3.
TEST_F(ShellWinTest, AQuitDuringAPumpingLoopIsPostedAgain) {
  // Static because a lambda with captures cannot become a window procedure; set again below for a
  // repeated run.
  static int handled = 0;
  handled = 0;
  TWindow target(nullptr, "target");
  target.Attr.Style = WS_POPUP;
  ASSERT_TRUE(target.Create());
  SetWindowLongPtrW(target, GWLP_WNDPROC, LONG_PTR(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 5) ++handled;
    return DefWindowProcW(h, m, w, l);
  }));
  // A long loop: each step pumps, as the database's and the exit's loops do.
  int steps = 0;
  for (; steps < 100; ++steps) {
    PostMessageW(target, WM_USER + 5, 0, 0);
    if (steps == 3) PostQuitMessage(7);
    if (PumpMessages()) break;
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(handled, 4);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));  // the main loop ends as usual, with its code
  EXPECT_EQ(msg.wParam, 7u);
  target.Destroy();
}

TEST_F(ShellWinTest, HelpWithContextZeroOpensNothing) {
  auto helpWindows = [] {
    int count = 0;
    EnumWindows([](HWND h, LPARAM p) -> BOOL {
      wchar_t cls[32] = {};
      GetClassNameW(h, cls, 32);
      if (std::wstring(cls) == L"MS_WINHELP") ++*reinterpret_cast<int*>(p);
      return TRUE;
    }, LPARAM(&count));
    return count;
  };
  ShowHelp(0);
  // A help window would come from another process, so it gets time to appear before the count.
  Sleep(300);
  EXPECT_EQ(helpWindows(), 0);
}

}  // namespace
