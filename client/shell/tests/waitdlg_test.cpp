/*
 * Checks the wait window, its nested guards and the recovery window against real windows on the
 * screen. The guards share one window through a use count, and the tests watch that window from
 * outside by counting visible dialogs of the thread. Scopes matter throughout: a window goes when
 * its object does, so the checks after a closing brace are checks of the destructor.
 */
#include "waitdlg.h"

#include <gtest/gtest.h>

#include <string>

#include "box_test_util.h"
#include "shell_fixture.h"
#include "shelltexts.h"

namespace {

// Counts by the system's dialog class "#32770". The callback has no captures, as a Windows
// callback must not, so the counter travels through the LPARAM.
int VisibleDialogs() {
  int n = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        if (std::wstring(cls) == L"#32770" && IsWindowVisible(h)) ++*reinterpret_cast<int*>(p);
        // TRUE continues the enumeration; FALSE would stop at the first window.
        return TRUE;
      },
      LPARAM(&n));
  return n;
}

class WaitWindowTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("waitdlg_test");
  }
  std::string Folder() override { return "waitdlg"; }
  void TearDown() override {
    // The global may still hold a handle that the test has destroyed, and the next wait window
    // would use it.
    TreeHolderWindow = nullptr;
    ShellTest::TearDown();
  }
};

TEST_F(WaitWindowTest, NestedGuardsShareOneWindow) {
  {
    PleaseWaitMessage outer("A");
    CDialogMessage* window = PleaseWaitMessage::Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ShownText(), "A");
    EXPECT_EQ(VisibleDialogs(), 1);
    {
      PleaseWaitMessage inner("B");
      // The inner guard changes the text and raises the use count to 2 but reuses the window.
      EXPECT_EQ(PleaseWaitMessage::Window(), window);
      EXPECT_EQ(PleaseWaitMessage::UseCount(), 2);
      EXPECT_EQ(window->ShownText(), "B");
      EXPECT_EQ(VisibleDialogs(), 1);
    }
    EXPECT_EQ(PleaseWaitMessage::Window(), window);
    EXPECT_EQ(VisibleDialogs(), 1);
  }
  EXPECT_EQ(PleaseWaitMessage::Window(), nullptr);
  EXPECT_EQ(PleaseWaitMessage::UseCount(), 0);
  EXPECT_EQ(VisibleDialogs(), 0);
}

TEST_F(WaitWindowTest, AtMostThreeLinesAndTheDefaultText) {
  // A null text gives the default, while an empty one stays empty.
  struct {
    const char* text;
    std::string shown;
  } cases[] = {
      {"one\r\ntwo\r\nthree\r\nfour", "one\r\ntwo\r\nthree"},
      {nullptr, kDefaultWaitText},
      {"", ""},
  };
  for (const auto& c : cases) {
    CDialogMessage window(c.text);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(window.ShownText(), c.shown);
    RECT r;
    GetWindowRect(window, &r);
    // Centred by the window's own width: 400 pixels on a 1920 wide area give a left edge of 760.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - (r.right - r.left)) / 2);
  }
  EXPECT_EQ(VisibleDialogs(), 0);
}

TEST_F(WaitWindowTest, TheTreeHolderIsDisabledOnlyWhenThereIsOne) {
  HWND holder = CreateWindowW(L"STATIC", L"explorer", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  {
    CDialogMessage window(nullptr);
    EXPECT_TRUE(IsWindowEnabled(holder)) << "no explorer yet";
  }
  TreeHolderWindow = holder;
  {
    CDialogMessage window("x");
    EXPECT_FALSE(IsWindowEnabled(holder));
  }
  // The window's destructor enabled the holder again.
  EXPECT_TRUE(IsWindowEnabled(holder));
  DestroyWindow(holder);
}

TEST_F(WaitWindowTest, TheRecoveryWindowShowsCentredWithItsSection) {
  CDialogRestore window(nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_STREQ(window.Section().Val(), "Restore");
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYFULLSCREEN) - (r.bottom - r.top)) / 2);
}

}  // namespace
