// The tree window: its life, the paint walk, the current and selected places, showing a
// place in the right pane and opening documents there.
#include "treewindow.h"

#include <algorithm>

#include "a_date.h"
#include "coptions.h"
#include "dbman.h"
#include "dispatch.h"
#include "dochost.h"
#include "explorer.h"
#include "lpids.h"
#include "placetree.h"
#include "shellwin.h"
#include "treefont.h"
#include "viewman.h"

// Shows the shared place tree as rows and keeps the right pane in step with the place chosen
// there. Painting is also the layout: PaintTree rebuilds the row list and walks the folders, and
// scrolling, hit tests and single-row repaints use the positions it leaves. The current place
// carries the cursor and sets the command place, while the selected place carries a flag of its
// own. ShowPlace takes clicks, opens and timer ticks and leads to a folder's table or to
// OpenDocumentInView, which first leaves the document being edited. The tree outlives a single
// window: the first window builds it and the last one frees it.
CTreeWindow* CTreeWindow::Active = nullptr;

namespace {

constexpr char kModule[] = "TREEWIN2.CPP";
constexpr int kLineNullPlace = 410, kLineBadKind = 470, kLineNoDocument = 520;
constexpr int kLineNoOwner = 545;
constexpr int kIndent = 20, kUnitX = 20, kExpander = 20;
constexpr COLORREF kConnector = RGB(0x40, 0x40, 0x40);

// Counts windows from constructor to destructor, to tell the first and the last user of the shared
// PlaceTree.
int liveTreeWindows = 0;

// "Ренее редактируемые документы", "Ранее принятые документы", "Ранее созданные документы"
constexpr char kOpenedTitle[] = "\xD0\xE5\xED\xE5\xE5 \xF0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xF3\xE5\xEC\xFB\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";
constexpr char kReceivedTitle[] = "\xD0\xE0\xED\xE5\xE5 \xEF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";
constexpr char kCreatedTitle[] = "\xD0\xE0\xED\xE5\xE5 \xF1\xEE\xE7\xE4\xE0\xED\xED\xFB\xE5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }

bool Supervisor() { return Options && Options->SysSupervisor; }
bool DocFirst() { return Options && Options->DocFirst; }

}  // namespace

DEFINE_RESPONSE_TABLE1(CTreeWindow, TWindow)
  EV_WM_TIMER,
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_MESSAGE(UWM_TABOUT, EvTabOut),
  EV_MESSAGE(KD_RefreshTree, EvRefreshTree),
  EV_COMMAND(kCmDelete, CmDelete),
  EV_COMMAND(kCmEmptyTrash, CmEmptyTrash),
  EV_COMMAND(kCmNewFolder, CmNewFolder),
  EV_COMMAND(kCmRename, CmRename),
  EV_COMMAND(kCmClearFolder, CmClearFolder),
  EV_COMMAND(kCmProperties, CmProperties),
  EV_COMMAND(kCmNewDocument, CmNewDocument),
  EV_WM_KEYDOWN,
  EV_WM_DROPFILES,
  EV_MESSAGE(KD_DragOver, EvDragOver),
  EV_MESSAGE(KD_Drop, EvDrop),
  EV_MESSAGE(KD_DragCancel, EvDragCancel),
  EV_COMMAND(kCmMark, CmMark),
  EV_COMMAND(kCmUnmarkAll, CmUnmarkAll),
  EV_COMMAND(kCmMarkFolder, CmMarkFolder),
  EV_COMMAND(kCmUnmarkFolder, CmUnmarkFolder),
  EV_COMMAND(kCmDuplicate, CmDuplicate),
  EV_COMMAND(kCmCopyDocument, CmCopy),
  EV_COMMAND(kCmShowRoute, ShowRoute),
  EV_COMMAND(kCmPrepareReply, CmPrepareReply),
  EV_COMMAND(kCmNewMailMessage, CmNewMailMessage),
  EV_MESSAGE(KD_DocumentReceived, EvDocumentReceived),
  EV_MESSAGE(KD_ReceiptReceived, EvReceiptReceived),
  EV_MESSAGE(KD_HostTransferDone, EvHostTransferDone),
END_RESPONSE_TABLE;

CTreeWindow::CTreeWindow(TWindow* parent, CExplorer* explorer, CDocument* startDocument)
    : TWindow(parent, ""), explorer(explorer), startDocument(startDocument) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS;
  SetBkgndColor(TColor::SysWindow);
  opened = std::make_unique<CHistoryList>(this, "HistoryOpen", kOpenedTitle);
  received = std::make_unique<CHistoryList>(this, "HistoryReceive", kReceivedTitle);
  created = std::make_unique<CHistoryList>(this, "HistoryCreate", kCreatedTitle);
  // The scroller counts in steps of kUnitX across and one row down; ScrollX and ScrollY turn its
  // positions into pixels.
  Scroller = new TScroller(this, kUnitX, RowHeight(), 0, 0);
  Active = this;
  // A later window reuses the tree that stands, unless its root is missing.
  if (liveTreeWindows++ == 0 || !PlaceTree.Root) PlaceTree.BuildSystemFolders();
}

CTreeWindow::~CTreeWindow() {
  // Saved before anything is released, since the last window frees the tree below.
  PlaceTree.SaveFolderTree();
  opened.reset();
  received.reset();
  created.reset();
  // A window made later may have taken Active over, and then it must keep it.
  if (Active == this) Active = nullptr;
  if (--liveTreeWindows == 0) PlaceTree.FreeTree();
}

CPlace* CTreeWindow::FindDocumentByIdent(const AUniqueIdent& ident) {
  return PlaceTree.FindDocumentByIdent(ident);
}

void CTreeWindow::SetupWindow() {
  TWindow::SetupWindow();
  // Comes before the start document is chosen, because setting the font makes the root current and
  // selected.
  SetTreeFont();
  if (startDocument && Alive(startDocument)) {
    OpenDocumentInView(startDocument);
    ExpandPath(startDocument);
    SetCurrent(startDocument);
    SetSelected(startDocument);
    ScrollToCurrent();
  } else {
    SetCurrent(PlaceTree.Root);
    SetSelected(PlaceTree.Root);
  }
}

void CTreeWindow::CleanupWindow() {
  KillTimers();
  TWindow::CleanupWindow();
}

bool CTreeWindow::CanClose() {
  // Ticks end as soon as closing is asked for; CleanupWindow repeats the call for a window
  // destroyed without that question.
  KillTimers();
  return true;
}

// Measures the chosen font, makes its bold twin and sets the row height, then lays the tree out
// again from the root. The choice returns to the root, so a caller that wants another place
// current sets it afterwards.
void CTreeWindow::SetTreeFont() {
  TFont* font = Options ? Options->TreeFont : nullptr;
  int height = 0;
  if (font) {
    TScreenDC dc;
    HGDIOBJ old = ::SelectObject(dc, HFONT(*font));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    height = metrics.tmHeight;
    LOGFONTW bold{};
    font->GetObject(bold);
    bold.lfWeight = FW_BOLD;
    bold.lfWidth = 0;
    // Options holds the bold font, so the old one is deleted before its pointer is replaced;
    // deleting null does nothing.
    delete Options->BoldTreeFont;
    Options->BoldTreeFont = new TFont(&bold);
  }
  // One height for the rows of all tree windows, never under 18: a font of 15 gives 18, one of 22
  // gives 22.
  CPlace::RowHeight = std::max(height, 18);
  Scroller->SetUnits(kUnitX, RowHeight());
  CMainFolder* root = PlaceTree.Root;
  if (!root) return;
  SetCurrent(root);
  SetSelected(root);
  ScrollToCurrent();
  // Closed and painted, then opened and painted, so that the rows under the root are laid out
  // afresh at the new height.
  SetFolderOpen(root, 0);
  Refresh(1, root);
  SetFolderOpen(root, 1);
  Refresh(1, root);
  // Resets the tick count, so the show timer will bring up the current place.
  ShowPlace(root, kShowReset);
}

// --- Painting

int CTreeWindow::ScrollX() const { return int(Scroller->XPos) * kUnitX; }
// With the scroller at 3 and rows of 18 the view starts 54 pixels down the tree.
int CTreeWindow::ScrollY() const { return int(Scroller->YPos) * RowHeight(); }

int CTreeWindow::PlaceFlags(const CPlace* place) const {
  return (place == current ? kPaintCurrent : 0) | (hasFocus ? kPaintFocus : 0);
}

void CTreeWindow::Paint(TDC& dc, bool, TRect&) {
  dc.SetBkMode(TRANSPARENT);
  PaintTree(dc);
}

// The complete walk for the screen and for RecalcTree alike. The shown flags are cleared first, so
// places the walk does not reach, such as those in collapsed folders, are not taken for visible
// rows by PaintPlace and SetScrollRange.
void CTreeWindow::PaintTree(TDC& dc) {
  PlaceTree.MakeHiWay();
  for (CPlace* place : PlaceTree.HiWay) {
    place->Flags &= ~kPlaceShown;
    if (place->IsFolder()) place->RefreshIcon();
  }
  treeHeight = 0;
  lastPainted = nullptr;
  if (PlaceTree.Root) {
    TPen pen(TColor(kConnector), 1);
    dc.SelectObject(pen);
    treeHeight = PaintSubtree(dc, PlaceTree.Root, 0, 0, 0);
    // The pen is put out of the device context before its object goes out of scope.
    dc.RestorePen();
  }
  SetScrollRange();
}

// Draws from the place's left edge at mid-row to 10 pixels inside its owner, then up to the
// owner's bottom. With rows of 18, a place at left 40 and top 54 under an owner at left 20 and
// bottom 36 gives (40,63) to (30,63) to (30,36). The root has no owner and gets no line.
void CTreeWindow::Connect(TDC& dc, const CPlace* place) {
  const CPlace* owner = place->Owner;
  if (!owner) return;
  const int middle = place->Top + RowHeight() / 2, x = owner->Left + 10;
  dc.MoveTo(place->Left, middle);
  dc.LineTo(x, middle);
  dc.LineTo(x, owner->Bottom);
}

int CTreeWindow::PaintSubtree(TDC& dc, CPlace* place, int x, int y, int depth) {
  // A hidden place takes its whole subtree with it and uses no height; a supervisor sees both.
  if ((place->Flags & kPlaceHidden) && !Supervisor()) return y;
  place->PaintedRight = ScrollX() + GetClientRect().Width();
  y += place->Paint(dc, x, y, kPaintIcon | PlaceFlags(place), 0, 0);
  lastPainted = place;
  Connect(dc, place);
  // The depth limit stops the recursion should folders ever contain one another.
  if (!place->IsFolder() || !(place->Flags & kPlaceExpanded) || depth >= kMaxFolderDepth) return y;
  auto* folder = static_cast<CFolder*>(place);
  // The option puts a folder's documents before its subfolders or after them; y runs through both
  // parts, so the rows follow on without gaps.
  if (DocFirst()) PaintDocuments(dc, folder, x + kIndent, y);
  for (int i = 0; i < folder->SubFolders.Count(); ++i)
    y = PaintSubtree(dc, folder->SubFolder(i), x + kIndent, y, depth + 1);
  if (!DocFirst()) PaintDocuments(dc, folder, x + kIndent, y);
  return y;
}

// Moves y on through the reference by the height of each document painted. A height of 0 means no
// row: y stays, no line is drawn and lastPainted keeps its value.
void CTreeWindow::PaintDocuments(TDC& dc, CFolder* folder, int x, int& y) {
  const int bandTop = ScrollY(), bandBottom = bandTop + GetClientRect().Height();
  for (int i = 0; i < folder->Documents.Count(); ++i) {
    CDocument* document = folder->Document(i);
    document->PaintedRight = ScrollX() + GetClientRect().Width();
    const int height = document->Paint(dc, x, y, kPaintIcon | PlaceFlags(document), bandTop,
                                       std::max(bandBottom, bandTop + 1));
    if (!height) continue;
    y += height;
    lastPainted = document;
    if (!DocFirst()) Connect(dc, document);
  }
}

// Runs the paint walk on an information context, which cannot draw, to renew positions and scroll
// range without touching the screen.
void CTreeWindow::RecalcTree() {
  TIC dc("DISPLAY", nullptr, nullptr);
  PaintTree(dc);
}

void CTreeWindow::PaintPlace(CPlace* place, int flags) {
  // Only a row shown by the last walk has a position to paint at; others are left to the next full
  // paint.
  if (!HWindow || !Alive(place) || !(place->Flags & kPlaceShown)) return;
  TClientDC dc(HWindow);
  ::SetViewportOrgEx(dc, -ScrollX(), -ScrollY(), nullptr);
  // The state bits are added here, so callers pass only what part of the row to renew.
  if (place == current) flags |= kPaintCurrent;
  if (place == selected) flags |= 2;
  if (hasFocus) flags |= kPaintFocus;
  place->Paint(dc, place->Left, place->Top, flags, 0, 0);
}

// Modes 0 and 3 post a refresh to the explorers, which comes back through EvRefreshTree; mode 1
// repaints this window from a row downwards, and mode 2 one row's icon.
void CTreeWindow::Refresh(int mode, CPlace* place) {
  switch (mode) {
    case 0:
    case 3:
      if (ViewMan) ViewMan->PostToExplorers(WPARAM(mode == 0 ? 1 : mode), LPARAM(place));
      // The posted refresh is handled before the caller goes on, and so may other messages be.
      PumpMessages();
      break;
    case 1: {
      if (!HWindow) return;
      CPlace* from = place ? place : current;
      TRect rect = GetClientRect();
      // A row at 90 with the view scrolled by 54 starts the area at 36; a row above the view gives
      // 0, the full client area.
      if (from && Alive(from)) rect.top = std::max(0, from->Top - ScrollY());
      InvalidateRect(rect, true);
      UpdateWindow();
      break;
    }
    case 2:
      PaintPlace(place ? place : current, kPaintIcon | kPaintEraseIcon);
      break;
  }
}

LRESULT CTreeWindow::EvRefreshTree(WPARAM flags, LPARAM lParam) {
  // The place was posted: it may have gone since.
  CPlace* place = PlaceTree.FindPlace(reinterpret_cast<CPlace*>(lParam));
  if (explorer) explorer->Refresh(int(flags), place);
  return 0;
}

// --- Scrolling

void CTreeWindow::SetScrollRange() {
  if (!HWindow) return;
  int widest = 0;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->Flags & kPlaceShown) widest = std::max(widest, place->Right);
  const TRect client = GetClientRect();
  // A widest row of 500 in a client width of 300 gives 25 - 15 + 1 = 11 steps; a tree that fits
  // well inside gives 0.
  const long x = std::max(0L, long(widest / kUnitX) - long(client.Width() / kUnitX) + 1);
  const long y = std::max(0L, long(treeHeight / RowHeight()) - long(client.Height() / RowHeight()));
  Scroller->SetRange(x, y);
}

// Scrolls only when needed and tries to keep one row visible on either side. With 20 rows in view
// from 0, row 19 passes the limit of 18 and scrolls to 1, leaving one row below it. Row 5 at
// position 5 scrolls to 4.
void CTreeWindow::ScrollToCurrent() {
  if (!HWindow || !current || !Alive(current)) return;
  const long row = current->Top / RowHeight();
  const long rows = std::max(1, GetClientRect().Height() / RowHeight());
  if (row < Scroller->YPos + 1)
    Scroller->ScrollTo(Scroller->XPos, std::max(0L, row - 1));
  else if (row > Scroller->YPos + rows - 2)
    Scroller->ScrollTo(Scroller->XPos, row - rows + 2);
}

void CTreeWindow::MoveTreeWindow(const TRect& rect) {
  MoveWindow(rect, true);
  ShowWindow(SW_SHOW);
  ScrollToCurrent();
  SetScrollRange();
}

void CTreeWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  SetScrollRange();
  ScrollToCurrent();
}

// --- Lookups in client coordinates

CPlace* CTreeWindow::PlaceAtPoint(const TPoint& point) {
  // The scroll offset turns client coordinates into those the paint walk stored.
  return PlaceTree.PlaceAtPoint(point.x + ScrollX(), point.y + ScrollY());
}

CPlace* CTreeWindow::PlaceAtPointOrCurrent(const TPoint& point) {
  CPlace* place = PlaceAtPoint(point);
  return place ? place : current;
}

CPlace* CTreeWindow::FindPlaceAbove(CPlace* place) {
  return PlaceTree.FindPlaceAbove(place, RowHeight());
}

CPlace* CTreeWindow::FindPlaceBelow(CPlace* place) {
  // lastPainted tells the search where the rows of the last walk end.
  return PlaceTree.FindPlaceBelow(place, RowHeight(), lastPainted);
}

// --- Current and selected places

int CTreeWindow::SetCurrent(CPlace* place) {
  // Returns 0 when nothing changes, and then commandPlace keeps whatever it held.
  if (place == current) return 0;
  CPlace* old = current;
  current = place;
  commandPlace = place;
  // current has already moved on, so this repaint draws the old row without the cursor. The old
  // place may have been destroyed since it became current.
  if (Alive(old)) PaintPlace(old, 0);
  PaintPlace(place, 0);
  return 1;
}

void CTreeWindow::SetCurrentAtPoint(const TPoint& point) {
  if (CPlace* place = PlaceAtPoint(point)) SetCurrent(place);
}

void CTreeWindow::SetSelected(CPlace* place) {
  CPlace* old = selected;
  if (old) {
    old->Flags &= ~kPlaceSelected;
    PaintPlace(old, 0);
  }
  selected = place;
  if (place) {
    place->Flags |= kPlaceSelected;
    PaintPlace(place, 0);
  }
  // The status is taken from current, not from selected, so a caller that changes both sets
  // current first.
  ShowFolderStatus();
}

void CTreeWindow::EvSetFocus(HWND) {
  hasFocus = true;
  PaintPlace(current, 0);
}

void CTreeWindow::EvKillFocus(HWND) {
  hasFocus = false;
  PaintPlace(current, 0);
}

LRESULT CTreeWindow::EvTabOut(WPARAM, LPARAM) {
  SetFocus();
  return 1;
}

// --- Showing a place

int CTreeWindow::ShowPlace(CPlace* place, int flags) {
  if (flags & kShowReset) {
    // After a reset the first tick only counts and the second shows the place; from then on shown
    // turns ticks away until the next reset.
    restTicks = 0;
    shown = false;
    return 0;
  }
  if (flags & kShowTick) {
    if (shown || ++restTicks < 2) return 0;
  }
  if (!place) DocHost->Error(kLineNullPlace, kModule);
  // The document is already in the pane and is not loaded again; an open request only moves the
  // focus there.
  if (place == editedPlace) {
    if ((flags & kShowOpen) && explorer) explorer->PostMessage(UWM_TAB);
    return 0;
  }
  restTicks = 0;
  shown = true;
  int result = 0;
  if (place->IsFolder()) {
    auto* folder = static_cast<CFolder*>(place);
    folder->LastAccess = uint32_t(TBorlandTime().Seconds());
    // A click toggles the folder within the first 20 pixels, an open request beyond them. The
    // doubleClick test keeps the button release that ends a double click from toggling once more.
    const int hit = place->HitOffset;
    const bool onExpander = hit >= 0 && hit <= kExpander;
    if (((flags & kShowClick) && !doubleClick && onExpander) ||
        ((flags & kShowOpen) && hit > kExpander)) {
      SetFolderOpen(folder, -1);
      // The hit is used up, so a later show by timer or keyboard does not toggle the folder again.
      place->HitOffset = -1;
      Refresh(1, folder);
    }
    result = explorer ? explorer->ShowTableView(folder) : 1;
  } else if (place->IsDocument()) {
    result = OpenDocumentInView(static_cast<CDocument*>(place));
  } else {
    DocHost->Warning(kLineBadKind, kModule);
  }
  place->Flags |= kPlaceVisited;
  // The tree takes the focus back from whatever the pane has just opened, so that walking by keys
  // can go on.
  SetFocus();
  return result;
}

// --- The edited document

int CTreeWindow::OpenDocumentInView(CDocument* document) {
  // If the old document refuses to close, it stays the edited one and nothing new is opened.
  if (!LeaveEditedDocument()) return 0;
  // An autosaved copy is loaded in preference to the document, but editedPlace below remains the
  // document's own place in the tree.
  CDocument* copy = FindAutoSaveCopy(document);
  if (!explorer) DocHost->Error(kLineNoDocument, kModule);
  VDocInfo* loaded = explorer->OpenDocument(copy ? copy : document);
  // The former document has been left by now, so after a failed load none is being edited.
  if (!loaded) return 0;
  editedPlace = document;
  editedDocument = loaded;
  document->LastAccess = TBorlandTime().Seconds();
  document->OpenIn = this;
  if (!(document->Flags & kPlaceRead)) {
    CFolder* owner = document->Owner;
    if (!owner) DocHost->Error(kLineNoOwner, kModule);
    // Counted before and after the read flag is set, so the owner's row is repainted only when its
    // number of unread documents changes.
    const int unread = owner->CountUnreadDocuments();
    document->Flags |= kPlaceRead;
    document->RefreshIcon();
    PaintPlace(document, kPaintIcon | kPaintEraseIcon);
    if (owner->CountUnreadDocuments() != unread) PaintPlace(owner, 4);
  }
  return 1;
}

// Returns 1 when the pane is free, also when no document was open, and 0 when the explorer keeps
// the view; in that case the edited fields stay as they were.
int CTreeWindow::LeaveEditedDocument() {
  if (!explorer || !explorer->HasDocumentView()) return 1;
  // Remembered because ForgetEditedDocument clears the field, while the row is still to be
  // repainted.
  CDocument* place = editedPlace;
  if (!explorer->CloseDocumentView(0)) return 0;
  ForgetEditedDocument();
  if (place) PaintPlace(place, kPaintIcon | kPaintEraseIcon);
  return 1;
}

// Clears the place's link to this window and both fields together. It neither closes the view nor
// deletes the document, so the view must be dealt with before.
void CTreeWindow::ForgetEditedDocument() {
  if (editedPlace) editedPlace->OpenIn = nullptr;
  editedPlace = nullptr;
  editedDocument = nullptr;
}
