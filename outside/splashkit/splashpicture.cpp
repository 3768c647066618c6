/*
 * Paints the splash picture from plain GDI shapes, back to front, so each shape covers what lies
 * under it. DrawSplashPicture lays the gradient, then three overlapping sheets, the letter and,
 * outside mode 0, two coloured bars. The helpers delete each brush or pen they create, so repeated
 * painting holds on to none.
 */
#include "splashpicture.h"

namespace {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// One sheet: a white page with a grey edge and a few ruled lines.
void Sheet(HDC dc, int x, int y) {
  RECT page{x, y, x + 70, y + 92};
  Fill(dc, page, RGB(120, 130, 140));
  // One pixel smaller on each side, which leaves the grey below as the edge.
  RECT inner{x + 1, y + 1, x + 69, y + 91};
  Fill(dc, inner, RGB(255, 255, 255));
  for (int line = 0; line < 6; ++line) {
    RECT rule{x + 10, y + 14 + line * 12, x + (line == 5 ? 40 : 60), y + 16 + line * 12};
    Fill(dc, rule, RGB(150, 170, 200));
  }
}

void Letter(HDC dc, int x, int y) {
  RECT body{x, y, x + 90, y + 56};
  Fill(dc, body, RGB(250, 214, 120));
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(170, 120, 30));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x, y, nullptr);
  ::LineTo(dc, x + 45, y + 32);
  ::LineTo(dc, x + 90, y);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

}  // namespace

void DrawSplashPicture(HDC dc, int16_t mode) {
  // A vertical run from deep blue to sky blue.
  for (int y = 0; y < kSplashPictureHeight; y += 2) {
    // Halfway down t is about 127, giving RGB(61, 122, 192).
    int t = y * 255 / kSplashPictureHeight;
    RECT strip{0, y, kSplashWidth, y + 2};
    Fill(dc, strip, RGB(30 + t / 4, 80 + t / 3, 150 + t / 3));
  }
  Sheet(dc, 70, 40);
  Sheet(dc, 82, 32);
  Sheet(dc, 94, 24);
  Letter(dc, 250, 70);
  if (mode != 0) {
    COLORREF frame = mode == 3 ? RGB(200, 90, 40) : RGB(90, 160, 90);
    RECT top{0, 0, kSplashWidth, 6}, bottom{0, kSplashPictureHeight - 6, kSplashWidth, kSplashPictureHeight};
    Fill(dc, top, frame);
    Fill(dc, bottom, frame);
  }
}
