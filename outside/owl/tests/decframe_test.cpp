/*
 * Checks where a decorated frame puts its control bar, status bar and client window. Decorate adds
 * the same two bars to each frame and returns them with the status height to expect; CheckLayout
 * then resizes the frame, moves the control bar about and compares the rectangles, for the plain
 * and the MDI frame alike. Other tests cover a frame not yet shown, a hidden status bar and menu
 * hints. The tests of the suite share one TApplication.
 */
#include <gtest/gtest.h>

#include "owl.h"
#include "owl_test_util.h"

namespace {

class TDecFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("owl_decframe_test"); }
  static void TearDownTestSuite() { delete App; }
  static TApplication* App;
};
TApplication* TDecFrameTest::App = nullptr;

// A window's rectangle in its parent's client coordinates.
TRect InParent(const TWindow& w) {
  // The rectangle is in screen coordinates; passing it as two points converts both corners in one
  // call.
  TRect r = w.GetWindowRect();
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(w.HWindow), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int FontHeight(const TFont& font) {
  TScreenDC dc;
  // The old font is selected back before the context goes, since a font still selected in a
  // context can't be deleted properly.
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW tm{};
  dc.GetTextMetrics(tm);
  ::SelectObject(dc, old);
  return tm.tmHeight;
}

// A 16 x 15 glyph makes 24 x 22 buttons; the bar keeps 2 pixels around them.
constexpr int kBarHeight = 22 + 4;  // at the top and bottom
// The bar is therefore 26 pixels high when it lies and 28 wide when it stands.
constexpr int kBarWidth = 24 + 4;   // at the sides

struct TDecorations {
  TControlBar* Bar;
  TStatusBar* Status;
  int StatusHeight;
};

// The status height is computed from the font, as that may differ between machines: a text height
// of 13 gives 13 + 2 + 4 = 19.
TDecorations Decorate(TDecoratedFrame& frame) {
  auto* bar = new TControlBar(&frame);
  bar->Insert(*new TButtonGadget(500, 201, TButtonGadget::Command, true));
  bar->Insert(*new TSeparatorGadget(4));
  bar->Insert(*new TButtonGadget(500, 202, TButtonGadget::Command, true));
  frame.Insert(*bar, TDecoratedFrame::Top);
  auto* status = new TStatusBar(&frame);
  status->Insert(*new TTextGadget(0, TGadget::Recessed, TTextGadget::Left, 20, "Ok"));
  frame.Insert(*status, TDecoratedFrame::Bottom);
  // One text line with its recessed border, in 2 pixels of margin.
  return {bar, status, FontHeight(status->GetFont()) + 2 + 4};
}

// Every rectangle at two frame sizes, with the bar at each place and back at the top.
void CheckLayout(TFrameWindow& frame, TWindow& client, const TDecorations& d) {
  TDecoratedFrame& dec = dynamic_cast<TDecoratedFrame&>(frame);
  for (TSize size : {TSize(520, 400), TSize(330, 250)}) {
    frame.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    TRect c = frame.GetClientRect();
    // The sums start from the real client area, because the caption and borders taken off the
    // frame size depend on the system.
    int w = c.Width(), h = c.Height(), sh = d.StatusHeight, t = kBarHeight, s = kBarWidth;
    SCOPED_TRACE(testing::Message() << "client " << w << " x " << h);
    // The status bar keeps the full width, so a bar at the side ends above it. With a 500 x 350
    // client area and a status height of 19, the left bar is (0, 0, 28, 331) and the client (28,
    // 0, 500, 331).
    struct {
      TDecoratedFrame::TLocation Where;
      TGadgetWindow::TTileDirection Direction;
      TRect Bar, Client;
    } cases[] = {
        {TDecoratedFrame::Top, TGadgetWindow::Horizontal, {0, 0, w, t}, {0, t, w, h - sh}},
        {TDecoratedFrame::Left, TGadgetWindow::Vertical, {0, 0, s, h - sh}, {s, 0, w, h - sh}},
        {TDecoratedFrame::Right, TGadgetWindow::Vertical, {w - s, 0, w, h - sh}, {0, 0, w - s, h - sh}},
        {TDecoratedFrame::Top, TGadgetWindow::Horizontal, {0, 0, w, t}, {0, t, w, h - sh}},
    };
    for (auto& k : cases) {
      // Inserting a bar that is already in the frame moves it to the new place, and the layout
      // must be right at once.
      dec.Insert(*d.Bar, k.Where);
      EXPECT_EQ(d.Bar->GetDirection(), k.Direction);
      EXPECT_EQ(InParent(*d.Bar), k.Bar) << "place " << k.Where;
      EXPECT_EQ(InParent(client), k.Client) << "place " << k.Where;
      EXPECT_EQ(InParent(*d.Status), TRect(0, h - sh, w, h));
    }
    // The buttons follow the direction: side by side, or one below the other.
    TRect second = d.Bar->GadgetWithId(202)->GetBounds();
    // The last case left the bar at the top, so the buttons lie in a row: margin 2, button 24 and
    // separator 4 put the second at x = 30, giving (30, 2, 54, 24).
    EXPECT_EQ(second, TRect(2 + 24 + 4, 2, 2 + 24 + 4 + 24, 2 + 22));
  }
}

TEST_F(TDecFrameTest, DecorationsAndClientShareTheFrameAtEverySize) {
  auto* client = new TWindow(nullptr, "client");
  TDecoratedFrame frame(nullptr, "\xD0\xE0\xEC\xEA\xE0", client);  // "Рамка"
  frame.Attr.X = frame.Attr.Y = 20;
  TDecorations d = Decorate(frame);
  ASSERT_TRUE(frame.Create());
  frame.Show(SW_SHOW);
  EXPECT_EQ(frame.GetStatusBar(), d.Status);
  CheckLayout(frame, *client, d);
  // A vertical bar stacks its buttons.
  frame.Insert(*d.Bar, TDecoratedFrame::Left);
  // Here the separator adds to the height: 2 + 22 + 4 puts the second button at y = 28, giving (2,
  // 28, 26, 50).
  EXPECT_EQ(d.Bar->GadgetWithId(202)->GetBounds(), TRect(2, 2 + 22 + 4, 2 + 24, 2 + 22 + 4 + 22));
  EXPECT_EQ(InParent(*d.Bar).Height(), frame.GetClientRect().Height() - d.StatusHeight);
}

TEST_F(TDecFrameTest, DecorationsArePlacedBeforeTheFrameShows) {
  auto* client = new TWindow(nullptr, "client");
  TDecoratedFrame frame(nullptr, "hidden", client);
  frame.Attr.X = frame.Attr.Y = 20;
  frame.Attr.W = 400;
  frame.Attr.H = 300;
  TDecorations d = Decorate(frame);
  ASSERT_TRUE(frame.Create());
  // The frame has never been shown, so the rectangles below must come from its creation alone.
  ASSERT_FALSE(frame.IsWindowVisible());
  const TRect c = frame.GetClientRect();
  const int w = c.Width(), h = c.Height(), t = kBarHeight, sh = d.StatusHeight;
  EXPECT_EQ(InParent(*d.Bar), TRect(0, 0, w, t));
  EXPECT_EQ(InParent(*d.Status), TRect(0, h - sh, w, h));
  EXPECT_EQ(InParent(*client), TRect(0, t, w, h - sh));
  // A decoration hidden by itself leaves its room to the client.
  d.Status->ShowWindow(SW_HIDE);
  frame.Layout();
  EXPECT_EQ(InParent(*client), TRect(0, t, w, h));
}

TEST_F(TDecFrameTest, TheMDIFrameLaysOutItsMDIClientTheSameWay) {
  auto* mdiClient = new TMDIClient;
  TDecoratedMDIFrame frame("MDI", 100, *mdiClient);
  frame.Attr.X = frame.Attr.Y = 20;
  TDecorations d = Decorate(frame);
  ASSERT_TRUE(frame.Create());
  frame.Show(SW_SHOW);
  EXPECT_EQ(frame.GetClientWindow(), mdiClient);
  CheckLayout(frame, *mdiClient, d);
  // MDI children still work inside the smaller client.
  TMDIChild* child = mdiClient->CreateChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(mdiClient->GetActiveMDIChild(), child);
  // The child window belongs to the MDI client, not to the frame, so it stays within the area the
  // bars leave free.
  EXPECT_EQ(::GetParent(child->HWindow), mdiClient->HWindow);
}

TEST_F(TDecFrameTest, MenuHintsGoToTheStatusBarWhenTracked) {
  auto* client = new TWindow(nullptr, "client");
  // The last argument turns on the menu hints; the other tests leave it out.
  TDecoratedFrame frame(nullptr, "hints", client, true);
  TDecorations d = Decorate(frame);
  ASSERT_TRUE(frame.Create());
  auto* text = dynamic_cast<TTextGadget*>(d.Status->FirstGadget());
  // Selecting item 201 must show the hint text of that command, which comes from the test
  // program's resources. The menu handle has to be a real one, because a null handle with flags
  // 0xFFFF means that the menu has closed.
  frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(201, MF_STRING), LPARAM(::CreateMenu()));
  EXPECT_STREQ(text->GetText(), "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2");  // "Открыть документ"
  frame.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);  // the menu closed
  // The text from before the menu opened must come back.
  EXPECT_STREQ(text->GetText(), "Ok");
}

}  // namespace
