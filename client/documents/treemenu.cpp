// The tree window's place menu and command enabling: the menu of a place with its
// owner-drawn items, the status text of the item under the cursor, and which commands
// the current place offers.
#include <windows.h>

#include "ownermenu.h"
#include "placetree.h"
#include "statbar.h"
#include "treetexts.h"
#include "treewindow.h"

namespace {

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

}  // namespace

void CTreeWindow::ShowPlaceMenu(CPlace* place, const TPoint* point) {
  if (menuBusy || !place || !Alive(place)) return;
  menuBusy = true;
  commandPlace = place;
  TPopupMenu menu;
  place->FillPopupMenu(menu);
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmProperties, kItemProperties);
  MakeOwnerDrawMenu(menu);
  POINT at;
  uint align = TPM_LEFTALIGN;
  if (point) {
    at = {point->x, point->y};
    ::ClientToScreen(HWindow, &at);
  } else {
    ::GetCursorPos(&at);
    align = TPM_CENTERALIGN;
  }
  if (!menu.TrackPopupMenu(align | TPM_RIGHTBUTTON, at.x, at.y, 0, HWindow)) menuBusy = false;
}

void CTreeWindow::EvInitMenuPopup(HMENU popup, uint, bool sysMenu) {
  // The place menu's items: what this window does not take stays grey.
  for (int i = 0; !sysMenu && popup && i < ::GetMenuItemCount(popup); ++i) {
    const uint id = ::GetMenuItemID(popup, i);
    if (id == 0 || id == uint(-1)) continue;
    TMenuItemEnabler enabler(popup, id, HWindow, i);
    if (!RouteCommandEnable(enabler)) enabler.Enable(false);
  }
  DefaultProcessing();
}

void CTreeWindow::EvMeasureItem(uint control, MEASUREITEMSTRUCT& item) {
  if (TWindow* main = MainFrame()) main->SendMessage(WM_MEASUREITEM, control, LPARAM(&item));
}

void CTreeWindow::EvDrawItem(uint control, DRAWITEMSTRUCT& item) {
  if (TWindow* main = MainFrame()) main->SendMessage(WM_DRAWITEM, control, LPARAM(&item));
}

void CTreeWindow::EvMenuSelect(uint item, uint flags, HMENU menu) {
  if (flags == 0xFFFF && !menu) {
    // The menu closed: the selected place is current again, the command place stays.
    CPlace* command = commandPlace;
    if (selected && Alive(selected)) SetCurrent(selected);
    commandPlace = command;
    menuBusy = false;
  }
  if (StatBar) StatBar->SetTextId(item);
}

void CTreeWindow::CeTreeCommand(TCommandEnabler& enabler) {
  const int id = int(enabler.GetId());
  CPlace* place = commandPlace && Alive(commandPlace) ? commandPlace : nullptr;
  if (id == kCmMarkedPlaces) {
    enabler.Enable(PlaceTree.CountMarked() > 0);
  } else if (id == kCmRename) {
    enabler.Enable(place && !(place->Flags & kPlaceCopy));
  } else if (id == kCmDuplicate) {
    enabler.Enable(place && place->IsDocument());
  } else if (current && Alive(current)) {
    enabler.Enable(true);
    current->EnableCommand(enabler);
  } else {
    enabler.Enable(false);
  }
}
