// The tree window's mouse: clicks that make a place current, mark it or a run of rows and
// show it, the drag of places through the drag manager, and the place menu on the right
// button.
#include <windows.h>

#include "placetree.h"
#include "treewindow.h"

namespace {

TreeDragHooks dragHooks;

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

}  // namespace

void SetTreeDragHooks(const TreeDragHooks& hooks) { dragHooks = hooks; }

void CTreeWindow::MarkRowsTo(CPlace* target) {
  if (!current || !Alive(current) || !target) return;
  const bool down = target->Top > current->Top;
  CPlace* place = current;
  // Each step is one shown row; the list bounds the walk should a row be missing.
  for (size_t steps = 0; steps <= PlaceTree.HiWay.size(); ++steps) {
    SetMark(place, 1);
    PaintPlace(place, kPaintIcon);
    CPlace* next = down ? FindPlaceBelow(place) : FindPlaceAbove(place);
    if (place == target || !next || next == place) break;
    place = next;
  }
}

void CTreeWindow::EvLButtonDown(uint keys, TPoint& point) {
  CPlace* place = PlaceAtPoint(point);
  if (dragHooks.begin) dragHooks.begin(keys, point, place);
  SetFocus();
  if (keys & MK_CONTROL) {
    if (CPlace* marked = place ? place : current) {
      SetMark(marked, -1);
      PaintPlace(marked, kPaintIcon);
    }
  } else if (keys & MK_SHIFT) {
    MarkRowsTo(place);
  } else if (place) {
    SetCurrent(place);
  }
}

void CTreeWindow::EvLButtonUp(uint keys, TPoint& point) {
  DefaultProcessing();
  if (dragHooks.cancel) dragHooks.cancel();
  if (!(keys & MK_CONTROL)) {
    CPlace* place = PlaceAtPoint(point);
    if (place && place == current) {
      if (ShowPlace(place, kShowClick))
        SetSelected(place);
      else if (selected && Alive(selected))
        SetCurrent(selected);
    }
  }
  doubleClick = false;
}

void CTreeWindow::EvLButtonDblClk(uint, TPoint&) {
  DefaultProcessing();
  doubleClick = true;
  if (!current || !Alive(current)) return;
  current->RefreshIcon();
  PaintPlace(current, kPaintIcon);
  if (current->IsFolder()) ShowPlace(current, kShowOpen);
}

void CTreeWindow::EvRButtonDown(uint, TPoint& point) {
  DefaultProcessing();
  if (menuBusy) return;
  SetCurrentAtPoint(point);
  ShowPlaceMenu(current, &point);
}

void CTreeWindow::EvMouseMove(uint, TPoint& point) {
  DefaultProcessing();
  // A key that ends a drag leaves the places as they were.
  if (dragHooks.mouseMove && !dragHooks.mouseMove(point) && selected && Alive(selected))
    SetCurrent(selected);
}
