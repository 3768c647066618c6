// The canvas's mouse messages, which in the designer go to its mouse tools
// (vformmousetools.cpp); outside it, leaving the description mode and opening the smart
// editor's on-demand edit fields under a click; and the canvas's window geometry and the
// colours of its field controls.
#include "vbaseformview.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vfields.h"
#include "vglobal.h"

namespace {

constexpr uint32_t kMultiLine = 0x0004;

bool SmartEditorOn() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->SmartEditor;
}

}  // namespace

void VFormWindow::SelectSmartEditor(TPoint& point) {
  VFormPage* page = Form->Current();
  for (int i = 0; page && i < page->ElemCount(); ++i) {
    VDocElemInfo* info = page->Elem(i);
    if (info->Kind != kElemEdit || (info->Attr.Style & kMultiLine)) continue;
    const VElemAttr& a = info->Attr;
    if (point.x < a.X || point.x >= a.X + a.W || point.y < a.Y || point.y >= a.Y + a.H) continue;
    VDocElem* field = ActivateSmartEditor(static_cast<VEditElemInfo*>(info));
    TWindow* w = field ? field->GetWindowPtr() : nullptr;
    if (!w || !w->HWindow) continue;
    TPoint at = point;
    ClientToScreen(at);
    w->ScreenToClient(at);
    w->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  }
}

VDocElem* VFormWindow::ActivateSmartEditor(VEditElemInfo* info) {
  if (FindElem(info->Name.Val())) return nullptr;  // it has its window already
  VDocElem* field = CreateNewElem(info);
  if (!field) return nullptr;
  // A field hidden from this user gets no window, and the object goes with it.
  TWindow* w = field->GetWindowPtr();
  if (!VMaySee(info) || !w || !w->Create()) {
    delete field;
    return nullptr;
  }
  if (field->GetPseudoDisable()) field->SetEnableState(0);
  SmartElem = field;
  return field;
}

void VFormWindow::EvLButtonDown(uint, TPoint& point) {
  DefaultProcessing();
  if (ViewKind() == kViewDesigner) {
    DesignerPress(point);
    return;
  }
  if (State == 2) {
    State = 0;
    SetCursor(nullptr, IDC_ARROW);
  }
  if (SmartEditorOn()) SelectSmartEditor(point);
}

void VFormWindow::EvMouseMove(uint keys, TPoint& point) {
  DefaultProcessing();
  if (ViewKind() == kViewDesigner) {
    if (View) {
      VPoint at(point.x, point.y);
      View->DrawRulerPos(at, 0);
    }
    DesignerMove(keys, point);
    return;
  }
  VGlobal* settings = GETGLOBAL();
  if (State == 2 && settings && settings->ResModule)
    SetCursor(settings->ResModule, MAKEINTRESOURCE(13));
}

void VFormWindow::EvLButtonUp(uint, TPoint& point) {
  DefaultProcessing();
  if (ViewKind() == kViewDesigner) DesignerRelease(point);
  else ::ReleaseCapture();
}

// ---- Geometry ----

void VFormWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  RecalcPos();
}

void VFormWindow::RecalcPos() {
  if (!View || !HWindow) return;
  const VPoint at = View->GetFormPos();
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  SetupFromInfo(0);
  View->ResetupPager(0);
  View->InvalidateTabs();
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void VFormWindow::HScroll(int dx) {
  if (!HWindow) return;
  const TRect client = GetClientRect();
  ::ScrollWindow(HWindow, dx, 0, &client, &client);
}

void VFormWindow::VScroll(int dy) {
  if (!HWindow) return;
  const TRect client = GetClientRect();
  ::ScrollWindow(HWindow, 0, dy, &client, &client);
}

HBRUSH VFormWindow::EvCtlColor(HDC dc, HWND child, uint type) {
  const HBRUSH answer = TWindow::EvCtlColor(dc, child, type);
  VDocElem* field = nullptr;
  for (TWindow* w : Children)
    if (w->HWindow == child) field = dynamic_cast<VDocElem*>(w);
  if (!field) return answer;
  VDocElemInfo* info = field->Info;
  ::SetTextColor(dc, ::GetNearestColor(dc, info->TextColor));
  ::SetBkColor(dc, ::GetNearestColor(dc, info->BkColor));
  // Push buttons take the page's colour; a check box asks as a static control and so
  // gets its field's background.
  if (type == CTLCOLOR_BTN) return BkBrush ? HBRUSH(*BkBrush) : answer;
  return info->BkBrush ? HBRUSH(*info->BkBrush) : answer;
}
