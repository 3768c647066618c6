// The tree window's document lists: unread documents, documents being edited and the
// three histories, each a shell dialog whose choice the tree selects.
#include <windows.h>

#include "dochost.h"
#include "movetexts.h"
#include "placetree.h"
#include "treetexts.h"
#include "treewindow.h"

TreeListDialogs CTreeWindow::ListDialogs;

namespace {

constexpr char kListsModule[] = "TREEWIN1.CPP";
constexpr int kLineHistoryGone = 1742;
constexpr int kCancelled = 2;

}  // namespace

void CTreeWindow::SelectIfAlive(CPlace* place) {
  // The dialogs pump messages: a place chosen there may have been destroyed meanwhile.
  if (place && PlaceTree.FindPlace(place) && CPlaceTree::IsPlaceAlive(place)) SelectPlace(place, 0);
}

void CTreeWindow::ShowNotRead() {
  CPlace* slot = current;
  if (ListDialogs.notRead) ListDialogs.notRead(*this, &slot);
  SelectIfAlive(slot);
}

int CTreeWindow::ShowCurrentEdit() {
  if (!HasModifiedDocuments()) {
    DocHost->MarkupBox(kNothingEdited, kAttentionCaption, 0);
    return 0;
  }
  CPlace* slot = current;
  if (ListDialogs.currentEdit) ListDialogs.currentEdit(*this, &slot);
  SelectIfAlive(slot);
  return 1;
}

int CTreeWindow::ShowHistory(CHistoryList& history) {
  CPlace* before = current;
  AUniqueIdent chosen;
  const int answer = ListDialogs.history ? ListDialogs.history(*this, history, &chosen) : kCancelled;
  if (answer != 1) {
    SelectIfAlive(before);
    return 1;
  }
  CDocument* document = PlaceTree.FindOriginalByIdent(chosen);
  if (!document) {
    DocHost->Warning(kLineHistoryGone, kListsModule);
    return 0;
  }
  SelectPlace(document, 0);
  return 1;
}

LRESULT CTreeWindow::EvShowCurrentEdit(WPARAM, LPARAM) { return ShowCurrentEdit(); }

LRESULT CTreeWindow::EvShowOpenedHistory(WPARAM, LPARAM) { return ShowOpenedHistory(); }

LRESULT CTreeWindow::EvShowNotRead(WPARAM, LPARAM) {
  ShowNotRead();
  return 0;
}
