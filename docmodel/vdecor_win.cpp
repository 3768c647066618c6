// Drawing side of the decoration base: the pixel hit test and the font width helper.
#include "vdecor.h"
#include "owlgdi.h"

int HitTestDecoration(VDecoration& decoration, int x, int y) {
  TMemoryDC dc;  // compatible with the screen
  TBitmap bits(5, 5, 1, 1);
  dc.SelectObject(bits);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) dc.SetPixel(col, row, RGB(0, 0, 0));
  VPoint origin(x - 2, y - 2);
  decoration.Draw(dc, &origin);
  unsigned long lit = 0;
  for (int row = 0; row < 5 && !lit; ++row)
    for (int col = 0; col < 5; ++col) lit |= dc.GetPixel(col, row) & 0xFFFFFF;
  dc.RestoreObjects();
  return lit ? 1 : 0;
}

int VDecoration::Contains(TPoint& point) { return HitTestDecoration(*this, point.x, point.y); }

extern "C" void CORRECTLOGFONT(LOGFONTA* font) {
  if (!font) return;
  font->lfFaceName[LF_FACESIZE - 1] = 0;
  TFont made(font);
  TMemoryDC dc;  // compatible with the screen
  dc.SelectObject(made);
  TEXTMETRICW metrics{};
  if (dc.GetTextMetrics(metrics)) font->lfWidth = metrics.tmAveCharWidth;
  dc.RestoreObjects();
}
