// The list field.
#include "vlistboxelem.h"

#include "scriptkit.h"
#include "vchoiceitems.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vtool.h"

namespace {

constexpr uint32_t kSorted = 0x0002;  // LBS_SORT

// A null id becomes 0, which matches no case in SetProp.
int PropId(const char* id) { return id ? std::atoi(id) : 0; }

}  // namespace

// All the listed notifications go to one method, which compares rows and need not know the code.
// LBN_ERRSPACE is negative, and the code arrives as a 16-bit word, hence the cast.
DEFINE_RESPONSE_TABLE1(VListBoxElem, TListBox)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_RBUTTONDOWN,
  EV_WM_RBUTTONUP,
  EV_WM_RBUTTONDBLCLK,
  EV_WM_MOUSEMOVE,
  EV_WM_TIMER,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_PAINT,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
  EV_NOTIFY_AT_CHILD(LBN_SELCHANGE, Notified),
  EV_NOTIFY_AT_CHILD(LBN_DBLCLK, Notified),
  EV_NOTIFY_AT_CHILD(LBN_SELCANCEL, Notified),
  EV_NOTIFY_AT_CHILD(LBN_SETFOCUS, Notified),
  EV_NOTIFY_AT_CHILD(LBN_KILLFOCUS, Notified),
  EV_NOTIFY_AT_CHILD(uint16_t(LBN_ERRSPACE), Notified),
END_RESPONSE_TABLE;

// Each list takes the next control id from the shared counter. LastIndex -1 stands for no selected
// row, the same value the list box gives.
VListBoxElem::VListBoxElem(VFormWindow* canvas, VDocElemInfo* info)
    : VDocElem(info),
      TListBox(canvas, VDocElem::Id++, info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H),
      LastIndex(-1) {
  Attr.Style = info->Attr.Style;
  info->SetupInfo();
}

VDocElem* VListBoxElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  return dynamic_cast<VListBoxInfo*>(info) ? new VListBoxElem(canvas, info) : nullptr;
}

VListBoxInfo* VListBoxElem::List() const { return static_cast<VListBoxInfo*>(Info); }

// The created event is fired last, so its script finds the rows, selection and flags already in
// place.
void VListBoxElem::SetupWindow() {
  TListBox::SetupWindow();
  SetupFromInfo(1);
  pk::ApplyFlags(*this, *this);
  pk::FireCreated(*this, Life);
}

// The selection is saved while the window still exists to be asked.
bool VListBoxElem::CanClose() {
  if (!TListBox::CanClose()) return false;
  UpdateInfo();
  return true;
}

void VListBoxElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, false);
  if (!HWindow) return;
  // Without this each new set-up would add the rows a second time.
  ClearList();
  ATVector<AString>& items = List()->Items;
  pk::FillRows(*this, items);
  pk::ApplyLook(*this, *this, position);
  // Selection counts in Items, not in rows, and the two differ in a sorted list: items "B", "A"
  // show "A" in row 0, so item 0 is row 1. UpdateInfo goes the other way with ItemOfRow.
  SetSelIndex(pk::RowOfItem(*this, List()->Selection));
  // What the window shows from the info is no change of the user's.
  LastIndex = int16_t(GetSelIndex());
}

void VListBoxElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height();
  SetupFromInfo(1);
}

VDrawTool* VListBoxElem::CreateDrawTool() {
  if (HWindow) BringWindowToTop();
  const VElemAttr& a = Info->Attr;
  VRect r(a.X, a.Y, a.X + a.W - 1, a.Y + a.H);
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VListBoxElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H + 1);
}

int VListBoxElem::SetProp(const char* id, void* value) {
  if (VDocElem::SetProp(id, value)) return 1;
  switch (PropId(id)) {
    case 10: pk::SetSortedStyle(*Info, kSorted, value); break;
    case 11:
      // Window and info are emptied together; the cut items go only into the info, and Recreate
      // fills the rows from there.
      if (HWindow) ClearList();
      List()->Items.RemoveAll();
      pk::CutItems(static_cast<const char*>(value), [this](const char* item) {
        List()->AddString(item);
        return true;
      });
      break;
    default: return 0;
  }
  // LBS_SORT takes effect only when a list box is created, so a changed style needs a new window.
  // Unknown ids have already returned 0 and cause none.
  Recreate();
  return 1;
}

VFormInfo* VListBoxElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  pk::AddItemProps(*form, *Info, kSorted, List()->Items);
  return form;
}

// Without a window the stored selection is kept.
void VListBoxElem::UpdateInfo() {
  if (HWindow) List()->Selection = pk::ItemOfRow(*this, GetSelIndex());
}

void VListBoxElem::ValIsChanged() {
  // Comes first because the report below passes a pointer to Selection, which must already hold
  // the row now chosen.
  UpdateInfo();
  if (GetParentDesignMode()) return;
  pk::ReportChange(*this, Life, &List()->Selection);
}

void VListBoxElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VListBoxElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  pk::AddItemRefs(ref);
}

VBaseContext* VListBoxElem::CreateContext() { return new VElemContext(Info, this); }

// The info turns the value into Selection, the window then shows it, and ValIsChanged reads it
// back from the window.
void VListBoxElem::SetVRTType(VRTType& value) {
  List()->SetVRTType(value);
  if (HWindow) SetSelIndex(pk::RowOfItem(*this, List()->Selection));
  ValIsChanged();
}

// Gives the text of the chosen row, or "" when there is no window or no selection.
void VListBoxElem::GetVRTType(VRTType& out) {
  const int index = HWindow ? GetSelIndex() : -1;
  out.SetString(index >= 0 ? GetString(index).c_str() : "");
}

void VListBoxElem::MyAddString(VRTType& value) {
  if (!value.IsString()) return;
  // The row is added before the info's item, so Count() is still the index the item is about to
  // get: 3 when there are three items. Swapping the lines would tie the row to the wrong item.
  if (HWindow) pk::AddRow(*this, value.GetString(), List()->Items.Count());
  List()->AddString(value.GetString());
  ValIsChanged();
}

void VListBoxElem::EvKeyDown(uint key, uint repeat, uint flags) {
  pk::KeyDown(*this, *this, Life, key, repeat, flags);
}

void VListBoxElem::EvKeyUp(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x35, key, repeat, flags);
}

void VListBoxElem::EvChar(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  // A key goes on only if the event lets it through and the element survived. The canvas is asked
  // next, and the list box gets the key only when the canvas did not use it.
  if (!pk::FireKey(*this, 0x36, key, repeat, flags) || !*alive) return;
  VFormWindow* canvas = pk::CanvasOf(*this);
  if (!canvas || !canvas->KeyProcessor(key, repeat, flags, this)) DefaultProcessing();
}

void VListBoxElem::EvLButtonDown(uint, TPoint&) {
  SetPopHelpText();
  pk::FireThenDefault(*this, *this, Life, 0x37);
}

void VListBoxElem::EvSetFocus(HWND) { pk::FireThenDefault(*this, *this, Life, 0x32); }

void VListBoxElem::EvKillFocus(HWND) {
  const auto alive = Life.Watch();
  pk::FireThenDefault(*this, *this, Life, 0x33);
  // Catches a row changed without a notification, after the default handling is done.
  if (*alive) CompareSelection();
}

void VListBoxElem::Notified() {
  ::MessageBeep(UINT(-1));
  CompareSelection();
}

void VListBoxElem::CompareSelection() {
  if (!HWindow || !Parent) return;
  const int16_t index = int16_t(GetSelIndex());
  // Equal rows end here, so notifications that moved nothing, such as those for focus, report no
  // change.
  if (index == LastIndex) return;
  const auto alive = Life.Watch();
  ValIsChanged();
  // Stored after the report, as the script may destroy the element. It is the row read above: if
  // the script moved the selection, the next comparison sees a difference.
  if (*alive) LastIndex = index;
}
