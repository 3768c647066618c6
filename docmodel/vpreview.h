#pragma once
// The miniature of a form's current page in a bitmap the caller owns (Windows build).
#include "docmodel_api.h"

class TBitmap;
class TDC;
class TPoint;
class VFormInfo;

extern "C" {
// Paints the current page into `bitmap`, scaled alike in both directions and centred.
// A background context, when given, first fills the bitmap from `backgroundOrigin`.
// mode 0: page colour and field backgrounds; 2: white page, no field backgrounds;
// any other: drawn at full size and reduced, each pixel the mean of its block's
// diagonal. A bitmap or page without area draws nothing.
DOCMODEL_API void FILLPREVIEWBMP(VFormInfo* form, TBitmap& bitmap, TDC* background, TPoint* backgroundOrigin,
                                 int mode);
}
