// How a place looks in the folder tree and what its menu and commands offer.
#include <windows.h>

#include <cstdio>
#include <string>

#include "coptions.h"
#include "cplace.h"
#include "dochost.h"
#include "owl.h"
#include "treetexts.h"

// Paints one row of the folder tree and decides what a place's menu offers and which commands are
// enabled. Paint measures the label, records the row's rectangle in the place, draws the text and
// leaves the icon and its overlays to DrawIcon. PaintedRight outlives the paint, so the next one
// can erase what a longer label left behind. The menu and command overrides call their base class
// first: items then go in at the top, and a later Enable replaces the base's answer.
int CPlace::RowHeight = 18;

namespace {

constexpr int kIndent = 26, kIconSide = 18, kIconBoxW = 21, kIconBoxH = 19;
constexpr COLORREF kSystemText = RGB(0, 0, 128);

// Overlays drawn over a document's or a folder's icon.
enum : uint16_t {
  kOverlayUnread = 3615, kOverlayReserved = 3616, kOverlayModified = 3656,
  kOverlayControl = 3661, kOverlayOwners = 3666,
};

// A null icon draws nothing, so an overlay the host cannot supply is skipped.
void DrawIconAt(TDC& dc, int x, int y, const void* icon) {
  if (icon)
    ::DrawIconEx(dc, x, y, *static_cast<const TIcon*>(icon), kIconSide, kIconSide, 0, nullptr,
                 DI_NORMAL);
}

void Overlay(TDC& dc, int x, int y, uint16_t id) { DrawIconAt(dc, x, y, DocHost->Icon(id)); }

// Bold falls back to the plain tree font. On null, Paint keeps the font already in the device
// context.
TFont* LabelFont(bool bold) {
  if (!Options) return nullptr;
  return bold && Options->BoldTreeFont ? Options->BoldTreeFont : Options->TreeFont;
}

}  // namespace

// Returns the height the row takes: 0 for a document while documents are switched off, which
// leaves its flags and rectangle as they were, otherwise RowHeight even when nothing is drawn.
int CPlace::Paint(TDC& dc, int x, int y, int flags, int bandTop, int bandBottom) {
  if (IsDocument() && Options && !Options->ShowTreeDocuments) return 0;
  Flags |= kPlaceShown;
  const int indent = Icon ? kIndent : 0;
  std::string label = Name.Val();
  const int unread = IsFolder() ? static_cast<CFolder*>(this)->CountUnreadDocuments() : 0;
  if (unread > 0) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, kUnreadSuffix, unread);
    label += suffix;
  }
  HGDIOBJ oldFont = nullptr;
  // The font is selected before measuring, so the width fits the text drawn, and both exits below
  // must put the old one back.
  if (TFont* font = LabelFont(unread > 0)) oldFont = ::SelectObject(dc, HFONT(*font));
  const TSize size = dc.GetTextExtent(label.c_str(), int(label.size()));
  Left = x;
  Top = y;
  // With x = 10, an icon and a label 50 wide, Right is 10 + 26 + 50 + 3 = 89, and the text box
  // runs from 35 to 89.
  Right = x + indent + size.cx + 3;
  Bottom = y + RowHeight;
  // A bandBottom of 0 means no band. A row outside the band keeps its new rectangle but is not
  // drawn, and PaintedRight still tells what is on the screen.
  if (bandBottom && (y < bandTop || y > bandBottom)) {
    if (oldFont) ::SelectObject(dc, oldFont);
    return RowHeight;
  }
  const int offset = (RowHeight - size.cy) / 2;
  const bool current = (flags & kPaintCurrent) && (flags & kPaintFocus);
  TColor text = (Flags & (kPlaceSystem | kPlaceUndeletable)) ? TColor(kSystemText) : TColor(0, 0, 0);
  TColor back = TColor::SysWindow;
  if (current || (Flags & kPlaceMarked)) {
    text = TColor::SysHighlightText;
    back = TColor::SysHighlight;
  }
  const TColor oldText = dc.SetTextColor(text), oldBack = dc.SetBkColor(back);
  const TRect box(x + indent - 1, y + offset, Right, y + offset + size.cy);
  dc.ExtTextOut(x + indent, y + offset, ETO_OPAQUE, &box, label.c_str(), int(label.size()));
  // If the label shrank from 120 to 90, the strip from 90 through 120 is cleared; the extra 1 is
  // there because FillRect leaves out the right and bottom edges.
  if (Right < PaintedRight) {
    TBrush window(TColor::SysWindow);
    dc.FillRect(TRect(Right, y, PaintedRight + 1, y + RowHeight + 1), window);
  }
  PaintedRight = Right;
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
  if (oldFont) ::SelectObject(dc, oldFont);
  // The focus rectangle is XORed onto the screen, so it has to follow the opaque text.
  if (Flags & kPlaceSelected) dc.DrawFocusRect(box);
  if (flags & kPaintIcon) DrawIcon(dc, Left, Top, Right, Bottom, flags);
  return RowHeight;
}

void CPlace::DrawIcon(TDC& dc, int left, int top, int, int bottom, int flags) {
  if (!Icon) return;
  // Icons are drawn over what is there, so an overlay that no longer applies goes away only if the
  // box is cleared first.
  if (flags & kPaintEraseIcon) {
    TBrush window(TColor::SysWindow);
    dc.FillRect(TRect(left, top, left + kIconBoxW, top + kIconBoxH), window);
  }
  const int y = top + (bottom - top - kIconSide) / 2;
  DrawIconAt(dc, left, y, Icon);
  if (IsDocument()) {
    if (!(Flags & kPlaceRead)) Overlay(dc, left, y, kOverlayUnread);
    if (Flags & kPlaceReserved) Overlay(dc, left, y, kOverlayReserved);
    if (Flags & kPlaceModified) Overlay(dc, left, y, kOverlayModified);
    if (Flags & kPlaceUnderControl) Overlay(dc, left, y, kOverlayControl);
  } else if (IsFolder() && static_cast<CFolder*>(this)->Owners.Count() > 0) {
    Overlay(dc, left, y, kOverlayOwners);
  }
}

// --- Menus

namespace {

// Each insertion pushes the earlier ones down, so callers insert in reverse of the order seen.
void InsertFirst(TPopupMenu& menu, int command, const char* text) {
  menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, UINT_PTR(command), text);
}

void InsertSeparator(TPopupMenu& menu) { menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR); }

}  // namespace

void CPlace::FillPopupMenu(TPopupMenu& menu) {
  menu.AppendMenu(MF_STRING, kCmMark, (Flags & kPlaceMarked) ? kItemUnmark : kItemMark);
  menu.AppendMenu(MF_STRING, kCmDelete, kItemDelete);
  menu.AppendMenu(MF_STRING, kCmRename, kItemRename);
}

// From the top: new folder, new document, clear folder if allowed, separator, then the common
// items.
void CFolder::FillPopupMenu(TPopupMenu& menu) {
  CPlace::FillPopupMenu(menu);
  InsertSeparator(menu);
  if (IsCommandAllowed(kCmClearFolder)) InsertFirst(menu, kCmClearFolder, kItemClearFolder);
  InsertFirst(menu, kCmNewDocument, kItemNewDocument);
  InsertFirst(menu, kCmNewFolder, kItemNewFolder);
}

void CTrashFolder::FillPopupMenu(TPopupMenu& menu) {
  CFolder::FillPopupMenu(menu);
  InsertSeparator(menu);
  InsertFirst(menu, kCmEmptyTrash, kItemEmptyTrash);
}

void CDocument::FillPopupMenu(TPopupMenu& menu) {
  CPlace::FillPopupMenu(menu);
  InsertSeparator(menu);
  InsertFirst(menu, kCmNewDocument, kItemNewDocument);
  InsertFirst(menu, kCmSendDocument, kItemSend);
}

// --- Command enabling

namespace {

// New documents, new folders and renaming follow the filters up the tree.
bool EnableFiltered(CPlace& place, TCommandEnabler& enabler) {
  const int id = int(enabler.GetId());
  // True means the command was decided here, which lets CFolder skip its own rule.
  if (id != kCmNewDocument && id != kCmNewFolder && id != kCmRename) return false;
  enabler.Enable(place.FilterCommandUpwards(id, 1) != 0);
  return true;
}

// An enabler carries one command, so at most that one is switched off and others stay untouched.
void Disable(TCommandEnabler& enabler, std::initializer_list<int> commands) {
  for (int id : commands)
    if (int(enabler.GetId()) == id) enabler.Enable(false);
}

bool HoldsAnything(const CFolder& folder) {
  return folder.Documents.Count() > 0 || folder.SubFolders.Count() > 0;
}

}  // namespace

void CPlace::EnableCommand(TCommandEnabler&) {}

void CDocument::EnableCommand(TCommandEnabler& enabler) { EnableFiltered(*this, enabler); }

void CFolder::EnableCommand(TCommandEnabler& enabler) {
  if (EnableFiltered(*this, enabler)) return;
  if (int(enabler.GetId()) == kCmDelete) enabler.Enable(!(Flags & kPlaceUndeletable));
}

void CMainFolder::EnableCommand(TCommandEnabler& enabler) {
  CFolder::EnableCommand(enabler);
  Disable(enabler, {kCmDelete, kCmMark});
}

void CInBoxFolder::EnableCommand(TCommandEnabler& enabler) {
  CFolder::EnableCommand(enabler);
  Disable(enabler, {kCmNewDocument, kCmDelete, kCmMark});
  // Overrides the answer of the filters, which the base call has already applied.
  if (int(enabler.GetId()) == kCmNewFolder) enabler.Enable(true);
}

void CTrashFolder::EnableCommand(TCommandEnabler& enabler) {
  CFolder::EnableCommand(enabler);
  Disable(enabler, {kCmNewDocument, kCmNewFolder, kCmDelete, kCmMark});
  if (int(enabler.GetId()) == kCmEmptyTrash) enabler.Enable(HoldsAnything(*this));
}

void CReceiptorsFolder::EnableCommand(TCommandEnabler& enabler) {
  CFolder::EnableCommand(enabler);
  Disable(enabler, {kCmNewDocument, kCmNewFolder, kCmDelete, kCmMark});
  // The same command id as in the trash, again enabled only while the folder holds a document or
  // subfolder.
  if (int(enabler.GetId()) == kCmEmptyTrash) enabler.Enable(HoldsAnything(*this));
}
