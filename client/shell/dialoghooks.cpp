/*
 * Joins the shell's windows to its dialogs through function pointers, so that the view manager,
 * tree window and explorer can open dialogs they do not name themselves. InstallDialogHooks
 * registers the free functions below, and a command then reaches a dialog through its hook.
 * Dialogs that need the tree get a CExplorerTreeHost, which looks up the explorer's tree window at
 * each call and does nothing, or answers null or empty, while there is none. The drag hooks share
 * the global DragMan, which exists only between MakeDragMan and DeleteDragMan.
 */
#include "dialoghooks.h"

#include <map>
#include <memory>

#include "coptions.h"
#include "dragman.h"
#include "explorer.h"
#include "formsdlg.h"
#include "infodlg.h"
#include "listdlg.h"
#include "mainwin.h"
#include "propdlg.h"
#include "searchdlg.h"
#include "treewindow.h"
#include "viewman.h"

namespace {

constexpr unsigned kCmViewDesigner = 3227;

// One host per explorer, kept for the run: search windows may outlive a command.
CTreeHost* HostOf(CExplorer& explorer) {
  static std::map<CExplorer*, std::unique_ptr<CExplorerTreeHost>> hosts;
  // A new key starts with a null pointer, which the next line fills. The host lives on the heap,
  // so its address stays the same when other explorers are added. It holds only a reference and
  // does not keep its explorer alive.
  auto& host = hosts[&explorer];
  if (!host) host = std::make_unique<CExplorerTreeHost>(explorer);
  return host.get();
}

void ShowDialog(unsigned command, TWindow* parent) {
  if (command == kCmAbout) {
    CDialogAbout(parent).Execute();
  } else if (command == kCmSystemInfo) {
    CDialogSystemInfo(parent).Execute();
  }
}

// Equal to IDCANCEL, so a tree window without an explorer looks to the caller like a dialog the
// user dismissed.
constexpr int kCancelled = 2;

int RunNotRead(CTreeWindow& tree, CPlace** slot) {
  if (!tree.Explorer()) return kCancelled;
  return CDialogNotRead(&tree, HostOf(*tree.Explorer()), slot).Execute();
}

int RunCurrentEdit(CTreeWindow& tree, CPlace** slot) {
  if (!tree.Explorer()) return kCancelled;
  return CDialogCurrentEdit(&tree, HostOf(*tree.Explorer()), slot).Execute();
}

int RunHistory(CTreeWindow& tree, CHistoryList& history, AUniqueIdent* slot) {
  if (!tree.Explorer()) return kCancelled;
  return CDialogOpenedHistory(&tree, &history, HostOf(*tree.Explorer()), slot).Execute();
}

// An existing manager is kept, so a second call changes nothing.
void MakeDragMan() {
  if (DragMan) return;
  DragMan = new CDragMan(nullptr);
  DragMan->Create();
}

// The null lets MakeDragMan build a new manager later and turns the drag functions below into
// no-ops.
void DeleteDragMan() {
  delete DragMan;
  DragMan = nullptr;
}

// The tree window's drags go to the drag manager of the run, while there is one.
void BeginDrag(uint keys, const TPoint& point, CPlace* place) {
  if (DragMan) DragMan->BeginDrag(keys, point, place);
}
void CancelDrag() {
  if (DragMan) DragMan->CancelDrag();
}
// Without a manager the answer is 1, the same as CDragMan::MouseMove gives when no drag is armed.
int DragMouseMove(const TPoint& point) { return DragMan ? DragMan->MouseMove(point) : 1; }

// Unlike the list dialogs, this one also runs without an explorer and then passes a null host. The
// place must not be null, and IsFolder alone decides which cast is valid.
int EditProperties(CTreeWindow& tree, CPlace* place) {
  CTreeHost* host = tree.Explorer() ? HostOf(*tree.Explorer()) : nullptr;
  if (place->IsFolder())
    return CDialogFolderProp(&tree, static_cast<CFolder*>(place), host).Execute() == IDOK;
  return CDialogDocProp(&tree, static_cast<CDocument*>(place), host).Execute() == IDOK;
}

// The check runs again, then the chosen document is selected, or the current place again.
void ShowControlList(CTreeWindow& tree) {
  if (!tree.Explorer()) return;
  tree.CheckInControl(0);
  // Stays -1 unless the dialog sets it, so closing without a choice falls through to the current
  // place.
  int chosen = -1;
  const bool ok = CDialogInControl(&tree, HostOf(*tree.Explorer()), &chosen).Execute() == IDOK;
  const auto& list = tree.ControlList();
  // The index is checked against the list as it stands after the dialog: with three entries, 2
  // selects the last one, while 3 goes back to the current place.
  if (ok && chosen >= 0 && size_t(chosen) < list.size())
    tree.SelectPlace(list[size_t(chosen)], 0);
  else if (tree.Current())
    tree.SelectPlace(tree.Current(), 0);
}

}  // namespace

CPlace* CExplorerTreeHost::Current() { return explorer.Tree() ? explorer.Tree()->Current() : nullptr; }

CPlace* CExplorerTreeHost::Shown() {
  if (explorer.PaneKind() == kPaneTable) return explorer.ShownFolder();
  if (explorer.PaneKind() == kPaneDocument && explorer.Tree()) return explorer.Tree()->EditedPlace();
  return nullptr;
}

void CExplorerTreeHost::SelectPlace(CPlace* place, int flags) {
  if (explorer.Tree()) explorer.Tree()->SelectPlace(place, flags);
}

CPlace* CExplorerTreeHost::FindPlaceAbove(CPlace* place) {
  return explorer.Tree() ? explorer.Tree()->FindPlaceAbove(place) : nullptr;
}

void CExplorerTreeHost::Refresh(CPlace* place, int mode) {
  // The tree window takes the mode first and the place second, the reverse of the host's order.
  if (explorer.Tree()) explorer.Tree()->Refresh(mode, place);
}

void CExplorerTreeHost::PaintPlace(CPlace* place) {
  if (explorer.Tree()) explorer.Tree()->PaintPlace(place, 0);
}

void CExplorerTreeHost::SetTreeFont() {
  if (explorer.Tree()) explorer.Tree()->SetTreeFont();
}

void CExplorerTreeHost::RepaintTree() {
  CTreeWindow* tree = explorer.Tree();
  if (!tree || !tree->HWindow) return;
  tree->Invalidate(true);
  // Paints at once instead of waiting for the queue to run dry.
  tree->UpdateWindow();
}

const std::vector<CDocument*>& CExplorerTreeHost::InControl() {
  // Static because the method returns a reference, which must stay valid after the call when there
  // is no tree window.
  static const std::vector<CDocument*> none;
  return explorer.Tree() ? explorer.Tree()->ControlList() : none;
}

TWindow* CExplorerTreeHost::Explorer() { return &explorer; }

void CExplorerTreeHost::ShowTableView() {
  CPlace* shown = Shown();
  // In the document pane Shown gives the edited place, so the folder test is needed before the
  // cast.
  if (shown && shown->IsFolder()) explorer.ShowTableView(static_cast<CFolder*>(shown));
}

void CExplorerTreeHost::CloseDocumentView() { explorer.CloseDocumentView(0); }

int CExplorerTreeHost::HasTableView(CFolder* folder) {
  return explorer.PaneKind() == kPaneTable && explorer.ShownFolder() == folder ? 1 : 0;
}

void CExplorerTreeHost::OpenViewDesigner() {
  if (explorer.HWindow) explorer.SendMessage(WM_COMMAND, kCmViewDesigner, 0);
}

void CExplorerTreeHost::ShowRoute() {
  if (explorer.Tree()) explorer.Tree()->ShowRoute();
}

void InstallDialogHooks() {
  // Starts from the hooks already set, so the fields not assigned here keep their values.
  ViewManHooks hooks = GetViewManHooks();
  hooks.showDialog = &ShowDialog;
  hooks.makeDragMan = &MakeDragMan;
  hooks.deleteDragMan = &DeleteDragMan;
  SetViewManHooks(hooks);
  TreeDragHooks drags;
  drags.begin = &BeginDrag;
  drags.cancel = &CancelDrag;
  drags.mouseMove = &DragMouseMove;
  SetTreeDragHooks(drags);
  CTreeWindow::EditProperties = &EditProperties;
  CTreeWindow::ShowControlList = &ShowControlList;
  CExplorer::MakeSearchDialog = [](CExplorer& explorer) -> TWindow* {
    return new VAdvancedSearch(nullptr, HostOf(explorer));
  };
  CTreeWindow::ListDialogs = {&RunNotRead, &RunCurrentEdit, &RunHistory};
  CExplorer::EditOptions = [](CExplorer& explorer, int mode) {
    if (Options) Options->Edit(int16_t(mode), HostOf(explorer));
  };
  CExplorer::ShowFormsList = [](CExplorer& explorer) { CDialogFormsList(&explorer).Execute(); };
}
