/*
 * Common drawing and scrolling helpers for two chart windows. The drawing functions work on a
 * device context passed in and keep nothing between calls. The view state lives with the caller:
 * SwitchChartView flips the caller's flag and reprograms the window's scroller, and ScrollOffset
 * turns that scroller's position back into drawing units.
 */
#include "vchartview.h"

#include <cstring>

namespace pk {

std::unique_ptr<TFont> NewChartFont(int height, int width, int weight, bool italic) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWidth = width;
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = CLIP_TT_ALWAYS;
  font.lfQuality = DRAFT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(font.lfFaceName, "Arial Cyr");
  return std::make_unique<TFont>(&font);
}

TPoint ScrollOffset(const TWindow& window) {
  const TScroller* s = window.Scroller;
  if (!s) return TPoint(0, 0);
  return TPoint(int(s->XPos * s->XUnit), int(s->YPos * s->YUnit));
}

void DrawChartBackground(TDC& dc, TBitmap* picture, TSize area) {
  if (!picture || !picture->GetHandle()) return;
  TMemoryDC source(dc);
  source.SelectObject(*picture);
  dc.SetStretchBltMode(COLORONCOLOR);
  dc.StretchBlt(0, 0, area.cx, area.cy, source, 0, 0, picture->Width(), picture->Height(), SRCCOPY);
  source.RestoreBitmap();
}

void DrawChartIcon(TDC& dc, int id, TPoint at) {
  HICON icon = ::LoadIconW(GetApplicationObject()->GetInstance(), MAKEINTRESOURCEW(id));
  if (icon) dc.DrawIcon(at.x, at.y, icon);
}

void ShowChartLegend(TWindow* parent) { TDialog(parent, 4203).Execute(); }

// The window must have a scroller here, unlike in ScrollOffset. The flag, not the scroller,
// decides which way the switch goes.
void SwitchChartView(TWindow& window, int16_t& actualSize, TSize total, const TPoint* click) {
  TScroller* s = window.Scroller;
  TRect client = window.GetClientRect();
  if (actualSize) {
    actualSize = 0;
    window.Invalidate(false);
    s->SetRange(-1, -1);
    s->SetUnits(10, 10);
    s->ScrollTo(0, 0);
    return;
  }
  s->SetUnits(10, 10);
  s->SetRange((total.cx - client.Width()) / 10, (total.cy - client.Height()) / 10);
  actualSize = 1;
  window.Invalidate(false);
  if (!click || client.Width() <= 0 || client.Height() <= 0) return;
  // With a client width of 400, a total of 2000 and a click at 100, x is 100 / 400 * 2000 - 200 =
  // 300, which is position 30 in units of 10.
  double x = double(click->x) / client.Width() * total.cx - client.Width() / 2;
  double y = double(click->y) / client.Height() * total.cy - client.Height() / 2;
  s->ScrollTo(long(x / 10), long(y / 10));
}

}  // namespace pk
