/*
 * Checks the tool bar, the floating button palette and the status bar of a decorated frame through
 * their public calls. The tests share the frame, bar and application of the fixture, and read
 * results back from gadget states, window rectangles and pane texts. The process-wide handles for
 * the current tool bar and status bar are set, used and then expected to be null once their bar is
 * deleted.
 */
#include <string>

#include "panekit_fixture.h"

namespace {

using TBarsTest = TPanekitTest;

TEST_F(TBarsTest, SetGadgetStateByCommandId) {
  // Insert hands the button to the bar, so the test does not delete it. LayoutSession then places
  // it before its state is changed.
  auto* tool = new VButtonGadget(kGlyph, 99, TButtonGadget::Exclusive, true);
  Bar->Insert(*tool);
  Bar->LayoutSession();
  Bar->SetGadgetState(99, 1);
  EXPECT_EQ(tool->GetButtonState(), TButtonGadget::Down);
  // An id without a gadget is ignored: both the new button and the fixture's Print button keep
  // their states.
  Bar->SetGadgetState(12345, 0);  // nobody has it
  EXPECT_EQ(tool->GetButtonState(), TButtonGadget::Down);
  EXPECT_EQ(Print->GetButtonState(), TButtonGadget::Up);
  Bar->SetGadgetState(99, 2);
  EXPECT_EQ(tool->GetButtonState(), TButtonGadget::Indeterminate);
}

TEST_F(TBarsTest, TheToolBarHandleGoesWithItsBar) {
  // The counter covers the bars that already exist, so the test compares against this starting
  // value and not against zero.
  int32_t bars = VControlBar::Instances;
  auto* other = new VControlBar(Frame);
  EXPECT_EQ(VControlBar::Instances, bars + 1);
  EXPECT_EQ(SETTOOLBAR(other), other);
  EXPECT_EQ(GETTOOLBAR(), other);
  // Destroying the bar must clear the handle that points to it, otherwise later callers would
  // reach a dead object.
  delete other;
  EXPECT_EQ(GETTOOLBAR(), nullptr);
  EXPECT_EQ(VControlBar::Instances, bars);
}

TEST_F(TBarsTest, PaletteOpensInsideTheParentThenWhereItWasLeft) {
  // The gadget window is made without a parent and handed to the palette, which hosts it.
  auto* tools = new TGadgetWindow(nullptr, TGadgetWindow::Vertical);
  auto* select = new VButtonGadget(kGlyph, 99, TButtonGadget::Exclusive, true);
  tools->Insert(*select);
  tools->Insert(*new VButtonGadget(kGlyph, 98, TButtonGadget::Exclusive, true));
  int32_t palettes = TButtonPalette::Instances;
  auto* palette = new TButtonPalette(Frame, "tools", tools);
  EXPECT_EQ(TButtonPalette::Instances, palettes + 1);
  ASSERT_TRUE(palette->Create());
  TRect parent = Frame->GetWindowRect(), first = palette->GetWindowRect();
  // The palette opens at the parent's right edge with a gap of 4. For a parent at 100 with width
  // 400 and a palette 60 wide, that is 100 + 400 - 60 - 4 = 436.
  EXPECT_EQ(first.left, parent.left + parent.Width() - first.Width() - 4);
  EXPECT_EQ(first.top, parent.top + 10);
  // Nothing was pressed: the first tool is down as soon as the palette opens.
  EXPECT_EQ(select->GetButtonState(), TButtonGadget::Down);

  palette->SetWindowPos(nullptr, 150, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  palette->SendMessage(WM_CLOSE);
  // Closing destroys the window but keeps the object and its last position, so Create can be
  // called again and opens at 150, 220.
  EXPECT_FALSE(palette->IsWindow());
  EXPECT_EQ(TButtonPalette::Instances, palettes + 1);  // the object stays
  ASSERT_TRUE(palette->Create());
  EXPECT_EQ(palette->GetWindowRect().TopLeft(), TPoint(150, 220));
  palette->SetGadgetState(98, 1);
  EXPECT_EQ(select->GetButtonState(), TButtonGadget::Up);  // the exclusive group
}

class TStatBarTest : public TPanekitTest {
 protected:
  void SetUp() override {
    TPanekitTest::SetUp();
    Bar2 = new VStatBar;
    Frame->Insert(*Bar2, TDecoratedFrame::Bottom);
    // The frame is laid out first to give the bar its size, then the bar places its panes within
    // it.
    Frame->Layout();
    Bar2->LayoutSession();
  }
  std::string Pane(int i) { return Bar2->GetPane(i)->GetText(); }
  VStatBar* Bar2 = nullptr;
};

TEST_F(TStatBarTest, FourPanesWithTheirWidths) {
  EXPECT_EQ(Bar2->NumGadgets(), 4u);
  EXPECT_EQ(Bar2->GetPane(VStatBar::PanePosition)->GetBounds().Width(), 140);
  EXPECT_EQ(Bar2->GetPane(VStatBar::PaneThird)->GetBounds().Width(), 60);
  EXPECT_EQ(Bar2->GetPane(VStatBar::PaneFourth)->GetBounds().Width(), 60);
  EXPECT_EQ(Bar2->GetPane(VStatBar::PanePosition)->GetId(), 1);
  // Starting from -1 lets the first pane begin at 0; after that each pane must start further right
  // than the one before.
  int left = -1, height = Bar2->GetPane(0)->GetBounds().Height();
  for (int i = 0; i < VStatBar::PaneCount; ++i) {
    const TRect& r = Bar2->GetPane(i)->GetBounds();
    EXPECT_GT(r.left, left);
    EXPECT_EQ(r.Height(), height);
    left = r.left;
  }
  EXPECT_GE(height, Bar2->GetFontHeight());
  EXPECT_TRUE(Bar2->GetPane(VStatBar::PaneMessage)->WideAsPossible);
}

TEST_F(TStatBarTest, TextsGoToTheirPanes) {
  // A rectangle is shown as origin and size: 40 - 10 gives w 30, and 25 - 20 gives h 5. A point
  // shows only x and y.
  Bar2->SetMousePos(TRect(10, 20, 40, 25));
  EXPECT_EQ(Pane(VStatBar::PanePosition), "x:10, y:20, w:30, h:5");
  Bar2->SetMousePos(TPoint(-3, 7));
  EXPECT_EQ(Pane(VStatBar::PanePosition), "x:-3, y:7");
  Bar2->SetInteger(255);
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "255   0xFF");
  Bar2->SetInteger(-1);
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "-1   0xFFFFFFFF");
  Bar2->SetMessage("\xC3\xEE\xF2\xEE\xE2\xEE");
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "\xC3\xEE\xF2\xEE\xE2\xEE");
  Bar2->SetString(uint(kPrintCmd));
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "\xCF\xE5\xF7\xE0\xF2\xFC \xF4\xEE\xF0\xEC\xFB");
  // The text must be longer than 79 characters, or the cut to 79 below would prove nothing.
  std::string full = App->LoadString(kLongCmd);
  ASSERT_GT(full.size(), 79u);
  Bar2->SetMessage(uint(kLongCmd));
  EXPECT_EQ(Pane(VStatBar::PaneMessage), full.substr(0, 79));
  // An unknown string id empties the pane instead of leaving the previous text there.
  Bar2->SetString(uint(4444));  // no such string
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "");
  EXPECT_EQ(Pane(VStatBar::PaneThird), "");
}

TEST_F(TStatBarTest, TheHandleReachesTheBarUntilItIsDestroyed) {
  EXPECT_EQ(SETSTATUSBAR(Bar2), Bar2);
  SETSTATUSBARMESSAGE("through the handle");
  SETSTATUSBARMOUSEPOS(TRect(1, 2, 4, 8));
  EXPECT_EQ(Pane(VStatBar::PaneMessage), "through the handle");
  EXPECT_EQ(Pane(VStatBar::PanePosition), "x:1, y:2, w:3, h:6");
  // With the bar gone the two setters must do nothing, and the frame must still lay itself out
  // without it.
  delete Bar2;
  EXPECT_EQ(GETSTATUSBAR(), nullptr);
  SETSTATUSBARMESSAGE("nobody hears this");
  SETSTATUSBARMOUSEPOS(TRect(0, 0, 1, 1));
  Frame->Layout();
}

}  // namespace
