#pragma once
// The drawing tools of the form designer: rubber bands drawn with inverting raster
// operations on a canvas window, so drawing a figure twice removes it. A tool shows its
// figure from construction to destruction; the caller does not paint over it meanwhile
// and repaints the tool's area after deleting it. Windows build only.
#include <cstdint>

#include "docmodel_api.h"
#include "vgeom.h"

class TDC;
class TWindow;
class VLineDecoration;

// Handle codes of Contains and DrawTo.
enum ToolHandle : int { kHandleObject = -1, kHandleNone = 0, kHandleFirstEnd = 9,
                        kHandleSecondEnd = 10 };
// Key bits of DrawTo: the mouse message's key state.
enum : unsigned { kToolShift = 4, kToolControl = 8 };
// Directions of Move: up, right, down, left.
enum ToolDirection : int { kMoveUp = 0, kMoveRight = 1, kMoveDown = 2, kMoveLeft = 3 };

class DOCMODEL_API VDrawTool {
 public:
  // The base keeps no window.
  explicit VDrawTool(TWindow* window);
  VDrawTool(const VDrawTool&) = delete;
  VDrawTool& operator=(const VDrawTool&) = delete;

  // The slots keep this order: callers in other libraries use them.
  virtual ~VDrawTool();
  virtual void Move(int direction, int step);
  virtual void DrawTo(VPoint point, int handle, unsigned keys);
  virtual void DrawInit(VPoint point);
  virtual void DrawObject(TDC& dc);
  virtual int Contains(VPoint point);
  virtual VRect GetRect(int normalize);

  VPoint Last;    // the start of the current drag step
  int16_t Snap;   // not 0: the box tool snaps to the designer grid

  static int32_t Instances;
};

class DOCMODEL_API VLineTool : public VDrawTool {
 public:
  // The ends are (left, top) and (right, bottom) of `ends`; `line` is not owned and may
  // be null (a new line); `mode` 0 free, 1 horizontal, 2 vertical.
  VLineTool(TWindow* window, VRect ends, int edit, VLineDecoration* line, int mode);
  ~VLineTool() override;

  // A direction outside 0 to 3 is reported and moves nothing.
  void Move(int direction, int step) override;
  void DrawTo(VPoint point, int handle, unsigned keys) override;
  void DrawInit(VPoint point) override;
  void DrawObject(TDC& dc) override;
  // 9 or 10 on an end's handle, -1 on the line, else 0.
  int Contains(VPoint point) override;
  // (first x, first y, second x, second y), never normalized.
  VRect GetRect(int normalize) override;
  void CountRects();

  VPoint Ends[2];
  VRect Handles[2];
  int16_t HandleSize;  // half the horizontal scroll bar height
  int16_t Edit;
  VLineDecoration* Line;
  int16_t Mode;

  static int32_t Instances;

 private:
  void Redraw();
  TDC* dc_;  // the canvas window's client context, owned
};

class DOCMODEL_API VBoxTool : public VDrawTool {
 public:
  VBoxTool(TWindow* window, VRect& rect, int edit, int snap);
  ~VBoxTool() override;

  // A direction outside 0 to 3 is reported and moves nothing.
  void Move(int direction, int step) override;
  void DrawTo(VPoint point, int handle, unsigned keys) override;
  void DrawInit(VPoint point) override;
  void DrawObject(TDC& dc) override;
  // -1 inside the rectangle (edges included), else the first handle 1 to 8, else 0.
  int Contains(VPoint point) override;
  // The object's rectangle: the tool's own without its growth, normalized.
  VRect GetRect(int normalize) override;
  void CountRects();

  VRect Rect;        // the object's rectangle grown by 1 left and top, 2 right and bottom
  VRect Handles[8];  // handles 1 to 8: the corners from top left clockwise, then the middles
  int16_t HandleSize;  // a quarter of the horizontal scroll bar height
  int16_t Edit;

  static int32_t Instances;

 private:
  void Redraw();
  TDC* dc_;  // the canvas window's client context, owned
};

// A box tool that never snaps and remembers the rectangle it was made for.
class DOCMODEL_API VSelectTool : public VBoxTool {
 public:
  VSelectTool(TWindow* window, VRect& rect, int edit);

  VRect StartRect;
};
