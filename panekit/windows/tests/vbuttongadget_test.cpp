/*
 * Paints button gadgets into memory and compares single pixels with the current system colours and
 * the glyph area with the gadget's own cels, then checks rectangle subtraction and the life of
 * hint balloons. Rgb, Colour, Area and Cel bring both sides of a paint comparison into the same
 * form. The balloon tests move a simulated pointer over the fixture's gadgets and use the shared
 * counter CHintbox::Instances to show that what was made is also deleted. Leaving a gadget closes
 * its balloon by way of messages, so those tests pump before they count.
 */
#include <string>
#include <vector>

#include "panekit_fixture.h"

namespace {

enum TLook { F, L, S, B, Black };  // face, highlight, shadow, frame, the glyph's black

// COLORREF keeps red in the low byte, while the pixels read back have it in the high one: pure red
// goes from 0x0000FF to 0xFF0000.
uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Asks the system at run time, so the expectations follow whatever colour scheme the test machine
// uses. Black falls to the default and gives 0.
uint32_t Colour(TLook look) {
  switch (look) {
    case F: return Rgb(::GetSysColor(COLOR_BTNFACE));
    case L: return Rgb(::GetSysColor(COLOR_BTNHIGHLIGHT));
    case S: return Rgb(::GetSysColor(COLOR_BTNSHADOW));
    case B: return Rgb(::GetSysColor(COLOR_WINDOWFRAME));
    default: return 0;
  }
}

// The cel's pixels, and those of the same size at (x, y) of a painted gadget.
std::vector<uint32_t> Area(const TPixels& px, int x, int y, TSize size) {
  std::vector<uint32_t> out;
  // Row by row from the top left; glyph == Cel(...) relies on both sides using this same order and
  // size.
  for (int j = 0; j < size.cy; ++j)
    for (int i = 0; i < size.cx; ++i) out.push_back(px.At(x + i, y + j));
  return out;
}

// Draws one cel alone into its own buffer, so a painted glyph can be compared with it pixel for
// pixel.
std::vector<uint32_t> Cel(const TCelArray& cels, int cel) {
  TSize s = cels.CelSize();
  TPixels px(s.cx, s.cy, 0);
  cels.BitBlt(cel, *px.Dc, 0, 0);
  return Area(px, 0, 0, s);
}

using TButtonGadgetTest = TPanekitTest;

TEST_F(TButtonGadgetTest, PaintsByStateTypeShadowAndCorners) {
  struct Point {
    int x, y;  // negative: from the right or bottom edge
    TLook look;
  };
  // One painted situation per row: cel is the only cel the glyph may equal, shift is how far it
  // moves right and down from the centre. A pressed command button moves by 1 and a pressed
  // exclusive or non-exclusive one by 2, matching their one and two pixel wide shadows at the top
  // left. The corner options decide whether (0, 0) shows the face or the frame colour.
  struct Case {
    const char* name;
    TButtonGadget::TType type;
    TButtonGadget::TState state;
    bool enabled, pressed, doubleShadow, corners;
    int cel, shift;
    std::vector<Point> points;
  } cases[] = {
      {"up", TButtonGadget::Command, TButtonGadget::Up, true, false, false, true, 0, 0,
       {{1, 1, F}, {-2, 9, S}, {9, -2, S}, {9, -3, F}, {0, 0, F}, {-2, 1, F}}},
      {"double shadow", TButtonGadget::Command, TButtonGadget::Up, true, false, true, true, 0, 0,
       {{9, -2, S}, {9, -3, S}, {-3, 9, S}, {9, -4, F}}},
      {"no corner options", TButtonGadget::Command, TButtonGadget::Up, true, false, false, false, 0, 0,
       {{0, 0, B}, {-2, 1, S}}},
      {"pressed exclusive", TButtonGadget::Exclusive, TButtonGadget::Up, true, true, false, true, 0, 2,
       {{1, 1, S}, {2, 2, S}, {1, 9, S}, {2, 9, S}, {3, 9, F}, {-2, -2, F}, {9, -2, F}, {0, 0, F}}},
      {"pressed non-exclusive", TButtonGadget::NonExclusive, TButtonGadget::Up, true, true, false, true, 0, 2,
       {{2, 2, S}, {3, 9, F}}},
      {"pressed command", TButtonGadget::Command, TButtonGadget::Up, true, true, false, true, 0, 1,
       {{1, 1, S}, {2, 9, F}, {-2, -2, F}}},
      {"down", TButtonGadget::NonExclusive, TButtonGadget::Down, true, false, false, true, 3, 1,
       {{1, 1, S}, {2, 9, F}, {-2, -2, F}}},
      {"disabled", TButtonGadget::Command, TButtonGadget::Up, false, false, false, true, 1, 0,
       {{1, 1, L}, {1, 9, L}, {-2, 9, S}}},
      {"indeterminate", TButtonGadget::Command, TButtonGadget::Indeterminate, true, false, false, true, 2, 0,
       {{1, 1, L}, {-2, 9, S}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* g = new VButtonGadget(kGlyph, 310, c.type, c.enabled, c.state);
    g->SetShadowStyle(c.doubleShadow ? TButtonGadget::DoubleShadow : TButtonGadget::SingleShadow);
    g->SetNotchCorners(c.corners);
    g->SetAntialiasEdges(c.corners);
    // The bar holds the gadget only for this round: Remove takes it out again and the test deletes
    // it, so the next case starts without it.
    Bar->Insert(*g);
    // Layout has to come before GetBounds and Paint, since the size read below depends on it.
    Bar->LayoutSession();
    TPoint at(1, 1);
    if (c.pressed) g->LButtonDown(0, at);
    ASSERT_EQ(g->GetPressed(), c.pressed);
    int w = g->GetBounds().Width(), h = g->GetBounds().Height();
    TPixels px(w, h, 0x123456);
    g->Paint(*px.Dc);
    for (const Point& p : c.points) {
      // With a width of 24, x = -2 becomes 22, the last column but one; -1 would be the edge
      // itself.
      int x = p.x < 0 ? w + p.x : p.x, y = p.y < 0 ? h + p.y : p.y;
      EXPECT_EQ(px.At(x, y), Colour(p.look)) << "at " << x << ", " << y;
    }
    const TCelArray& cels = *g->GetCelArray();
    TSize cs = cels.CelSize();
    // The glyph is expected in the middle, with the division rounding down: a 16 pixel cel in a
    // width of 24 starts at 4, or at 5 with a shift of 1.
    std::vector<uint32_t> glyph = Area(px, (w - cs.cx) / 2 + c.shift, (h - cs.cy) / 2 + c.shift, cs);
    // Goes through all cels, not just the expected one: the others must differ, so a glyph whose
    // cels look alike would fail here.
    for (int cel = 0; cel < TButtonGadget::CelsTotal; ++cel)
      EXPECT_EQ(glyph == Cel(cels, cel), cel == c.cel) << "cel " << cel;
    // The press is ended before the gadget is removed and deleted, and ended outside its bounds.
    TPoint away(-50, -50);
    if (c.pressed) g->LButtonUp(0, away);
    delete Bar->Remove(*g);
  }
}

// The bands come in a fixed order: top and bottom over the full width of a, then left and right
// beside the overlap. For b = (2, 3, 6, 8) that is rows 0 to 3, rows 8 to 10, then columns 0 to 2
// and 6 to 10 of rows 3 to 8. Empty bands are left out, and b may reach beyond a.
TEST(VButtonGadget, RectSubtractGivesTheBandsAroundTheOverlap) {
  struct Case {
    TRect a, b;
    std::vector<TRect> bands;
  } cases[] = {
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 10, 10}}},  // touching edges do not overlap
      {{0, 0, 10, 10}, {2, 3, 6, 8}, {{0, 0, 10, 3}, {0, 8, 10, 10}, {0, 3, 2, 8}, {6, 3, 10, 8}}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {}},
      {{0, 0, 10, 10}, {-5, -5, 4, 15}, {{4, 0, 10, 10}}},
      {{0, 0, 10, 10}, {5, -2, 12, 4}, {{0, 4, 10, 10}, {0, 0, 5, 4}}},
  };
  for (const Case& c : cases) {
    // Four slots suffice: there is at most one band on each side of the overlap.
    TRect out[4];
    int n = VButtonGadget::RectSubtract(c.a, c.b, out);
    // Only the first n entries are compared, so count and order are both checked; n = 0 gives an
    // empty vector.
    EXPECT_EQ(std::vector<TRect>(out, out + n), c.bands);
  }
}

TEST_F(TButtonGadgetTest, HintAndDelayedBalloonWhileThePointerRests) {
  int32_t before = CHintbox::Instances;
  MouseTo(OnGadget(*Print));
  EXPECT_EQ(StatusText(), "\xCF\xE5\xF7\xE0\xF2\xFC \xF4\xEE\xF0\xEC\xFB");  // string 301
  CHintbox* balloon = VButtonGadget::GetBalloon();
  ASSERT_NE(balloon, nullptr);
  EXPECT_STREQ(balloon->GetText(), "\xC1\xE5\xE7 \xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE5\xE2");
  EXPECT_FALSE(balloon->IsWindowVisible());
  // The ticks are delivered by hand, so the test need not wait for a real timer. Two of them must
  // be enough to show the balloon.
  balloon->EvTimer(1);
  balloon->EvTimer(1);
  EXPECT_TRUE(balloon->IsWindowVisible());
  // The balloon must not take the keyboard focus when it appears.
  EXPECT_NE(::GetFocus(), balloon->HWindow);
  // Five more ticks, seven in all, after which the balloon has hidden itself.
  for (int tick = 2; tick <= 6; ++tick) balloon->EvTimer(1);
  EXPECT_FALSE(balloon->IsWindowVisible());
  EXPECT_EQ(VButtonGadget::GetBalloon(), balloon);  // hidden, still there

  MouseButton(true);  // a press closes it at once
  EXPECT_EQ(VButtonGadget::GetBalloon(), nullptr);
  EXPECT_EQ(CHintbox::Instances, before);
  EXPECT_TRUE(Print->GetPressed());
  MouseButton(false);

  MouseTo(OnGadget(*Zero));  // no command: no balloon, no hint
  EXPECT_EQ(VButtonGadget::GetBalloon(), nullptr);
  EXPECT_EQ(StatusText(), "ready");
  // A gadget's own HintText takes the place of the text shown earlier for the same gadget.
  Print->HintText = "own";
  MouseTo(OnGadget(*Print));
  ASSERT_NE(VButtonGadget::GetBalloon(), nullptr);
  EXPECT_STREQ(VButtonGadget::GetBalloon()->GetText(), "own");
  MouseTo(OutOfTheBar());  // leaving closes it and takes the hint away
  EXPECT_TRUE(PumpUntil([] { return VButtonGadget::GetBalloon() == nullptr; }));
  EXPECT_EQ(StatusText(), "ready");
  EXPECT_EQ(CHintbox::Instances, before);
}

// A help-pointer balloon over the gadget's: each balloon is deleted once, by its maker.
TEST_F(TButtonGadgetTest, EveryBalloonIsDeletedOnceByItsMaker) {
  int32_t before = CHintbox::Instances;
  MouseTo(OnGadget(*Print));
  CHintbox* gadgets = VButtonGadget::GetBalloon();
  ASSERT_NE(gadgets, nullptr);
  {
    // Set before the modal balloon is built, because its click has to arrive while the constructor
    // is still running. The callback kills its timer first, so that the click is sent once even if
    // sending it lets further messages through.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      SendButton(true);
      SendButton(false);
    });
    // As the help pointer shows it: a local object. Its capture may already have made
    // the gadget leave and delete its own balloon.
    CHintbox help("help", HB_MODAL);
    ::KillTimer(nullptr, timer);
    // Two outcomes are allowed: the gadget's balloon is gone, or it is hidden and waiting to be
    // deleted.
    if (CHintbox* still = VButtonGadget::GetBalloon()) EXPECT_TRUE(still->IsClosing() && !still->IsWindowVisible());
    // The 1 is help itself; if the gadget's balloon is still closing, the count is before + 2.
    EXPECT_EQ(CHintbox::Instances, before + 1 + (VButtonGadget::GetBalloon() ? 1 : 0));
  }
  // The end of the block has destroyed help, so only the gadget's balloon can still be counted.
  EXPECT_EQ(CHintbox::Instances, before + (VButtonGadget::GetBalloon() ? 1 : 0));
  MouseTo(OutOfTheBar());
  EXPECT_TRUE(PumpUntil([] { return VButtonGadget::GetBalloon() == nullptr; }));
  EXPECT_EQ(CHintbox::Instances, before);
  // The condition is never true, so this just pumps for 100 ms. A late second delete would show as
  // a count below before.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(CHintbox::Instances, before);
}

}  // namespace
