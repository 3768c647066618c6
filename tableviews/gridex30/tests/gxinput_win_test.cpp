// The grid's keys, scroll messages, mouse kinds, border drags, automatic scrolling and the
// keyboard selection, with input sent as a user's.
#include <atomic>
#include <thread>

#include "gxgrid_fixture.h"

namespace {

using GridInput = GridTest;

struct TNavCase {
  const char* what;
  std::vector<std::pair<WORD, bool>> keys;  // key, with Ctrl
  uint row, top;
  int col, left;
};

// 30 rows, 8 screen rows; 8 data columns of 60 on 400 pixels: 6 fully shown.
TEST_F(GridInput, NavigationTable) {
  const std::vector<TNavCase> cases = {
      {"Down", {{VK_DOWN, false}}, 2, 1, 1, 1},
      {"Down past the screen scrolls", std::vector<std::pair<WORD, bool>>(8, {VK_DOWN, false}), 9, 2, 1, 1},
      {"Up on the first row", {{VK_UP, false}}, 1, 1, 1, 1},
      {"Down, Up", {{VK_DOWN, false}, {VK_UP, false}}, 1, 1, 1, 1},
      {"PgDn", {{VK_NEXT, false}}, 8, 8, 1, 1},
      {"PgDn, PgUp", {{VK_NEXT, false}, {VK_PRIOR, false}}, 1, 1, 1, 1},
      {"PgUp on the first screen", {{VK_DOWN, false}, {VK_DOWN, false}, {VK_PRIOR, false}}, 1, 1, 1, 1},
      {"PgDn on the last screen", {{VK_END, true}, {VK_UP, false}, {VK_UP, false}, {VK_NEXT, false}}, 30, 23, 1, 1},
      {"Ctrl+End", {{VK_END, true}}, 30, 23, 1, 1},
      {"Ctrl+End, Down", {{VK_END, true}, {VK_DOWN, false}}, 30, 23, 1, 1},
      {"Ctrl+End, Ctrl+Home", {{VK_END, true}, {VK_HOME, true}}, 1, 1, 1, 1},
      {"Right", {{VK_RIGHT, false}}, 1, 1, 2, 1},
      {"Right past the screen", std::vector<std::pair<WORD, bool>>(6, {VK_RIGHT, false}), 1, 1, 7, 2},
      {"Right on the last column beeps", std::vector<std::pair<WORD, bool>>(9, {VK_RIGHT, false}), 1, 1, 8, 3},
      {"Right, Left", {{VK_RIGHT, false}, {VK_LEFT, false}}, 1, 1, 1, 1},
      {"Left past the left column", {{VK_END, false}, {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false},
        {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false},
        {VK_LEFT, false}, {VK_LEFT, false}, {VK_LEFT, false}, {VK_LEFT, false}, {VK_LEFT, false},
        {VK_LEFT, false}}, 1, 1, 2, 2},
      {"Home", {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_HOME, false}}, 1, 1, 1, 1},
      {"Seven Rights", std::vector<std::pair<WORD, bool>>(7, {VK_RIGHT, false}), 1, 1, 8, 3},
  };
  for (const TNavCase& c : cases) {
    SCOPED_TRACE(c.what);
    Make(30, 8);
    ASSERT_EQ(Grid->ScreenRowsValue(), 8u);
    ASSERT_EQ(Grid->ScreenColsValue(), 7);
    for (auto [key, ctrl] : c.keys) {
      if (ctrl)
        Tap(key, {VK_CONTROL});
      else
        Tap(key);
    }
    EXPECT_EQ(Grid->AbsRow(), c.row);
    EXPECT_EQ(Grid->TopRowRef(), c.top);
    EXPECT_EQ(Grid->AbsCol(), c.col);
    EXPECT_EQ(Grid->LeftColRef(), c.left);
    EXPECT_EQ(::GetScrollPos(*Grid, SB_VERT), int(c.row));
    // The picture after the moves is the picture of a full repaint.
    const std::vector<uint32_t> shown = Screen();
    Grid->Invalidate();
    EXPECT_EQ(Screen(), shown);
    delete Frame;
    Frame = nullptr;
  }
}

TEST_F(GridInput, HomeAfterScrollingSidewaysGoesBack) {
  Make(30, 8);
  for (int i = 0; i < 7; ++i) Tap(VK_RIGHT);
  ASSERT_EQ(Grid->LeftColRef(), 3);
  Tap(VK_HOME);
  EXPECT_EQ(Grid->AbsCol(), 1);
  EXPECT_EQ(Grid->LeftColRef(), 1);
  EXPECT_EQ(Grid->ColAt(1).Left, 25);
}

TEST_F(GridInput, NoRowsIgnoresKeysAndPresses) {
  Make(0, 3);
  Tap(VK_DOWN);
  Tap(VK_RIGHT);
  Click(100, 50);
  EXPECT_EQ(Grid->AbsRow(), 1u);
  EXPECT_EQ(Grid->AbsCol(), 1);
  EXPECT_EQ(Grid->GetCalls, 0);
}

TEST_F(GridInput, DeleteHandsAnEmptyTextToTheHook) {
  Make(5, 3);
  Tap(VK_DOWN);
  Tap(VK_RIGHT);
  Tap(VK_DELETE);
  ASSERT_EQ(Grid->Puts.size(), 1u);
  EXPECT_EQ(Grid->Puts[0].row, 2u);
  EXPECT_EQ(Grid->Puts[0].col, 2u);
  EXPECT_EQ(Grid->Puts[0].text, "");
}

// The cell at abs (row, col), given the grid's geometry, away from its text.
TPoint Blank(TTestGrid* g, uint row, int col) {
  return TPoint(g->ColAt(col).Left + 52, 22 + int(row - g->TopRowRef()) * 20 + 16);
}

TEST_F(GridInput, ShiftSelectionExtendedInvertedReleasedToGrayClearedByEsc) {
  Make(10, 4);
  const uint32_t window = Sys(COLOR_WINDOW);
  Key(VK_SHIFT, false);
  Tap(VK_DOWN);
  Tap(VK_RIGHT);
  EXPECT_EQ(Grid->SelectingRef(), 1);
  EXPECT_EQ(Grid->Selection(), TRect(1, 1, 2, 2));
  // The area shows inverted: the window colour becomes its inverse.
  const TPoint a = Blank(Grid, 1, 1), b = Blank(Grid, 2, 1), out = Blank(Grid, 3, 1);
  EXPECT_EQ(ScreenAt(a.x, a.y), ~window & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(b.x, b.y), ~window & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(out.x, out.y), window);
  Key(VK_SHIFT, true);
  PumpFor(30);
  EXPECT_EQ(Grid->SelectingRef(), 0);
  EXPECT_EQ(Grid->Selection(), TRect(1, 1, 2, 2));
  EXPECT_EQ(ScreenAt(a.x, a.y), kGrayPixel);
  EXPECT_EQ(ScreenAt(b.x, b.y), kGrayPixel);
  EXPECT_NE(ScreenAt(Blank(Grid, 2, 2).x, Blank(Grid, 2, 2).y), kGrayPixel);  // the current cell
  Tap(VK_ESCAPE);
  EXPECT_EQ(Grid->Selection(), TRect(0, 0, 0, 0));
  EXPECT_EQ(ScreenAt(a.x, a.y), window);
  EXPECT_EQ(ScreenAt(b.x, b.y), window);
}

TEST_F(GridInput, ShiftLeftFromTheStartMovesTheStartAlong) {
  Make(10, 4);
  Tap(VK_RIGHT);
  Tap(VK_DOWN);
  Key(VK_SHIFT, false);
  Tap(VK_LEFT);
  EXPECT_EQ(Grid->Selection(), TRect(1, 2, 1, 2));
  Tap(VK_RIGHT);
  EXPECT_EQ(Grid->Selection(), TRect(1, 2, 2, 2));
  Tap(VK_RIGHT);
  Tap(VK_UP);
  EXPECT_EQ(Grid->Selection(), TRect(1, 1, 3, 1));
  Key(VK_SHIFT, true);
  PumpFor(30);
  EXPECT_EQ(Grid->SelectingRef(), 0);
}

TEST_F(GridInput, BorderDragsStopAtTheirLimits) {
  Make(10, 4);
  const int minWidth = Grid->ColAt(1).MinWidth;
  // Column 1's right border at x 85: dragged far left it stops at minimum width + 1.
  MoveTo(85, 10);
  Button(false);
  EXPECT_EQ(Grid->Plank(), TRect(85, 0, 89, H));
  for (int x = 84; x >= 0; --x) MoveTo(x, 10);
  PumpFor(50);
  Button(true);
  EXPECT_EQ(Grid->ColAt(1).Width, minWidth + 1);
  EXPECT_EQ(Grid->ColAt(2).Left, 25 + minWidth + 1);
  EXPECT_TRUE(Grid->Plank().IsNull());

  // The row-number column resizes like any column; a press released unmoved sets the size
  // from the press position.
  MoveTo(27, 10);
  Button(false);
  Button(true);
  EXPECT_EQ(Grid->ColAt(0).Width, 27);

  // The header's lower border (y 22): dragged up it stops at 10 pixels.
  MoveTo(10, 22);
  Button(false);
  for (int y = 21; y >= 0; --y) MoveTo(10, y);
  PumpFor(50);
  Button(true);
  EXPECT_EQ(Grid->HeaderHeightRef(), 10);

  // The first row's lower border (y 30 now): the row height stops at 10 as well.
  MoveTo(10, 30);
  Button(false);
  for (int y = 29; y >= 0; --y) MoveTo(10, y);
  PumpFor(50);
  Button(true);
  EXPECT_EQ(Grid->GetRowHeight(), 10);
  EXPECT_EQ(Grid->ScreenRowsValue(), uint(H - 10) / 10);
}

TEST_F(GridInput, MouseKinds) {
  Make(10, 4);
  struct {
    TPoint p;
    uint kind;
  } cases[] = {
      {{100, 100}, 1}, {{10, 22}, 3}, {{10, 25}, 3}, {{10, 42}, 4}, {{10, 60}, 5},
      {{25, 5}, 2},    {{83, 5}, 2},  {{88, 5}, 2},  {{50, 5}, 6},  {{10, 5}, 6},
  };
  for (auto& c : cases)
    EXPECT_EQ(Grid->GetMouseLogicPosition(c.p) & 0xFFFF, c.kind) << c.p.x << "," << c.p.y;
}

TEST_F(GridInput, ClickSelectsTheCellUnderThePoint) {
  Make(10, 4);
  Click(100, 70);  // column 2 spans x 85..144, row 3 y 62..81
  EXPECT_EQ(Grid->AbsCol(), 2);
  EXPECT_EQ(Grid->AbsRow(), 3u);
  EXPECT_EQ(::GetCapture(), nullptr);
}

// Held below the window, the button keeps the scroller posting one row down a poll until the
// last row; the release comes from another thread while the grid's loop runs.
TEST_F(GridInput, ButtonHeldBelowTheWindowWalksToTheLastRow) {
  Make(30, 4);
  HWND grid = *Grid;
  MoveTo(100, 50);
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    const DWORD start = ::GetTickCount();
    while (::GetScrollPos(grid, SB_VERT) != 30 && ::GetTickCount() - start < 8000) ::Sleep(20);
    ::Sleep(100);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof in);
    released = true;
  });
  Button(false, false);
  MoveTo(100, H + 30, false);
  PumpUntil([&] { return released.load(); }, 10000);
  releaser.join();
  PumpFor(50);
  EXPECT_EQ(Grid->AbsRow(), 30u);
  EXPECT_EQ(Grid->TopRowRef(), 23u);
  EXPECT_EQ(Grid->AbsCol(), 2);
}

TEST_F(GridInput, DoubleClicksOnHeaderAndRowNumbersFitWidths) {
  Make(120, 3);
  Grid->Texts[TTestGrid::Key(7, 1)] = "\xC4\xEB\xE8\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2 \xFF\xF7\xE5\xE9\xEA\xE8";
  // The grid's data font: the stock variable-pitch font in the Cyrillic character set.
  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  lf.lfCharSet = RUSSIAN_CHARSET;
  HFONT font = ::CreateFontIndirectW(&lf);
  HDC dc = ::GetDC(*Grid);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE longest{}, number{};
  const std::wstring wide = L"\u0414\u043B\u0438\u043D\u043D\u044B\u0439 \u0442\u0435\u043A\u0441\u0442 \u044F\u0447\u0435\u0439\u043A\u0438";
  ::GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &longest);
  ::GetTextExtentPoint32W(dc, L"120", 3, &number);
  ::SelectObject(dc, old);
  ::ReleaseDC(*Grid, dc);
  ::DeleteObject(font);
  DoubleClick(50, 10);
  EXPECT_EQ(Grid->ColAt(1).Width, 4 + longest.cx + 4);
  EXPECT_EQ(Grid->GetEditor(), nullptr);
  DoubleClick(10, 70);
  EXPECT_EQ(Grid->ColAt(0).Width, 4 + std::max<int>(number.cx, Grid->ColAt(0).MinWidth) + 4);
  EXPECT_EQ(Grid->ColAt(1).Left, Grid->ColAt(0).Width);
}

}  // namespace
