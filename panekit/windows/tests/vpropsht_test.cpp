/*
 * Checks the property sheet's window: where it sits, how a canvas hands it a property form, and
 * how the global functions hide, restore and forget it. Creating the sheet records it in the
 * settings, but the handle that HIDEPROPSHT and RESTOREPROPSHT work on is set separately with
 * SETPROPSHT. SetUp leaves that handle alone, so a test that needs a current sheet sets it first.
 */
#include "vpropsht.h"

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "panehandles.h"
#include "vpropview.h"

namespace {

class PropertySheetTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Taken before the sheet is made, so one live sheet counts as Before + 1.
    Before = VPropSht::Instances;
    View = new VPropView(Form(2));
    Sheet = new VPropSht(Frame, View);
    ASSERT_TRUE(Sheet->Create());
    PumpPending();
  }
  void TearDown() override {
    // Cleared first, so that nothing reaches the sheet through the handle while the base class
    // tears down.
    SETPROPSHT(nullptr);
    CanvasTest::TearDown();
  }
  bool Visible() const { return ::IsWindowVisible(Sheet->GetHandle()) != 0; }

  int32_t Before = 0;
  VPropView* View = nullptr;
  VPropSht* Sheet = nullptr;
};

TEST_F(PropertySheetTest, SitsInTheScreensCornerAndIsRegistered) {
  EXPECT_EQ(VPropSht::Instances, Before + 1);
  const TRect r = Sheet->GetWindowRect();
  EXPECT_EQ(r.right, ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, ::GetSystemMetrics(SM_CYSCREEN));
  const uint32_t style = Sheet->GetStyle();
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_VISIBLE), uint32_t(WS_POPUP | WS_CAPTION | WS_VISIBLE));
  EXPECT_EQ(::GetParent(View->GetHandle()), Sheet->GetHandle());
  EXPECT_EQ(Settings->PropSheet, Sheet);
  EXPECT_EQ(Sheet->View(), View);
}

TEST_F(PropertySheetTest, SetStateBindsTheCanvasAndLoadsThePropertyForm) {
  TestView* designer = MakeView(kViewDesigner, Form(1));
  SETPROPSHT(Sheet);
  VFormInfo* props = Form(3);
  // Page 2 is set so that the return to page 0 on loading can be seen.
  props->CurrentPage = 2;
  designer->Canvas->SetPropSht(props);  // the canvas's own way to the sheet
  EXPECT_EQ(Sheet->BoundCanvas(), designer->Canvas);
  EXPECT_EQ(View->Canvas->Form, props);
  EXPECT_EQ(props->CurrentPage, 0);
  // One tab for each of the three pages of the form.
  EXPECT_EQ(View->Tabs.size(), 3u);
}

TEST_F(PropertySheetTest, HideAndRestoreGoByTheirOwnFlag) {
  // No current sheet: neither does anything.
  HIDEPROPSHT();
  EXPECT_TRUE(Visible());
  RESTOREPROPSHT();
  EXPECT_TRUE(Visible());

  SETPROPSHT(Sheet);
  RESTOREPROPSHT();  // no hide before it
  EXPECT_TRUE(Visible());
  HIDEPROPSHT();
  // Hides are not counted: after two of them, the single restore below is enough.
  HIDEPROPSHT();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Settings->PropSheetShown, 0);
  RESTOREPROPSHT();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Settings->PropSheetShown, 1);

  // A direct Hide leaves the flag at 1. HIDEPROPSHT then clears it, and the restore shows the
  // window again.
  Sheet->Hide();  // hidden already: the functions still go by their flag
  HIDEPROPSHT();
  RESTOREPROPSHT();
  EXPECT_TRUE(Visible());
  // Here the flag is still 1 because HIDEPROPSHT was not called, so the restore has nothing to
  // undo and the window stays hidden.
  Sheet->Hide();
  RESTOREPROPSHT();
  EXPECT_FALSE(Visible());

  EXPECT_EQ(SETPROPSHTSTATUS(7), 7);
  EXPECT_EQ(GETPROPSHTSTATUS(), 7);
  Sheet->EnableWin(0);
  EXPECT_FALSE(Sheet->IsWindowEnabled());
  Sheet->EnableWin(1);
  EXPECT_TRUE(Sheet->IsWindowEnabled());
}

TEST_F(PropertySheetTest, ClosesWithItsViewAndEmptiesTheHandles) {
  SETPROPSHT(Sheet);
  // Leaves a hide pending, so the restore further down would go to the sheet if the handle still
  // held it.
  HIDEPROPSHT();
  // Deleting the view makes the sheet close too, but through the message queue, hence the wait for
  // the count.
  delete View;
  ASSERT_TRUE(PumpUntil([&] { return VPropSht::Instances == Before; }));
  EXPECT_EQ(GETPROPSHT(), nullptr);
  EXPECT_EQ(Settings->PropSheet, nullptr);
  HIDEPROPSHT();  // both reach no freed sheet
  RESTOREPROPSHT();
  TestView* designer = MakeView(kViewDesigner, Form(1));
  designer->Canvas->SetPropSht(Form(2));  // nobody takes the form: it is deleted
}

}  // namespace
