/*
 * Drawing, bitmaps, regions, fonts and scrolling are checked against what Win32 itself reports.
 * The drawing tests each build a fresh white canvas, draw into it and read pixels back, so no
 * drawing state passes from one to the next. Two tests also write bitmap files to the working
 * directory and load them again. The scroller tests share a popup window class that records the
 * viewport origin its paint receives, and one of them moves the real pointer and relies on a timer
 * to end a press.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// A 24-bit memory canvas filled white.
struct TCanvas {
  TCanvas(int w, int h) : Bitmap(Screen, w, h), Dc(Screen) {
    Dc.SelectObject(Bitmap);
    Dc.FillRect(TRect(0, 0, w, h), TBrush(TColor::White));
  }
  // Right and bottom are exclusive: (0, 5, 40, 6) reads one row of 40 pixels, and an empty
  // rectangle gives 0. The colour must match exactly.
  int Count(const TRect& r, TColor c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Dc.GetPixel(x, y) == c) ++n;
    return n;
  }
  // The order of these members matters: the screen context is built first because both others take
  // it, and the memory context goes before the bitmap that is selected into it.
  TScreenDC Screen;
  TBitmap Bitmap;
  TMemoryDC Dc;
};

TEST(Geometry, RectanglesPointsAndColours) {
  TRect a(0, 0, 10, 10), b(5, 5, 20, 20);
  // The intersection takes the larger left and top and the smaller right and bottom; the union
  // does the reverse.
  EXPECT_EQ(a & b, TRect(5, 5, 10, 10));
  EXPECT_EQ(a | b, TRect(0, 0, 20, 20));
  EXPECT_TRUE((a & TRect(10, 10, 20, 20)).IsNull());  // touching edges do not intersect
  EXPECT_TRUE(a.Contains(TPoint(9, 9)));
  EXPECT_FALSE(a.Contains(TPoint(10, 9)));
  // Left 8 and right 2 change places, and so do top 9 and bottom 3.
  EXPECT_EQ(TRect(8, 9, 2, 3).Normalized(), TRect(2, 3, 8, 9));
  EXPECT_EQ(TRect(TPoint(2, 3), TSize(4, 5)).BottomRight(), TPoint(6, 8));
  EXPECT_EQ(TPoint(5, 7) - TPoint(2, 3), TSize(3, 4));
  TColor c(10, 20, 30);
  EXPECT_EQ(c.Red(), 10);
  EXPECT_EQ(c.Blue(), 30);
  EXPECT_EQ(TColor::SysWindow.GetValue(), ::GetSysColor(COLOR_WINDOW));
}

TEST(MemoryDC, LinesAndRectangles) {
  TCanvas c(40, 40);
  TPen red(TColor::LtRed);
  c.Dc.SelectObject(red);
  c.Dc.MoveTo(0, 5);
  c.Dc.LineTo(20, 5);  // the end point is not drawn
  // Counting over the full width of 40 also catches pixels drawn past the end: x runs from 0 to
  // 19.
  EXPECT_EQ(c.Count(TRect(0, 5, 40, 6), TColor::LtRed), 20);
  EXPECT_EQ(c.Dc.GetPixel(20, 5), TColor::White);

  TBrush blue(TColor::LtBlue);
  c.Dc.SelectObject(blue);
  c.Dc.Rectangle(TRect(10, 10, 30, 30));  // red frame, blue inside
  EXPECT_EQ(c.Dc.GetPixel(10, 10), TColor::LtRed);
  EXPECT_EQ(c.Dc.GetPixel(29, 29), TColor::LtRed);
  EXPECT_EQ(c.Dc.GetPixel(30, 30), TColor::White);
  // The one-pixel frame takes rows and columns 10 and 29, which leaves 11 to 28, or 18 each way.
  EXPECT_EQ(c.Count(TRect(11, 11, 29, 29), TColor::LtBlue), 18 * 18);
  // The pen and brush are destroyed before the canvas, so the context must let go of them first.
  c.Dc.RestorePen();
  c.Dc.RestoreBrush();

  // Mapping modes as Win32 has them: two logical units per pixel.
  c.Dc.SetMapMode(MM_ANISOTROPIC);
  // Win32 ignores extents in the fixed mapping modes, so the mode is set before them.
  c.Dc.SetWindowExt(TSize(2, 2));
  c.Dc.SetViewportExt(TSize(1, 1));
  TPoint corner(20, 80);
  // 20 * 1 / 2 = 10 and 80 * 1 / 2 = 40.
  c.Dc.LPtoDP(&corner);
  EXPECT_EQ(corner, TPoint(10, 40));
  TBrush green(TColor::LtGreen);
  c.Dc.SelectObject(green);
  c.Dc.SelectStockObject(NULL_PEN);
  // In pixels this is (0, 30, 11, 41); without the last column and row it is 10 by 10, starting at
  // row 30.
  c.Dc.Rectangle(TRect(0, 60, 22, 82));  // a null pen leaves the right and bottom edge out
  c.Dc.RestorePen();
  c.Dc.RestoreBrush();
  // GetPixel takes logical coordinates, so the count needs one unit per pixel again.
  c.Dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(c.Count(TRect(0, 30, 40, 40), TColor::LtGreen), 10 * 10);
}

TEST(MemoryDC, TextInACreatedFont) {
  TCanvas c(200, 60);
  // A negative height asks for the height of the characters, not of the whole cell.
  TFont font("Arial", -24, 0, 0, 0, FW_BOLD);
  ASSERT_TRUE(font.IsOK());
  LOGFONTA lf;
  ASSERT_TRUE(font.GetObject(lf));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  c.Dc.SelectObject(font);
  c.Dc.SetTextColor(TColor::Black);
  c.Dc.SetBkMode(TRANSPARENT);
  const char text[] = "\xC6\xE8\xE7\xED\xFC";  // "Жизнь"
  TSize extent = c.Dc.GetTextExtent(text);
  EXPECT_GT(extent.cx, 30);
  EXPECT_GE(extent.cy, 20);
  c.Dc.TextOut(10, 10, text);
  TRect box(TPoint(10, 10), extent);
  // Smoothed edge pixels are not pure black and do not count, so this is only a lower limit.
  EXPECT_GT(c.Count(box, TColor::Black), 40);
  // Nothing outside the text's box.
  EXPECT_EQ(c.Count(TRect(0, 0, 200, 10), TColor::Black), 0);
  // Two columns are left for a last letter that reaches slightly past its advance width.
  EXPECT_EQ(c.Count(TRect(box.right + 2, 0, 200, 60), TColor::Black), 0);
  // A longer text is wider in the same font.
  EXPECT_GT(c.Dc.GetTextExtent("\xC6\xE8\xE7\xED\xFC\xC6\xE8\xE7\xED\xFC").cx, extent.cx);
  c.Dc.RestoreFont();
}

TEST(MemoryDC, BitmapBlitAndDib) {
  TBitmap res(::GetModuleHandleW(nullptr), 300);
  ASSERT_TRUE(res.IsOK());
  EXPECT_EQ(res.Size(), TSize(4, 2));
  // A resource that does not exist shows up in IsOK, as a constructor has no result to return.
  TBitmap missing(::GetModuleHandleW(nullptr), 301);
  EXPECT_FALSE(missing.IsOK());

  TCanvas c(20, 20);
  TMemoryDC src(c.Screen);
  src.SelectObject(res);
  // Source pixel (x, y) lands at (5 + x, 5 + y), so (7, 5) shows source (2, 0) and (8, 6) shows
  // (3, 1). Column 9 is already outside.
  c.Dc.BitBlt(TRect(5, 5, 9, 7), src, TPoint(0, 0));
  EXPECT_EQ(c.Dc.GetPixel(5, 5), TColor(255, 0, 0));
  EXPECT_EQ(c.Dc.GetPixel(7, 5), TColor(0, 0, 255));
  EXPECT_EQ(c.Dc.GetPixel(8, 6), TColor(0, 255, 0));
  EXPECT_EQ(c.Dc.GetPixel(9, 5), TColor::White);
  // Twice the size each way: source (0, 0) covers columns 0 to 1 of rows 10 to 11, and (3, 1)
  // covers columns 6 to 7 of rows 12 to 13.
  c.Dc.StretchBlt(TRect(0, 10, 8, 14), src, TRect(0, 0, 4, 2));
  EXPECT_EQ(c.Dc.GetPixel(1, 11), TColor(255, 0, 0));
  EXPECT_EQ(c.Dc.GetPixel(7, 13), TColor(0, 255, 0));
  // GetDIBits wants a bitmap that no context holds, and a device-independent copy of this one is
  // made next.
  src.RestoreBitmap();

  // A device-independent copy, written to a file and read back.
  TDib dib(res);
  ASSERT_TRUE(dib.IsOK());
  EXPECT_EQ(dib.GetPixel(1, 0), TColor(0, 255, 0));
  EXPECT_EQ(dib.GetPixel(0, 1), TColor(0, 0, 0));
  ASSERT_TRUE(dib.WriteFile("\xEA\xE0\xF0\xF2\xE8\xED\xEA\xE0.bmp"));  // "картинка.bmp"
  TDib back("\xEA\xE0\xF0\xF2\xE8\xED\xEA\xE0.bmp");
  ASSERT_TRUE(back.IsOK());
  EXPECT_EQ(back.Size(), TSize(4, 2));
  EXPECT_EQ(back.GetPixel(3, 0), TColor::White);
  EXPECT_EQ(back.GetPixel(2, 1), TColor(255, 0, 0));
  TBitmap rebuilt(back);
  EXPECT_EQ(rebuilt.Size(), TSize(4, 2));
  EXPECT_FALSE(TDib("no such file.bmp").IsOK());
  TDib fromResource(::GetModuleHandleW(nullptr), 300);
  ASSERT_TRUE(fromResource.IsOK());
  EXPECT_EQ(fromResource.GetPixel(2, 0), TColor(0, 0, 255));
  EXPECT_FALSE(TDib(::GetModuleHandleW(nullptr), 301).IsOK());
  EXPECT_FALSE(TIcon(::GetModuleHandleW(nullptr), 301).IsOK());
  PALETTEENTRY entries[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  TPalette palette(entries, 2);
  EXPECT_EQ(palette.GetNumEntries(), 2);
  // Blue 250 is only 5 away from the second entry, so the index is 1.
  EXPECT_EQ(palette.GetNearestPaletteIndex(TColor(0, 0, 250)), 1u);
  FILE* bad = std::fopen("cut.bmp", "wb");
  // Six bytes end inside the 14-byte header that a bitmap file starts with.
  std::fwrite("BM\x10\0\0\0", 1, 6, bad);
  std::fclose(bad);
  EXPECT_FALSE(TDib("cut.bmp").IsOK());  // a cut file is refused
}

TEST(Regions, ContainAndCombine) {
  TRegion a(TRect(0, 0, 10, 10));
  TRegion b(TRect(5, 5, 15, 15));
  a |= b;
  EXPECT_TRUE(a.Contains(TPoint(12, 12)));
  // The box spans both squares, though a point such as (12, 2) lies in neither.
  EXPECT_EQ(a.GetRgnBox(), TRect(0, 0, 15, 15));
  a -= TRegion(TRect(0, 0, 5, 5));
  EXPECT_FALSE(a.Contains(TPoint(1, 1)));
  TRegion e(TRect(0, 0, 20, 10), TRegion::Ellipse);
  // An ellipse touches its box only at the middle of each side, so the corners are outside.
  EXPECT_FALSE(e.Contains(TPoint(0, 0)));
  EXPECT_TRUE(e.Contains(TPoint(10, 5)));
}

// A scroller over a window: scroll bars, positions and the automatic scrolling.
class TScrolled : public TWindow {
 public:
  TScrolled() : TWindow(nullptr, "s") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    // The auto-scroll test depends on this place: the window ends at y = 300, and the pointer is
    // put at y = 400.
    Attr.X = 100;
    Attr.Y = 100;
    Attr.W = Attr.H = 200;
    // One unit is 10 pixels each way, over a range of 50 units across and 40 down.
    Scroller = new TScroller(this, 10, 10, 50, 40);
  }
  TPoint PaintOrigin;

 protected:
  void Paint(TDC& dc, bool, TRect&) override { PaintOrigin = dc.GetViewportOrg(); }
};

TEST(Scroller, ScrollsAndMovesThePaintOrigin) {
  TScrolled w;
  ASSERT_TRUE(w.Create());
  int lo, hi;
  ::GetScrollRange(w.HWindow, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 40);
  w.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  w.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  w.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7));
  EXPECT_EQ(w.Scroller->YPos, 2);
  EXPECT_EQ(::GetScrollPos(w.HWindow, SB_VERT), 2);
  w.Scroller->ScrollTo(1000, -5);  // clamped to the range
  EXPECT_EQ(w.Scroller->XPos, 50);
  EXPECT_EQ(w.Scroller->YPos, 0);
  w.Scroller->ScrollTo(3, 4);
  w.Invalidate();
  // Invalidate only marks the window; this paints it at once, so PaintOrigin is set before the
  // check.
  w.UpdateWindow();
  EXPECT_EQ(w.PaintOrigin, TPoint(-30, -40));
  w.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(w.Scroller->YPos, 40);
}

TEST(Scroller, HeldLeftButtonAutoScrolls) {
  TScrolled w;
  ASSERT_TRUE(w.Create());
  EXPECT_FALSE(w.Scroller->AutoMode);  // off unless asked: a press then returns at once
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ(w.Scroller->YPos, 0);
  w.Scroller->AutoMode = true;
  // The pointer rests below the window while the button is "held"; a timer releases it
  // once the window has scrolled a few lines, or after 10 s on a loaded machine.
  ASSERT_TRUE(::SetCursorPos(150, 400));
  TPoint p;
  ::GetCursorPos(&p);
  ASSERT_EQ(p, TPoint(150, 400));
  // The timer takes a plain function, so its lambda cannot capture, and what it needs is static.
  static TScrolled* target;
  static DWORD deadline;
  target = &w;
  deadline = ::GetTickCount() + 10000;
  ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD now) {
    // The signed difference stays right when the tick count wraps: deadline 5 and now 0xFFFFFFFE
    // give 7 ms left.
    if (target->Scroller->YPos <= 2 && int32_t(deadline - now) > 0) {
      ::SetCursorPos(150, 400);  // a late pointer event from the display may have moved it
      return;
    }
    ::KillTimer(nullptr, id);
    ::PostMessageW(target->HWindow, WM_LBUTTONUP, 0, MAKELPARAM(50, 250));
  });
  // The handler runs inside this call, and the timer can fire only because the handler dispatches
  // messages while it waits.
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));  // returns on release
  EXPECT_GT(w.Scroller->YPos, 2);
  // The pointer's x of 150 is within the window's 100 to 300, so nothing scrolls sideways.
  EXPECT_EQ(w.Scroller->XPos, 0);
  EXPECT_NE(::GetCapture(), w.HWindow);
}

TEST(Scroller, BarsThatAnEmptyRangeHidShowAgainWithARange) {
  // The window's own bars, both or the vertical one only: the range never adds a bar.
  for (uint32 bars : {uint32(WS_HSCROLL | WS_VSCROLL), uint32(WS_VSCROLL)}) {
    SCOPED_TRACE(testing::Message() << "bars " << std::hex << bars);
    TScrolled w;
    w.Attr.Style = (w.Attr.Style & ~(WS_HSCROLL | WS_VSCROLL)) | bars;
    ASSERT_TRUE(w.Create());
    // Showing or hiding a bar changes these style bits, so the live style tells which bars are
    // there.
    auto shown = [&] { return w.GetStyle() & (WS_HSCROLL | WS_VSCROLL); };
    EXPECT_EQ(shown(), bars);
    w.Scroller->SetRange(0, 0);
    EXPECT_EQ(shown(), 0u);
    w.Scroller->SetRange(30, 20);
    EXPECT_EQ(shown(), bars);
    int lo, hi;
    ::GetScrollRange(w.HWindow, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 20);
    w.Scroller->ScrollTo(5, 7);
    EXPECT_EQ(::GetScrollPos(w.HWindow, SB_VERT), 7);
    if (bars & WS_HSCROLL) {
      EXPECT_EQ(::GetScrollPos(w.HWindow, SB_HORZ), 5);
    }
    // A bar that its window hid itself stays hidden.
    ::ShowScrollBar(w.HWindow, SB_VERT, FALSE);
    w.Scroller->SetRange(40, 30);
    // With both bars only the horizontal one is left; with the vertical one alone, none.
    EXPECT_EQ(shown(), bars & ~uint32(WS_VSCROLL));
  }
}

TEST(DibDC, DrawingReadsBackThroughTheDib) {
  TDib dib(40, 30, 24);
  {
    TDibDC dc(dib);
    ASSERT_TRUE(dc.IsOK());
    dc.FillRect(TRect(0, 0, 40, 30), TBrush(TColor::White));
    dc.FillRect(TRect(5, 5, 15, 10), TBrush(TColor(200, 10, 20)));
    // Drawing has to reach the dib at once, not when the context ends.
    EXPECT_EQ(dib.GetPixel(5, 5), TColor(200, 10, 20));  // while the context lives
  }
  EXPECT_EQ(dib.GetPixel(14, 9), TColor(200, 10, 20));
  // Column 15 and row 10 are the exclusive edges of the filled rectangle.
  EXPECT_EQ(dib.GetPixel(15, 9), TColor::White);
  EXPECT_EQ(dib.GetPixel(5, 10), TColor::White);
  ASSERT_TRUE(dib.WriteFile("drawn.bmp"));
  TDib back("drawn.bmp");
  ASSERT_TRUE(back.IsOK());
  EXPECT_EQ(back.GetPixel(10, 7), TColor(200, 10, 20));
  EXPECT_EQ(back.GetPixel(30, 20), TColor::White);
}

}  // namespace
