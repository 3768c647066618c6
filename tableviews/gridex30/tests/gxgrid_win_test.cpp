// The grid's construction, layout, painting (memory-context pixel tables) and its
// ownership of drawing objects and columns.
#include <algorithm>

#include "gxgrid_fixture.h"

namespace {

// Pixels of the 32-bit rendering.
struct TPixels {
  std::vector<uint32_t> P;
  int W = 0, H = 0;
  // The rows lie top first without padding. The point must be inside the picture, since the index
  // is not checked.
  uint32_t At(int x, int y) const { return P[y * W + x]; }
  // Pixels inside the rectangle that differ from the colour.
  int Ink(const TRect& r, uint32_t background) const {
    // Right and bottom are exclusive, here and in Dark.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != background;
    return n;
  }
  int Dark(const TRect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t p = At(x, y);
        // All three parts must be under 64. Gray text at 0x80 therefore does not count, which is
        // how the tests tell gray row numbers from dark ones.
        n += (p >> 16 & 0xFF) < 64 && (p >> 8 & 0xFF) < 64 && (p & 0xFF) < 64;
      }
    return n;
  }
};

TPixels RenderOf(TTestGrid* grid) {
  TPixels px;
  px.P = grid->Render(&px.W, &px.H);
  return px;
}

struct TPixelCase {
  int x, y;
  uint32_t color;
  const char* what;
};

// A mismatch does not stop the loop, so one run reports all wrong pixels with their names.
void ExpectPixels(const TPixels& px, const std::vector<TPixelCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(px.At(c.x, c.y), c.color) << c.what << " at " << c.x << "," << c.y;
}

using GridWindow = GridTest;

TEST_F(GridWindow, ConstructionValuesAndAttributes) {
  TFrameWindow frame(nullptr, "f");
  // The window is never created, so these are the constructor's values: the rows and columns are
  // not loaded yet. The frame owns the grid and deletes it.
  auto* grid = new TTestGrid(&frame, 3, 2);
  EXPECT_EQ(grid->CurColRef(), 1);
  EXPECT_EQ(grid->CurRowRef(), 1u);
  EXPECT_EQ(grid->LeftColRef(), 1);
  EXPECT_EQ(grid->TopRowRef(), 1u);
  EXPECT_EQ(grid->RowCountValue(), 0u);
  EXPECT_EQ(grid->ReadOnlyRef(), 1);
  EXPECT_EQ(grid->GetRowHeight(), 0);
  EXPECT_EQ(grid->HeaderHeightRef(), 0);
  EXPECT_EQ(grid->CellStyleRef(), 4);
  EXPECT_EQ(grid->GridLinesRef(), 0x02);
  EXPECT_EQ(grid->HasFocusRef(), 0);
  EXPECT_EQ(grid->ColumnCount(), 0);
  EXPECT_EQ(grid->Selection(), TRect(0, 0, 0, 0));
  EXPECT_EQ(grid->GetEditor(), nullptr);
  EXPECT_TRUE(grid->IsFlagSet(wfAutoCreate));
  auto* scroller = dynamic_cast<VMyScroller*>(grid->Scroller);
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(scroller->AutoMode);
  // The subclass added the vertical bar only.
  EXPECT_EQ(grid->Attr.Style, uint32(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL));
}

TEST_F(GridWindow, SetupLoadsColumnsRowsAndHeights) {
  Make(3, 2);
  EXPECT_EQ(Grid->InitCalls, 1);
  EXPECT_EQ(Grid->RowCountValue(), 3u);
  // The row-number column at index 0 is added to the table's two.
  ASSERT_EQ(Grid->ColumnCount(), 3);
  EXPECT_EQ(Grid->ColAt(0).Width, 25);
  EXPECT_EQ(Grid->ColAt(0).Format, 0x26);
  EXPECT_EQ(Grid->GetRowHeight(), 20);
  // The header is 2 pixels higher than a row: 22 for 20 here, and 32 for 30 after the refresh
  // below.
  EXPECT_EQ(Grid->HeaderHeightRef(), 22);
  EXPECT_EQ(Grid->ColAt(1).Left, 25);
  EXPECT_EQ(Grid->ColAt(2).Left, 85);
  // (200 - 22) / 20 gives 8 whole rows; the rest of the client shows part of a ninth.
  EXPECT_EQ(Grid->ScreenRowsValue(), (200u - 22) / 20);
  EXPECT_EQ(Grid->ScreenColsValue(), 3);
  EXPECT_EQ(Grid->Scroller->YRange, 3);
  EXPECT_EQ(Grid->Scroller->XRange, 3);
  EXPECT_EQ(Grid->Parent, Frame);

  // Refresh reloads, puts the current cell back and keeps a larger row height.
  Grid->SetRowHeight(30);
  Grid->CurRowRef() = 2;
  Grid->CurColRef() = 2;
  Grid->Rows = 5;
  // DBInitCols sets the height to 20 at each load and then runs this hook, which puts it back to
  // 30.
  Grid->OnInitCols = [](TTestGrid& g) { g.SetRowHeight(30); };
  Grid->Refresh();
  EXPECT_EQ(Grid->InitCalls, 2);
  EXPECT_EQ(Grid->RowCountValue(), 5u);
  EXPECT_EQ(Grid->ColumnCount(), 3);
  EXPECT_EQ(Grid->AbsRow(), 1u);
  EXPECT_EQ(Grid->AbsCol(), 1);
  EXPECT_EQ(Grid->GetRowHeight(), 30);
  EXPECT_EQ(Grid->HeaderHeightRef(), 32);
}

TEST_F(GridWindow, ColumnsAndFontsAreDeletedWithTheGrid) {
  // The count is shared by all grids, so the test compares with its value at the start.
  const int32_t before = VViewCol::Instances;
  Make(3, 4);
  // Four data columns and the row-number column. The same total after Refresh shows that the old
  // five were deleted.
  EXPECT_EQ(VViewCol::Instances, before + 5);
  Grid->Refresh();  // the old columns go
  EXPECT_EQ(VViewCol::Instances, before + 5);
  VLogFont bold{};
  bold.lfHeight = -16;
  bold.lfWeight = FW_BOLD;
  std::strcpy(bold.lfFaceName, "Arial");
  Grid->SetHeaderFont(bold);
  delete Frame;
  // Cleared so that TearDown does not delete the frame a second time.
  Frame = nullptr;
  EXPECT_EQ(VViewCol::Instances, before);
}

// Raised header and row-number frames: light top and left, shadow right and bottom, face
// inside; the last column and row of a cell are left to the background.
TEST_F(GridWindow, PaintsRaisedHeaderAndRowNumberFrames) {
  Make(3, 2);
  const TPixels px = RenderOf(Grid);
  const uint32_t light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW),
                 face = Sys(COLOR_BTNFACE), window = Sys(COLOR_WINDOW);
  // Header 1 covers x 25 to 84 and y 0 to 21, so its shadow lies at x 83 and y 20. Row number 1
  // covers x 0 to 24 and y 22 to 41, with its shadow at x 23 and y 40.
  ExpectPixels(px, {
      {25, 10, light, "header 1 left edge"},
      {40, 0, light, "header 1 top edge"},
      {83, 1, shadow, "header 1 right edge"},
      {40, 20, shadow, "header 1 bottom edge"},
      {27, 2, face, "header 1 inside"},
      {84, 5, window, "header 1 last column"},
      {40, 21, window, "header 1 last row"},
      {85, 10, light, "header 2 left edge"},
      {0, 30, light, "row number 1 left edge"},
      {10, 22, light, "row number 1 top edge"},
      {23, 30, shadow, "row number 1 right edge"},
      {10, 40, shadow, "row number 1 bottom edge"},
      {2, 24, face, "row number 1 inside"},
      {0, 2, light, "corner cell"},
      {145, 10, light, "blank header after the last column"},
      {150, 10, face, "blank header inside"},
  });
  // Titles and row numbers: ink inside their text rectangles.
  EXPECT_GT(px.Dark(TRect(29, 1, 80, 20)), 5);
  EXPECT_GT(px.Dark(TRect(4, 23, 23, 40)), 3);
}

// Bit 0x01 stands for the horizontal lines and bit 0x02 for the vertical ones.
struct TLineCase {
  uint8_t flags;
  bool vertical, horizontal;
};

TEST_F(GridWindow, GridLinesForEachFlagValue) {
  for (const TLineCase c : {TLineCase{0x00, false, false}, TLineCase{0x01, false, true},
                            TLineCase{0x02, true, false}, TLineCase{0x03, true, true}}) {
    SCOPED_TRACE(int(c.flags));
    Make(5, 2);
    Grid->GridLinesRef() = c.flags;
    const TPixels px = RenderOf(Grid);
    const uint32_t window = Sys(COLOR_WINDOW);
    // Row 2 of column 1 spans y 42..61, x 25..84.
    EXPECT_EQ(px.At(84, 50), c.vertical ? kGrayPixel : window);
    // The five rows end at 22 + 5 * 20 = 122, so y 150 is below them.
    EXPECT_EQ(px.At(84, 150), c.vertical ? kGrayPixel : window);  // below the data too
    EXPECT_EQ(px.At(70, 61), c.horizontal ? kGrayPixel : window);
    // The two columns end at 25 + 2 * 60 = 145, so x 200 is to their right.
    EXPECT_EQ(px.At(200, 61), c.horizontal ? kGrayPixel : window);  // beyond the last column
    EXPECT_EQ(px.At(70, 55), window);
    // Each flag value gets a fresh grid, and Make overwrites the pointer, so the old frame has to
    // be deleted here.
    delete Frame;
    Frame = nullptr;
  }
}

struct TStyleCase {
  int style;
  bool focus;
  uint32_t inside;        // at (75, 38), away from the text
  // Zero means that the edges are not checked for this case.
  uint32_t left, right;   // at x 25 and 82, y 30
  bool ink;               // the text shows: white on white does not
};

TEST_F(GridWindow, CurrentCellInEachStyleWithAndWithoutFocus) {
  const uint32_t window = Sys(COLOR_WINDOW), high = Sys(COLOR_HIGHLIGHT),
                 light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
  const uint32_t focusFill = 0xC0C0C0;
  Make(5, 2);
  Grid->GridLinesRef() = 0x03;
  // Styles 2 and 3 share the fill and swap the light and shadow edges, which makes one look raised
  // and the other sunken. Without focus, style 2 falls back to the plain window background.
  for (const TStyleCase c : {
           TStyleCase{4, true, high, 0, 0, true}, TStyleCase{4, false, window, 0, 0, true},
           TStyleCase{1, true, window, 0, 0, false},
           TStyleCase{2, true, focusFill, light, shadow, true},
           TStyleCase{3, true, focusFill, shadow, light, true},
           TStyleCase{2, false, window, 0, 0, true},
           TStyleCase{5, true, window, window, window, false}}) {
    // The trace number joins both values: 41 is style 4 with focus, 20 is style 2 without.
    SCOPED_TRACE(c.style * 10 + c.focus);
    Grid->CellStyleRef() = static_cast<int16_t>(c.style);
    // Set directly, so the picture does not depend on which window really has the focus.
    Grid->HasFocusRef() = c.focus;
    const TPixels px = RenderOf(Grid);
    EXPECT_EQ(px.At(75, 38), c.inside);
    if (c.left) {
      EXPECT_EQ(px.At(25, 30), c.left);
      EXPECT_EQ(px.At(82, 30), c.right);
    }
    // Styles 1 and 4 draw a dotted focus rectangle on the cell's inner edge.
    const bool dotted = c.style == 1 || c.style == 4 || !c.focus;
    int changed = 0;
    // Counts along the cell's top edge against the colour expected there without dots: the
    // highlight for style 4 with focus, otherwise the window colour. Styles 2 and 3 with focus are
    // left unchecked, as their edge line would count too.
    for (int x = 26; x < 82; ++x) changed += px.At(x, 22) != (c.style == 4 && c.focus ? high : window);
    if (dotted)
      EXPECT_GT(changed, 10);
    else if (c.style == 5)
      EXPECT_EQ(changed, 0);
    // The text: the focused-text colour (white) with focus, dark ink without.
    const TRect text(29, 24, 80, 39);
    if (c.focus)
      EXPECT_EQ(px.Dark(text), 0);
    else
      EXPECT_GT(px.Dark(text), 5);
    if (c.ink)
      EXPECT_GT(px.Ink(text, c.inside), 5);
    else
      EXPECT_EQ(px.Ink(text, c.inside), 0);
  }
}

TEST_F(GridWindow, SelectedCellsOnGrayAndGrayRowNumbersBelowTheData) {
  Make(3, 3);
  Grid->StartSelection(2, 1);
  Grid->EndSelection(3, 2);
  // The rectangle holds columns as left and right and rows as top and bottom, with both ends
  // included, although the calls take the row first.
  EXPECT_EQ(Grid->Selection(), TRect(1, 2, 2, 3));
  const TPixels px = RenderOf(Grid);
  const uint32_t window = Sys(COLOR_WINDOW), face = Sys(COLOR_BTNFACE);
  ExpectPixels(px, {
      {75, 58, kGrayPixel, "row 2 column 1"},
      {135, 78, kGrayPixel, "row 3 column 2"},
      {195, 58, window, "row 2 column 3, outside"},
      {75, 98, window, "row 4: no data"},
      {2, 104, face, "row number 5 inside"},
  });
  // Row numbers 1 to 3 in dark ink, 4 on in gray.
  EXPECT_GT(px.Dark(TRect(4, 43, 23, 61)), 3);
  const TRect fourth(4, 83, 23, 101);
  // No dark pixels but some ink: the number of row 4 is there, in gray. Row 4 covers y 82 to 101.
  EXPECT_EQ(px.Dark(fourth), 0);
  EXPECT_GT(px.Ink(fourth, face), 3);
  // While a keyboard selection is extended the cells keep their normal look.
  Grid->SelectingRef() = 1;
  EXPECT_EQ(RenderOf(Grid).At(75, 58), window);
}

TEST_F(GridWindow, HiddenRowNumberColumn) {
  // The hook runs while the columns are being set up, so the layout already sees the zero width
  // and the first data column starts at 0.
  Make(3, 2, 400, 200, [](TTestGrid& g) { g.ColAt(0).Width = 0; });
  EXPECT_EQ(Grid->ColAt(1).Left, 0);
  const TPixels px = RenderOf(Grid);
  const uint32_t window = Sys(COLOR_WINDOW);
  EXPECT_EQ(px.At(0, 50), window);
  EXPECT_EQ(px.At(1, 50), window);
  // No row numbers anywhere left of the first data column's text.
  EXPECT_EQ(px.Ink(TRect(0, 42, 4, 200), window), 0);
  EXPECT_GT(px.Dark(TRect(4, 42, 59, 61)), 5);  // the cell text "r2c1"
}

TEST_F(GridWindow, XorDragBarDrawnTwiceLeavesThePicture) {
  Make(3, 2);
  // Taken from the screen, because the bar is drawn straight onto the window and Render would not
  // show it.
  const std::vector<uint32_t> before = Screen();
  TRect bar(100, 0, 104, H);
  Grid->DrawRopLine(bar);
  const std::vector<uint32_t> once = Screen();
  EXPECT_NE(once, before);
  Grid->DrawRopLine(bar);
  // Drawing by XOR undoes itself the second time, so dragging needs no repaint. A line drawn an
  // odd number of times would stay visible.
  EXPECT_EQ(Screen(), before);
  TPoint p1(41, 30), p2(41, 80);
  HDC dc = ::GetDC(*Grid);
  TDC tdc(dc);
  Grid->DrawRealDotLine(tdc, p1, p2);
  Grid->DrawRealDotLine(tdc, p1, p2);
  ::ReleaseDC(*Grid, dc);
  EXPECT_EQ(Screen(), before);
}

// ---- Faults mended ----

TEST_F(GridWindow, HundredThousandRowsCountIn32Bits) {
  // 100000 does not fit in 16 bits, where it would wrap to 34464. The row-number column is widened
  // to hold six digits.
  Make(100000, 3, 400, 200, [](TTestGrid& g) { g.ColAt(0).Width = 60; });
  EXPECT_EQ(Grid->RowCountValue(), 100000u);
  EXPECT_EQ(Grid->Scroller->YRange, 100000);
  int low = -1, high = -1;
  ::GetScrollRange(*Grid, SB_VERT, &low, &high);
  EXPECT_EQ(high, 100000);
  Tap(VK_END, {VK_CONTROL});
  EXPECT_EQ(Grid->AbsRow(), 100000u);
  EXPECT_EQ(::GetScrollPos(*Grid, SB_VERT), 100000);
  // With 8 rows on the screen the top row is 99993, which puts the last row at the bottom.
  EXPECT_EQ(Grid->TopRowRef(), 100000u - Grid->ScreenRowsValue() + 1);
  // Its number, right aligned, is as wide as "100000" in the index font.
  const TPixels px = RenderOf(Grid);
  // CurRow counts from 1 on the screen, so for 8 the row starts at 22 + 7 * 20 = 162.
  const int top = 22 + int(Grid->CurRowRef() - 1) * 20;
  int leftmost = 60;
  // The scan stays inside the cell's frame, so that a dark edge cannot be taken for a digit.
  for (int y = top + 1; y < top + 19; ++y)
    for (int x = 1; x < 58; ++x)
      if (px.Dark(TRect(x, y, x + 1, y + 1))) leftmost = std::min(leftmost, x);
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, ::GetStockObject(ANSI_VAR_FONT));
  SIZE six{};
  ::GetTextExtentPoint32W(screen, L"100000", 6, &six);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  // The number ends at the right margin of 4 pixels, so its left edge lies one text width before
  // that. The tolerance of 3 allows for the blank space around the digits.
  EXPECT_NEAR(leftmost, 61 - 4 - six.cx, 3);
  EXPECT_EQ(Grid->Puts.size(), 0u);
}

TEST_F(GridWindow, RowHeightStaysPositiveAndScreenRowsNotNegative) {
  Make(10, 2);
  Grid->SetRowHeight(0);
  EXPECT_EQ(Grid->GetRowHeight(), 1);
  Grid->SetRowHeight(-7);
  EXPECT_EQ(Grid->GetRowHeight(), 1);
  Grid->SetRowHeight(20);
  // A header higher than the client leaves a negative space. In the unsigned row count that would
  // become a huge number, so the result has to stop at 0.
  Grid->HeaderHeightRef() = 500;
  Grid->CalcScreenRows();
  EXPECT_EQ(Grid->ScreenRowsValue(), 0u);
  // The keys must keep the current cell valid even when no whole row fits.
  Tap(VK_DOWN);
  Tap(VK_NEXT);
  Tap(VK_END, {VK_CONTROL});
  EXPECT_GE(Grid->CurRowRef(), 1u);
  EXPECT_LE(Grid->AbsRow(), 10u);
  RenderOf(Grid);
}

TEST_F(GridWindow, ColumnWiderThanTheClientKeepsTheCurrentColumn) {
  Make(5, 4);
  Grid->CurColRef() = 3;
  // Column 1 alone now fills the client, so one screen column remains and the current position of
  // 3 has to come down to 1.
  Grid->ChangeColSize(1, 2000);
  EXPECT_EQ(Grid->ScreenColsValue(), 1);
  EXPECT_EQ(Grid->CurColRef(), 1);
  Tap(VK_RIGHT);
  EXPECT_GE(Grid->CurColRef(), 1);
  // The next column is reached by scrolling, as there is no second screen column to move to.
  EXPECT_EQ(Grid->AbsCol(), 2);
  RenderOf(Grid);
}

TEST_F(GridWindow, UnterminatedHookTextIsCutAt254) {
  Make(3, 2);
  // The hook now fills the whole buffer without a terminator, so the grid has to end the text
  // itself before measuring or drawing it.
  Grid->Unterminated = true;
  const TPixels px = RenderOf(Grid);
  EXPECT_EQ(std::strlen(Grid->CellBuffer()), 254u);
  EXPECT_GT(px.Dark(TRect(29, 42, 84, 61)), 5);
}

TEST_F(GridWindow, ZeroAndNegativeWidthsAndMarginsPaint) {
  // The values are out of range on purpose; apart from the header position, the test passes if
  // painting and moving simply get through.
  Make(4, 4, 400, 200, [](TTestGrid& g) {
    g.ColAt(1).Width = 0;
    g.ColAt(2).Width = -30;
    g.ColAt(3).LeftMargin = -5;
    g.ColAt(3).RightMargin = 200;
    g.ColAt(0).LeftMargin = -3;
  });
  RenderOf(Grid);
  // Walks across the columns without width, where a search for a visible column could fail to end.
  for (WORD k : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_LEFT, VK_END}) Tap(k);
  // Goes through a real paint message as well, besides the direct call in Render.
  Grid->Invalidate();
  Grid->UpdateWindow();
  TPoint header(30, 5);
  EXPECT_LE(Grid->GetMouseLogicPosition(header), 6u);
  RenderOf(Grid);
}

TEST_F(GridWindow, RepaintAsksOneCellPerShownCellPlusTheCurrent) {
  Make(50, 4);
  // Make has already painted the window, so the count starts again from here.
  Grid->GetCalls = 0;
  RenderOf(Grid);
  // Every shown data column (the screen columns less the row numbers), the extra row, and the
  // current cell once more.
  const int dataCols = std::min(Grid->ColumnCount() - 1, Grid->ScreenColsValue());
  // With 8 whole rows and 4 data columns that makes 9 * 4 + 1 = 37 calls. A higher count means
  // that cells are being fetched more than once.
  EXPECT_EQ(Grid->GetCalls, int(Grid->ScreenRowsValue() + 1) * dataCols + 1);
}

}  // namespace
