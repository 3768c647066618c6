#pragma once
// What the client's dialogs ask of the explorer's tree window and of its explorer. The
// lookups answer from the process-wide place tree; the window operations are the tree
// window's. The host must outlive every dialog given it.
#include <vector>

#include "histlist.h"
#include "placetree.h"

class TWindow;

// Flags of SelectPlace: 1 opens the place, 2 gives the explorer the focus and the top.
enum : int { kSelectOpen = 1, kSelectActivate = 2 };
// Modes of Refresh: 0 the whole tree, 1 around the place.
enum : int { kRefreshAll = 0, kRefreshAround = 1 };

class CTreeHost : public CDocumentFinder {
 public:
  // The place list, documents first (see CPlaceTree::HiWay).
  virtual const std::vector<CPlace*>& Places() { return PlaceTree.HiWay; }
  // The place when it is still in the list, else null.
  virtual CPlace* FindPlace(CPlace* place) { return PlaceTree.FindPlace(place); }
  CPlace* FindDocumentByIdent(const AUniqueIdent& ident) override {
    return PlaceTree.FindDocumentByIdent(ident);
  }
  virtual CDocument* FindOriginalByIdent(const AUniqueIdent& ident) {
    return PlaceTree.FindOriginalByIdent(ident);
  }
  virtual CFolder* MailFolder() { return PlaceTree.Mail; }

  // The tree window's current place, and the place its right pane shows.
  virtual CPlace* Current() = 0;
  virtual CPlace* Shown() = 0;
  virtual void SelectPlace(CPlace* place, int flags) = 0;
  // The place shown one row above, or null.
  virtual CPlace* FindPlaceAbove(CPlace* place) = 0;
  virtual void Refresh(CPlace* place, int mode) = 0;
  virtual void PaintPlace(CPlace* place) = 0;
  // Applies the options' tree font; RepaintTree invalidates and paints the tree at once.
  virtual void SetTreeFont() = 0;
  virtual void RepaintTree() = 0;
  // The documents under control, in the tree window's order.
  virtual const std::vector<CDocument*>& InControl() = 0;

  // The explorer: its window, its right pane, and the route chart of the current document.
  virtual TWindow* Explorer() = 0;
  virtual void ShowTableView() = 0;
  virtual void CloseDocumentView() = 0;
  // 1 when the right pane holds the folder's table view; OpenViewDesigner opens its
  // column designer.
  virtual int HasTableView(CFolder* folder) = 0;
  virtual void OpenViewDesigner() = 0;
  virtual void ShowRoute() = 0;
};
