// The property sheet window and the functions over panekit's current sheet.
#include "vpropsht.h"

#include "panehandles.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vpropview.h"

namespace {

// 1 from a hide by HIDEPROPSHT until the matching restore; calling Hide directly leaves it alone.
int16_t gHiddenByFunction = 0;
int16_t gSheetStatus = 0;

}  // namespace

int32_t VPropSht::Instances = 0;

DEFINE_RESPONSE_TABLE1(VPropSht, TFrameWindow)
  EV_WM_PARENTNOTIFY,
END_RESPONSE_TABLE;

VPropSht::VPropSht(TWindow* parent, VPropView* view) : TFrameWindow(parent, "", view, true), Canvas(nullptr) {
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION | 0x4;
  ++Instances;
}

VPropSht::~VPropSht() {
  // Each handle is cleared only if it still names this sheet, so destroying an old sheet does not
  // unregister a newer one.
  if (VGlobal* settings = GETGLOBAL(); settings && settings->PropSheet == this) settings->PropSheet = nullptr;
  if (GETPROPSHT() == this) {
    SETPROPSHT(nullptr);
    // Left at 1, this would make HIDEPROPSHT ignore the next sheet.
    gHiddenByFunction = 0;
  }
  --Instances;
}

VPropView* VPropSht::View() const { return dynamic_cast<VPropView*>(GetClientWindow()); }

void VPropSht::SetupWindow() {
  TFrameWindow::SetupWindow();
  // Measured after the base set-up, which fits the frame to its client. On a screen 1024 wide, a
  // sheet 200 wide is placed at x 824.
  const TRect r = GetWindowRect();
  SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - r.Width(), ::GetSystemMetrics(SM_CYSCREEN) - r.Height(),
               0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (VGlobal* settings = GETGLOBAL()) settings->PropSheet = this;
  SetSheetSide(this);
}

void VPropSht::SetState(VFormWindow* canvas, VFormInfo* propForm) {
  Canvas = canvas;
  if (propForm) {
    VGlobal* settings = GETGLOBAL();
    // Must precede LoadForm, which takes the form over and may delete it at once; propForm must
    // not be used after that call.
    propForm->CurrentPage = static_cast<int16_t>(settings ? settings->GetFormTabs() : 0);
  }
  LoadForm(propForm);
  VPropView* view = View();
  if (!view || !view->HWindow) return;
  {
    // The inner block releases this context before the view is resized and redrawn.
    TClientDC dc(*view);
    view->InitTabs(dc);
  }
  view->Resize();
  view->Invalidate(true);
}

void VPropSht::SetPropValue(const char* id, void* value) {
  if (VPropView* view = View()) view->SetPropShtValue(id, value);
}

void VPropSht::LoadForm(VFormInfo* form) {
  VPropView* view = View();
  if (view && view->Canvas) view->Canvas->LoadForm(form);
  else delete form;
}

void VPropSht::Show() {
  if (VGlobal* settings = GETGLOBAL()) settings->PropSheetShown = 1;
  if (HWindow) ShowWindow(SW_RESTORE);
  VPropView* view = View();
  if (view && view->Canvas && view->Canvas->Form) view->Canvas->SelectPage(view->Canvas->Form->CurrentPage);
}

void VPropSht::Hide() {
  if (VGlobal* settings = GETGLOBAL()) settings->PropSheetShown = 0;
  if (HWindow) ShowWindow(SW_HIDE);
}

void VPropSht::EnableWin(int enable) {
  if (HWindow) EnableWindow(enable != 0);
}

void VPropSht::EvParentNotify(uint event, uint childHandle, uint) {
  DefaultProcessing();
  // Clicks in a child, and the destruction of any child but the client, leave the frame open.
  if (event != WM_DESTROY || !ClientWnd || HWND(uintptr_t(childHandle)) != ClientWnd->GetHandle()) return;
  // The view may be on its way to deletion: the frame forgets it now.
  ClientWnd = nullptr;
  // Posted, so the client's destruction can finish before the frame closes.
  PostMessage(WM_CLOSE);
}

void HIDEPROPSHT() {
  VPropSht* sheet = GETPROPSHT();
  if (gHiddenByFunction || !sheet) return;
  sheet->Hide();
  gHiddenByFunction = 1;
}

void RESTOREPROPSHT() {
  VPropSht* sheet = GETPROPSHT();
  // If the hidden sheet was destroyed meanwhile, its destructor has reset the flag and nothing is
  // shown.
  if (!gHiddenByFunction || !sheet) return;
  sheet->Show();
  gHiddenByFunction = 0;
}

// Returns the value as stored in 16 bits, so 70000 comes back as 4464.
int SETPROPSHTSTATUS(int status) { return gSheetStatus = static_cast<int16_t>(status); }

int GETPROPSHTSTATUS() { return gSheetStatus; }
