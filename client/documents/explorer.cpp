// The explorer: its panes and their layout, the right pane's changes, and the commands
// of its panes, printing, the search frames and the mail attributes.
#include "explorer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "DWH/a_dwh.h"
#include "coptions.h"
#include "dbman.h"
#include "docpane.h"
#include "dochost.h"
#include "doctexts.h"
#include "framedlg.h"
#include "hookman.h"
#include "hostlink.h"
#include "iconman.h"
#include "kdbuild.h"
#include "lpdocview.h"
#include "movetexts.h"
#include "notekit.h"
#include "placetree.h"
#include "postkit.h"
#include "printing.h"
#include "receivetexts.h"
#include "shellwin.h"
#include "splitwin.h"
#include "statbar.h"
#include "treetexts.h"
#include "treewindow.h"
#include "trouble.h"
#include "vdoc.h"
#include "vglobal.h"
#include "viewman.h"
#include "wintext.h"

// The explorer built most recently. The destructor clears it only if no newer explorer has taken
// it over.
CExplorer* CExplorer::Last = nullptr;
// These three start null and are tested before use. Without them Search opens no new frame,
// CmFormsList does nothing, and the option commands skip the editing but still run the steps after
// it.
TWindow* (*CExplorer::MakeSearchDialog)(CExplorer&) = nullptr;
void (*CExplorer::EditOptions)(CExplorer&, int) = nullptr;
void (*CExplorer::ShowFormsList)(CExplorer&) = nullptr;

namespace {

constexpr char kModule[] = "EXPLORER.CPP";
constexpr int kLineSaveNoPane = 1251, kLineSaveTable = 1257, kLineBadPane = 1443;
// The margin comes to 5 * 1 + 6 = 11. The painted frame reaches kPanelGap = 6 beyond a pane, so it
// begins 5 pixels from the window's edge.
constexpr int kFrameUnit = 1, kBarWidth = 8, kMargin = 5 * kFrameUnit + 6, kPanelGap = 6;
constexpr int kCut = 3;
constexpr uint16_t kWaitCursor = 32514, kArrowCursor = 32512;  // IDC_WAIT, IDC_ARROW
constexpr int kCmControlList = 3263;
constexpr int kCmFormsList = 3308;

enum : int {
  kCmSave = 3203, kCmSaveAll = 3239, kCmSearch = 3218, kCmPrint = 3206, kCmPreview = 3208,
  kCmPrinterSetup = 3207, kCmFontFirst = 3312, kCmBold = 3313, kCmFontLast = 3317,
  kCmUndo = 3230, kCmPrevious = 3240, kCmNext = 3241, kCmFirst = 3242, kCmLast = 3243,
  kCmToFolder = 3267, kCmViewDesigner = 3227, kCmTreePane = 3232, kCmAddressBook = 3269,
  kCmMailAttributes = 3273, kCmCommonOptions = 3279, kCmDocumentOptions = 3280,
  kCmSetPassword = 3276, kCmClearPassword = 3277, kCmDescription = 3248, kCmHand = 3249,
  kCmCopy = 3253, kCmRoute = 3254, kCmFrameBase = 3550, kCmDuplicatePage = 3319,
  kCmDeletePage = 3320, kCmPrintToFile = 3321, kCmReceive = 3210, kCmConnect = 3270,
};

TWindow* MainWindow() { return GETGLOBALMAINWINDOW(); }

HWND MainHandle() {
  TWindow* main = MainWindow();
  return main ? main->GetHandle() : nullptr;
}

void SetStatus(const char* text) {
  if (StatBar) StatBar->SetText(text);
}

void SetPaneCursor(uint16_t id) {
  if (IconMan) IconMan->SetCursor(id);
}

}  // namespace

// Frame n has the command 3550 + n, and CmFrame subtracts the base again. The table lists n from 1
// to 21, so kMostFrames must not exceed 21 unless entries are added.
#define KD_FRAME_COMMAND(n) EV_COMMAND_AND_ID(kCmFrameBase + n, CmFrame)

// Of the font commands 3312 to 3317, 3313 is bold and has its own handler; the other five share
// CmFontNothing. Setting and clearing the password both lead to CmPassword.
DEFINE_RESPONSE_TABLE1(CExplorer, TWindow)
  EV_COMMAND(kCmSave, CmSave),
  EV_COMMAND(kCmSaveAll, CmSaveAll),
  EV_COMMAND(kCmSearch, Search),
  EV_COMMAND(kCmPrint, CmPrint),
  EV_COMMAND(kCmPreview, CmPreview),
  EV_COMMAND(kCmPrinterSetup, CmPrinterSetup),
  EV_COMMAND(kCmDuplicatePage, CmDuplicatePage),
  EV_COMMAND(kCmDeletePage, CmDeletePage),
  EV_COMMAND(kCmPrintToFile, CmPrintToFile),
  EV_COMMAND(kCmBold, CmBold),
  EV_COMMAND(kCmFontFirst, CmFontNothing),
  EV_COMMAND(kCmFontFirst + 2, CmFontNothing),
  EV_COMMAND(kCmFontFirst + 3, CmFontNothing),
  EV_COMMAND(kCmFontFirst + 4, CmFontNothing),
  EV_COMMAND(kCmFontLast, CmFontNothing),
  EV_COMMAND(kCmUndo, CmUndoChanges),
  EV_COMMAND(kCmReceive, CmReceive),
  EV_COMMAND(kCmConnect, CmConnect),
  EV_COMMAND(kCmPrevious, CmPrevious),
  EV_COMMAND(kCmNext, CmNext),
  EV_COMMAND(kCmFirst, CmFirst),
  EV_COMMAND(kCmLast, CmLast),
  EV_COMMAND(kCmToFolder, CmToFolder),
  EV_COMMAND(kCmViewDesigner, CmViewDesigner),
  EV_COMMAND(kCmTreePane, ToggleTreePane),
  EV_COMMAND(kCmAddressBook, CmAddressBook),
  EV_COMMAND(kCmMailAttributes, MailAttributes),
  EV_COMMAND(kCmCommonOptions, CmCommonOptions),
  EV_COMMAND(kCmDocumentOptions, CmDocumentOptions),
  EV_COMMAND(kCmSetPassword, CmPassword),
  EV_COMMAND(kCmClearPassword, CmPassword),
  EV_COMMAND(kCmDescription, CmDescriptionMode),
  EV_COMMAND(kCmHand, CmHand),
  EV_COMMAND(kCmReturnDocument, CmReturnDocument),
  EV_COMMAND(kCmSendAsMail, CmSendAsMail),
  KD_FRAME_COMMAND(1), KD_FRAME_COMMAND(2), KD_FRAME_COMMAND(3), KD_FRAME_COMMAND(4),
  KD_FRAME_COMMAND(5), KD_FRAME_COMMAND(6), KD_FRAME_COMMAND(7), KD_FRAME_COMMAND(8),
  KD_FRAME_COMMAND(9), KD_FRAME_COMMAND(10), KD_FRAME_COMMAND(11), KD_FRAME_COMMAND(12),
  KD_FRAME_COMMAND(13), KD_FRAME_COMMAND(14), KD_FRAME_COMMAND(15), KD_FRAME_COMMAND(16),
  KD_FRAME_COMMAND(17), KD_FRAME_COMMAND(18), KD_FRAME_COMMAND(19), KD_FRAME_COMMAND(20),
  KD_FRAME_COMMAND(21),
  EV_COMMAND(kCmControlList, CmControlList),
  EV_COMMAND(kCmFormsList, CmFormsList),
  EV_COMMAND_ENABLE(kCmSave, CeDocumentView),
  EV_COMMAND_ENABLE(kCmPrint, CeDocumentView),
  EV_COMMAND_ENABLE(kCmPreview, CeDocumentView),
  EV_COMMAND_ENABLE(kCmCopy, CeDocumentView),
  EV_COMMAND_ENABLE(kCmRoute, CeDocumentView),
  EV_COMMAND_ENABLE(kCmFontFirst, CeDocumentView),
  EV_COMMAND_ENABLE(kCmBold, CeDocumentView),
  EV_COMMAND_ENABLE(kCmFontFirst + 2, CeDocumentView),
  EV_COMMAND_ENABLE(kCmFontFirst + 3, CeDocumentView),
  EV_COMMAND_ENABLE(kCmFontFirst + 4, CeDocumentView),
  EV_COMMAND_ENABLE(kCmFontLast, CeDocumentView),
  EV_COMMAND_ENABLE(kCmViewDesigner, CeFolderCurrent),
  EV_MESSAGE(UWM_OPENDOCUMENT, EvOpenDocument),
  EV_MESSAGE(UWM_VIEWSORTED, EvViewSorted),
  EV_MESSAGE(UWM_TAB, EvTab),
  EV_MESSAGE(UWM_TABOUT, EvTabOut),
  EV_MESSAGE(UWM_REFRESH, EvRefreshPane),
  EV_MESSAGE(UWM_SAVEDOCUMENT, EvSaveDocument),
  EV_MESSAGE(KD_RefreshTree, EvRefreshTree),
  EV_MESSAGE(KD_SplitMoved, EvSplitMoved),
  EV_MESSAGE(KD_FrameClosed, EvFrameClosed),
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_MENUSELECT,
END_RESPONSE_TABLE;

#undef KD_FRAME_COMMAND

CExplorer::CExplorer(TWindow* parent, const TRect& rect, CPlace* startPlace)
    : TWindow(parent, ""), startPlace(startPlace), initialRect(rect) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  SetBkgndColor(TColor::SysBtnFace);
  const int width = std::clamp<int>(Options ? Options->TreeWidth : 30, 0, 90);
  // The stored width is a percentage: 30 in a window 800 wide gives 240 + 8 = 248. Adding the bar
  // keeps the result above zero even for a width of 0, which matters because a zero splitPosition
  // means the tree is hidden.
  splitPosition = rect.Width() * width / 100 + kBarWidth;
  Last = this;
}

CExplorer::~CExplorer() {
  Trouble::Release();
  // The frames name this explorer as their owner: they go with it.
  for (FrameDlg* frame : Frames()) frame->ShutDownWindow(0);
  frames.clear();
  if (Last == this) Last = nullptr;
}

void CExplorer::SetupWindow() {
  TWindow::SetupWindow();
  CDocument* start = startPlace && startPlace->IsDocument() ? static_cast<CDocument*>(startPlace) : nullptr;
  tree = new CTreeWindow(this, this, start);
  // The bar is centred on the split position: at 248 it spans 244 to 252.
  split = new CSplitWindow(this, splitPosition - kBarWidth / 2, kBarWidth);
  tree->Create();
  split->Create();
  // With a place to start from, the explorer opens with the tree pane toggled away. Both child
  // windows must exist by now, since the toggle hides them.
  if (startPlace) ToggleTreePane();
  Layout();
}

// --- Geometry

TRect CExplorer::TreeRect() const {
  const TRect client = GetClientRect();
  // With the split at 248 and a client height of 600 the tree takes 11 to 232 across and 11 to 584
  // down. The lower limit of kMargin keeps a small window from producing an inverted rectangle.
  const int right = std::max(kMargin, splitPosition - 16);
  const int bottom = std::max(kMargin, int(client.bottom) - 16);
  return TRect(kMargin, kMargin, right, bottom);
}

TRect CExplorer::PaneRect() const {
  const TRect client = GetClientRect();
  // With the split at 248 the pane starts at 259, and with the tree hidden at 11. In a client area
  // of 800 by 600 the first case gives a width of 800 - 259 - 16 = 525 and a height of 573, so the
  // bottom, 584, lines up with the tree's.
  const int x = splitPosition ? splitPosition + kMargin : kMargin;
  const int w = std::max(0, int(client.Width()) - x - 16);
  const int h = std::max(0, int(client.Height()) - 27);
  return TRect(x, kMargin, x + w, kMargin + h);
}

void CExplorer::Layout() {
  if (!HWindow) return;
  Invalidate();
  // A split position of 0 means the tree is hidden, so its windows keep their old places until it
  // is shown again.
  if (splitPosition && tree) {
    tree->MoveTreeWindow(TreeRect());
    if (split) split->MoveTo(splitPosition - kBarWidth / 2, kFrameUnit,
                             std::max(0, int(GetClientRect().Height()) - 2 * kFrameUnit));
  }
  if (pane && pane->HWindow) {
    pane->MoveWindow(PaneRect(), true);
    pane->ShowWindow(SW_SHOW);
  }
}

void CExplorer::PaintFrame(TDC& dc, const TRect& inner) {
  const int l = inner.left - kPanelGap, t = inner.top - kPanelGap;
  const int r = inner.right + kPanelGap, b = inner.bottom + kPanelGap;
  // The shadow is drawn first and the outline covers its inner part. With the inner left and top
  // at 11, l and t are 5 and the outline starts at (8, 5), its corners cut by 3. The last outline
  // point repeats the first.
  const TPoint shadow[11] = {{r + 1, t + 4}, {r + 3, t + 5}, {r + 5, t + 7}, {r + 5, b + 2},
                             {r + 4, b + 4}, {r + 2, b + 5}, {l + 7, b + 5}, {l + 5, b + 3},
                             {l + 4, b + 1}, {r - kCut + 1, b + 1}, {r + 1, b - kCut + 1}};
  const TPoint outline[9] = {{l + kCut, t}, {r - kCut, t}, {r, t + kCut}, {r, b - kCut},
                             {r - kCut, b}, {l + kCut, b}, {l, b - kCut}, {l, t + kCut},
                             {l + kCut, t}};
  TPen shadowPen(TColor::SysBtnShadow);
  TBrush shadowBrush(TColor::SysBtnShadow);
  dc.SelectObject(shadowPen);
  dc.SelectObject(shadowBrush);
  if (!dc.Polygon(shadow, 11)) win::ShowMessageBox(HWindow, "Shadow not drawing", "Polygon", MB_OK);
  TPen black(TColor(0, 0, 0));
  TBrush window(TColor::SysWindow);
  dc.SelectObject(black);
  dc.SelectObject(window);
  if (!dc.Polygon(outline, 9)) win::ShowMessageBox(HWindow, "Main not drawing", "Polygon", MB_OK);
  // The pens and brushes are locals that die at the end of this method, so they must leave the
  // device context first.
  dc.RestoreObjects();
}

void CExplorer::Paint(TDC& dc, bool, TRect&) {
  if (splitPosition && tree) PaintFrame(dc, TreeRect());
  if (pane) PaintFrame(dc, PaneRect());
}

void CExplorer::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  Layout();
}

void CExplorer::EvSetFocus(HWND) {
  // The explorer does not keep the focus itself but hands it to the tree.
  if (tree && tree->HWindow) tree->SetFocus();
}

void CExplorer::EvMouseMove(uint, TPoint&) { SetStatus(""); }

LRESULT CExplorer::EvSplitMoved(WPARAM x, LPARAM) {
  splitPosition = int(x);
  const int width = GetClientRect().Width();
  // The position is kept as a percentage for the next explorer: 400 in a window 800 wide is stored
  // as 50. The width test prevents a division by zero.
  if (Options && width > 0) Options->TreeWidth = int16_t(std::clamp(splitPosition * 100 / width, 0, 100));
  Layout();
  return 0;
}

void CExplorer::ToggleTreePane() {
  if (splitPosition) {
    // ShowTableView opens no pane for a folder when table views are off, so hiding the tree then
    // could leave the explorer without a visible pane.
    if (Options && !Options->ViewTable && tree && tree->CommandPlace() &&
        tree->CommandPlace()->IsFolder())
      return;
    // splitPosition doubles as the visible flag, so the real position is saved before it is set to
    // 0. Showing the tree takes it back, or falls back to the bar's width if none was saved.
    savedSplit = splitPosition;
    splitPosition = 0;
    if (tree) tree->ShowWindow(SW_HIDE);
    if (split) split->ShowWindow(SW_HIDE);
  } else {
    splitPosition = savedSplit ? savedSplit : kBarWidth;
    if (tree) tree->ShowWindow(SW_SHOW);
    if (split) split->ShowWindow(SW_SHOW);
  }
  Layout();
}

// --- The right pane

VDocView* CExplorer::DocumentPane() const {
  // Null for a table or an empty pane. The page, bold, save and modified methods rely on this to
  // do nothing without a document.
  return paneKind == kPaneDocument ? dynamic_cast<VDocView*>(pane) : nullptr;
}

VDocInfo* CExplorer::OpenDocument(CDocument* place) {
  // Null means that the present view refused to close; nothing has been loaded then and the pane
  // stays as it was.
  if (pane && !CloseDocumentView(0)) return nullptr;
  VDocInfo* document = DBMan->LoadDocument(place, 1);
  ShowDocument(document);
  return document;
}

void CExplorer::ShowDocument(VDocInfo* document) {
  if (pane) CloseDocumentView(0);
  pane = new VDocView(this, document, 0);
  paneKind = kPaneDocument;
  pane->Create();
  Layout();
}

// Returns 1 when the pane is empty or has been given up, and 0 when it stays. Callers must check
// for 0 before they put another view in its place.
int CExplorer::CloseDocumentView(int32_t) {
  if (!pane) return 1;
  bool agreed = false;
  if (paneKind == kPaneDocument) {
    VDocView* view = DocumentPane();
    // While the reopen flag is set the view closes without autosaving and without being asked.
    if (State & kExplorerReopen) {
      agreed = true;
    } else {
      // A field holds typed text in its window until it loses the focus. Moving the focus to the
      // main window first lets the modified test below see the last entry.
      if (HWND main = MainHandle()) ::SetFocus(main);
      if (DocumentModified(*view)) {
        // A modified document is autosaved and then closes without a question; only an unmodified
        // view is asked whether it can go.
        tree->AutoSave();
        agreed = true;
      } else {
        agreed = view->CanDestroy(nullptr);
      }
    }
  } else if (paneKind == kPaneTable) {
    agreed = pane->CanClose();
  } else {
    DocHost->Warning(kLineBadPane, kModule);
    return 0;
  }
  if (!agreed) return 0;
  if (paneKind == kPaneDocument && tree) tree->ForgetEditedDocument();
  // The pane goes once its close message is handled; it is hidden until then.
  pane->ShowWindow(SW_HIDE);
  // The close is posted, not sent, so the old window outlives this call. The pointer and the
  // pane's state are cleared at once, which lets a caller create the next pane before the old one
  // is gone.
  pane->PostMessage(WM_CLOSE);
  pane = nullptr;
  shownFolder = nullptr;
  paneKind = kPaneNone;
  // During sending the explorer is repainted at once instead of when the message loop next runs.
  if (State & kExplorerSending) UpdateWindow();
  return 1;
}

int CExplorer::ShowTableView(CFolder* folder) {
  // The order of the three tests matters. A document is closed first; then a table that already
  // shows this folder is kept as it is; what remains, another folder's table, is closed last. A
  // refusal gives 0.
  if (paneKind != kPaneTable && !CloseDocumentView(0)) return 0;
  if (folder == shownFolder && pane) return 1;
  if (!CloseDocumentView(0)) return 0;
  if (!Options || !Options->ViewTable) {
    // With table views off, only the area right of the split is repainted to clear away the old
    // pane, and the call still counts as a success.
    TRect right = GetClientRect();
    right.left = splitPosition;
    InvalidateRect(right, true);
    UpdateWindow();
    return 1;
  }
  shownFolder = folder;
  SetPaneCursor(kWaitCursor);
  SetStatus(kPreparingTable);
  // The default view is added before one is chosen, so that index 0 exists. A stored index outside
  // the list falls back to it: with 3 views, a CurrentView of 3 becomes 0.
  if (folder->Views.Count() == 0) folder->AddDefaultView();
  int view = folder->CurrentView;
  if (view < 0 || view >= folder->Views.Count()) view = 0;
  auto* buffer = new VDocStorageBuffer(DBMan->File, long(folder->StorageId),
                                       static_cast<VRightViewInfo*>(folder->Views.AVector::operator[](short(view))));
  pane = new VDocumentTableView(this, buffer);
  paneKind = kPaneTable;
  pane->Create();
  Layout();
  SetPaneCursor(kArrowCursor);
  if (tree) tree->ShowFolderStatus();
  return 1;
}

int CExplorer::IsDocumentModified() const {
  VDocView* view = DocumentPane();
  return view ? DocumentModified(*view) : 0;
}

// This is more than a lookup: DocumentContent also reads the field windows into the document, so
// the result includes text still being typed. Null when no document is shown.
VDocInfo* CExplorer::ShownContent() {
  VDocView* view = DocumentPane();
  return view ? DocumentContent(*view) : nullptr;
}

void CExplorer::ClearShownModified() {
  if (VDocView* view = DocumentPane()) ClearDocumentModified(*view);
}

void CExplorer::SaveShown() {
  if (VDocView* view = DocumentPane()) view->CmSaveDocument();
}

void CExplorer::Refresh(int flags, CPlace* place) {
  // The flags are bits: 4 lays out, 1 refreshes the tree, 2 refreshes the pane, so 3 does tree and
  // pane. With a place the tree refreshes that place; without one it is repainted whole. The
  // pane's refresh is posted and runs after this returns.
  if (flags & 4) Layout();
  if ((flags & 1) && tree) {
    if (place) {
      tree->Refresh(2, place);
    } else if (tree->HWindow) {
      tree->Invalidate();
      tree->UpdateWindow();
    }
  }
  if ((flags & 2) && pane) pane->PostMessage(UWM_REFRESH);
}

LRESULT CExplorer::EvRefreshTree(WPARAM flags, LPARAM place) {
  // The place may have gone while the message was waiting, so the pointer is looked up in the
  // place list before use. A null result turns into a repaint of the whole tree.
  Refresh(int(flags), PlaceTree.FindPlace(reinterpret_cast<CPlace*>(place)));
  return 0;
}

LRESULT CExplorer::EvOpenDocument(WPARAM, LPARAM row) {
  if (tree) tree->OpenNth(int(row));
  return 1;
}

LRESULT CExplorer::EvViewSorted(WPARAM, LPARAM) {
  if (tree) tree->ResortFolder();
  return 1;
}

LRESULT CExplorer::EvTab(WPARAM, LPARAM) {
  if (pane) pane->SendMessage(UWM_TAB);
  return 1;
}

LRESULT CExplorer::EvTabOut(WPARAM, LPARAM) {
  // Tabbing out of the pane is posted to the tree, while EvTab sends its message straight into the
  // pane.
  if (tree) tree->PostMessage(UWM_TABOUT);
  return 1;
}

LRESULT CExplorer::EvRefreshPane(WPARAM, LPARAM) {
  if (pane) pane->PostMessage(UWM_REFRESH);
  return 0;
}

LRESULT CExplorer::EvSaveDocument(WPARAM, LPARAM) {
  if (HasDocumentView())
    tree->SaveDocument(nullptr);
  else
    DocHost->Warning(pane ? kLineSaveTable : kLineSaveNoPane, kModule);
  return 0;
}

// --- Commands

void CExplorer::CeDocumentView(TCommandEnabler& enabler) { enabler.Enable(HasDocumentView() != 0); }

void CExplorer::CeFolderCurrent(TCommandEnabler& enabler) {
  // The designer works on the table's view, so a current folder is not enough: its table must also
  // be on show.
  enabler.Enable(tree && tree->Current() && tree->Current()->IsFolder() && paneKind == kPaneTable);
}

void CExplorer::CmSave() {
  if (IsShiftPressed())
    CmSaveAll();
  else
    SaveShown();
}

void CExplorer::CmSaveAll() {
  if (tree) tree->SaveAllDocuments();
}

void CExplorer::CmUndoChanges() {
  if (tree) tree->CmUndoChanges();
}

void CExplorer::CmReceive() {
  if (tree) tree->Receive();
}

void CExplorer::CmConnect() {
  if (ClientBuild() == KDBuild::Remote)
    ConnectToHost(kHostByUser | kHostAsk);
  else
    DocHost->MarkupBox(kRemoteOnly, kAttentionCaption, MB_ICONHAND);
}

void CExplorer::CmPrevious() {
  // Shift turns the single step into a jump to the first place; CmNext does the same towards the
  // last.
  if (!tree) return;
  if (IsShiftPressed()) tree->GoFirst();
  else tree->GoPrevious();
}

void CExplorer::CmNext() {
  if (!tree) return;
  if (IsShiftPressed()) tree->GoLast();
  else tree->GoNext();
}

void CExplorer::CmFirst() {
  if (tree) tree->GoFirst();
}

void CExplorer::CmLast() {
  if (tree) tree->GoLast();
}

void CExplorer::CmToFolder() {
  if (tree) tree->GoToFolder();
}

void CExplorer::CmViewDesigner() {
  if (auto* table = paneKind == kPaneTable ? dynamic_cast<VDocumentTableView*>(pane) : nullptr)
    table->CmRightViewDesigner();
}

void CExplorer::CmDuplicatePage() {
  if (VDocView* view = DocumentPane()) view->DuplicateCurrentPage();
}

void CExplorer::CmDeletePage() {
  if (VDocView* view = DocumentPane()) DeleteCurrentPage(*view);
}

void CExplorer::CmPrintToFile() {
  if (VDocView* view = DocumentPane()) PrintCurrentPageToFile(*view);
}

void CExplorer::CmBold() {
  if (VDocView* view = DocumentPane()) SetSelectionBold(*view);
}

void CExplorer::CmPrinterSetup() { PRINTERSETUP(MainWindow()); }

void CExplorer::CmAddressBook() {
  // The choice is dropped on return; the command just opens the address selection.
  PKAddress chosen;
  chosen.Select(MainHandle(), 0, nullptr);
}

void CExplorer::CmPassword() {
  if (!DBMan) return;
  // This serves both lock menu commands, 3276 and 3277, which are the two items that
  // SetLockMenuItem swaps. The menu is therefore updated right after the password step.
  DBMan->SetPassword();
  DBMan->UpdateLockMenuItem();
}

void CExplorer::CmDescriptionMode() {
  if (pane) pane->PostMessage(UWM_DESCRIPTIONMODE);
}

void CExplorer::CmHand() {
  if (pane) pane->PostMessage(UWM_HAND);
}

void CExplorer::CmFormsList() {
  if (ShowFormsList) ShowFormsList(*this);
}

void CExplorer::CmControlList() {
  if (tree && CTreeWindow::ShowControlList) CTreeWindow::ShowControlList(*tree);
}

void CExplorer::EditCommonOptions() {
  if (EditOptions) EditOptions(*this, 0);
  // The timers are set again after the editing, since the options behind them may have changed.
  if (tree) tree->SetTimers();
  Invalidate();
}

void CExplorer::EditDocumentOptions() {
  // The second argument picks the set of options: 0 for the common ones, 1 for the documents'.
  // Mail is started again here as well, which the common options do not do.
  if (EditOptions) EditOptions(*this, 1);
  if (tree) tree->SetTimers();
  if (ViewMan) ViewMan->StartMail();
  Invalidate();
}

void CExplorer::PrintShown(bool preview) {
  if (!pane || !tree) return;
  // The place is read before the view closes. A refused close, or a current place that is not a
  // document, ends the command without printing.
  CPlace* place = tree->Current();
  if (!CloseDocumentView(0) || !place || !place->IsDocument()) return;
  auto* document = static_cast<CDocument*>(place);
  // Unsaved changes went into the autosave copy when the view closed: that is printed.
  CDocument* copy = tree->FindAutoSaveCopy(document);
  std::unique_ptr<VDocInfo> loaded(DBMan->LoadDocument(copy ? copy : document, 1));
  if (preview)
    PRINTPREVIEW(loaded->Form, MainWindow());
  else
    PRINT(loaded->Form, MainWindow(), 1);
  // The printed object is freed before the tree selects the document again, so the two loads do
  // not overlap.
  loaded.reset();
  tree->SelectPlace(document, 0);
}

// --- Search frames

void CExplorer::Search() {
  // A hook that returns nonzero has dealt with the search, and nothing opens here. Otherwise Shift
  // or an empty list makes a new frame, a single frame is brought up, and several are offered in a
  // menu.
  if (HookManager && HookManager->FireEvent(kHookSearch, 0, 0)) return;
  if (IsShiftPressed() || frames.empty()) {
    if (int(frames.size()) >= kMostFrames) {
      MarkupMessageBox(MainHandle(), kTooManySearches, kAttention, 0);
      return;
    }
    TWindow* dialog = MakeSearchDialog ? MakeSearchDialog(*this) : nullptr;
    if (!dialog) return;
    auto* frame = new FrameDlg(this, dialog, 0);
    frame->Create();
    AddSearchFrame(frame);
    return;
  }
  if (frames.size() == 1) {
    BringFrameUp(1);
    return;
  }
  TPopupMenu menu;
  // Counting down puts the newest frame at the top. With three frames the items carry the commands
  // 3553, 3552 and 3551. A frame that has closed meanwhile is listed with an empty title.
  for (int n = int(frames.size()); n >= 1; --n) {
    char title[256] = {};
    if (FrameDlg* frame = LiveFrame(frames[size_t(n - 1)])) frame->GetClientTitle(title);
    title[sizeof title - 1] = 0;
    // The first call only measures the text. The buffer gets one more character for the
    // terminator, which resize then cuts off. A negative length, meaning a format error, counts as
    // 0 and leaves an empty item.
    const int length = std::snprintf(nullptr, 0, kSearchItem, n, title);
    std::string item(size_t(std::max(length, 0)) + 1, '\0');
    std::snprintf(item.data(), item.size(), kSearchItem, n, title);
    item.resize(size_t(std::max(length, 0)));
    menu.AppendMenu(MF_STRING, UINT_PTR(kCmFrameBase + n), item.c_str());
  }
  POINT at{};
  ::GetCursorPos(&at);
  // The menu reports the choice to this window as a command, which arrives in CmFrame.
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, HWindow);
}

// Returns a separate list of the live frames. Callers can close frames while walking it, even
// though a closing frame may have its entry removed from the member list.
std::vector<FrameDlg*> CExplorer::Frames() const {
  std::vector<FrameDlg*> open;
  for (const SearchFrame& entry : frames)
    if (FrameDlg* frame = LiveFrame(entry)) open.push_back(frame);
  return open;
}

FrameDlg* CExplorer::LiveFrame(const SearchFrame& entry) {
  // A frame that closed is gone before its message reaches the list.
  return ::IsWindow(entry.handle) && TWindow::GetWindowPtr(entry.handle) == entry.frame ? entry.frame : nullptr;
}

void CExplorer::AddSearchFrame(FrameDlg* frame) {
  // The frame must already have its window, since the handle kept here is what LiveFrame checks
  // later. Search calls Create first for that reason.
  frames.push_back({frame, frame->GetHandle()});
  BringFrameUp(int(frames.size()));
}

void CExplorer::BringFrameUp(int n) {
  // Frames are numbered from 1. Numbers outside the list and frames that have closed are ignored.
  if (n < 1 || n > int(frames.size())) return;
  FrameDlg* frame = LiveFrame(frames[size_t(n - 1)]);
  if (!frame) return;
  frame->ShowWindow(SW_RESTORE);
  frame->BringWindowToTop();
}

void CExplorer::CmFrame(uint id) { BringFrameUp(int(id) - kCmFrameBase); }

LRESULT CExplorer::EvFrameClosed(WPARAM, LPARAM frame) {
  auto* closed = reinterpret_cast<FrameDlg*>(frame);
  // The closed frame may already be deleted, so its entry is found by comparing addresses alone.
  frames.erase(std::remove_if(frames.begin(), frames.end(),
                              [closed](const SearchFrame& entry) { return entry.frame == closed; }),
               frames.end());
  return 1;
}

void CExplorer::CloseFrames() {
  // CloseWindow lets a frame refuse through CanClose, whereas the destructor uses ShutDownWindow,
  // which does not ask.
  for (FrameDlg* frame : Frames()) frame->CloseWindow(0);
}

// --- Mail attributes

void CExplorer::MailAttributes() {
  PKAddressInfo own;
  // Without an own address the text is still built, with the address and name as a new
  // PKAddressInfo holds them.
  if (OwnAddress) OwnAddress->GetInfo(&own, 0);
  std::string text = std::string(kMailAttrsStart) + own.Address.Val() + kMailAttrsName +
                     own.Name.Val() + "{n}";
  PKAddress server;
  GetServerAddress(&server);
  // The server part, including the mode, is left out when no server address is set.
  if (server.Count() > 0) {
    PKAddressInfo info;
    server.GetInfo(&info, 0);
    text += kMailAttrsServer;
    // The name is put before the address only when the two differ; otherwise the same text would
    // appear twice.
    if (!(info.Address == info.Name.Val())) {
      text += info.Name.Val();
      text += kMailAttrsServerAddress;
    }
    text += info.Address.Val();
    text += kMailAttrsMode;
    text += GetServerMode().Val();
  }
  MarkupMessageBox(MainHandle(), text.c_str(), kMailAttrsCaption, 0);
}

// --- Closing

void CExplorer::CmReturnDocument() {
  if (pane && tree) tree->SendSelection(kSendReturn);
}

bool CExplorer::CanClose() {
  if (!TWindow::CanClose()) return false;
  // The tree can still refuse here, so nothing is shut down before it has answered.
  if (tree && !tree->PrepareForClose()) return false;
  // The session's background work stops only once the exit is agreed.
  if (tree) tree->KillTimers();
  // Closing the explorer closes the main window as well. The message is posted, so it is handled
  // after this method has returned its consent.
  if (HWND main = MainHandle()) ::PostMessageW(main, WM_CLOSE, 0, 0);
  return true;
}

// --- The view manager's hooks

void InstallExplorerHooks() {
  // Starting from the present hooks keeps the entries that are not set below.
  ViewManHooks hooks = GetViewManHooks();
  hooks.make = [](CViewMan& viewman, void* place, const TRect& rect) -> TWindow* {
    // The cast back is valid only if the caller made the void pointer from a CPlace pointer, not
    // from a pointer to a derived type.
    return new CExplorer(&viewman, rect, static_cast<CPlace*>(place));
  };
  hooks.treeWindow = [](TWindow* window) -> HWND {
    auto* explorer = dynamic_cast<CExplorer*>(window);
    // Null for a window that is not an explorer and for an explorer whose tree has not been made
    // yet. The hooks below pass over both cases in the same way.
    return explorer && explorer->Tree() ? explorer->Tree()->GetHandle() : nullptr;
  };
  hooks.prepareForOpen = [](TWindow* window) {
    if (auto* explorer = dynamic_cast<CExplorer*>(window))
      if (explorer->Tree()) explorer->Tree()->PrepareForOpen();
  };
  hooks.checkUnsentDocuments = [](TWindow* window) {
    if (auto* explorer = dynamic_cast<CExplorer*>(window))
      if (explorer->Tree()) explorer->Tree()->CheckUnsentDocuments();
  };
  hooks.closeFrames = [](TWindow* window) {
    if (auto* explorer = dynamic_cast<CExplorer*>(window)) explorer->CloseFrames();
  };
  SetViewManHooks(hooks);
}
