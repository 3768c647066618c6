// The drawing tools: dotted XOR figures and inverted handles on the canvas window.
#include "vtool.h"

#include "a_file16.h"
#include "owlgdi.h"
#include "owlwindow.h"
#include "vdraw_win.h"
#include "vglobal.h"
#include "vline.h"

namespace {

// Indexed by ToolDirection, so the order must match it. y grows downwards, hence -1 for up.
const VPoint kSteps[4] = {VPoint(0, -1), VPoint(1, 0), VPoint(0, 1), VPoint(-1, 0)};

// Without a settings object the point stays as it is.
void GridPoint(VPoint& p) {
  if (VGlobal* settings = GETGLOBAL()) settings->GridPoint(p);
}

void GridRect(VRect& r) {
  if (VGlobal* settings = GETGLOBAL()) settings->GridRect(r);
}

// The tool owns the result and deletes it. Null means no window to draw on; the tool then still
// tracks its figure, and Redraw does nothing.
TDC* ClientDC(TWindow* window) {
  return window && window->GetHandle() ? new TClientDC(window->GetHandle()) : nullptr;
}

// Rounds down to a multiple of 8: -3 becomes -8.
int16_t Down8(int v) { return static_cast<int16_t>(v & ~7); }

// Centred on (x, y). The halves are whole numbers, so an s of 9 gives a side of 8.
VRect Square(int x, int y, int s) { return VRect(x - s / 2, y - s / 2, x + s / 2, y + s / 2); }

// The figure's pen, brush and XOR mode for the lifetime of the helper.
class FigureMode {
 public:
  // The members' order matters: the pen exists before it is selected, and on destruction the
  // selections end before the pen is deleted. The hollow brush keeps the inside of figures
  // untouched.
  explicit FigureMode(TDC& dc)
      : dc_(dc), pen_(vdraw::kBlack, 1, PS_DOT), sp_(dc, pen_.GetHandle()),
        sb_(dc, ::GetStockObject(HOLLOW_BRUSH)), rop_(dc.SetROP2(R2_XORPEN)) {}
  // Puts back the mode found at construction, even after DrawObject has switched to R2_NOT.
  ~FigureMode() { dc_.SetROP2(rop_); }
  FigureMode(const FigureMode&) = delete;
  FigureMode& operator=(const FigureMode&) = delete;

 private:
  TDC& dc_;
  TPen pen_;
  vdraw::Selected sp_, sb_;
  int rop_;
};

}  // namespace

// Base and derived constructors each count, so a live line tool appears in its own counter and in
// this one.
int32_t VDrawTool::Instances = 0;
int32_t VLineTool::Instances = 0;
int32_t VBoxTool::Instances = 0;

VDrawTool::VDrawTool(TWindow*) : Snap(1) { ++Instances; }
VDrawTool::~VDrawTool() { --Instances; }
void VDrawTool::Move(int, int) {}
void VDrawTool::DrawTo(VPoint, int, unsigned) {}
void VDrawTool::DrawInit(VPoint) {}
void VDrawTool::DrawObject(TDC&) {}
int VDrawTool::Contains(VPoint) { return kHandleNone; }
VRect VDrawTool::GetRect(int) { return VRect(); }

VLineTool::VLineTool(TWindow* window, VRect ends, int edit, VLineDecoration* line, int mode)
    : VDrawTool(window),
      HandleSize(static_cast<int16_t>(::GetSystemMetrics(SM_CYHSCROLL) / 2)),
      Edit(static_cast<int16_t>(edit)),
      Line(line),
      Mode(static_cast<int16_t>(mode)),
      dc_(ClientDC(window)) {
  ++Instances;
  Ends[0] = VPoint(ends.left, ends.top);
  Ends[1] = VPoint(ends.right, ends.bottom);
  GridPoint(Ends[0]);
  GridPoint(Ends[1]);
  CountRects();
  // Puts the figure on screen for the first time. From here on, each change of the ends needs one
  // Redraw before it and one after it, or traces remain.
  Redraw();
}

VLineTool::~VLineTool() {
  // Drawing again removes the figure, so this must come before the context is deleted and with the
  // ends unchanged since the last drawing.
  Redraw();
  delete dc_;
  --Instances;
}

void VLineTool::Redraw() {
  if (dc_) DrawObject(*dc_);
}

void VLineTool::CountRects() {
  for (int i = 0; i < 2; ++i) Handles[i] = Square(Ends[i].x, Ends[i].y, HandleSize);
}

void VLineTool::DrawObject(TDC& dc) {
  FigureMode mode(dc);
  dc.MoveTo(Ends[0].x, Ends[0].y);
  dc.LineTo(Ends[1].x, Ends[1].y);
  if (!Edit) return;
  dc.SetROP2(R2_NOT);
  for (const VRect& h : Handles) dc.RoundRect(TRect(h), TPoint(6, 6));
}

void VLineTool::DrawInit(VPoint point) {
  Last = point;
  GridPoint(Last);
}

// Removes the figure at its old place, changes the ends and draws it anew. DrawInit must have set
// Last before an editing drag, since the offsets are measured from it.
void VLineTool::DrawTo(VPoint p, int handle, unsigned keys) {
  Redraw();
  const bool control = (keys & kToolControl) != 0, shift = (keys & kToolShift) != 0;
  if (control) {
    // Both points are rounded, so the offset is a multiple of 8 before gridding: x from 13 to 30
    // counts as 8 to 24, a move of 16.
    Last = VPoint(Down8(Last.x), Down8(Last.y));
    p = VPoint(Down8(p.x), Down8(p.y));
  }
  GridPoint(p);
  const int dx = p.x - Last.x, dy = p.y - Last.y;
  // Moves an end by (sx, sy) within the mode: a vertical line keeps x, a horizontal y.
  auto shiftEnd = [this](VPoint& end, int sx, int sy) {
    if (Mode != 2) end.x = static_cast<int16_t>(end.x + sx);
    if (Mode != 1) end.y = static_cast<int16_t>(end.y + sy);
  };
  if (Edit) {
    if (handle == kHandleObject) {
      for (VPoint& end : Ends) {
        // Moving the whole line ignores Mode, since both ends take the same offset. Each end is
        // then gridded by itself.
        end = VPoint(end.x + dx, end.y + dy);
        GridPoint(end);
      }
    } else if (handle == kHandleFirstEnd || handle == kHandleSecondEnd) {
      const int moved = handle == kHandleFirstEnd ? 0 : 1;
      shiftEnd(Ends[moved], dx, dy);
      // With Shift the other end moves the opposite way and the middle stays: ends at x 10 and 50
      // with the second dragged by 8 become 2 and 58.
      if (shift) shiftEnd(Ends[1 - moved], -dx, -dy);
    }
  } else {
    // Without Edit the first end goes to the pointer itself; handle and Last play no part, and the
    // second end stays.
    if (Mode != 2) Ends[0].x = p.x;
    if (Mode != 1) Ends[0].y = p.y;
    GridPoint(Ends[0]);
  }
  if (control)
    for (VPoint& end : Ends) end = VPoint(Down8(end.x), Down8(end.y));
  CountRects();
  Redraw();
  // The next call measures its offset from here, so each call applies only its own step.
  Last = p;
}

// Moves by exactly step, without the grid. The second Redraw also runs after a bad direction, to
// put the removed figure back.
void VLineTool::Move(int direction, int step) {
  Redraw();
  if (direction < kMoveUp || direction > kMoveLeft) {
    AERROR("DRAWTOOL", 121, 1);
  } else {
    const VPoint& d = kSteps[direction];
    for (VPoint& end : Ends) end = VPoint(end.x + d.x * step, end.y + d.y * step);
    CountRects();
  }
  Redraw();
}

int VLineTool::Contains(VPoint point) {
  // The handles come before the line so that an end can be grabbed where both overlap; where the
  // handles overlap, the first end wins. The line test asks the decoration, which dragging this
  // tool does not change.
  if (Handles[0].Contains(point)) return kHandleFirstEnd;
  if (Handles[1].Contains(point)) return kHandleSecondEnd;
  TPoint p(point.x, point.y);
  if (Line && Line->Contains(p)) return kHandleObject;
  return kHandleNone;
}

VRect VLineTool::GetRect(int) { return VRect(Ends[0].x, Ends[0].y, Ends[1].x, Ends[1].y); }

// The growth here and the shrinking in GetRect must match: (10, 20, 50, 40) is kept as (9, 19, 52,
// 42) and comes back unchanged when no snapping intervenes.
VBoxTool::VBoxTool(TWindow* window, VRect& rect, int edit, int snap)
    : VDrawTool(window),
      Rect(rect.left - 1, rect.top - 1, rect.right + 2, rect.bottom + 2),
      HandleSize(static_cast<int16_t>(::GetSystemMetrics(SM_CYHSCROLL) / 4)),
      Edit(static_cast<int16_t>(edit)),
      dc_(ClientDC(window)) {
  ++Instances;
  Snap = static_cast<int16_t>(snap);
  Last = VPoint(0, 0);
  if (Snap) GridRect(Rect);
  CountRects();
  Redraw();
}

VBoxTool::~VBoxTool() {
  Redraw();
  delete dc_;
  --Instances;
}

void VBoxTool::Redraw() {
  if (dc_) DrawObject(*dc_);
}

// Must follow each change of Rect, because DrawObject and Contains read the stored handles. They
// lie outside the rectangle and touch it; with left 9, right 52 and size 4 the middle ones start
// at x 28.
void VBoxTool::CountRects() {
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom, h = HandleSize;
  const int mx = l + (r - l) / 2 - h / 2, my = t + (b - t) / 2 - h / 2;
  Handles[0] = VRect(l - h, t - h, l, t);
  Handles[1] = VRect(r, t - h, r + h, t);
  Handles[2] = VRect(r, b, r + h, b + h);
  Handles[3] = VRect(l - h, b, l, b + h);
  Handles[4] = VRect(mx, t - h, mx + h, t);
  Handles[5] = VRect(r, my, r + h, my + h);
  Handles[6] = VRect(mx, b, mx + h, b + h);
  Handles[7] = VRect(l - h, my, l, my + h);
}

void VBoxTool::DrawObject(TDC& dc) {
  FigureMode mode(dc);
  dc.Rectangle(TRect(Rect));
  if (!Edit) return;
  dc.SetROP2(R2_NOT);
  for (int i = 0; i < 4; ++i) dc.Rectangle(TRect(Handles[i]));
  // The middle handles only where the side is longer than a handle.
  if (HandleSize < Rect.right - Rect.left) {
    dc.Rectangle(TRect(Handles[4]));
    dc.Rectangle(TRect(Handles[6]));
  }
  if (HandleSize < Rect.bottom - Rect.top) {
    dc.Rectangle(TRect(Handles[5]));
    dc.Rectangle(TRect(Handles[7]));
  }
}

// Kept ungridded, unlike in the line tool, because DrawTo decides by Snap and handle whether to
// grid it.
void VBoxTool::DrawInit(VPoint point) { Last = point; }

void VBoxTool::DrawTo(VPoint p, int handle, unsigned keys) {
  const VPoint raw = p;
  // Moving the whole box is gridded even without Snap; handles 2 to 8 then follow the pointer
  // exactly.
  if (Snap || handle == kHandleObject || handle == kHandleNone || handle == 1) {
    GridPoint(Last);
    GridPoint(p);
  }
  Redraw();
  if (Edit) {
    // A corner dragged across the opposite one leaves the sides swapped; they must be in order
    // again before a handle number can stand for a side.
    Rect.Normalize();
    const int dx = p.x - Last.x, dy = p.y - Last.y;
    const bool shift = (keys & kToolShift) != 0;
    int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
    switch (handle) {
      case kHandleObject:
      // Handle 1 moves the whole box, just as a drag from the inside does; it does not resize.
      case 1: l += dx; r += dx; t += dy; b += dy; break;
      case 2: t += dy; r += dx; if (shift) { l -= dx; b -= dy; } break;
      case 3: r += dx; b += dy; if (shift) { l -= dx; t -= dy; } break;
      case 4: l += dx; b += dy; if (shift) { r -= dx; t -= dy; } break;
      case 5: t += dy; if (shift) b -= dy; break;
      case 6: r += dx; if (shift) l -= dx; break;
      case 7: b += dy; if (shift) t -= dy; break;
      case 8: l += dx; if (shift) r -= dx; break;
      default: break;
    }
    // A side handle dragged past the opposite edge pushes it along.
    if (r - l < 1) {
      // With left 10 and right 50, dragging handle 6 by -60 puts right at -10 and left at -11, so
      // the width stays 1.
      if (handle == 8) r = l + 1;
      if (handle == 6) l = r - 1;
    }
    if (b - t < 1) {
      if (handle == 5) b = t + 1;
      if (handle == 7) t = b - 1;
    }
    Rect = VRect(l, t, r, b);
  } else {
    // Without Edit only the left top corner follows the pointer, and right and bottom stay.
    Rect.left = raw.x;
    Rect.top = raw.y;
    if (Snap) GridRect(Rect);
  }
  CountRects();
  Redraw();
  Last = p;
}

void VBoxTool::Move(int direction, int step) {
  Redraw();
  if (direction < kMoveUp || direction > kMoveLeft) {
    AERROR("DRAWTOOL", 379, 1);
  } else {
    const VPoint& d = kSteps[direction];
    Rect = VRect(Rect.left + d.x * step, Rect.top + d.y * step, Rect.right + d.x * step,
                 Rect.bottom + d.y * step);
    CountRects();
  }
  Redraw();
}

int VBoxTool::Contains(VPoint point) {
  // The inside is tested first, so a corner point shared with a handle counts as the object.
  if (Rect.Contains(point)) return kHandleObject;
  for (int i = 0; i < 8; ++i)
    if (Handles[i].Contains(point)) return i + 1;
  return kHandleNone;
}

VRect VBoxTool::GetRect(int normalize) {
  // A non-zero argument also reorders the tool's stored rectangle, not just the answer.
  if (normalize) Rect.Normalize();
  VRect r(Rect.left + 1, Rect.top + 1, Rect.right - 2, Rect.bottom - 2);
  r.Normalize();
  return r;
}

// Passing 0 for snap keeps the constructor from gridding Rect. StartRect holds the rectangle
// without the growth.
VSelectTool::VSelectTool(TWindow* window, VRect& rect, int edit)
    : VBoxTool(window, rect, edit, 0), StartRect(rect) {}
