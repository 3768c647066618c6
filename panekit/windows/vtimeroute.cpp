/*
 * Draws a document's route as a chart with one row per step, working on a private copy of the
 * events whose times are shifted once, in the constructor. Paint measures the total size, derives
 * the time axis from it and lays down background, schedule, grid, a red vertical line and then the
 * rows. The drawing methods turn seconds into pixels with the same axis and left offset, which
 * keeps their parts aligned. In the fitted view the mapping mode scales the whole picture; at
 * actual size the scroll offset counts instead. Scrolls, clicks and mouse moves are passed on to
 * the ruler frame if the parent is one.
 */
#include "vtimeroute.h"

#include <algorithm>

#include "a_pack.h"
#include "postkit.h"
#include "vchart3d.h"
#include "vchartview.h"
#include "vrulers.h"

namespace {

constexpr int kDepth = 12;
constexpr int kBarHeight = 20;
const TColor kGrey(128, 128, 128);
const TColor kLightGrey(192, 192, 192);

// A copy through a memory stream, so that later changes of the caller's events stay theirs.
ATVector<VDocStoryEvent>* CopyOf(ATVector<VDocStoryEvent>* events) {
  // Null events still give an empty vector, so Events is never null and Count needs no test.
  auto* copy = new ATVector<VDocStoryEvent>(1);
  if (!events) return copy;
  AMemPack pack;
  events->Pack(&pack);
  pack.ResetRead();
  copy->UnPack(&pack);
  return copy;
}

// Only the first entry of the list is named, even where a step has several addressees.
AString FirstName(const PKAddress& list) {
  PKAddressInfo info;
  list.GetInfo(&info, 0);
  return info.Name;
}

// While OwnAddress is null, no row counts as the user's own.
bool HoldsUser(const PKAddress& list) { return OwnAddress && list.Contains(OwnAddress); }

void Line(TDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// One row pitch stays free at the top: row 0 begins at one pitch, row 2 at three.
int RowTop(int r) { return chart::kRowPitch + chart::kRowPitch * r; }

}  // namespace

// One row's times in seconds, and what it shows.
struct TTimeRouteWin::Row {
  int r;
  bool last;         // the current step
  bool next;         // the next addressee, who has not received the document yet
  int64_t a, l, p, n;  // arrival, deadline, departure, next arrival
  const PKAddress* list;
  // xWall and xv are the edges of the slanted wall at the left, right and bottom the extent of the
  // grid, sy the vertical scroll offset. Only y, the top of the bar, changes from row to row
  // within one Paint.
  int d0, xWall, xv, right, bottom, sy, y;
};

DEFINE_RESPONSE_TABLE1(TTimeRouteWin, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
  EV_WM_HSCROLL,
  EV_WM_MOUSEMOVE,
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TTimeRouteWin::TTimeRouteWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title,
                             TModule* module)
    : TWindow(parent, title, module), Events(CopyOf(events)),
      Background(new TBitmap(GetApplicationObject()->GetInstance(), 4220)) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
  Attr.X = 450;
  Attr.Y = 250;
  Attr.W = 360;
  Attr.H = 350;
  Scroller = new TScroller(this, 10, 10, 50, 50);
  // The times are taken out, shifted together and written back below, so everything that reads
  // Events later sees the shifted times and not the caller's.
  std::vector<chart::StepTimes> steps = Steps();
  chart::ShiftSteps(steps.data(), int(steps.size()));
  for (int i = 0; i < Count(); ++i) {
    VDocStoryEvent& e = (*Events)[short(i)];
    e.ReceiveTime.SetTime(TBorlandTime(steps[i].arrival));
    e.Deadline.SetTime(TBorlandTime(steps[i].deadline));
    e.EventTime.SetTime(TBorlandTime(steps[i].departure));
  }
}

TTimeRouteWin::~TTimeRouteWin() {
  delete Background;
  delete Events;
}

// Entry i belongs to event i; the constructor relies on this when it writes the times back.
std::vector<chart::StepTimes> TTimeRouteWin::Steps() const {
  std::vector<chart::StepTimes> steps;
  steps.reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    VDocStoryEvent& e = (*Events)[short(i)];
    steps.push_back({e.ReceiveTime.Seconds(), e.Deadline.Seconds(), e.EventTime.Seconds()});
  }
  return steps;
}

// Null when the parent is of another class, so the chart also works without a ruler frame.
VRulersWin* TTimeRouteWin::Frame() const { return dynamic_cast<VRulersWin*>(Parent); }

void TTimeRouteWin::RedrawRuler() const {
  if (VRulersWin* frame = Frame()) frame->DrawRuler();
}

void TTimeRouteWin::SetupWindow() {
  TWindow::SetupWindow();
  TClientDC dc(HWindow);
  pk::SwitchChartView(*this, ActualSize, CalcTotalSize(dc), nullptr);
  RedrawRuler();
}

// Also stores NameRoom and TotalWidth. The last actor's name decides the room: 50 pixels wide
// gives 80. An empty story leaves NameRoom as it was, 60 at the start. The result depends on the
// font selected in the context, so Paint measures before it selects a chart font.
TSize TTimeRouteWin::CalcTotalSize(TDC& dc) {
  int n = Count();
  if (n > 0) {
    AString name = FirstName((*Events)[short(n - 1)].Actor);
    NameRoom = dc.GetTextExtent(name.Val()).cx + 30;
  }
  TotalWidth = chart::TotalWidth(n, NameRoom);
  return TSize(TotalWidth, chart::TotalHeight(n));
}

chart::Axis TTimeRouteWin::TimeAxis(TDC& dc) {
  // Must come before MakeAxis, which is given the NameRoom set here.
  TSize total = CalcTotalSize(dc);
  std::vector<chart::StepTimes> steps = Steps();
  return chart::MakeAxis(steps.data(), int(steps.size()), total.cx, NameRoom);
}

// The plan behind the bars: each step's allotted time is laid end to end, whatever the actual
// departures. Steps allotted 3600 and 7200 seconds cover 0 to 3600 and 3600 to 10800. Row n, the
// next addressee, has no event and gets a width of 20 converted to seconds.
void TTimeRouteWin::DrawSchedule(TDC& dc, const chart::Axis& axis, int d0, int rLast) {
  TPen pen(kGrey);
  TBrush brush(kGrey);
  dc.SelectObject(pen);
  dc.SelectObject(brush);
  int n = Count();
  double q = 0;
  for (int r = 0; r <= rLast; ++r) {
    double d = r < n ? double((*Events)[short(r)].Deadline.Seconds()) - (*Events)[short(r)].ReceiveTime.Seconds()
                     : chart::Seconds(axis, 20);
    int y = RowTop(r);
    int left = chart::kOffsetX + d0 + chart::Coord(q * axis.k + 9.6 - 1);
    int right = chart::kOffsetX + d0 + chart::Coord((q + d) * axis.k + 9.6 - 1);
    dc.Rectangle(left, y - 6, right, y + 14);
    // The link leads down towards the following box, so the last row has none.
    if (r != rLast) Line(dc, right, y + 14, right, y + 24);
    q += d;
  }
  dc.RestoreBrush();
  dc.RestorePen();
}

void TTimeRouteWin::DrawGrid(TDC& dc, const chart::Axis& axis, int d, TSize area, int sy) {
  // The wall's two edges lie 0.8 * 12 = 9.6 pixels apart before rounding.
  int xw = chart::Coord(chart::kOffsetX + 0.8 * d), xv = chart::Coord(chart::kOffsetX + 0.8 * (d - 12));
  {
    TPen pen(kLightGrey);
    TBrush brush(kLightGrey);
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    TPoint wall[4] = {{xw, 0}, {xv, 6}, {xv, area.cy}, {xw, area.cy - 6}};
    dc.Polygon(wall, 4);
    dc.RestoreBrush();
  }
  TPen grey(kGrey);
  dc.SelectObject(grey);
  auto font = pk::NewChartFont(20, 10, 400);
  dc.SelectObject(*font);
  // The lines are moved down by sy, so that they span the visible part when the chart is scrolled.
  for (int j = 0; j < chart::GridLines(axis); ++j) {
    int x = chart::GridOffset(axis, j) + xw;
    Line(dc, x, sy, x, area.cy + sy);
  }
  // Runs on to the bottom of the area, so the grid also fills the space below the last step.
  for (int r = 0; chart::kRowPitch * r < area.cy; ++r) {
    int y = RowTop(r) + 14;
    Line(dc, xw, y, area.cx + chart::kOffsetX, y);
    Line(dc, xw, y, xv, y + 6);
  }
  dc.RestorePen();
}

void TTimeRouteWin::DrawRow(TDC& dc, const chart::Axis& axis, const Row& row) {
  const int64_t t0 = axis.tMin;
  auto units = [&](int64_t v) { return chart::Units(axis, v); };
  // X takes a point in time, Xr a number of seconds since the start of the axis; mixing them up
  // would shift a bar by t0.
  auto X = [&](int64_t t) { return chart::kOffsetX + row.d0 + units(t - t0); };
  auto Xr = [&](int64_t v) { return chart::kOffsetX + row.d0 + units(v); };
  // With arrival 100, deadline 400 and departure 600 seconds after t0, allotted is 300 and actual
  // 500. That gives minEnd 400 and maxEnd 600, both counted from t0, and the step is late.
  int64_t allotted = row.l - row.a, actual = row.p - row.a;
  int64_t minEnd = std::min(allotted, actual) + (row.a - t0), maxEnd = std::max(allotted, actual) + (row.a - t0);
  bool late = actual > allotted;
  bool own = HoldsUser(*row.list);
  int y = row.y;

  // The name, right of the bar or, for a short name in the lower half, left of it.
  AString name = FirstName(*row.list);
  auto font = pk::NewChartFont(20, 7, 400, own);
  dc.SelectObject(*font);
  dc.SetTextColor(late ? TColor(192, 0, 0) : TColor(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  TSize ext = dc.GetTextExtent(name.Val());
  bool leftOfBar = row.r >= Count() / 2 && ext.cx <= 12;
  // Left of the bar the name ends 14 pixels before the arrival. In the last row it follows the
  // deadline, where that bar ends, and otherwise the earlier of deadline and departure.
  int x = leftOfBar ? chart::kOffsetX + chart::Coord(double(row.a - t0) * axis.k - ext.cx - 14)
          : row.last ? chart::kOffsetX + chart::Coord(double(row.l - t0) * axis.k + 9.6 + 8)
                     : chart::kOffsetX + chart::Coord(double(minEnd) * axis.k + 9.6 + 8);
  dc.TextOut(x, y + kBarHeight - ext.cy - 5, name.Val());
  dc.SetTextColor(TColor(0, 0, 0));

  {
    TPen grey(kGrey);
    dc.SelectObject(grey);
    Line(dc, row.xWall, y + 14, row.right, y + 14);
    Line(dc, row.xWall, y + 14, row.xv, y + 20);
    dc.RestorePen();
  }

  // The icon takes the side of the bar that the name leaves free.
  TPoint icon = leftOfBar ? TPoint(chart::kOffsetX + units(minEnd) + 12, y - 8)
                          : TPoint(chart::kOffsetX + units(row.a - t0) - 32, y - 8);
  if (own) pk::DrawChartIcon(dc, 4201, icon);
  if (row.last) {
    pk::DrawChartIcon(dc, 4200, icon);
    TPen blue(TColor(0, 0, 255), 1, PS_DASH);
    dc.SelectObject(blue);
    // The deadline of the last row, as a dashed line over the whole visible height.
    int xl = chart::Coord(double(row.l - t0) * axis.k + chart::kOffsetX + row.d0 + 9.6 - 1);
    Line(dc, xl, row.sy, xl, row.sy + row.bottom);
    dc.RestorePen();
  }

  if (!row.last) {
    TColor a = late ? TColor(255, 0, 0) : TColor(0, 255, 0);
    TColor b = late ? TColor(127, 0, 0) : kLightGrey;
    // The bar first runs green to the later of deadline and departure, then the stretch between
    // the two is painted over. In the example above green covers 100 to 600 and red then 400 to
    // 600. For a step in time that stretch is the unused time and stays green.
    Bar3D(dc, TRect(X(row.a), y, Xr(maxEnd), y + kBarHeight), kDepth, TColor(0, 255, 0));
    if (!late) Plain3D(dc, TPoint(X(row.p), y - 6), TPoint(X(row.p), y + kBarHeight), kDepth, b);
    if (late) Bar3D(dc, TRect(Xr(maxEnd), y, Xr(minEnd), y + kBarHeight), kDepth, a);
    // Leads from the departure down to the next arrival, slanted when the document arrived later
    // than it was sent.
    Plain3D(dc, TPoint(X(row.p), y + kBarHeight), TPoint(X(row.n), y + 30), kDepth, b);
    if (!late) Bar3D(dc, TRect(Xr(maxEnd), y, Xr(minEnd), y + kBarHeight), kDepth, a);
    return;
  }
  // The last row's bar shows only the allotted time, in white; its departure is not drawn.
  Bar3D(dc, TRect(X(row.a), y, X(row.l), y + kBarHeight), kDepth, TColor(255, 255, 255));
  if (row.next)
    dc.TextOut(chart::kOffsetX + row.d0 + chart::Coord(double((row.a + row.l) / 2 - t0) * axis.k - 5), y, "?");
}

void TTimeRouteWin::Paint(TDC& dc, bool, TRect&) {
  TSize client = GetClientRect().Size();
  TSize total = CalcTotalSize(dc);
  // At least the client area, so that the background leaves no part of the window unpainted.
  TSize area(std::max(total.cx, client.cx), std::max(total.cy, client.cy));
  pk::DrawChartBackground(dc, Background, area);
  int n = Count();
  // The code below takes event n - 1, so an empty story must stop here with the background alone.
  if (n == 0) return;

  chart::Axis axis = TimeAxis(dc);
  bool fitted = !ActualSize;
  int d = fitted ? chart::Fitted(20, total.cy, client.cy) : 20;
  // At actual size d is 20, so d0 is 16 - 9.6 = 6.4, cut to 6.
  int d0 = int(0.8 * d - 9.6);
  int sy = fitted ? 0 : pk::ScrollOffset(*this).y;
  int oldMode = dc.GetMapMode();
  TSize oldWindow, oldViewport;
  if (fitted) {
    // The mode is set first because Windows ignores extents under MM_TEXT. A chart 800 wide in a
    // client area 400 wide is then drawn at half width.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(total, &oldWindow);
    dc.SetViewportExt(client, &oldViewport);
  }
  const VDocStoryEvent& lastEvent = (*Events)[short(n - 1)];
  // Three events with next addressees give rows 0 to 3, without them rows 0 to 2.
  int rLast = lastEvent.NextAddressees.Count() ? n : n - 1;

  DrawSchedule(dc, axis, d0, rLast);
  dc.SetBkColor(TColor(::GetSysColor(COLOR_WINDOW)));
  DrawGrid(dc, axis, d, area, sy);
  {
    TPen red(TColor(255, 0, 0), 1, PS_DASHDOT);
    dc.SelectObject(red);
    int x = chart::Coord((double(TBorlandTime().Seconds()) - axis.tMin) * axis.k + chart::kOffsetX + d0 + 9.6 - 1);
    Line(dc, x, sy, x, area.cy + sy);
    dc.RestorePen();
  }
  Row row{};
  row.d0 = d0;
  row.xWall = chart::Coord(chart::kOffsetX + 0.8 * d);
  row.xv = chart::Coord(chart::kOffsetX + 0.8 * (d - 12));
  row.right = area.cx + chart::kOffsetX;
  row.bottom = area.cy;
  row.sy = sy;
  // From the bottom up, so that where a row's connecting plane meets the row below, it lies on
  // top.
  for (int r = rLast; r >= 0; --r) {
    row.r = r;
    row.last = r == rLast;
    row.next = r == n;
    row.y = RowTop(r);
    if (r < n) {
      const VDocStoryEvent& e = (*Events)[short(r)];
      row.a = e.ReceiveTime.Seconds();
      row.l = e.Deadline.Seconds();
      row.p = e.EventTime.Seconds();
      // The last event has no following arrival; its own departure makes the connecting plane go
      // straight down.
      row.n = r + 1 < n ? int64_t((*Events)[short(r + 1)].ReceiveTime.Seconds()) : row.p;
      row.list = &e.Actor;
    } else {
      // The waiting row begins where the last event left off. Its end is a nominal width, not a
      // real deadline.
      row.a = lastEvent.EventTime.Seconds();
      row.l = row.p = row.n = row.a + chart::Seconds(axis, 20);
      row.list = &lastEvent.NextAddressees;
    }
    DrawRow(dc, axis, row);
  }
  dc.RestoreFont();
  if (fitted) {
    // The extents go back before the mode, since a return to MM_TEXT would make Windows ignore
    // them.
    dc.SetWindowExt(oldWindow);
    dc.SetViewportExt(oldViewport);
    dc.SetMapMode(oldMode);
  }
}

void TTimeRouteWin::EvLButtonDown(uint, TPoint& point) {
  TClientDC dc(HWindow);
  pk::SwitchChartView(*this, ActualSize, CalcTotalSize(dc), &point);
  RedrawRuler();
}

void TTimeRouteWin::EvRButtonDown(uint, TPoint&) { pk::ShowChartLegend(this); }

void TTimeRouteWin::EvHScroll(uint scrollCode, uint thumbPos, HWND hWndCtl) {
  // The base class scrolls first, so the ruler is redrawn for the new position.
  TWindow::EvHScroll(scrollCode, thumbPos, hWndCtl);
  RedrawRuler();
}

void TTimeRouteWin::EvMouseMove(uint, TPoint& point) {
  if (VRulersWin* frame = Frame()) frame->MoveMarker(point);
}

void TTimeRouteWin::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  // The fitted scale depends on the client size, so everything is repainted. Paint covers the
  // background itself, hence no erasing.
  Invalidate(false);
}
