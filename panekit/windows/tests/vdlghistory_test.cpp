/*
 * Tests the history dialog as a modeless window over two story events. SetUp creates it and pumps
 * messages for a while; the tests then send the commands of its radio buttons and its help button
 * and look at the chart window it holds. The dialog works on the fixture's own event list, so
 * TearDown destroys it while that list still exists.
 */
#include "vdlghistory.h"

#include <gtest/gtest.h>

#include <string>

#include "owl_test_util.h"
#include "platform_capture.h"
#include "vglobal.h"
#include "vgraphroute.h"
#include "vrulers.h"

namespace {

// Records the help it would open.
class TTestHistory : public VDlgHistory {
 public:
  using VDlgHistory::VDlgHistory;
  void ShowHelp(const char* file, int context) override {
    HelpFile = file;
    HelpContext = context;
  }
  std::string HelpFile;
  // 0 means that no help call was made.
  int HelpContext = 0;
};

class THistoryDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("panekit_charts_test");
  }
  void SetUp() override {
    // Each event has its deadline 3000 after it is received and its event time 4000 after. The
    // first thus ends at 1000 + 4000 = 5000, just when the second is received.
    for (uint32_t t : {1000u, 5000u}) {
      auto* e = new VDocStoryEvent;
      e->ReceiveTime.SetTime(TBorlandTime(t));
      e->Deadline.SetTime(TBorlandTime(t + 3000));
      e->EventTime.SetTime(TBorlandTime(t + 4000));
      e->Actor.Add("step", "step");
      Events.Add(e);
    }
    Dialog = new TTestHistory(nullptr, &Events);
    ASSERT_TRUE(Dialog->Create());
    // The condition is never true, so messages are pumped for the full time.
    PumpUntil([] { return false; }, 100);
  }
  void TearDown() override {
    Dialog->Destroy();
    delete Dialog;
    PumpPending();
  }
  // Sets both checks itself, because a sent WM_COMMAND only notifies the dialog and does not
  // change the buttons as a real click would.
  void Choose(int id) {
    Dialog->TimeButton->SetCheck(id == 106 ? BST_CHECKED : BST_UNCHECKED);
    Dialog->GraphButton->SetCheck(id == 107 ? BST_CHECKED : BST_UNCHECKED);
    Dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(Dialog->HWindow, id)));
  }

  ATVector<VDocStoryEvent> Events{1};
  TTestHistory* Dialog = nullptr;
};

TEST_F(THistoryDialogTest, OpensOnTheTimeChartInsideTheFrame) {
  EXPECT_EQ(Dialog->ChartKind, 1);
  EXPECT_EQ(Dialog->TimeButton->GetCheck(), uint(BST_CHECKED));
  ASSERT_NE(dynamic_cast<VRulersWin*>(Dialog->ChartWindow), nullptr);
  TRect frame = Dialog->ChartFrame->GetWindowRect(), chart = Dialog->ChartWindow->GetWindowRect();
  EXPECT_EQ(chart.left, frame.left + 1);
  EXPECT_EQ(chart.top, frame.top + 1);
  EXPECT_EQ(chart.right, frame.right - 1);
  EXPECT_EQ(chart.bottom, frame.bottom - 1);
}

TEST_F(THistoryDialogTest, RadioButtonsSwapTheChartsAndTheShownOneChangesNothing) {
  auto* rulers = dynamic_cast<VRulersWin*>(Dialog->ChartWindow);
  ASSERT_NE(rulers, nullptr);
  // A position away from the origin shows whether the chart was kept or rebuilt. It is read back,
  // as the scroller may limit what was asked for.
  rulers->Chart->Scroller->ScrollTo(2, 1);
  long x = rulers->Chart->Scroller->XPos, y = rulers->Chart->Scroller->YPos;
  Choose(106);
  EXPECT_EQ(Dialog->ChartWindow, rulers);
  EXPECT_EQ(rulers->Chart->Scroller->XPos, x);
  EXPECT_EQ(rulers->Chart->Scroller->YPos, y);

  Choose(107);
  EXPECT_EQ(Dialog->ChartKind, 2);
  auto* graph = dynamic_cast<TGraphRouteWin*>(Dialog->ChartWindow);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->IsWindow());
  // Choosing the shown chart again must keep the same window.
  Choose(107);
  EXPECT_EQ(Dialog->ChartWindow, graph);

  Choose(106);
  EXPECT_EQ(Dialog->ChartKind, 1);
  // Coming back builds a new chart, so the earlier scroll position is gone.
  auto* fresh = dynamic_cast<VRulersWin*>(Dialog->ChartWindow);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Chart->ActualSize, 1);
  EXPECT_EQ(fresh->Chart->Scroller->XPos, 0);
  EXPECT_EQ(fresh->Chart->Scroller->YPos, 0);
}

TEST_F(THistoryDialogTest, HelpOpensContext75OnlyWithAHelpFile) {
  // Without global settings there is no help path, and the command must do nothing.
  ASSERT_EQ(GETGLOBAL(), nullptr);
  Dialog->SendMessage(WM_COMMAND, 118);
  EXPECT_EQ(Dialog->HelpContext, 0);
  ACapturePlatform quiet;  // the settings record's box that no mail session runs here
  auto* global = new VGlobal("kd.exe");
  SETGLOBAL(global);
  global->DesignerMode = 0;
  global->ClientHelpPath = "";
  Dialog->SendMessage(WM_COMMAND, 118);
  EXPECT_EQ(Dialog->HelpContext, 0);
  global->ClientHelpPath = "kd.hlp";
  Dialog->SendMessage(WM_COMMAND, 118);
  EXPECT_EQ(Dialog->HelpContext, 75);
  EXPECT_EQ(Dialog->HelpFile, "kd.hlp");
  // Leaves no settings behind, as the first check of this test expects.
  DELETEGLOBAL();
}

}  // namespace
