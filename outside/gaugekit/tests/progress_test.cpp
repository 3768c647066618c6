/*
 * Drives real progress windows inside the test process and reads their controls back by the ids
 * 100 (text), 101 (gauge) and 102 (step line), which must agree with those in progress.cpp. Parent
 * supplies an active owner window that counts messages, so the tests can check ownership,
 * activation and pumping. The first three tests use the C functions, the last one the
 * CDialogProgress object.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "gaugekit.h"
#include "owl.h"
#include "textbound.h"
#include "wintext.h"

namespace {

// Turns UTF-8 literals into code page 1251, the encoding in which the progress functions take
// their texts.
std::string R(const char8_t* utf8) { return cp::Cp1251FromUtf8(reinterpret_cast<const char*>(utf8)); }

// A plain top-level window that counts the WM_APP messages it gets.
int AppMessages = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_APP) ++AppMessages;
  return ::DefWindowProcW(h, msg, w, l);
}

class Parent {
 public:
  Parent() {
    // Static because a class name can be registered only once per module, while each test makes
    // its own Parent.
    static ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = CountingProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"GaugeTestParent";
      return ::RegisterClassW(&wc);
    }();
    (void)atom;
    Hwnd = win::MakeWindow(0, "GaugeTestParent", R(u8"Клиент"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                           600, 400, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SetActiveWindow(Hwnd);
  }
  // Windows destroys owned windows with their owner, so a progress window left by a failed
  // assertion goes too.
  ~Parent() { ::DestroyWindow(Hwnd); }
  HWND Hwnd;
};

long BarPos(HWND progress) { return long(::SendDlgItemMessageW(progress, 101, PBM_GETPOS, 0, 0)); }
// With FALSE, PBM_GETRANGE answers the upper limit of the range.
long BarHigh(HWND progress) { return long(::SendDlgItemMessageW(progress, 101, PBM_GETRANGE, FALSE, 0)); }
std::string Item(HWND progress, int id) { return win::GetItemText(progress, id); }

TEST(ProgressWindow, OpensOverItsParentAndStepsToItsEnd) {
  Parent parent;
  // Passing a child control checks that the owner becomes its top-level window and not the child
  // itself.
  HWND child = win::MakeWindow(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent.Hwnd, nullptr,
                               nullptr, nullptr);
  const std::string text = R(u8"Реиндексация базы данных документов\r\n(операция может длиться несколько минут)");
  HWND p = OpenProgressWindow(child, 21, text.c_str());
  ASSERT_TRUE(p);
  EXPECT_TRUE(::IsWindowVisible(p));
  EXPECT_EQ(::GetWindow(p, GW_OWNER), parent.Hwnd);
  EXPECT_EQ(::GetActiveWindow(), p);
  // The caption is copied from the owner; the text passed in goes to control 100 instead.
  EXPECT_EQ(win::GetText(p), R(u8"Клиент"));
  EXPECT_EQ(Item(p, 100), text);
  EXPECT_EQ(BarHigh(p), 21);
  EXPECT_EQ(BarPos(p), 0);
  // Not closed by the user: the window outlives a close request.
  ::SendMessageW(p, WM_CLOSE, 0, 0);
  ASSERT_TRUE(::IsWindow(p));

  for (long i = 1; i <= 21; ++i) {
    ASSERT_EQ(SetProgressWindowPos(p, i, nullptr, -1), 1);
    EXPECT_EQ(BarPos(p), i);
  }
  // All those moves passed no text, so the step line is still empty.
  EXPECT_EQ(Item(p, 102), "");
  EXPECT_EQ(SetProgressWindowPos(p, 5, R(u8"Входящие").c_str(), -1), 1);
  EXPECT_EQ(Item(p, 102), R(u8"Входящие"));
  EXPECT_EQ(Item(p, 100), text);
  // Positions stay inside the range; a new total replaces it.
  SetProgressWindowPos(p, 99, nullptr, -1);
  EXPECT_EQ(BarPos(p), 21);
  SetProgressWindowPos(p, -3, nullptr, -1);
  EXPECT_EQ(BarPos(p), 0);
  // 40 lies beyond the old total of 21 and is reached only because the new total is applied before
  // the clamp.
  SetProgressWindowPos(p, 40, nullptr, 50);
  EXPECT_EQ(BarHigh(p), 50);
  EXPECT_EQ(BarPos(p), 40);

  CloseProgressWindow(p);
  EXPECT_FALSE(::IsWindow(p));
  EXPECT_EQ(::GetActiveWindow(), parent.Hwnd);
  // A handle that has been closed is refused with 0.
  EXPECT_EQ(SetProgressWindowPos(p, 1, nullptr, -1), 0);
}

TEST(ProgressWindow, EveryMoveLetsTheWaitingMessagesThrough) {
  Parent parent;
  HWND p = OpenProgressWindow(parent.Hwnd, 3, "work");
  ASSERT_TRUE(p);
  // The counter is shared by all Parent windows, so it is reset just before the messages are
  // posted.
  AppMessages = 0;
  ::PostMessageW(parent.Hwnd, WM_APP, 0, 0);
  ::PostMessageW(parent.Hwnd, WM_APP, 0, 0);
  SetProgressWindowPos(p, 1, nullptr, -1);
  EXPECT_EQ(AppMessages, 2);
  // A quit request is left for the caller's own loop.
  ::PostQuitMessage(7);
  ::PostMessageW(parent.Hwnd, WM_APP, 0, 0);
  SetProgressWindowPos(p, 2, nullptr, -1);
  MSG m;
  // Taking the request out proves it was put back, and also keeps it from reaching the tests that
  // follow.
  ASSERT_TRUE(::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  CloseProgressWindow(p);
}

TEST(ProgressWindow, OtherWindowsAndNoParentAreHandledSafely) {
  Parent parent;
  EXPECT_EQ(SetProgressWindowPos(nullptr, 1, "x", -1), 0);
  // A live window of another class is refused just like a null handle.
  EXPECT_EQ(SetProgressWindowPos(parent.Hwnd, 1, "x", -1), 0);
  CloseProgressWindow(parent.Hwnd);  // not a progress window: left alone
  EXPECT_TRUE(::IsWindow(parent.Hwnd));
  EXPECT_EQ(win::GetText(parent.Hwnd), R(u8"Клиент"));
  CloseProgressWindow(nullptr);

  // Without a parent it goes over the active window.
  HWND p = OpenProgressWindow(nullptr, 0, nullptr);
  ASSERT_TRUE(p);
  // Parent made itself the active window, so it is the one picked as owner.
  EXPECT_EQ(::GetWindow(p, GW_OWNER), parent.Hwnd);
  EXPECT_EQ(Item(p, 100), "");
  // The answer is 1 because the handle is good, even though the bar cannot move.
  EXPECT_EQ(SetProgressWindowPos(p, 1, nullptr, -1), 1);
  EXPECT_EQ(BarPos(p), 0);  // a total of 0 has no steps
  CloseProgressWindow(p);
  EXPECT_FALSE(::IsWindow(p));
}

TEST(CDialogProgress, AppearsWhenMadeStepsWithTextsAndIsGoneWhenDeleted) {
  TWindow main(nullptr, R(u8"Главное окно").c_str());
  ASSERT_TRUE(main.Create());
  main.Show(SW_SHOW);
  ::SetActiveWindow(main.HWindow);
  const std::string title = R(u8"Обновление справочника...");
  // Made on the heap so that the test chooses when the destructor closes the window.
  auto* gauge = new CDialogProgress(&main, title.c_str(), 3);
  HWND p = gauge->GetHandle();
  ASSERT_TRUE(::IsWindowVisible(p));
  EXPECT_EQ(::GetWindow(p, GW_OWNER), main.HWindow);
  EXPECT_EQ(Item(p, 100), title);
  EXPECT_EQ(BarHigh(p), 3);
  const char* files[] = {"ADDRBOOK.DHD", "ADDRBOOK.IDX", "PEOPLE.DAT"};
  for (int i = 0; i < 3; ++i) {
    gauge->Step(files[i]);
    // Step raises the position before it moves the gauge, so the first call shows 1.
    EXPECT_EQ(BarPos(p), i + 1);
    EXPECT_EQ(Item(p, 102), files[i]);
  }
  // A fourth step over a range of 3: the object's own position becomes 4, the bar stays at 3.
  gauge->Step();
  EXPECT_EQ(Item(p, 102), files[2]);  // no text keeps the line
  gauge->SetPos(1);
  EXPECT_EQ(BarPos(p), 1);
  // SetPos overwrites the object's count as well, so later steps go on from 1.
  EXPECT_EQ(gauge->GetPos(), 1);
  delete gauge;
  EXPECT_FALSE(::IsWindow(p));
  // The destructor closes the window through CloseProgressWindow, which hands activation back to
  // the owner.
  EXPECT_EQ(::GetActiveWindow(), main.HWindow);
  main.Destroy();
}

}  // namespace
