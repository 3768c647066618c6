#pragma once
// What the two history charts share: their fonts, background, legend and the switch
// between the fitted and the actual-size view.
#include <memory>

#include "owl.h"

namespace pk {

// "Arial Cyr" in the Cyrillic set, TrueType, Swiss and variable pitch.
std::unique_ptr<TFont> NewChartFont(int height, int width, int weight, bool italic = false);
// The scroll offset in units (position times unit); 0 without a scroller.
TPoint ScrollOffset(const TWindow& window);
// The background picture stretched over (0, 0) to the area.
void DrawChartBackground(TDC& dc, TBitmap* picture, TSize area);
// Draws an icon of the application's resources with its top-left at the point.
void DrawChartIcon(TDC& dc, int id, TPoint at);
// Dialog 4203 "Легенда", modal over the window.
void ShowChartLegend(TWindow* parent);
// Switches between actual size (flag 1, scroll bars over the total size) and fitted (0).
// A click to actual size brings the clicked place to the middle of the window.
void SwitchChartView(TWindow& window, int16_t& actualSize, TSize total, const TPoint* click);

}  // namespace pk
