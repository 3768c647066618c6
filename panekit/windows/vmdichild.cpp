// The designer's and the debugging documents' MDI child frames.
#include "vmdichild.h"

#include <algorithm>

#include "vbaseformview.h"
#include "vformwindow.h"
#include "vrulerswin.h"

int32_t VMyMDIChild::Instances = 0;
int32_t VDocMDIChild::Instances = 0;

DEFINE_RESPONSE_TABLE1(VMyMDIChild, TMDIChild)
  EV_WM_MDIACTIVATE,
END_RESPONSE_TABLE;

VMyMDIChild::VMyMDIChild(TMDIClient& parent, VRulersWindow* client) : TMDIChild(parent, "", client) {
  ++Instances;
}

VMyMDIChild::~VMyMDIChild() { --Instances; }

void VMyMDIChild::EvMDIActivate(HWND activated, HWND deactivated) {
  TMDIChild::EvMDIActivate(activated, deactivated);
  // WM_MDIACTIVATE carries the window losing activation in wParam and the one gaining it in
  // lParam, the reverse of this handler's parameter order.
  if (ClientWnd && ClientWnd->HWindow)
    ClientWnd->HandleMessage(WM_MDIACTIVATE, WPARAM(deactivated), LPARAM(activated));
}

DEFINE_RESPONSE_TABLE1(VDocMDIChild, TMDIChild)
  EV_WM_SIZE,
  EV_WM_HSCROLL,
  EV_WM_VSCROLL,
  EV_COMMAND(CM_SPECIAL, CmSpecial),
END_RESPONSE_TABLE;

VDocMDIChild::VDocMDIChild(TMDIClient& parent, VPagedFormView* view) : TMDIChild(parent, "", view), View(view) {
  Attr.Style |= WS_HSCROLL | WS_VSCROLL;
  // Units of 10 pixels; the ranges stay 0 until EvSize can measure the paper.
  Scroller = new TScroller(this, 10, 10, 0, 0);
  ++Instances;
}

VDocMDIChild::~VDocMDIChild() { --Instances; }

void VDocMDIChild::RemoveChild(TWindow* child) {
  TMDIChild::RemoveChild(child);
  if (!child || child != View) return;
  // Cleared first, so the size and scroll handlers stop using the view. The close is posted,
  // letting the removal finish before the frame goes, and is skipped when the frame is already
  // being destroyed.
  View = nullptr;
  if (HWindow && !IsFlagSet(wfInDestructor)) PostMessage(WM_CLOSE);
}

void VDocMDIChild::SetupWindow() {
  TMDIChild::SetupWindow();
  Scroller->SetRange(0, 0);
}

void VDocMDIChild::EvSize(uint sizeType, TSize& size) {
  TMDIChild::EvSize(sizeType, size);
  if (!View || !View->HWindow || !View->Canvas) return;
  const TRect client = View->GetClientRect();
  const int w = client.Width(), h = client.Height();
  // What the paper and its offset need beyond the client area: paper 800, offset 20 and client 500
  // give 320, before the scroll bar's width is added and the sum is divided by the unit.
  long xRange = View->Canvas->GetPaperW() + View->FormPos.x - w;
  long yRange = View->Canvas->GetPaperH() + View->FormPos.y - h;
  if (Scroller->XRange >= 0) xRange += ::GetSystemMetrics(SM_CXVSCROLL);
  if (Scroller->YRange >= 0) yRange += ::GetSystemMetrics(SM_CYHSCROLL);
  // A paper that fits needs no scrolling: the range stays 0 rather than below it.
  Scroller->SetRange(std::max(0L, xRange / Scroller->XUnit), std::max(0L, yRange / Scroller->YUnit));
  PlaceView(w, h);
}

// Growing the view by the distance it moves keeps its right and bottom edges on the client's: at
// XPos 3 it starts at -30 and is w + 30 wide.
void VDocMDIChild::PlaceView(int w, int h) {
  const int dx = Scroller->XUnit * int(Scroller->XPos), dy = Scroller->YUnit * int(Scroller->YPos);
  View->SetWindowPos(nullptr, -dx, -dy, w + dx, h + dy, SWP_NOZORDER | SWP_SHOWWINDOW);
  // Erased: the paper frame of the old size would stay on the screen otherwise.
  View->Invalidate(true);
}

void VDocMDIChild::EvHScroll(uint code, uint position, HWND bar) {
  // The base handler must run first, as PlaceView reads the position it leaves in the scroller.
  TMDIChild::EvHScroll(code, position, bar);
  if (!View || !View->HWindow || !View->FrameScrolls) return;
  const TRect client = GetClientRect();
  PlaceView(client.Width(), client.Height());
}

void VDocMDIChild::EvVScroll(uint code, uint position, HWND bar) {
  TMDIChild::EvVScroll(code, position, bar);
  if (!View || !View->HWindow || !View->FrameScrolls) return;
  const TRect client = GetClientRect();
  PlaceView(client.Width(), client.Height());
}

void VDocMDIChild::CmSpecial() {
  // Closes only the view; the frame follows through RemoveChild once the view is removed.
  if (HWND view = ::GetWindow(HWindow, GW_CHILD)) ::PostMessageW(view, WM_CLOSE, 0, 0);
}
