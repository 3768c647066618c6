#pragma once
// The drag of a place in the folder tree. The tree window arms it on a button press and
// feeds it the mouse moves; past 7 pixels it captures the mouse and runs its own loop:
// it asks the client window under the cursor where a drop would go (1315), tells a left
// window (1317), scrolls the target near its edges, and drops (1316) on release. One per
// run, behind DragMan. The drag record goes only to the client's own windows.
#include <cstdint>

#include "cplace.h"
#include "owl.h"

// Cursors of the icon manager: refused, a document accepted, a folder accepted.
enum : uint16_t { kCursorNoDrop = 3460, kCursorDropDocument = 3461, kCursorDropFolder = 3462 };

class CDragMan : public TWindow {
 public:
  // Distance (|dx| + |dy|) that must be passed before a drag starts, and the least time
  // between two automatic scrolls.
  static constexpr int kThreshold = 7;
  static constexpr uint32_t kScrollMs = 100;

  // An invisible window; the view manager makes it without a parent and deletes it.
  explicit CDragMan(TWindow* parent);

  // Arms the drag when the place may be dragged.
  void BeginDrag(uint keys, const TPoint& point, CPlace* place);
  int CancelDrag();
  // 1, or 0 when the drag ended without a drop by a key or a quit message.
  int MouseMove(const TPoint& point);

  bool Dragging() const { return dragging != 0; }

 protected:
  // One step of the captured loop at the cursor.
  void Step();
  void AutoScroll(TWindow* window, const TPoint& point);

  int16_t dragging = 0;
  CPlace* dragged = nullptr;
  TPoint start;
  TWindow* target = nullptr;

 private:
  CPlace* answer = nullptr;  // the target's last answer to KD_DragOver
  int answerAccepts = 0;
  uint16_t acceptCursor = kCursorDropDocument;
  CDragInfo info{};
};

extern CDragMan* DragMan;
