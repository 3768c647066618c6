// The check-box field.
#include "vcheckboxelem.h"

#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vtool.h"

// Keeps a check box and the State of its info in step. SetupWindow puts State into the box;
// UpdateInfo brings the box's check back, and ValIsChanged calls it before reporting. A mouse
// release and a script's SetVRTType both lead to ValIsChanged, which stays silent while the form
// is being designed. The caption lives in the info too and is copied to the window when there is
// one.
DEFINE_RESPONSE_TABLE1(VCheckBoxElem, TCheckBox)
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
END_RESPONSE_TABLE;

VCheckBoxElem::VCheckBoxElem(VFormWindow* canvas, VDocElemInfo* info)
    : VDocElem(info),
      TCheckBox(canvas, VDocElem::Id, "", info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H) {
  pk::TakeAttributes(*this, *this, false);
  info->SetupInfo();
}

VDocElem* VCheckBoxElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  // An info of another type gives null instead of a field, which is what makes the static_cast in
  // Box() hold.
  return dynamic_cast<VCheckBoxInfo*>(info) ? new VCheckBoxElem(canvas, info) : nullptr;
}

VCheckBoxInfo* VCheckBoxElem::Box() const { return static_cast<VCheckBoxInfo*>(Info); }

void VCheckBoxElem::SetupWindow() {
  TCheckBox::SetupWindow();
  // Sets the box directly and not through ValIsChanged, so showing the stored state isn't reported
  // as a change. A State other than 1 shows as unchecked.
  SetCheck(Box()->State == 1 ? BST_CHECKED : BST_UNCHECKED);
  SetWindowText(Box()->Caption.Val());
  SetupFromInfo(1);
  pk::ApplyFlags(*this, *this);
  // Fired last, when the check, caption, look and flags are in place for a script to read.
  pk::FireCreated(*this, Life);
}

void VCheckBoxElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, false);
  pk::ApplyLook(*this, *this, position);
}

void VCheckBoxElem::SetFocus() {
  // Without a window there is nothing to raise or focus, so the call does nothing.
  if (!HWindow) return;
  BringWindowToTop();
  TCheckBox::SetFocus();
}

void VCheckBoxElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
  SetupFromInfo(1);
}

VDrawTool* VCheckBoxElem::CreateDrawTool() {
  if (HWindow) BringWindowToTop();
  VRect r = GetDocElemRect();
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VCheckBoxElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  // The last column and row are part of the rectangle: X 10 and W 50 give a right edge of 59.
  // SetNewSize adds the 1 back.
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

int VCheckBoxElem::SetProp(const char* id, void* value) {
  if (VDocElem::SetProp(id, value)) return 1;
  if (!id || std::atoi(id) != 1) return 0;
  Box()->Caption = value ? static_cast<const char*>(value) : "";
  // The new text goes straight into the existing window, which isn't made again as the button's
  // is.
  if (HWindow) SetWindowText(Box()->Caption.Val());
  return 1;
}

VFormInfo* VCheckBoxElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  form->SetFieldValue("1", const_cast<char*>(Box()->Caption.Val()));
  return form;
}

void VCheckBoxElem::UpdateInfo() {
  // Masking with BST_CHECKED (1) stores 1 or 0; an indeterminate box (2) is stored as 0. Without a
  // window the last stored state stays.
  if (HWindow) Box()->State = int16_t(GetCheck() & BST_CHECKED);
}

void VCheckBoxElem::ValIsChanged() {
  // Must come first, as the report below passes the address of State and has to find the new value
  // there.
  UpdateInfo();
  if (GetParentDesignMode()) return;
  pk::ReportChange(*this, Life, &Box()->State);
}

void VCheckBoxElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VCheckBoxElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  if (!ref) return;
  ref->Methods.Add(new AString("SetText( Text )"));
  ref->Methods.Add(new AString("SetCheck( Num )"));
  ref->Properties.Add(new AString("value"));
}

VBaseContext* VCheckBoxElem::CreateContext() { return new VElemContext(Info, this); }

void VCheckBoxElem::SetVRTType(VRTType& value) {
  if (!value.IsNumber()) return;
  if (HWindow) SetCheck(value.num != 0 ? BST_CHECKED : BST_UNCHECKED);
  ValIsChanged();
}

void VCheckBoxElem::GetVRTType(VRTType& out) {
  // The live box is asked first; the stored state answers when there is no window.
  const bool checked = HWindow ? (GetCheck() & BST_CHECKED) != 0 : Box()->State == 1;
  out.SetNumber(checked ? 1 : 0);
}

void VCheckBoxElem::EvKeyDown(uint key, uint repeat, uint flags) {
  pk::KeyDown(*this, *this, Life, key, repeat, flags);
}

void VCheckBoxElem::EvKeyUp(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x35, key, repeat, flags);
}

void VCheckBoxElem::EvChar(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x36, key, repeat, flags);
}

void VCheckBoxElem::EvLButtonDown(uint, TPoint&) {
  SetPopHelpText();
  pk::FireThenDefault(*this, *this, Life, 0x38);
}

void VCheckBoxElem::EvLButtonUp(uint, TPoint&) {
  const auto alive = Life.Watch();
  pk::FireThenDefault(*this, *this, Life, 0x37);
  // Runs after the default processing, in which the box takes its new check, so that UpdateInfo
  // reads the state after the click. The watch comes first because the script of 0x37 may have
  // ended the field. Testing design mode here also leaves State untouched while designing.
  if (*alive && !GetParentDesignMode()) ValIsChanged();
}
