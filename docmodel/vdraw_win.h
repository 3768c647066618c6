#pragma once
// Drawing helpers shared by the frame and line decorations (Windows build only).
#include "owlgdi.h"
#include "vgeom.h"

namespace vdraw {

// Selects a drawing object for the helper's lifetime and puts the previous one back; the
// object must outlive the helper. Works on the raw context, so the TDC's own
// bookkeeping of what it selected stays as the caller left it.
class Selected {
 public:
  Selected(TDC& dc, HGDIOBJ object) : dc_(dc.GetHDC()), old_(::SelectObject(dc_, object)) {}
  ~Selected() {
    if (old_) ::SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// 1 when the context is a printer in the settings record's black-and-white mode.
int BlackWhite(TDC& dc);

// Coordinates shifted by minus the origin, when there is one.
struct Shift {
  explicit Shift(const VPoint* origin) : dx(origin ? origin->x : 0), dy(origin ? origin->y : 0) {}
  int X(int x) const { return x - dx; }
  int Y(int y) const { return y - dy; }
  int dx, dy;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kLightGray = RGB(192, 192, 192);

}  // namespace vdraw
