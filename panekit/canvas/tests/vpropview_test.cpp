// The property view: its size from paper and tabs, the sheet put into the screen's
// corner, the focus, and values that reach the designer only through a property sheet.
#include "sheet_fixture.h"

// Puts a property view inside a TestSheet and checks its size, its place on the screen, its focus
// and the way of its values. SetState gives the sheet a designer canvas, or null, and the form to
// show. The tests then call ResetupPager, and Resize where they measure the view, before reading
// any position.
class PropViewTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Settings->PropSheetShown = 1;
  }
  // The whole primary monitor, including any part that the taskbar covers.
  static TRect Screen() {
    return TRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  }
};

TEST_F(PropViewTest, SizeComesFromThePaperAndTheTabs) {
  TestSheet sheet;
  ASSERT_TRUE(sheet.Install());
  VPropView* view = sheet.View;
  EXPECT_EQ(view->ViewKind(), kViewProperty);
  EXPECT_STREQ(view->GetClassName(), "VPropView");

  VFormInfo* narrow = Form(3);
  // Long names over a paper only 50 wide make the tab row the wider of the two, so it decides the
  // view's width.
  for (int i = 0; i < 3; ++i) {
    narrow->Page(i)->Name = "a long page name";
    narrow->Page(i)->Size = VPoint(50, 40);
  }
  sheet.SetState(nullptr, narrow);
  view->ResetupPager(0);
  view->Resize();
  // Measured from the laid out tabs, since text widths depend on the font.
  const int tabs = view->Tabs.back().right - view->Tabs.front().left;
  // Guards the case under test: with a narrower tab row the width below would come from the paper.
  ASSERT_GT(tabs, 50);
  TRect r = view->GetWindowRect();
  EXPECT_EQ(r.Width(), tabs + 2 * 2) << "the tabs are wider than the page";
  // One margin of 2 lies between tabs and paper and one below the paper. With a tab bottom of 20
  // the height is 40 + 20 + 4 = 64.
  EXPECT_EQ(r.Height(), 40 + view->Tabs.front().bottom + 2 * 2);
  EXPECT_EQ(view->FormPos.x, 2) << "the paper at the margin";
  EXPECT_EQ(view->FormPos.y, view->Tabs.front().bottom + 2);

  VFormInfo* wide = Form(1);
  // Now the paper decides the width: 260 plus two margins of 2 gives 264.
  wide->Page(0)->Size = VPoint(260, 120);
  sheet.SetState(nullptr, wide);
  view->ResetupPager(0);
  view->Resize();
  r = view->GetWindowRect();
  EXPECT_EQ(r.Width(), 260 + 2 * 2);
  EXPECT_EQ(view->FormPos.y, view->Tabs.front().bottom + 2) << "below the tab row even for one page";
}

TEST_F(PropViewTest, TheSheetGoesToTheScreensCornerOnRepagingAndRightClick) {
  TestSheet sheet;
  ASSERT_TRUE(sheet.Install());
  sheet.SetState(nullptr, Form(1));
  sheet.View->ResetupPager(0);
  TRect r = sheet.GetWindowRect();
  EXPECT_EQ(r.right, Screen().right);
  EXPECT_EQ(r.bottom, Screen().bottom);

  // Moved away first, so that only the right click can bring the sheet back to the corner.
  sheet.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  sheet.View->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
  r = sheet.GetWindowRect();
  EXPECT_EQ(r.right, Screen().right);
  EXPECT_EQ(r.bottom, Screen().bottom);
  EXPECT_EQ(r.Width(), 340) << "size kept";
}

TEST_F(PropViewTest, ValuesReachTheDesignerOnlyThroughTheSheet) {
  TestView* designer = MakeView(kViewDesigner, Form(1));
  // A view without a parent has no sheet to pass values through.
  VPropView loose(nullptr);
  loose.ElemChangeValue("40", const_cast<char*>("lost"));
  PKAddress out;
  EXPECT_EQ(loose.GetActiveElemProp("111", &out), 0);
  EXPECT_EQ(designer->Canvas->Form->Description, "") << "no sheet, no change";

  TestSheet sheet;
  ASSERT_TRUE(sheet.Install());
  // The sheet shows a form of its own, so a changed Description on the designer's form proves that
  // the value crossed over.
  sheet.SetState(designer->Canvas, Form(1));
  sheet.View->ElemChangeValue("40", const_cast<char*>("through the sheet"));
  EXPECT_EQ(designer->Canvas->Form->Description, "through the sheet");
  designer->Canvas->Form->Address = PKAddress("SOMEONE");
  EXPECT_EQ(sheet.View->GetActiveElemProp("111", &out), 1);
  EXPECT_EQ(out.Count(), 1);

  // Both windows still exist here; only the link between them is cut, and that alone stops the
  // value.
  SetSheetSide(nullptr);
  sheet.View->ElemChangeValue("40", const_cast<char*>("after"));
  EXPECT_EQ(designer->Canvas->Form->Description, "through the sheet");
}

TEST_F(PropViewTest, FocusGoesToTheCanvas) {
  TestSheet sheet;
  ASSERT_TRUE(sheet.Install());
  sheet.SetState(nullptr, Form(1));
  // The call is made on the view, yet the canvas's window must end up with the focus.
  sheet.View->SetFocus();
  EXPECT_EQ(::GetFocus(), sheet.View->Canvas->GetHandle());
}
