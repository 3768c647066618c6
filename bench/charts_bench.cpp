// The history charts of 50 steps painted at actual size into 32-bit memory contexts, each
// beside a plain GDI routine that draws the same kind of shapes and texts at prepared
// places with prepared brushes; and the ruler's marker over histories of 50 and 1000 steps.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "owl.h"
#include "platform_capture.h"
#include "vgraphroute.h"
#include "vrulers.h"
#include "winbench.h"

namespace {

// Builds a history of n steps that the caller must delete. A step is answered 3600 + 600 * (i %
// 12) seconds after it is received, against a deadline of 7200. So i % 12 = 6 lands exactly on the
// deadline and 7 to 11 are late, which gives the charts both kinds to draw.
ATVector<VDocStoryEvent>* History(int n) {
  auto* events = new ATVector<VDocStoryEvent>(1);
  // 1000 steps add about 7.3 million seconds, which still fits in 32 bits.
  uint32_t t = 3900000000u;
  for (int i = 0; i < n; ++i) {
    auto* e = new VDocStoryEvent;
    e->ReceiveTime.SetTime(TBorlandTime(t));
    e->Deadline.SetTime(TBorlandTime(t + 7200));
    e->EventTime.SetTime(TBorlandTime(t + 3600 + 600 * (i % 12)));
    e->Kind = uint16_t(i % 3);
    std::string name = "step " + std::to_string(i);
    e->Actor.Add(name.c_str(), name.c_str());
    events->Add(e);
    // The next step is received 400 seconds after this one's event time, so steps follow one
    // another without overlap.
    t += 4000 + 600 * (i % 12);
  }
  return events;
}

struct Shape {
  std::vector<POINT> points;
  // An index into Plain::brushes, not a handle.
  int brush;
};
struct Text {
  RECT r;
  std::wstring text;
};

// Prepared shapes and texts drawn with brushes made once.
struct Plain {
  std::vector<Shape> shapes;
  std::vector<Text> texts;
  std::vector<HBRUSH> brushes;
  // Adds a box as three polygons, front, top and right side, in that order. They take brushes
  // front, front + 1 and front + 2, so front must be the first of a colour's three. The shift is
  // cut to whole pixels: depth 12 gives 9 to the right and 6 up.
  void Box(const RECT& r, int front, int depth) {
    int dx = int(0.8 * depth), dy = int(-0.5 * depth);
    shapes.push_back({{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}, front});
    shapes.push_back({{{r.left, r.top}, {r.left + dx, r.top + dy}, {r.right + dx, r.top + dy}, {r.right, r.top}}, front + 1});
    shapes.push_back({{{r.right, r.top}, {r.right + dx, r.top + dy}, {r.right + dx, r.bottom + dy}, {r.right, r.bottom}},
                      front + 2});
  }
  void Draw(HDC dc, HBITMAP background, SIZE area) const {
    HDC source = ::CreateCompatibleDC(dc);
    // The old bitmap is kept so that the background can be taken out again before the context is
    // deleted; a bitmap can be selected into one context at a time, and the next Draw selects it
    // afresh.
    HGDIOBJ old = ::SelectObject(source, background);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, 0, 0, area.cx, area.cy, source, 0, 0, 400, 300, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    for (const Shape& s : shapes) {
      ::SelectObject(dc, brushes[s.brush]);
      ::Polygon(dc, s.points.data(), int(s.points.size()));
    }
    ::SetBkMode(dc, TRANSPARENT);
    for (const Text& t : texts) {
      // DrawTextW takes a rectangle it may change, and the stored one is const here, so it works
      // on a copy.
      RECT r = t.r;
      ::DrawTextW(dc, t.text.c_str(), -1, &r, 0);
    }
  }
};

// Makes three brushes per colour: full, three quarters and half strength. Colour k therefore
// starts at index 3 * k, and RGB(192, 192, 192) yields levels 192, 144 and 96.
std::vector<HBRUSH> Brushes(std::initializer_list<COLORREF> colours) {
  std::vector<HBRUSH> out;
  for (COLORREF c : colours) {
    out.push_back(::CreateSolidBrush(c));
    out.push_back(::CreateSolidBrush(RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4)));
    out.push_back(::CreateSolidBrush(RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2)));
  }
  return out;
}

// The graph's boxes, arrows and time boxes at the graph's own places.
Plain PlainGraph(TGraphRouteWin& graph, TDC& dc, int n) {
  Plain p;
  // Brushes 0 to 2 are yellow, 3 to 5 magenta and 6 to 8 white.
  p.brushes = Brushes({RGB(255, 255, 0), RGB(255, 0, 255), RGB(255, 255, 255)});
  // A step adds 15 polygons and 2 texts: two boxes of three faces, two arrows, and seven edge
  // strips. For 50 steps that is 750 polygons and 100 texts.
  for (int i = 0; i < n; ++i) {
    // Asked of the graph itself, so the plain drawing follows its layout if that changes.
    TRect a = graph.AddressBox(dc, i);
    p.Box(a, 0, 15);
    int x = (a.left + a.right) / 2;
    // The arrow down to the next step: a shaft 8 wide, then a head 24 wide whose tip is 48 below
    // the box.
    p.shapes.push_back({{{x + 4, a.bottom}, {x - 4, a.bottom}, {x - 4, a.bottom + 40}, {x - 12, a.bottom + 40},
                         {x, a.bottom + 48}, {x + 12, a.bottom + 40}, {x + 4, a.bottom + 40}}, 3});
    // The same strip is added four times at one place, so it costs four polygons though it looks
    // like one.
    for (int f = 0; f < 4; ++f)
      p.shapes.push_back({{{x + 4, a.bottom + 40}, {x + 7, a.bottom + 38}, {x + 7, a.bottom}, {x + 4, a.bottom}}, 5});
    int y = (a.top + a.bottom) / 2;
    // The arrow to the right; its tip at a.right + 65 touches the left edge of the time box below.
    p.shapes.push_back({{{a.right + 6, y - 3}, {a.right + 6, y + 3}, {a.right + 45, y + 3}, {a.right + 45, y + 8},
                         {a.right + 65, y}, {a.right + 45, y - 8}, {a.right + 45, y - 3}}, 0});
    for (int f = 0; f < 3; ++f)
      p.shapes.push_back({{{a.right + 6, y - 3}, {a.right + 9, y - 5}, {a.right + 45, y - 5}, {a.right + 45, y - 3}}, 1});
    RECT t{a.right + 65, a.top - 3, a.right + 300, a.top + 45};
    p.Box(t, 6, 5);
    p.texts.push_back({{a.left + 4, a.top + 4, a.right + 4, a.bottom + 4}, L"step " + std::to_wstring(i)});
    p.texts.push_back({{t.left + 4, t.top + 4, t.right + 4, t.bottom + 4},
                       L"\x41f\x43e\x43b\x443\x447\x435\x43d: 27 \x434\x435\x43a\x430\x431\x440\x44f 2026\x433. 00:08:00\n"
                       L"\x423\x445\x43e\x434: 27 \x434\x435\x43a\x430\x431\x440\x44f 2026\x433. 00:08:00\n"
                       L"\x421\x440\x43e\x43a: 27 \x434\x435\x43a\x430\x431\x440\x44f 2026\x433. 00:08:00 (A)"});
  }
  return p;
}

// The chart's schedule blocks, bars, bands and names at places of the same spacing.
Plain PlainChart(int n, int width) {
  Plain p;
  // First brushes by colour: 0 green, 3 red, 6 grey, 9 light grey.
  p.brushes = Brushes({RGB(0, 255, 0), RGB(255, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192)});
  // The horizontal step per row, held to at least 1 so that a narrow chart doesn't collapse or run
  // backwards. A width of 800 with 50 rows gives 700 / 51 = 13.
  int pitch = std::max(1, (width - 100) / (n + 1));
  for (int r = 0; r < n; ++r) {
    // Rows form a staircase, 30 down and one pitch right each time: with pitch 13, row 2 starts at
    // x = 44, y = 90.
    int y = 30 + 30 * r, x = 18 + pitch * r;
    p.shapes.push_back({{{x + 8, y - 6}, {x + pitch + 8, y - 6}, {x + pitch + 8, y + 14}, {x + 8, y + 14}}, 6});
    p.Box({x, y, x + pitch, y + 20}, 0, 12);
    p.Box({x + pitch, y, x + pitch + 4, y + 20}, 3, 12);
    p.shapes.push_back({{{x + pitch, y + 20}, {x + pitch + 9, y + 14}, {x + pitch + 9, y + 24}, {x + pitch, y + 30}}, 9});
    p.shapes.push_back({{{x + pitch, y - 6}, {x + pitch + 9, y - 12}, {x + pitch + 9, y + 14}, {x + pitch, y + 20}}, 9});
    p.texts.push_back({{x + pitch + 17, y - 3, x + pitch + 120, y + 20}, L"step " + std::to_wstring(r)});
  }
  // Vertical lines one pixel wide at half-pitch spacing. Multiplying before halving keeps an odd
  // pitch from drifting: 13 gives 0, 6, 13, 19.
  for (int j = 0; j < 2 * (n + 1); ++j)
    p.shapes.push_back({{{28 + j * pitch / 2, 0}, {29 + j * pitch / 2, 0}, {29 + j * pitch / 2, 30 * n + 60},
                         {28 + j * pitch / 2, 30 * n + 60}}, 6});
  for (int j = 0; j < n + 1; ++j)
    p.texts.push_back({{28 + j * pitch - 10, 0, 28 + j * pitch + 30, 13}, std::to_wstring(j)});
  return p;
}

struct Dib {
  HDC dc;
  HBITMAP bitmap;
  // A 32-bit bitmap selected into its own memory context. Without the bitmap, a new memory context
  // has a surface of just one pixel.
  Dib(int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, bitmap);
  }
  // The context goes first, because GDI won't delete a bitmap that is still selected into one.
  ~Dib() {
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
  }
};

}  // namespace

// Returns 0 when the ratios are met, 1 when they are not and 2 when the windows can't be created.
int main() {
  ACapturePlatform quiet;
  new TApplication("charts_bench");
  auto* host = new TWindow(nullptr, "charts bench");
  host->Attr.Style = WS_POPUP | WS_VISIBLE;
  host->Attr.W = 820;
  host->Attr.H = 620;
  // The windows get bare pointers to these histories, so the histories must outlive them; host is
  // deleted at the end of main, before these owners go.
  std::unique_ptr<ATVector<VDocStoryEvent>> fifty(History(50)), thousand(History(1000));
  auto* graph = new TGraphRouteWin(fifty.get(), host);
  auto* rulers = new VRulersWin(fifty.get(), host);
  auto* long_rulers = new VRulersWin(thousand.get(), host);
  for (TWindow* w : {static_cast<TWindow*>(graph), static_cast<TWindow*>(rulers), static_cast<TWindow*>(long_rulers)}) {
    w->Attr.X = 0;
    w->Attr.Y = 0;
    w->Attr.W = 800;
    w->Attr.H = 600;
  }
  if (!host->Create()) return 2;
  HBITMAP background = ::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(4220));
  WinBench bench;

  TClientDC graphDc(graph->HWindow);
  TSize graphSize = graph->TotalSize(graphDc);
  Dib graphDib(graphSize.cx, graphSize.cy);
  TDC graphTarget(graphDib.dc);
  // Built once, outside the timed calls, so the plain side is timed for drawing alone.
  Plain plainGraph = PlainGraph(*graph, graphTarget, 50);
  TRect graphAll(0, 0, graphSize.cx, graphSize.cy);
  bench.Run("route graph 50/chart", [&] { graph->Paint(graphTarget, true, graphAll); }, 1);
  bench.Run("route graph 50/plain GDI", [&] { plainGraph.Draw(graphDib.dc, background, graphSize); }, 1);

  TTimeRouteWin& chart = *rulers->Chart;
  TRect client = chart.GetClientRect();
  Dib chartDib(client.Width(), client.Height());
  TDC chartTarget(chartDib.dc);
  TClientDC rulerDc(rulers->HWindow);
  Plain plainChart = PlainChart(50, chart.TotalWidth);
  // With no rows, PlainChart still yields two lines and one number, which stand in for the ruler's
  // drawing.
  Plain plainRuler = PlainChart(0, chart.TotalWidth);
  SIZE chartArea{client.Width(), client.Height()};
  bench.Run("time chart 50 + ruler/chart", [&] {
    chart.Paint(chartTarget, true, client);
    rulers->DrawRuler();
  }, 1);
  bench.Run("time chart 50 + ruler/plain GDI", [&] {
    plainChart.Draw(chartDib.dc, background, chartArea);
    plainRuler.Draw(rulerDc, background, SIZE{chartArea.cx, 20});
  }, 1);

  // Shared by both marker runs and stepped at every call, so the marker gets a new x each time,
  // wrapping from 699 to 0.
  int x = 0;
  bench.Run("MoveMarker 50", [&] {
    TPoint p(x++ % 700, 40);
    rulers->MoveMarker(p);
  }, 20);
  bench.Run("MoveMarker 1000", [&] {
    TPoint p(x++ % 700, 40);
    long_rulers->MoveMarker(p);
  }, 20);

  bench.Ratio("route graph 50/chart", "route graph 50/plain GDI", 1.5);
  bench.Ratio("time chart 50 + ruler/chart", "time chart 50 + ruler/plain GDI", 1.5);
  // Compared in both directions, so a gap between the short and the long history counts whichever
  // is slower: the marker's cost should not depend on the number of steps.
  bench.Ratio("MoveMarker 1000", "MoveMarker 50", 1.2);
  bench.Ratio("MoveMarker 50", "MoveMarker 1000", 1.2);
  delete host;
  return bench.AllMet() ? 0 : 1;
}
