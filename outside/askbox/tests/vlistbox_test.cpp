/*
 * Paints two lists of a real dialog into a memory bitmap and checks the pixels, so the drawing is
 * judged by its result as well as by the calls made. The fixture creates a new dialog for each
 * test, and the dialog fills the lists once their windows exist. Paint copies a whole list into a
 * Picture, LineRect picks one line out of it, and the tests ask which colours occur there. The
 * recorded PrintText calls must be cleared before Paint, or earlier drawing would count too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "askbox.h"

namespace {

// A list whose painting marks lines that repeat the previous line's first word.
class TRouteList : public VListBox {
 public:
  using VListBox::VListBox;
  std::vector<std::pair<int, bool>> Painted;  // line, selected
  void PrintText(TDC& dc, int x, int y, int line, bool selected) override {
    Painted.push_back({line, selected});
    // Only the first three characters are compared: "Ann (2)" after "Ann (1)" matches, while "Bob
    // (3)" after "Ann (2)" does not and goes to the base.
    if (line > 0 && GetString(line).substr(0, 3) == GetString(line - 1).substr(0, 3)) {
      dc.SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 127, 0));
      dc.TextOut(x + 2, y, "+");
      dc.TextOut(x + 10, y, GetString(line).c_str());
      return;
    }
    VListBox::PrintText(dc, x, y, line, selected);
  }
};

class TListsDialog : public VDialog {
 public:
  TListsDialog() : VDialog(nullptr, 300) {
    Route = new TRouteList(this, 101);
    Plain = new VListBox(this, 102);
  }
  TRouteList* Route;
  VListBox* Plain;

 protected:
  void SetupWindow() override {
    // The base call comes first because strings can be added only to list windows that exist.
    VDialog::SetupWindow();
    for (const char* s : {"Ann (1)", "Ann (2)", "Bob (3)", "Cid\tx"}) Route->AddString(s);
    // Added in reverse, so that the order found later comes from the list's sorting.
    for (const char* s : {"zeta", "alpha"}) Plain->AddString(s);
  }
};

struct Picture {
  std::vector<COLORREF> Pixels;
  int W = 0, H = 0;
  // Rows lie one after another: with W = 100, the pixel (3, 2) is number 203. Coordinates outside
  // the picture are not checked.
  COLORREF At(int x, int y) const { return Pixels[y * W + x]; }
  std::set<COLORREF> ColorsIn(const RECT& r) const {
    std::set<COLORREF> s;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) s.insert(At(x, y));
    return s;
  }
  // The leftmost column from x0 on in the band that holds a pixel of the colour.
  int FirstX(const RECT& band, int x0, COLORREF c) const {
    // Columns form the outer loop, so the first hit is the leftmost one, not the topmost.
    for (int x = x0; x < band.right; ++x)
      for (int y = band.top; y < band.bottom; ++y)
        if (At(x, y) == c) return x;
    return -1;
  }
};

// The list painted into a memory context.
Picture Paint(TListBox* list) {
  Picture p;
  TRect rc = list->GetClientRect();
  p.W = rc.Width();
  p.H = rc.Height();
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  // Made from the screen's context, since a new memory context holds a monochrome bitmap and would
  // yield a black and white copy.
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, p.W, p.H);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::SendMessageW(list->HWindow, WM_PRINTCLIENT, WPARAM(mem), PRF_CLIENT | PRF_ERASEBKGND);
  // Read row by row, the order At expects, and while the bitmap is still selected.
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) p.Pixels.push_back(::GetPixel(mem, x, y));
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  return p;
}

RECT LineRect(TListBox* list, int line) {
  TRect r;
  list->GetItemRect(line, r);
  return r;
}

class VListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    Dlg = new TListsDialog;
    ASSERT_TRUE(Dlg->Create());
  }
  void TearDown() override {
    Dlg->Destroy();
    delete Dlg;
  }
  TListsDialog* Dlg;
};

TEST_F(VListBoxTest, TheOverriddenPaintingDrawsEveryLineWithItsSelection) {
  TRouteList* list = Dlg->Route;
  list->SetSelIndex(2);
  list->Painted.clear();
  Picture p = Paint(list);
  // A set, because neither the order of the lines nor repeated drawing matters here.
  std::set<std::pair<int, bool>> painted(list->Painted.begin(), list->Painted.end());
  EXPECT_EQ(painted, (std::set<std::pair<int, bool>>{{0, false}, {1, false}, {2, true}, {3, false}}));

  const COLORREF hilite = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);
  std::set<COLORREF> selected = p.ColorsIn(LineRect(list, 2));
  EXPECT_TRUE(selected.count(hilite));
  EXPECT_TRUE(selected.count(RGB(255, 255, 255)));  // the base's white text
  std::set<COLORREF> first = p.ColorsIn(LineRect(list, 0));
  EXPECT_FALSE(first.count(hilite));
  EXPECT_TRUE(first.count(window));
  EXPECT_TRUE(first.count(RGB(0, 0, 0)));
  // The repeated addressee is drawn by the override, in green and indented.
  RECT second = LineRect(list, 1);
  EXPECT_TRUE(p.ColorsIn(second).count(RGB(0, 127, 0)));
  EXPECT_FALSE(p.ColorsIn(second).count(RGB(0, 0, 0)));
  EXPECT_GT(p.FirstX(second, 0, RGB(0, 127, 0)), p.FirstX(LineRect(list, 0), 0, RGB(0, 0, 0)) - 1);
}

TEST_F(VListBoxTest, WithoutTheSelectionColourSelectedLinesLookLikeTheOthers) {
  TRouteList* list = Dlg->Route;
  list->ShowSelectionColor = false;
  list->SetSelIndex(0);
  list->Painted.clear();
  Picture p = Paint(list);
  // PrintText still hears of the selection; the flag changes colours only.
  EXPECT_TRUE(std::count(list->Painted.begin(), list->Painted.end(), std::make_pair(0, true)));
  std::set<COLORREF> line = p.ColorsIn(LineRect(list, 0));
  EXPECT_FALSE(line.count(::GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_TRUE(line.count(RGB(0, 0, 0)));
  // White counts against the line only if the window background is not white itself.
  EXPECT_FALSE(line.count(RGB(255, 255, 255)) && ::GetSysColor(COLOR_WINDOW) != RGB(255, 255, 255));
}

TEST_F(VListBoxTest, TabStopsSetOnTheListMoveTheTextAfterATab) {
  TRouteList* list = Dlg->Route;
  RECT line = LineRect(list, 3);
  Picture before = Paint(list);
  int xBefore = before.FirstX(line, 20, RGB(0, 0, 0));  // "x" after "Cid"
  int stops[] = {60};
  list->SendMessage(LB_SETTABSTOPS, 1, LPARAM(stops));
  Picture after = Paint(list);
  int xAfter = after.FirstX(line, 20, RGB(0, 0, 0));
  // The list converts its stops the same way: with base units 8 pixels wide, 60 units become 120
  // pixels.
  RECT units{60, 0, 0, 0};
  ::MapDialogRect(Dlg->HWindow, &units);
  EXPECT_GE(xAfter, units.left);
  EXPECT_NE(xAfter, xBefore);
}

TEST_F(VListBoxTest, LinesAreAsTallAsTheListsFontAndTheSortedListKeepsItsOrder) {
  TEXTMETRICW tm{};
  HDC dc = ::GetDC(Dlg->Route->HWindow);
  HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(Dlg->Route->SendMessage(WM_GETFONT)));
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(Dlg->Route->HWindow, dc);
  EXPECT_EQ(Dlg->Route->GetItemHeight(0), tm.tmHeight + 2);
  EXPECT_EQ(Dlg->Plain->GetItemHeight(0), tm.tmHeight + 2);  // measured per line
  EXPECT_EQ(Dlg->Plain->GetString(0), "alpha");
  EXPECT_EQ(Dlg->Plain->GetString(1), "zeta");
}

}  // namespace
