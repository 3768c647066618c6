// The rectangle a decoration keeps, for the designer's moves, stretches and pastes.
#include "vkeptrect.h"

#include <algorithm>
#include <climits>

#include "vbitmap.h"
#include "vframe.h"
#include "vline.h"
#include "vtext.h"

namespace {

// KeptRect picks the stored rectangle by the decoration's dynamic type, and Shifted moves a
// rectangle.
int Clamp16(long v) { return int(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

VRect KeptRect(VDecoration* d) {
  if (auto* line = dynamic_cast<VLineDecoration*>(d))
    return VRect(line->X1, line->Y1, line->X2, line->Y2);
  if (auto* frame = dynamic_cast<VFrameDecoration*>(d)) return frame->Bounds;
  if (auto* text = dynamic_cast<VTextDecoration*>(d)) return text->Bounds;
  if (auto* picture = dynamic_cast<VBitmapDecoration*>(d)) return picture->Bounds;
  return d->GetDecorationRect();
}

VRect Shifted(const VRect& r, int dx, int dy) {
  // A coordinate at the limit stops there instead of wrapping round: left 32700 and right 32760
  // moved by 20 give 32720 and 32767, so the rectangle gets narrower.
  return VRect(Clamp16(long(r.left) + dx), Clamp16(long(r.top) + dy), Clamp16(long(r.right) + dx),
               Clamp16(long(r.bottom) + dy));
}
