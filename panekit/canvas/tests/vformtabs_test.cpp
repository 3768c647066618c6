// Form views: paper placement, the tab table, tab clicks that switch pages, scrolling.
#include "canvas_fixture.h"
#include "dm_test_canvas.h"

// Builds form views of several kinds with MakeView, then checks their layout and their answer to
// clicks, messages and scrolling. A view holds a canvas that shows the current page; FormPos is
// where that page starts inside the view, and Tabs holds one rectangle per page in the view's
// client coordinates. Layout comes first, and hit testing, drawing and scroll ranges all build on
// its numbers. Page names, sizes and colours are therefore set on the form before the view is
// made, or followed by a Resize.
class ViewTest : public CanvasTest {};

TEST_F(ViewTest, OnePageIsCentredWithoutTabs) {
  TestView* view = MakeView(kViewDocument, Form(1));
  EXPECT_EQ(view->FormPos.x, 100);
  EXPECT_EQ(view->FormPos.y, 100);
  EXPECT_EQ(view->Canvas->GetWindowRect().left - view->GetWindowRect().left, 100);
  EXPECT_EQ(view->Canvas->GetWindowRect().top - view->GetWindowRect().top, 100);
  // The paper is a one-pixel frame around the 300 by 200 page at (100, 100): it starts at 100 - 1
  // = 99 and ends at 100 + 300 = 400 and 100 + 200 = 300.
  EXPECT_EQ(VRect(view->Paper.Bounds), VRect(99, 99, 400, 300));
  // Short views keep the paper at least 8 from the top; narrow ones at least 1 from the left.
  view->SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  // Plain centring would give (200 - 300) / 2 = -50 across and (100 - 200) / 2 = -50 down, so both
  // minimums apply.
  EXPECT_EQ(view->FormPos.x, 1);
  EXPECT_EQ(view->FormPos.y, 8);
}

TEST_F(ViewTest, TabsTouchAndThePaperStartsBelowThem) {
  struct Case {
    int kind, margin;
    bool centred;
  };
  for (const Case& c : {Case{kViewDocument, 6, true}, Case{kViewDesigner, 20, true},
                        Case{kViewProperty, 2, false}}) {
    TestView* view = MakeView(c.kind, Form(3));
    ASSERT_EQ(view->Tabs.size(), 3u);
    const VTabRect& first = view->Tabs[0];
    EXPECT_EQ(view->FormPos.x, c.centred ? 100 : c.margin) << c.kind;
    EXPECT_EQ(first.left, view->FormPos.x + 5) << c.kind;
    // The 3 leaves room for the selected tab, which is drawn 3 higher and so just reaches the
    // margin: in a document view 6 + 3 = 9, raised to 6.
    EXPECT_EQ(first.top, c.margin + 3) << c.kind;
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(view->Tabs[i].left, view->Tabs[i - 1].right) << c.kind;
      EXPECT_GT(view->Tabs[i].right, view->Tabs[i].left + 12) << c.kind;
      EXPECT_EQ(view->Tabs[i].bottom, first.bottom) << c.kind;
    }
    EXPECT_EQ(view->FormPos.y, first.bottom + 2) << c.kind;
    delete view;
  }
  // The property view puts the paper below the tab row even for one page.
  TestView* prop = MakeView(kViewProperty, Form(1));
  EXPECT_EQ(prop->FormPos.y, prop->Tabs[0].bottom + 2);
}

TEST_F(ViewTest, ClicksOnTabsSwitchPages) {
  VFormInfo* form = Form(3);
  form->Page(2)->Elements.Add(Edit("third", 10, 10, 40, 20));
  TestView* view = MakeView(kViewDocument, form);
  view->UpdateWindow();
  // Reads the rectangle afresh on each call, so a layout redone by a page switch is followed.
  // ClickAt is given screen coordinates, hence the conversion.
  const auto clickTab = [&](int i, int dx = 0) {
    const VTabRect& t = view->Tabs[i];
    TPoint p((t.left + t.right) / 2 + dx, (t.top + t.bottom) / 2);
    view->ClientToScreen(p);
    ClickAt(p);
  };
  clickTab(2);
  EXPECT_EQ(form->CurrentPage, 2);
  // The field belongs to page 2 alone, so its window shows that the canvas really changed pages,
  // beyond the number in CurrentPage.
  EXPECT_NE(WindowOf(view->Canvas, "third"), nullptr);
  clickTab(2);  // the current tab changes nothing
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_NE(WindowOf(view->Canvas, "third"), nullptr);
  TPoint outside(view->Tabs[2].right + 30, view->Tabs[2].top + 2);
  view->ClientToScreen(outside);
  ClickAt(outside);
  EXPECT_EQ(form->CurrentPage, 2);
  clickTab(0);
  EXPECT_EQ(form->CurrentPage, 0);
  EXPECT_EQ(WindowOf(view->Canvas, "third"), nullptr);
  TPoint in(view->Tabs[1].left + 2, view->Tabs[1].top + 2);
  // Page 0 is current and its enlarged tab is drawn 3 pixels into this one, yet the point counts
  // as tab 1: hits go by the stored rectangles. A miss gives -1.
  EXPECT_EQ(view->Contains(in), 1);
  TPoint above(view->Tabs[1].left + 2, view->Tabs[1].top - 1);
  EXPECT_EQ(view->Contains(above), -1);
}

TEST_F(ViewTest, ATabTableBeyondSixteenBitsIsClamped) {
  VFormInfo* form = Form(60);
  // 60 names of 200 letters make 12000 letters; even at 3 pixels each that is 36000, past the
  // 32767 a 16-bit coordinate holds.
  const std::string longName(200, 'W');
  for (int i = 0; i < form->PageCount(); ++i) form->Page(i)->Name = longName.c_str();
  TestView* view = MakeView(kViewDesigner, form);
  ASSERT_EQ(view->Tabs.size(), 60u);
  for (size_t i = 1; i < view->Tabs.size(); ++i) {
    // Equality is allowed because tabs beyond the limit collapse to zero width there; a wrapped
    // coordinate would turn negative and fail.
    EXPECT_GE(view->Tabs[i].left, view->Tabs[i - 1].left) << i;
    EXPECT_GE(view->Tabs[i].right, view->Tabs[i].left) << i;
  }
  EXPECT_EQ(view->Tabs.back().right, INT16_MAX);
  view->UpdateWindow();  // draws without wrapping
}

TEST_F(ViewTest, ScrollShiftsAndRangesFollowTheScroller) {
  TestView* view = MakeView(kViewDesigner, Form(1));
  // Units of 2 and 4 pixels with empty ranges, which the resize below has to fill.
  view->Scroller = new TScroller(view, 2, 4, 0, 0);
  view->SetWindowPos(nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
  const int x = view->FormPos.x, y = view->FormPos.y;
  // Ranges count scroll units: the page's overhang, its offset and the scroll bar, divided by the
  // unit. With x at 1 and a 17-pixel bar, (100 + 1 + 17) / 2 = 59.
  EXPECT_EQ(view->Scroller->XRange, (300 - 200 + x + ::GetSystemMetrics(SM_CXVSCROLL)) / 2);
  EXPECT_EQ(view->Scroller->YRange, (200 - 150 + y + ::GetSystemMetrics(SM_CYHSCROLL)) / 4);
  view->Scroller->XPos = 5;
  view->Scroller->YPos = 3;
  // The shift is position times unit, 5 * 2 = 10 and 3 * 4 = 12, taken off the unscrolled
  // position.
  EXPECT_EQ(view->GetFormPos().x, x - 10);
  EXPECT_EQ(view->GetFormPos().y, y - 12);
  // A frame's scroller, when the parent has one, is the one that counts.
  Frame->Scroller = new TScroller(Frame, 1, 1, 100, 100);
  Frame->Scroller->XPos = 7;
  // 7 * 1 from the frame; the view's own scroller would give 5 * 2 = 10, so the number tells which
  // one was used.
  EXPECT_EQ(view->GetHScrollShift(), 7);
  delete Frame->Scroller;
  Frame->Scroller = nullptr;
  // A scroller with a unit of 0 sets no ranges.
  view->Scroller->SetUnits(0, 0);
  // The ranges are divided by the unit, so 0 must be caught first. Returning without a fault is
  // the whole check.
  view->ResetupPager(0);
}

TEST_F(ViewTest, ResizeGivesTheViewThePaperWidthAndMargins) {
  TestView* view = MakeView(kViewDocument, Form(1));
  view->Resize();
  // The 6 on each side is the document view's margin, giving 312.
  EXPECT_EQ(view->GetWindowRect().Width(), 300 + 2 * 6);
  view->Canvas->Form->Page(0)->Size = VPoint(350, 200);
  view->Canvas->Resize();
  EXPECT_EQ(view->Canvas->GetClientRect().Width(), 350);
}

TEST_F(ViewTest, FocusGoesToTheCanvasAndUwmTabToTheFirstField) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("first", 10, 10, 40, 20));
  form->AddElem(Edit("second", 10, 40, 40, 20));
  TestView* view = MakeView(kViewBase, form);
  view->SetFocus();
  EXPECT_EQ(TWindow::GetFocus(), view->Canvas->HWindow);
  view->Canvas->SendMessage(UWM_TAB);
  EXPECT_EQ(TWindow::GetFocus(), WindowOf(view->Canvas, "first")->HWindow);
}

TEST_F(ViewTest, TheSelectedTabIsLargerAndDrawnOverItsNeighbours) {
  VFormInfo* form = Form(2);
  form->Page(0)->Color = kFillColour;
  form->Page(1)->Color = RGB(255, 255, 0);
  TestView* view = MakeView(kViewDocument, form);
  const VTabRect first = view->Tabs[0], second = view->Tabs[1];
  Canvas c(view->GetClientRect().Width(), view->GetClientRect().Height());
  view->DrawTabs(c.dc());
  const int mid0 = (first.left + first.right) / 2, mid1 = (second.left + second.right) / 2;
  const int midY = (first.top + first.bottom) / 2;
  EXPECT_EQ(::GetPixel(c.dc(), mid0, first.top - 3), RGB(0, 0, 0));  // raised by 3
  EXPECT_EQ(::GetPixel(c.dc(), mid1, second.top), RGB(0, 0, 0));
  // The unselected tab keeps its stored height, so 3 above it is still background.
  EXPECT_EQ(::GetPixel(c.dc(), mid1, second.top - 3), kBack);
  EXPECT_EQ(::GetPixel(c.dc(), first.left - 3, midY), RGB(0, 0, 0));  // 3 wider on the left
  EXPECT_EQ(::GetPixel(c.dc(), first.right + 3, midY), RGB(0, 0, 0));
  // Over the neighbour's left side: the selected tab's own colour.
  EXPECT_EQ(::GetPixel(c.dc(), second.left, midY), kFillColour);
  // Beyond that overlap the neighbour shows its own page's colour.
  EXPECT_EQ(::GetPixel(c.dc(), second.right - 4, second.top + 3), RGB(255, 255, 0));
  // A single page draws the paper frame only.
  TestView* single = MakeView(kViewDocument, Form(1));
  Canvas one(single->GetClientRect().Width(), single->GetClientRect().Height());
  single->DrawTabs(one.dc());
  EXPECT_EQ(::GetPixel(one.dc(), single->FormPos.x - 1, single->FormPos.y + 50), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(one.dc(), single->FormPos.x + 5, single->FormPos.y - 10), kBack);
}
