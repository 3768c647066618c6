/*
 * Draws a ruler above a route chart and keeps the two aligned. The chart is a child window below
 * the strip, and each paint takes the axis, total size, scroll offset and view mode from it.
 * DrawRuler fills the strip, draws the ticks and labels, and ends with the marker, which
 * MoveMarker shifts by XOR drawing. A click on the ruler switches between date labels and counted
 * units.
 */
#include "vrulers.h"

#include <algorithm>
#include <cstdio>

#include "vchartview.h"

namespace {

constexpr int kStrip = 20;
constexpr double kTickScale = 1.6;

}  // namespace

DEFINE_RESPONSE_TABLE1(VRulersWin, TWindow)
  EV_WM_SIZE,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

VRulersWin::VRulersWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title, TModule* module)
    : TWindow(parent, title, module), Chart(new TTimeRouteWin(events, this)) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = 450;
  Attr.Y = 250;
  Attr.W = 360;
  Attr.H = 370;
  SetBkgndColor(TColor(128, 128, 128));
}

VRulersWin::~VRulersWin() = default;

const char* VRulersWin::GetClassName() { return "VRulersWin"; }

void VRulersWin::SetupWindow() {
  TWindow::SetupWindow();
  // The base set-up may already have created the child window, so it is created only if it has no
  // handle.
  if (!Chart->HWindow) Chart->Create();
  Chart->SetFocus();
  PlaceChart();
}

void VRulersWin::PlaceChart() {
  TRect client = GetClientRect();
  Chart->Attr.X = 0;
  // The chart starts one pixel below the strip: a client area 370 high leaves it 349.
  Chart->Attr.Y = kStrip + 1;
  Chart->Attr.W = client.Width();
  Chart->Attr.H = client.Height() - (kStrip + 1);
  Chart->SetWindowPos(nullptr, Chart->Attr.X, Chart->Attr.Y, Chart->Attr.W, Chart->Attr.H,
                      SWP_NOZORDER | SWP_SHOWWINDOW);
}

void VRulersWin::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  DrawRuler();
}

void VRulersWin::DrawRuler() {
  if (!HWindow || !Chart->HWindow) return;
  // A client context is not clipped to the paint rectangle, so the whole strip is refilled before
  // the marker is XORed onto it.
  TClientDC dc(HWindow);
  TClientDC chartDc(Chart->HWindow);
  chart::Axis axis = Chart->TimeAxis(chartDc);
  TSize total(Chart->TotalWidth, chart::TotalHeight(Chart->Count()));
  TSize client = GetClientRect().Size();
  TSize chartClient = Chart->GetClientRect().Size();
  bool fitted = !Chart->ActualSize;
  // Shifting the origin by the chart's scroll offset lets ticks be placed in chart coordinates;
  // the fitted view has no offset.
  int sx = fitted ? 0 : pk::ScrollOffset(*Chart).x;
  TPoint oldOrigin;
  dc.SetWindowOrg(TPoint(sx, 0), &oldOrigin);
  // The visible part of the axis: the whole width when fitted, the scrolled window else.
  int end = fitted ? total.cx : std::min(sx + client.cx, total.cx);
  TBrush white(TColor(255, 255, 255));
  TRect strip(0, 0, end, kStrip);
  ::FillRect(dc, &strip, white);
  int oldMode = dc.GetMapMode();
  TSize oldWindow, oldViewport;
  if (fitted) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(total, &oldWindow);
    dc.SetViewportExt(chartClient, &oldViewport);
  }
  // The fitted mapping scales the ruler along with the chart, so the strip height and font sizes
  // go through chart::Fitted with the same pair of heights.
  int tickHeight = fitted ? chart::Fitted(kStrip, total.cy, chartClient.cy) : kStrip;
  auto font = fitted ? pk::NewChartFont(chart::Fitted(13, total.cy, chartClient.cy),
                                        chart::Fitted(6, total.cy, chartClient.cy), 700)
                     : pk::NewChartFont(13, 6, 700);
  dc.SelectObject(*font);
  int interval = DateLabels ? 4 : 2;
  int zoom = fitted ? chart::Fitted(1, total.cy, chartClient.cy) : 1;
  // Spreads the labels out when the chart is shrunk: date labels with a zoom of 3 appear on every
  // 12th tick.
  if (zoom > 1) interval *= zoom;
  TPen grey(TColor(128, 128, 128));
  dc.SelectObject(grey);
  dc.SetBkMode(TRANSPARENT);
  int ticks = chart::TickCount(axis, end);
  int firstWidth = 0;
  char label[48];
  for (int j = 0; j < ticks; ++j) {
    if (j > 0 && j % interval) continue;
    if (DateLabels) {
      ATime t(TBorlandTime(chart::TickTime(axis, j)));
      if (j == 0)
        FormatFullTime(t, label);
      else
        FormatRulerTime(t, label, axis.unit);
    } else if (j == 0) {
      std::snprintf(label, sizeof label, "%s", chart::UnitName(axis.unit));
    } else {
      // Two ticks make one step of axis.count, so tick 4 with a count of 3 reads 6. The interval
      // is even, so the halving is exact.
      std::snprintf(label, sizeof label, "%ld", long(int64_t(axis.count) * j / 2));
    }
    int w = dc.GetTextExtent(label).cx;
    int x = chart::Coord(chart::TickOffset(axis, j) + chart::kOffsetX + (tickHeight / 2) * kTickScale);
    if (j == 0) firstWidth = w;
    // Drops a tick whose label would touch the first one: with a first label 40 wide, a label 30
    // wide at x 55 starts at 40 and is skipped.
    if (j > 0 && x - w / 2 <= firstWidth) continue;
    dc.MoveTo(x, tickHeight);
    dc.LineTo(x, tickHeight / 2);
    dc.TextOut(j == 0 ? 1 : x - w / 2, 0, label);
  }
  dc.RestorePen();
  dc.RestoreFont();
  if (fitted) {
    // Extents are restored while the anisotropic mode still holds, as a fixed mode would ignore
    // them.
    dc.SetWindowExt(oldWindow);
    dc.SetViewportExt(oldViewport);
    dc.SetMapMode(oldMode);
  }
  dc.SetWindowOrg(oldOrigin);
  DrawMarker();
}

// XOR drawing makes a second call at the same position erase the line, so calls must stay paired
// unless the strip is refilled in between.
void VRulersWin::DrawMarker() {
  TClientDC dc(HWindow);
  TPen pen(TColor(128, 255, 255), 4, PS_SOLID);
  dc.SelectObject(pen);
  int mode = dc.SetROP2(R2_XORPEN);
  int x = Marker.x + Chart->Attr.X;
  dc.MoveTo(x + 1, 2);
  dc.LineTo(x + 1, 19);
  dc.SetROP2(mode);
  dc.RestorePen();
}

void VRulersWin::MoveMarker(TPoint& position) {
  if (!HWindow) return;
  // Erases the line at the old position, so it has to run before Marker changes.
  DrawMarker();
  Marker = position;
  DrawMarker();
}

void VRulersWin::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  if (Chart->HWindow) PlaceChart();
  Invalidate(true);
}

void VRulersWin::EvLButtonDown(uint, TPoint&) {
  DateLabels = !DateLabels;
  // Needs no erase, since DrawRuler refills the strip before drawing the new labels.
  Invalidate(false);
}
