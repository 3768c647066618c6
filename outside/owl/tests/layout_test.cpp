/*
 * Children of a layout window are placed by metrics for X, Y, width and height, and the resulting
 * rectangles are compared in parent coordinates. A table pairs metrics with a formula for the
 * expected rectangle, and each case is checked at two parent sizes. Another test covers metrics
 * that cannot be solved because they form a cycle or name a deleted window. The suite shares one
 * application, while each test gets its own layout window, which must be created before its
 * children if they are to have windows too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

class TLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("owl_layout_test"); }
  static void TearDownTestSuite() { delete App; }
  void SetUp() override {
    // Without borders the window's client is its whole size.
    Layout = new TLayoutWindow(nullptr, "layout");
    Layout->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    Layout->Attr.X = Layout->Attr.Y = 30;
    Layout->Attr.W = 400;
    Layout->Attr.H = 300;
  }
  void TearDown() override { delete Layout; }
  TWindow* Child() {
    auto* w = new TWindow(Layout, nullptr);
    if (Layout->HWindow) w->Create();
    return w;
  }
  // The flags keep the position and the z-order, so the two zeros are ignored.
  void Resize(int w, int h) { Layout->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER); }
  // The rectangle is mapped as two points. With the parent at (30, 30) and no border, a screen
  // corner at (40, 40) becomes (10, 10).
  static TRect InParent(const TWindow& w) {
    TRect r = w.GetWindowRect();
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(w.HWindow), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  static TApplication* App;
  TLayoutWindow* Layout;
};
TApplication* TLayoutTest::App = nullptr;

// Each case sets the metrics of its child (given a sibling placed by absolute metrics at
// (10, 10, 60, 40)) and says where the child goes in a client of W x H.
struct TCase {
  const char* Name;
  // Metrics that this leaves alone keep their defaults, which the last case relies on.
  std::function<void(TLayoutMetrics& m, TWindow* self, TWindow* sibling)> Set;
  std::function<TRect(int w, int h)> Expected;
};

TEST_F(TLayoutTest, ChildrenFollowTheirMetricsAtEverySize) {
  std::vector<TCase> cases = {
      {"absolute",
       [](TLayoutMetrics& m, TWindow*, TWindow*) {
         m.X.Absolute(lmLeft, 10);
         m.Y.Absolute(lmTop, 5);
         m.Width.Absolute(50);
         m.Height.Absolute(20);
       },
       [](int, int) { return TRect(10, 5, 60, 25); }},
      {"left of the parent's right edge, half its height",
       [](TLayoutMetrics& m, TWindow*, TWindow*) {
         // The child's right edge goes 3 left of the parent's: with w = 400 it is 397, and the
         // width of 40 puts the left edge at 357.
         m.X.Set(lmRight, lmLeftOf, lmParent, lmRight, 3);
         m.Y.Set(lmTop, lmBelow, lmParent, lmTop, 3);
         m.Width.Absolute(40);
         m.Height.PercentOf(lmParent, 50);
       },
       [](int w, int h) { return TRect(w - 43, 3, w - 3, 3 + h / 2); }},
      {"a third of the way in, as wide as half its own height",
       [](TLayoutMetrics& m, TWindow* self, TWindow*) {
         m.X.Set(lmLeft, lmPercentOf, lmParent, lmRight, 33);
         m.Y.Set(lmTop, lmBelow, lmParent, lmTop, 3);
         m.Height.PercentOf(lmParent, 95, lmHeight);
         // The width can be solved only after the child's own height: with h = 300 the height is
         // 285 and the width 142, as fractions are dropped.
         m.Width.PercentOf(self, 50, lmHeight);
       },
       [](int w, int h) { return TRect(w * 33 / 100, 3, w * 33 / 100 + h * 95 / 100 / 2, 3 + h * 95 / 100); }},
      {"right of a sibling, down to the parent's bottom",
       [](TLayoutMetrics& m, TWindow*, TWindow* sibling) {
         m.X.RightOf(sibling, 5);
         m.Y.SameAs(sibling, lmTop);
         m.Width.SameAs(sibling);
         // Here the height metric fixes the bottom edge instead of a size: with h = 300 the bottom
         // is 290 and the height 280.
         m.Height.Set(lmBottom, lmAbove, lmParent, lmBottom, 10);
       },
       [](int, int h) { return TRect(65, 10, 115, h - 10); }},
      {"below a sibling, centred across the parent",
       [](TLayoutMetrics& m, TWindow*, TWindow* sibling) {
         m.X.Set(lmCenter, lmSameAs, lmParent, lmCenter);
         m.Width.Absolute(100);
         m.Y.Below(sibling, 2);
         // A height may be taken from a width: 200 percent of the sibling's 50 is 100, so the
         // child runs from 42 to 142.
         m.Height.PercentOf(sibling, 200, lmWidth);
       },
       [](int w, int) { return TRect(w / 2 - 50, 42, w / 2 + 50, 142); }},
      {"from the right edge inwards: two edges",
       [](TLayoutMetrics& m, TWindow*, TWindow* sibling) {
         m.X.Set(lmLeft, lmSameAs, sibling, lmRight);
         // The right edge is placed at half the parent's width, so the width follows from both
         // edges: 200 - 60 = 140 with w = 400.
         m.Width.Set(lmRight, lmPercentOf, lmParent, lmRight, 50);
         m.Y.Absolute(lmTop, 0);
         m.Height.Set(lmBottom, lmSameAs, lmParent, lmBottom);
       },
       [](int w, int h) { return TRect(60, 0, w / 2, h); }},
      {"as it is, but for its left edge",
       [](TLayoutMetrics& m, TWindow* self, TWindow*) {
         // Only the left edge gets a metric; top 8, width 20 and height 30 have to survive from
         // this move.
         self->MoveWindow(7, 8, 20, 30);
         m.X.Absolute(lmLeft, 100);
       },
       [](int, int) { return TRect(100, 8, 120, 38); }},
  };
  ASSERT_TRUE(Layout->Create());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindow* sibling = Child();
    TLayoutMetrics s;
    s.X.Absolute(lmLeft, 10);
    s.Y.Absolute(lmTop, 10);
    s.Width.Absolute(50);
    s.Height.Absolute(30);
    Layout->SetChildLayoutMetrics(*sibling, s);
    TWindow* self = Child();
    TLayoutMetrics m;
    c.Set(m, self, sibling);
    Layout->SetChildLayoutMetrics(*self, m);
    // In the first case the window already is 400 x 300, and setting the same size sends no
    // WM_SIZE, so this call does the placing.
    Layout->Layout();
    TLayoutMetrics back;
    ASSERT_TRUE(Layout->GetChildLayoutMetrics(*self, back));
    EXPECT_EQ(back.Width.Relationship, m.Width.Relationship);
    for (TSize size : {TSize(400, 300), TSize(220, 180)}) {
      Resize(size.cx, size.cy);  // the window lays out at every size
      EXPECT_EQ(InParent(*sibling), TRect(10, 10, 60, 40));
      EXPECT_EQ(InParent(*self), c.Expected(size.cx, size.cy)) << size.cx << " x " << size.cy;
    }
    // The child's metrics may name the sibling, so the child goes first.
    delete self;
    delete sibling;
  }
}

TEST_F(TLayoutTest, AGoneSiblingOrACycleLeavesTheChildWhereItWas) {
  ASSERT_TRUE(Layout->Create());
  TWindow* a = Child();
  TWindow* b = Child();
  TWindow* c = Child();
  TWindow* d = Child();
  for (TWindow* w : {a, b, c, d}) w->MoveWindow(1, 2, 30, 40);
  TLayoutMetrics ma;  // a and b each right of the other
  // The left edge of a needs the right edge of b, which in turn needs that of a, so neither can be
  // solved.
  ma.X.RightOf(b, 1);
  ma.Width.Absolute(10);
  Layout->SetChildLayoutMetrics(*a, ma);
  TLayoutMetrics mb;
  mb.X.RightOf(a, 1);
  mb.Width.Absolute(10);
  Layout->SetChildLayoutMetrics(*b, mb);
  TLayoutMetrics mc;  // its own width from its own width
  mc.Width.PercentOf(c, 50, lmWidth);
  Layout->SetChildLayoutMetrics(*c, mc);
  TLayoutMetrics md;  // d below a, which stays as it is
  md.Y.Below(a, 5);
  Layout->SetChildLayoutMetrics(*d, md);
  Layout->Layout();
  for (TWindow* w : {a, b, c}) EXPECT_EQ(InParent(*w), TRect(1, 2, 31, 42));
  // The bottom of a is still 42, so d starts at 42 + 5 = 47 and keeps its height of 40.
  EXPECT_EQ(InParent(*d), TRect(1, 47, 31, 87));

  // d's sibling goes: d keeps its place; without metrics it is no longer placed.
  delete a;
  // This new place differs from the one the old metric gave, so the resize would show if d were
  // still moved.
  d->MoveWindow(5, 5, 10, 10);
  Resize(310, 210);
  EXPECT_EQ(InParent(*d), TRect(5, 5, 15, 15));
  EXPECT_TRUE(Layout->RemoveChildLayoutMetrics(*d));
  // The result tells whether there were metrics to remove, so a second call gives false.
  EXPECT_FALSE(Layout->RemoveChildLayoutMetrics(*d));
  TLayoutMetrics none;
  EXPECT_FALSE(Layout->GetChildLayoutMetrics(*d, none));
}

}  // namespace
