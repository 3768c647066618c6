// The button field.
#include "vbuttonelem.h"

#include <cstdlib>

#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vtool.h"

namespace {

// Runs a push button whose lasting values sit in an info record. SetupWindow carries them to the
// window, and a new caption or action code goes into the info before the window is made again. A
// click travels from EvLButtonDown through Pressed to EvLButtonUp, while Return and Space go
// straight to Push; both ways end in the canvas's action code and then event 0x17. Hot links the
// mouse and focus handlers to Draw. As a script or action may end the field, handlers that go on
// afterwards hold a Life watch and test it before using members.
constexpr uint kCentred = DT_CENTER | DT_VCENTER;  // 5, lines wrap
constexpr int kHandCursor = 21;

// The step of a percentage of 255 in 16-bit integer arithmetic.
int Step(int percent) { return int16_t(int16_t(percent) * 255) / 100; }

}  // namespace

DEFINE_RESPONSE_TABLE1(VButtonElem, TButton)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_CHAR,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_RBUTTONDOWN,
  EV_WM_RBUTTONUP,
  EV_WM_RBUTTONDBLCLK,
  EV_WM_TIMER,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_WM_PAINT,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
END_RESPONSE_TABLE;

// Subtracts one fixed step from each byte and stops at 0: 12 percent is 3060 / 100 = 30, so 192
// becomes 162 and 20 becomes 0.
TColor VButtonElem::Darken(TColor colour, int percent) {
  const int s = Step(percent);
  auto down = [s](int b) { return b > s ? b - s : 0; };
  return TColor(down(colour.Red()), down(colour.Green()), down(colour.Blue()));
}

TColor VButtonElem::Lighten(TColor colour, int percent) {
  const int s = Step(percent);
  // Compares with the room left below 255, so the sum can't pass a byte: at 18 percent the step is
  // 45, 100 becomes 145 and 220 becomes 255.
  auto up = [s](int b) { return s < 255 - b ? b + s : 255; };
  return TColor(up(colour.Red()), up(colour.Green()), up(colour.Blue()));
}

VButtonElem::VButtonElem(VFormWindow* canvas, VDocElemInfo* info)
    : VDocElem(info),
      TButton(canvas, VDocElem::Id, "", info->Attr.X, info->Attr.Y, info->Attr.W, info->Attr.H, false),
      Pressed(0),
      Hot(0) {
  info->SetupInfo();
  pk::TakeAttributes(*this, *this, true);
  // Advanced only after the base initialiser has used the counter, so this button keeps the old
  // number and the next field gets another.
  ++VDocElem::Id;
}

VDocElem* VButtonElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  // The cast yields null for an info of another type, and then no button is made. Button() relies
  // on this check for its unchecked static_cast.
  return dynamic_cast<VButtonInfo*>(info) ? new VButtonElem(canvas, info) : nullptr;
}

VButtonInfo* VButtonElem::Button() const { return static_cast<VButtonInfo*>(Info); }

void VButtonElem::SetupWindow() {
  TButton::SetupWindow();
  SetWindowText(Button()->Caption.Val());
  SetupFromInfo(1);
  pk::ApplyFlags(*this, *this);
  // Comes last so that a script run by it meets a window that already has its caption, look and
  // flags.
  pk::FireCreated(*this, Life);
}

void VButtonElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, true);
  pk::ApplyLook(*this, *this, position);
}

void VButtonElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  // The + 1 answers the - 1 in GetDocElemRect, whose right and bottom edges belong to the field.
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
  SetupFromInfo(1);
}

VDrawTool* VButtonElem::CreateDrawTool() {
  if (HWindow) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  VRect r = GetDocElemRect();
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VButtonElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

int VButtonElem::SetProp(const char* id, void* value) {
  // The base gets the id first; one it handles returns here without making the window again.
  if (VDocElem::SetProp(id, value)) return 1;
  switch (id ? std::atoi(id) : 0) {
    case 1:
      Button()->Caption = value ? static_cast<const char*>(value) : "";
      if (HWindow) SetWindowText(Button()->Caption.Val());
      break;
    case 101:
      if (value) Button()->Action = *static_cast<int16_t*>(value);
      break;
    default: return 0;
  }
  Recreate();
  return 1;
}

VFormInfo* VButtonElem::CreatePropInfo() {
  VFormInfo* form = VDocElem::CreatePropInfo();
  form->SetFieldValue("1", const_cast<char*>(Button()->Caption.Val()));
  return form;
}

void VButtonElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VButtonElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  if (!ref) return;
  // Drops the events the base has listed, leaving 0x17 as the one on offer, but keeps its methods
  // and properties.
  ref->Events.RemoveAll();
  int pushed = 0x17;
  ref->Events.Add(pushed);
  ref->Methods.Add(new AString("PushDown()"));
  ref->Methods.Add(new AString("SetText( Text )"));
  ref->Properties.Add(new AString("value"));
}

VBaseContext* VButtonElem::CreateContext() { return new VElemContext(Info, this); }

void VButtonElem::Push() {
  // The watch is a local taken before the action code runs, so it can still be read if that code
  // destroys the field; the event is then skipped.
  const auto alive = Life.Watch();
  if (VFormWindow* canvas = pk::CanvasOf(*this)) canvas->ButtonProcessor(Button()->Action);
  if (*alive) PlayEvent(0x17);
}

void VButtonElem::PushDown() {
  // Cleared before the push, since the field may no longer exist when Push returns.
  Pressed = 0;
  Push();
}

void VButtonElem::DrawState(DRAWITEMSTRUCT& item) {
  TDC dc(item.hDC);
  Draw(dc, TRect(item.rcItem), (item.itemState & ODS_SELECTED) != 0);
}

void VButtonElem::Draw(TDC& dc, const TRect& r, bool down) {
  dc.FillRect(r, TBrush(TColor(Info->BkColor)));
  dc.SetBkMode(TRANSPARENT);
  if (TFont* font = Info->GetFont()) dc.SelectObject(*font);
  const char* caption = Button()->Caption.Val();
  // The shadow is drawn first so that the caption lies over it.
  dc.SetTextColor(Darken(TColor(Info->BkColor), 12));
  dc.DrawText(caption, -1, TRect(r.left + 4, r.top + 4, r.right, r.bottom), kCentred);
  const TColor text(Info->TextColor);
  dc.SetTextColor(Hot ? Lighten(text, 18) : text);
  // Both rectangles have the same size, shifted by 2 pixels. In a button 100 wide the shadow
  // centres at 52 and the caption at 49 when up or 51 when down, so a press moves it towards its
  // shadow.
  const TRect at = down ? TRect(r.left + 3, r.top + 3, r.right - 1, r.bottom - 1)
                        : TRect(r.left + 1, r.top + 1, r.right - 3, r.bottom - 3);
  dc.DrawText(caption, -1, at, kCentred);
  if (Info->GetFont()) dc.RestoreFont();
}

bool VButtonElem::InClient(const TPoint& p) const {
  const TRect client = GetClientRect();
  // The right and bottom edges are outside: with a width of 100, x 99 is in and 100 is out.
  return p.x >= client.left && p.y >= client.top && p.x < client.right && p.y < client.bottom;
}

void VButtonElem::Repaint() {
  // No erasing is asked for, as Draw fills the whole rectangle itself; UpdateWindow then paints at
  // once instead of waiting for the queue.
  Invalidate(false);
  UpdateWindow();
}

void VButtonElem::EvMouseMove(uint keys, TPoint& point) {
  VGlobal* settings = GETGLOBAL();
  if ((Info->Attr.Style & 0x0B) && settings && settings->ResModule) SetCursor(settings->ResModule, kHandCursor);
  DefaultProcessing();
  // During a press the highlight and the capture are left alone, as the button's own processing is
  // using the capture.
  if (keys & MK_LBUTTON) return;
  if (!Hot) {
    // With the capture held, moves outside the button still arrive here, which is how the branch
    // below learns that the pointer has left.
    SetCapture();
    Hot = 1;
    Repaint();
  } else if (!InClient(point)) {
    ReleaseCapture();
    Hot = 0;
    Repaint();
  }
}

void VButtonElem::EvLButtonDown(uint, TPoint&) {
  const auto alive = Life.Watch();
  SetPopHelpText();
  pk::FireThenDefault(*this, *this, Life, 0x37);
  if (*alive) Pressed = 1;
}

void VButtonElem::EvLButtonUp(uint, TPoint& point) {
  const auto alive = Life.Watch();
  pk::FireThenDefault(*this, *this, Life, 0x38);
  // A release counts as a push only after a press on this button and with the pointer still
  // inside.
  if (*alive && Pressed == 1 && InClient(point)) PushDown();
  if (!*alive || !HWindow) return;  // the script or the action may have ended the window
  if (InClient(point)) {
    // The button's default processing of the release gives up the capture, so it is taken again to
    // notice the pointer leaving.
    SetCapture();
  } else {
    Hot = 0;
    Invalidate(false);
  }
}

void VButtonElem::EvKeyDown(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  if (pk::KeyDown(*this, *this, Life, key, repeat, flags) && *alive && key == VK_RETURN) Push();
}

void VButtonElem::EvKeyUp(uint key, uint repeat, uint flags) {
  const auto alive = Life.Watch();
  // A false result from FireKey ends the matter: neither the default processing nor the push by
  // Space follows.
  if (!pk::FireKey(*this, 0x35, key, repeat, flags) || !*alive) return;
  DefaultProcessing();
  if (key == VK_SPACE) Push();
}

void VButtonElem::EvChar(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x36, key, repeat, flags);
}

void VButtonElem::EvSetFocus(HWND) {
  // Set before the default processing, so that painting caused by the focus already shows the
  // highlight.
  Hot = 1;
  Invalidate(false);
  DefaultProcessing();
  PlayEvent(0x32);
}

void VButtonElem::EvKillFocus(HWND) { pk::FireThenDefault(*this, *this, Life, 0x33); }
