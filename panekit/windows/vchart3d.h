#pragma once
// The history charts' 3-D shapes: boxes, extruded faces and arrows drawn flat with a visible
// top and right side. The front takes the base colour, upward faces its three-quarter shade
// and rightward faces its half shade; depth d extrudes by (trunc(0.8 d), trunc(−0.5 d)).
#include "owl.h"
#include "panekit_api.h"

namespace pk {
PANEKIT_API TColor ThreeQuarterShade(TColor color);
PANEKIT_API TColor HalfShade(TColor color);
PANEKIT_API TPoint DepthOffset(int depth);
}  // namespace pk

// A box with corners (r.left, r.top) and (r.right, r.bottom), used in the order given; 0.
PANEKIT_API int Bar3D(TDC& dc, const TRect& r, int depth, TColor color);
// The box, then the text in it moved 4 units right and down, transparent.
PANEKIT_API void Bar3DWithText(TDC& dc, const TRect& r, int depth, TColor color, const char* text);
// One extruded face of the segment a–b, in the base colour.
PANEKIT_API void Plain3D(TDC& dc, TPoint a, TPoint b, int depth, TColor color);
// Straight arrows from (x, y) to the tip, with a black outline and their faces.
PANEKIT_API void Down_Arrow3D(TDC& dc, int x, int y, TPoint tip, TColor color);
PANEKIT_API void Right_Arrow3D(TDC& dc, int x, int y, TPoint tip, TColor color);
