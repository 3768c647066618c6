// The choice-list field.
#include "vcomboboxelem.h"

#include "scriptkit.h"
#include "vchoiceitems.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vtool.h"
#include "wintext.h"

namespace {

// Shows the info's items in a drop-down list and keeps the chosen one as an item index. Sorting
// can put rows in another order than the items, so rows carry their item's index and Selection is
// converted on the way in and out. SetupFromInfo fills the window from the info; UpdateInfo goes
// the other way. The control's notifications meet in Notified, which compares the row with
// LastIndex and passes real changes to ValIsChanged.
constexpr uint32_t kSorted = 0x0100;  // CBS_SORT

int PropId(const char* id) { return id ? std::atoi(id) : 0; }

}  // namespace

DEFINE_RESPONSE_TABLE1(VComboBoxElem, TComboBox)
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
  EV_NOTIFY_AT_CHILD(CBN_SELCHANGE, Notified),
  EV_NOTIFY_AT_CHILD(CBN_DBLCLK, Notified),
  EV_NOTIFY_AT_CHILD(CBN_SETFOCUS, Notified),
  EV_NOTIFY_AT_CHILD(CBN_KILLFOCUS, Notified),
  EV_NOTIFY_AT_CHILD(CBN_EDITCHANGE, Notified),
  EV_NOTIFY_AT_CHILD(CBN_EDITUPDATE, Notified),
  EV_NOTIFY_AT_CHILD(CBN_DROPDOWN, Notified),
  EV_NOTIFY_AT_CHILD(CBN_CLOSEUP, Notified),
  EV_NOTIFY_AT_CHILD(CBN_SELENDOK, Notified),
  EV_NOTIFY_AT_CHILD(CBN_SELENDCANCEL, Notified),
END_RESPONSE_TABLE;

VComboBoxElem::VComboBoxElem(VFormWindow* canvas, VDocElemInfo* info)
    : VDocElem(info),
      TComboBox(canvas, VDocElem::Id++, info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H,
                CBS_DROPDOWNLIST, static_cast<VComboBoxInfo*>(info)->TextLimit),
      LastIndex(-1) {
  // Replaces the style the base constructor has set up, so bits such as the sorted one come from
  // the info.
  Attr.Style = info->Attr.Style;
  info->SetupInfo();
}

VDocElem* VComboBoxElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  return dynamic_cast<VComboBoxInfo*>(info) ? new VComboBoxElem(canvas, info) : nullptr;
}

VComboBoxInfo* VComboBoxElem::Combo() const { return static_cast<VComboBoxInfo*>(Info); }

void VComboBoxElem::SetupWindow() {
  TComboBox::SetupWindow();
  SetupFromInfo(1);
  pk::ApplyFlags(*this, *this);
  pk::FireCreated(*this, Life);
}

void VComboBoxElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, false);
  // The attributes can be taken before a window exists; the rows, limit and selection need one.
  if (!HWindow) return;
  ClearList();
  ATVector<AString>& items = Combo()->Items;
  pk::FillRows(*this, items);
  TextLimit = Combo()->TextLimit;
  if (TextLimit > 0) SendMessage(CB_LIMITTEXT, TextLimit);
  pk::ApplyLook(*this, *this, position);
  // Needs the rows to be filled already. With items "b", "a" in a sorted list, "a" is row 0 and
  // "b" row 1, so a stored Selection of 0 selects row 1.
  SetSelIndex(pk::RowOfItem(*this, Combo()->Selection));
  // What the window shows from the info is no change of the user's.
  LastIndex = int16_t(GetSelIndex());
}

void VComboBoxElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  // The height gets no + 1, unlike the width, because the rectangle from CreateDrawTool ends at Y
  // + H and not one short of it.
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height();
  Recreate();
  // Tested again and done last, since Recreate has replaced the window that would otherwise have
  // been raised.
  if (HWindow) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

VDrawTool* VComboBoxElem::CreateDrawTool() {
  if (HWindow) BringWindowToTop();
  const VElemAttr& a = Info->Attr;
  VRect r(a.X, a.Y, a.X + a.W - 1, a.Y + a.H);
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VComboBoxElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

int VComboBoxElem::SetProp(const char* id, void* value) {
  if (VDocElem::SetProp(id, value)) return 1;
  switch (PropId(id)) {
    case 10: pk::SetSortedStyle(*Info, kSorted, value); break;
    case 11:
      if (HWindow) ClearList();
      Combo()->Items.RemoveAll();
      pk::CutItems(static_cast<const char*>(value), [this](const char* item) {
        // A line the control refuses, shown by a negative result, doesn't join the info's items
        // either, so both hold the same lines.
        if (HWindow && AddString(item) < 0) return false;
        Combo()->AddString(item);
        return true;
      });
      break;
    default: return 0;
  }
  // Both properties come here: the sorted style is a creation style that a living combo box
  // doesn't take up, and new rows get their item indexes from SetupFromInfo.
  Recreate();
  return 1;
}

VFormInfo* VComboBoxElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  pk::AddItemProps(*form, *Info, kSorted, Combo()->Items);
  return form;
}

void VComboBoxElem::UpdateInfo() {
  // Stores the item's index, not the row; no selected row is stored as -1.
  if (HWindow) Combo()->Selection = pk::ItemOfRow(*this, GetSelIndex());
}

void VComboBoxElem::ValIsChanged() {
  // Brings Selection up to date before its address goes into the report.
  UpdateInfo();
  if (GetParentDesignMode()) return;
  pk::ReportChange(*this, Life, &Combo()->Selection);
}

void VComboBoxElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VComboBoxElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  pk::AddItemRefs(ref);
}

VBaseContext* VComboBoxElem::CreateContext() { return new VElemContext(Info, this); }

void VComboBoxElem::SetVRTType(VRTType& value) {
  if (!HWindow) return;
  if (value.IsNumber()) {
    SetSelIndex(int(value.num));
  } else if (value.IsString()) {
    const std::wstring text = win::Wide(value.GetString());
    // The message carries just the address of the text, so the wide copy has to live until
    // SendMessage returns.
    SendMessage(CB_SELECTSTRING, 0, LPARAM(text.c_str()));
  } else {
    return;
  }
  ValIsChanged();
}

void VComboBoxElem::GetVRTType(VRTType& out) {
  const int index = HWindow ? GetSelIndex() : -1;
  // An empty text stands for no selection or no window.
  out.SetString(index >= 0 ? GetString(index).c_str() : "");
}

void VComboBoxElem::MyAddString(VRTType& value) {
  if (!value.IsString()) return;
  // Must run before the info's AddString: the count at this moment is the index the new item will
  // have. With 3 items the row is marked 3 and the item then becomes number 3, counted from 0.
  if (HWindow) pk::AddRow(*this, value.GetString(), Combo()->Items.Count());
  Combo()->AddString(value.GetString());
  ValIsChanged();
}

void VComboBoxElem::EvKeyDown(uint key, uint repeat, uint flags) {
  pk::KeyDown(*this, *this, Life, key, repeat, flags);
}

void VComboBoxElem::EvKeyUp(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x35, key, repeat, flags);
}

void VComboBoxElem::EvChar(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x36, key, repeat, flags);
}

void VComboBoxElem::EvLButtonDown(uint, TPoint&) {
  SetPopHelpText();
  pk::FireThenDefault(*this, *this, Life, 0x37);
}

void VComboBoxElem::EvSetFocus(HWND) {
  // The control handles the focus first and the event comes last, so no member is used after the
  // script has run.
  DefaultProcessing();
  PlayEvent(0x32);
}

void VComboBoxElem::EvKillFocus(HWND) {
  DefaultProcessing();
  PlayEvent(0x33);
}

void VComboBoxElem::Notified() {
  if (!HWindow || !Parent) return;
  const int16_t index = int16_t(GetSelIndex());
  // One choice can bring several notifications. Going from row 2 to 5, the first one finds 5
  // against 2 and reports; once LastIndex is 5, the rest return here.
  if (index == LastIndex) return;
  const auto alive = Life.Watch();
  ValIsChanged();
  // The report may run a script that ends the field, so the write depends on the watch taken
  // before it.
  if (*alive) LastIndex = index;
}
