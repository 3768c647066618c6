/*
 * Modal loops are started, ended from within, and checked for their result and for the windows
 * they disable. BeginModal blocks, so each test first queues an action with Later, and a timer
 * runs it once the loop dispatches messages. The queue of actions is shared by all tests, while
 * the application and main window are made anew for each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// Runs the action once from inside the running loop.
std::vector<std::function<void()>> Pending;
void Later(std::function<void()> action) {
  Pending.push_back(std::move(action));
  ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // The action is copied out and removed before it runs, because it may call Later itself and so
    // change the vector.
    auto a = Pending.front();
    Pending.erase(Pending.begin());
    a();
  });
}

class TModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App = new TApplication("owl_modal_test");
    Main = new TFrameWindow(nullptr, "main");
    App->SetMainWindow(Main);
    ASSERT_TRUE(Main->Create());
    Main->Show(SW_SHOW);
  }
  void TearDown() override {
    delete App;  // the main window's end posts WM_QUIT, which no next loop may see
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  TApplication* App;
  TFrameWindow* Main;
};

TEST_F(TModalTest, TheMainWindowIsDisabledForTheLoopAndTheResultComesBack) {
  // It starts as the opposite of what is expected, so an action that never ran would fail the
  // test.
  bool enabledInside = true;
  Later([&] {
    enabledInside = Main->IsWindowEnabled();
    App->EndModal(7);
  });
  EXPECT_EQ(App->BeginModal(nullptr), 7);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(Main->IsWindowEnabled());
}

TEST_F(TModalTest, NestedLoopsUnwindInOrder) {
  std::vector<std::string> log;
  Later([&] {
    log.push_back("outer running");
    // This must be queued before the inner BeginModal, which does not return until EndModal is
    // called.
    Later([&] {
      log.push_back("inner running");
      App->EndModal(2);
    });
    int inner = App->BeginModal(Main);
    log.push_back("inner ended " + std::to_string(inner));
    // The outer loop is still running, so ending the inner one must not enable the main window.
    log.push_back(Main->IsWindowEnabled() ? "main enabled" : "main disabled");
    App->EndModal(1);
  });
  int outer = App->BeginModal(Main);
  log.push_back("outer ended " + std::to_string(outer));
  EXPECT_EQ(log, (std::vector<std::string>{"outer running", "inner running", "inner ended 2", "main disabled",
                                           "outer ended 1"}));
  EXPECT_TRUE(Main->IsWindowEnabled());
}

TEST_F(TModalTest, EndModalWithoutALoopDoesNothingAndDisabledWindowsStaySo) {
  App->EndModal(5);  // no loop: nothing to end, nothing kept for the next
  TFrameWindow other(nullptr, "other");
  ASSERT_TRUE(other.Create());
  other.Show(SW_SHOW);
  TFrameWindow off(nullptr, "off");
  ASSERT_TRUE(off.Create());
  off.Show(SW_SHOW);
  // Disabled before the loop starts, so the loop must not enable it on the way out.
  off.EnableWindow(false);
  TFrameWindow modal(nullptr, "modal");
  ASSERT_TRUE(modal.Create());
  modal.Show(SW_SHOW);
  ::SetActiveWindow(modal.HWindow);
  bool otherInside = true, modalInside = false;
  Later([&] {
    otherInside = other.IsWindowEnabled();
    modalInside = modal.IsWindowEnabled();
    App->EndModal(9);
  });
  EXPECT_EQ(App->BeginModal(Main, MB_TASKMODAL), 9);
  EXPECT_FALSE(otherInside);  // every other top-level window of the program
  EXPECT_TRUE(modalInside);   // but the active one
  EXPECT_TRUE(other.IsWindowEnabled());
  EXPECT_TRUE(Main->IsWindowEnabled());
  EXPECT_FALSE(off.IsWindowEnabled());
}

}  // namespace
