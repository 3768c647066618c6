#pragma once
// The client's working window, the client of an MDI child of the view manager: the folder
// tree, the split bar and a right pane that shows a folder's document table or one open
// document. It takes the main menu's commands, handles those of its panes, printing,
// options and the password, and hands the rest to its tree window.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "owl.h"
#include "vdocview.h"

class CDocument;
class CFolder;
class CPlace;
class CSplitWindow;
class CTreeWindow;
class CViewMan;
class FrameDlg;
class VDocInfo;

// State bits: a closing pane is hidden first (sending); a document view closes unasked.
enum : uint32_t { kExplorerSending = 0x1, kExplorerReopen = 0x2 };

enum : int { kPaneNone = 0, kPaneDocument = 1, kPaneTable = 2 };

inline constexpr int kMostFrames = 21;

class CExplorer : public TWindow {
 public:
  CExplorer(TWindow* parent, const TRect& rect, CPlace* startPlace);
  ~CExplorer() override;

  // Loads the place's stored document and shows it; the loaded object, owned by the view.
  // Null when the pane shown refused to close.
  VDocInfo* OpenDocument(CDocument* place);
  // A document view of the document (which it owns) in place of the pane.
  void ShowDocument(VDocInfo* document);
  // 1 shown (or nothing to show), 0 when the pane refused to close.
  int ShowTableView(CFolder* folder);
  // 1 when the pane is gone, 0 when the view refused.
  int CloseDocumentView(int32_t unused);
  // 4 layout, 1 the tree (the place, or all of it), 2 the right pane.
  void Refresh(int flags, CPlace* place);
  int IsDocumentModified() const;
  int HasDocumentView() const { return paneKind == kPaneDocument && pane; }
  void CloseFrames();
  void EditCommonOptions();
  void EditDocumentOptions();
  // The current content of the shown document, saved from the view's fields; null without.
  VDocInfo* ShownContent();
  void ClearShownModified();
  bool CanClose() override;

  CTreeWindow* Tree() const { return tree; }
  CSplitWindow* SplitBar() const { return split; }
  TWindow* RightPane() const { return pane; }
  VDocView* DocumentPane() const;
  CFolder* ShownFolder() const { return shownFolder; }
  int PaneKind() const { return paneKind; }
  int SplitPosition() const { return splitPosition; }
  uint32_t State = 0;
  // The search frames still open, in the order they were made.
  std::vector<FrameDlg*> Frames() const;

  // The rectangles of the layout, in client coordinates.
  TRect TreeRect() const;
  TRect PaneRect() const;

  // The explorer made last.
  static CExplorer* Last;

  // Shows or hides the tree pane (command 3232).
  void ToggleTreePane();
  // The shown document view saves its document (it comes back as UWM_SAVEDOCUMENT).
  void SaveShown();
  // A search frame made by the search command joins the list and comes up.
  void AddSearchFrame(FrameDlg* frame);

  // What the shell's dialogs bring: the search dialog of a new frame, the options dialog
  // (mode 0 common, 1 document work) and the form albums; unset ones do nothing.
  static TWindow* (*MakeSearchDialog)(CExplorer& explorer);
  static void (*EditOptions)(CExplorer& explorer, int mode);
  static void (*ShowFormsList)(CExplorer& explorer);

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvSize(uint sizeType, TSize& size);
  void EvSetFocus(HWND lost);
  void EvMouseMove(uint modKeys, TPoint& point);
  void EvLButtonDown(uint, TPoint&) {}
  void EvLButtonUp(uint, TPoint&) {}
  void EvMenuSelect(uint, uint, HMENU) {}
  LRESULT EvOpenDocument(WPARAM, LPARAM row);
  LRESULT EvViewSorted(WPARAM, LPARAM);
  LRESULT EvTab(WPARAM, LPARAM);
  LRESULT EvTabOut(WPARAM, LPARAM);
  LRESULT EvRefreshPane(WPARAM, LPARAM);
  LRESULT EvSaveDocument(WPARAM, LPARAM);
  LRESULT EvRefreshTree(WPARAM flags, LPARAM place);
  LRESULT EvSplitMoved(WPARAM x, LPARAM);
  LRESULT EvFrameClosed(WPARAM, LPARAM frame);

 private:
  void Layout();
  void PaintFrame(TDC& dc, const TRect& rect);
  void PrintShown(bool preview);
  void CmSave();
  void CmSaveAll();
  void CmPrint() { PrintShown(false); }
  void CmPreview() { PrintShown(true); }
  void CmPrinterSetup();
  void CmFontNothing() {}
  // Return to the previous point; only while a right pane is shown.
  void CmReturnDocument();
  void CmSendAsMail() {}
  void CmDuplicatePage();
  void CmDeletePage();
  void CmPrintToFile();
  void CmBold();
  void CmUndoChanges();
  void CmReceive();
  // The host connection of the remote build; the network build's refusal box.
  void CmConnect();
  void CmPrevious();
  void CmNext();
  void CmFirst();
  void CmLast();
  void CmToFolder();
  void CmViewDesigner();
  void CmAddressBook();
  void CmPassword();
  void CmCommonOptions() { EditCommonOptions(); }
  void CmDocumentOptions() { EditDocumentOptions(); }
  void CmDescriptionMode();
  void CmHand();
  // The documents under control, checked again, and the chosen one selected.
  void CmControlList();
  void CmFormsList();
  void CmFrame(uint id);
  void CeDocumentView(TCommandEnabler& enabler);
  void CeFolderCurrent(TCommandEnabler& enabler);
  void Search();
  void BringFrameUp(int n);
  void MailAttributes();

  CPlace* startPlace;
  CTreeWindow* tree = nullptr;
  TWindow* pane = nullptr;
  CSplitWindow* split = nullptr;
  CFolder* shownFolder = nullptr;
  int splitPosition = 0;
  int savedSplit = 0;
  TRect initialRect;
  int paneKind = kPaneNone;
  struct SearchFrame {
    FrameDlg* frame;
    HWND handle;
  };
  static FrameDlg* LiveFrame(const SearchFrame& entry);
  std::vector<SearchFrame> frames;

  DECLARE_RESPONSE_TABLE(CExplorer);
};

// The view manager's hooks for explorers: make, the tree window, the timers at the start.
void InstallExplorerHooks();
