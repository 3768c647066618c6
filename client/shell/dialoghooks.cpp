#include "dialoghooks.h"

#include <map>
#include <memory>

#include "coptions.h"
#include "dragman.h"
#include "explorer.h"
#include "infodlg.h"
#include "listdlg.h"
#include "mainwin.h"
#include "searchdlg.h"
#include "treewindow.h"
#include "viewman.h"

namespace {

constexpr unsigned kCmViewDesigner = 3227;

// One host per explorer, kept for the run: search windows may outlive a command.
CTreeHost* HostOf(CExplorer& explorer) {
  static std::map<CExplorer*, std::unique_ptr<CExplorerTreeHost>> hosts;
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

void MakeDragMan() {
  if (DragMan) return;
  DragMan = new CDragMan(nullptr);
  DragMan->Create();
}

void DeleteDragMan() {
  delete DragMan;
  DragMan = nullptr;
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
  tree->UpdateWindow();
}

TWindow* CExplorerTreeHost::Explorer() { return &explorer; }

void CExplorerTreeHost::ShowTableView() {
  CPlace* shown = Shown();
  if (shown && shown->IsFolder()) explorer.ShowTableView(static_cast<CFolder*>(shown));
}

void CExplorerTreeHost::CloseDocumentView() { explorer.CloseDocumentView(0); }

int CExplorerTreeHost::HasTableView(CFolder* folder) {
  return explorer.PaneKind() == kPaneTable && explorer.ShownFolder() == folder ? 1 : 0;
}

void CExplorerTreeHost::OpenViewDesigner() {
  if (explorer.HWindow) explorer.SendMessage(WM_COMMAND, kCmViewDesigner, 0);
}

void InstallDialogHooks() {
  ViewManHooks hooks = GetViewManHooks();
  hooks.showDialog = &ShowDialog;
  hooks.makeDragMan = &MakeDragMan;
  hooks.deleteDragMan = &DeleteDragMan;
  SetViewManHooks(hooks);
  CExplorer::MakeSearchDialog = [](CExplorer& explorer) -> TWindow* {
    return new VAdvancedSearch(nullptr, HostOf(explorer));
  };
  CTreeWindow::ListDialogs = {&RunNotRead, &RunCurrentEdit, &RunHistory};
  CExplorer::EditOptions = [](CExplorer& explorer, int mode) {
    if (Options) Options->Edit(int16_t(mode), HostOf(explorer));
  };
}
