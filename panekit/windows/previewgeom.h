#pragma once
// The print preview's geometry: the overview settings that show a whole form page on one
// sheet, the panes' sizes in the preview's client, the overview's cells and the zoomed
// view. Portable; every result is finite whatever the inputs.
#include "printgeom.h"

// The overview printout's settings from the main printout's geometry, whose page metrics
// and sheet rectangle are current; `overview` holds the copy taken when the preview opened.
void ComputeOverviewSettings(const APrintGeometry& main, const PrintSettings& global, PrintSettings& overview);

// A pane's size: byHeight, percent of the client's height and ownPercent of that height
// as its width; otherwise percent of the client's width and ownPercent of it as height.
struct GPaneSize {
  bool byHeight = true;
  int percent = 95;
  int ownPercent = 100;
  bool operator==(const GPaneSize& o) const {
    return byHeight == o.byHeight && percent == o.percent && ownPercent == o.ownPercent;
  }
};
// The page pane shows one printable page of pW x pH printer pixels; the overview pane
// the mosaic of across x down of them.
GPaneSize PagePaneSize(int pW, int pH, int clientW, int clientH);
GPaneSize MonitorPaneSize(int pW, int pH, int across, int down, int clientW, int clientH);

// The overview's cells over its client of w x h pixels: the sheet under a point and the
// cell of a sheet (index from 0), by the print order.
int OverviewSheetAt(int x, int y, int w, int h, int across, int down, int printOrder);
GRect OverviewCell(int sheet, int w, int h, int across, int down, int printOrder);

// The zoomed page: its pane's size, the scroller's range in units of 10 pixels, and the
// scroll position that brings the clicked point (x, y of a cw x ch pane) into view.
struct GZoomView {
  int paneW = 0, paneH = 0;
  int rangeX = 0, rangeY = 0;
  int scrollX = 0, scrollY = 0;
};
inline constexpr int kZoomUnit = 10;
GZoomView ZoomView(GRect paper, int screenW, int screenH, int x, int y, int cw, int ch);
