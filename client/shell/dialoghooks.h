#pragma once
// The shell's dialogs brought to the program: the main window's information dialogs, the
// explorer's search, option and form album commands, the tree window's properties and
// control list, and the drag manager of the view manager, which the tree window drags
// places with.
#include "treehost.h"

class CExplorer;

// The tree host of one explorer: its tree window and its right pane.
class CExplorerTreeHost : public CTreeHost {
 public:
  explicit CExplorerTreeHost(CExplorer& explorer) : explorer(explorer) {}

  CPlace* Current() override;
  CPlace* Shown() override;
  void SelectPlace(CPlace* place, int flags) override;
  CPlace* FindPlaceAbove(CPlace* place) override;
  void Refresh(CPlace* place, int mode) override;
  void PaintPlace(CPlace* place) override;
  void SetTreeFont() override;
  void RepaintTree() override;
  const std::vector<CDocument*>& InControl() override;
  TWindow* Explorer() override;
  void ShowTableView() override;
  void CloseDocumentView() override;
  int HasTableView(CFolder* folder) override;
  void OpenViewDesigner() override;
  void ShowRoute() override;

 private:
  CExplorer& explorer;
};

// Sets the view manager's and the explorer's hooks for the dialogs.
void InstallDialogHooks();
