// The signature field.
#include "vsignelem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clockkit.h"
#include "gxstream.h"
#include "notekit.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vfieldwindow.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vsignature.h"
#include "vtool.h"

namespace {

// "{B}{4}Нарушение прав доступа:\n{N}Вы не имеете права удалить подпись\nдругого
// пользователя !", "Ограничение", "Удалить подпись ?", "Подписать документ ?",
// "Подписывание" in code page 1251.
const char kNotYours[] =
    "{B}{4}\xCD\xE0\xF0\xF3\xF8\xE5\xED\xE8\xE5 \xEF\xF0\xE0\xE2 \xE4\xEE\xF1\xF2\xF3\xEF\xE0:\n{N}"
    "\xC2\xFB \xED\xE5 \xE8\xEC\xE5\xE5\xF2\xE5 \xEF\xF0\xE0\xE2\xE0 \xF3\xE4\xE0\xEB\xE8\xF2\xFC "
    "\xEF\xEE\xE4\xEF\xE8\xF1\xFC\n\xE4\xF0\xF3\xE3\xEE\xE3\xEE \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0"
    "\xF2\xE5\xEB\xFF !";
const char kLimit[] = "\xCE\xE3\xF0\xE0\xED\xE8\xF7\xE5\xED\xE8\xE5";
const char kAskRemove[] = "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xEF\xEE\xE4\xEF\xE8\xF1\xFC ?";
const char kAskSign[] = "\xCF\xEE\xE4\xEF\xE8\xF1\xE0\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2 ?";
const char kSigning[] = "\xCF\xEE\xE4\xEF\xE8\xF1\xFB\xE2\xE0\xED\xE8\xE5";

// The name of the first entry of the current user's own address; empty without one.
AString UserName() {
  // Without an own address the name stays as the info's constructor left it.
  PKAddressInfo info;
  if (OwnAddress) OwnAddress->GetInfo(&info, 0);
  return info.Name;
}

// The message boxes of the double click get this as their owner; it is null while there is no main
// window.
HWND MainWindow() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VSignatureElem, TWindow)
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
  EV_WM_CREATE,
  EV_WM_NCCREATE,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
END_RESPONSE_TABLE;

// WS_CHILD is added after the attributes are taken, here and in SetupFromInfo, so the window stays
// a child whatever style the info carries.
VSignatureElem::VSignatureElem(VFormWindow* canvas, VDocElemInfo* info) : VDocElem(info), TWindow(canvas, "") {
  pk::TakeAttributes(*this, *this, false);
  Attr.Style |= WS_CHILD;
  info->SetupInfo();
}

VSignatureElem::~VSignatureElem() { StopRocking(); }

// Answers null for an info of another kind. This check is what lets Sign() cast the info without
// testing it again.
VDocElem* VSignatureElem::Make(VFormWindow* canvas, VDocElemInfo* info) {
  return dynamic_cast<VSignatureInfo*>(info) ? new VSignatureElem(canvas, info) : nullptr;
}

VSignatureInfo* VSignatureElem::Sign() const { return static_cast<VSignatureInfo*>(Info); }

void VSignatureElem::SetupWindow() {
  TWindow::SetupWindow();
  SetupFromInfo(1);
  pk::ApplyFlags(*this, *this);
  // Rocking turns true only when a clock was there to set the timer, so StopRocking removes a
  // timer only if one was set, and a second setup does not set another.
  if (CClockkit* clock = GETCLOCKKIT(); clock && !Rocking) {
    clock->SetTimerTo(HWindow, kRockPeriod, kRockTimer);
    Rocking = true;
  }
}

// A refused close leaves the name rocking; the timer goes only once the base has agreed.
bool VSignatureElem::CanClose() {
  if (!TWindow::CanClose()) return false;
  StopRocking();
  return true;
}

void VSignatureElem::StopRocking() {
  if (!Rocking) return;
  // The flag falls before the timer is removed, so later calls from the close check, the
  // destruction or the destructor do nothing. The timer is found by HWindow, which therefore must
  // still be the handle it was set for.
  Rocking = false;
  if (CClockkit* clock = GETCLOCKKIT()) clock->KillTimerFrom(HWindow, kRockTimer);
}

// With `position` 0 only the attributes and the background colour are taken, as Recreate needs;
// otherwise the window is also moved and shown. Without a window the work ends at the attributes.
void VSignatureElem::SetupFromInfo(int position) {
  pk::TakeAttributes(*this, *this, false);
  Attr.Style |= WS_CHILD;
  if (!HWindow) return;
  SetBkgndColor(TColor(Info->BkColor));
  if (position)
    SetWindowPos(nullptr, Info->Attr.X, Info->Attr.Y, Info->Attr.W, Info->Attr.H, SWP_SHOWWINDOW | SWP_NOZORDER);
}

void VSignatureElem::SetFocus() {
  if (HWindow) ::SetFocus(HWindow);
}

void VSignatureElem::SetNewSize(const VRect& r) {
  VElemAttr& a = Info->Attr;
  // The rect's right and bottom lie on the last pixel inside the field: in GetDocElemRect X 10 and
  // W 100 give a right of 109. The + 1 here undoes that - 1.
  a.X = r.left, a.Y = r.top, a.W = r.Width() + 1, a.H = r.Height() + 1;
  SetupFromInfo(1);
}

VDrawTool* VSignatureElem::CreateDrawTool() {
  if (HWindow) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  VRect r = GetDocElemRect();
  return new VBoxTool(Parent, r, 1, 1);
}

VRect VSignatureElem::GetDocElemRect() {
  const VElemAttr& a = Info->Attr;
  return VRect(a.X, a.Y, a.X + a.W - 1, a.Y + a.H - 1);
}

int VSignatureElem::SetProp(const char* id, void* value) {
  VDocElem::SetProp(id, value);
  return 1;
}

// Design mode marks the form modified and stops there. When the form is being filled in, the user
// is entered in FilledBy once, and the event comes last, so a script finds the flag and the user
// already recorded.
void VSignatureElem::ValIsChanged() {
  if (VFormWindow* canvas = pk::CanvasOf(*this)) canvas->Modified = 1;
  if (GetParentDesignMode()) return;
  if (OwnAddress && !Info->FilledBy.Contains(OwnAddress)) Info->FilledBy.Add(*OwnAddress);
  PlayEvent(0x16);
}

void VSignatureElem::Recreate() {
  pk::RecreateWindow(*this, *this, [this] { SetupFromInfo(0); });
}

void VSignatureElem::FillVESRef(VESRef* ref) {
  VDocElem::FillVESRef(ref);
  if (!ref) return;
  ref->Methods.Add(new AString("Clear()"));
  ref->Properties.Add(new AString("value"));
}

VBaseContext* VSignatureElem::CreateContext() { return new VElemContext(Info, this); }

void VSignatureElem::Clear() { SetSigner(""); }

// Both signing and clearing end here. The name is stored before the repaint is asked for and
// before the event plays, and nothing of the field is touched after ValIsChanged.
void VSignatureElem::SetSigner(const char* name) {
  Sign()->Signer = name;
  if (HWindow) Invalidate(true);
  ValIsChanged();
}

void VSignatureElem::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  const char* name = Sign()->Signer.Val();
  Measure(dc, name);
  // Rock moves Angle on for the next paint, so the angle of this one is kept: the font and the box
  // added to Drawn must belong to the same angle.
  const int16_t angle = Angle;
  dc.SelectObject(FontAt(angle));
  Rock();
  const uint align = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.SetTextColor(TColor(Info->TextColor));
  const int mode = dc.SetBkMode(TRANSPARENT);
  const TRect r = GetClientRect();
  // The alignment set above puts the middle of the baseline on this point. NameBox turns its box
  // around the same centre, so the two must change together.
  dc.TextOut(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2, name);
  dc.SetBkMode(mode);
  dc.SetTextAlign(align);
  dc.RestoreFont();
  // Added rather than assigned, because several paints may come between two timer steps and Turn
  // has to erase what all of them covered.
  Drawn |= NameBox(angle);
}

// A step is 15 tenths, or 1.5 degrees. From 0 the angle goes 15, 30 and on to 90, which is past 89
// and flips Step; then it falls to -90 and flips again. That makes thirteen angles, which also
// bounds the fonts kept for one face.
void VSignatureElem::Rock() {
  Angle = int16_t(Angle + Step * 15);
  if (Angle > 89 || Angle < -89) Step = int16_t(-Step);
}

const TFont& VSignatureElem::FontAt(int16_t angle) {
  LOGFONTW face = WideLogFont(Info->LogFont);
  // Face keeps the unturned font, so it is compared before the angle is written into `face`. A
  // change frees all the fonts, and with them any reference an earlier call returned.
  if (std::memcmp(&face, &Face, sizeof face) != 0) {
    Fonts.clear();
    Face = face;
    HasMeasure = false;
  }
  std::unique_ptr<TFont>& font = Fonts[angle];
  if (!font) {
    // GDI takes both in tenths of a degree, the unit of Angle, and expects them equal in its
    // default graphics mode.
    face.lfEscapement = face.lfOrientation = angle;
    font = std::make_unique<TFont>(&face);
  }
  return *font;
}

void VSignatureElem::Measure(TDC& dc, const char* name) {
  FontAt(0);  // drops the measure when the face changed
  if (HasMeasure && Measured == name) return;
  // Measured with the level font, since the sizes are wanted along the baseline; NameBox does the
  // turning by itself.
  dc.SelectObject(FontAt(0));
  const TSize size = dc.GetTextExtent(name);
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(metrics);
  dc.RestoreFont();
  Width = size.cx;
  Ascent = metrics.tmAscent;
  Descent = metrics.tmDescent;
  // Overhangs of italic or bold glyphs and rounding of the turned outline.
  Margin = 2 + metrics.tmOverhang + metrics.tmAveCharWidth / 2;
  Measured = name;
  HasMeasure = true;
}

void VSignatureElem::Turn() {
  if (!HasMeasure) {
    // Nothing is known yet of where the name lies, so the whole field is repainted, and that paint
    // takes the measure.
    Invalidate(true);
    return;
  }
  // Only where the name was and where it goes changes; a field without a name shows
  // nothing that turns, so its angle moves as a paint would move it.
  const TRect next = NameBox(Angle);
  if (next.IsEmpty() && Drawn.IsEmpty()) {
    Rock();
    return;
  }
  // Drawn at once rather than through the paint message: the same pixels with fewer trips
  // through the window system.
  if (!IsWindowVisible()) return;
  TRect box = Drawn | next;
  // Emptied after its old value went into `box`, since Paint adds the new place. Otherwise the
  // area would only grow with the steps.
  Drawn.SetNull();
  TClientDC dc(HWindow);
  // The clip keeps the erasing that follows to the old and new places of the name, so the rest of
  // the field does not flicker.
  dc.IntersectClipRect(box);
  EvEraseBkgnd(dc);
  Paint(dc, true, box);
}

TRect VSignatureElem::NameBox(int16_t angle) const {
  if (!HasMeasure || !Measured.Len()) return TRect(0, 0, 0, 0);
  const TRect r = GetClientRect();
  const double cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  // The name's box around its reference point, turned counter-clockwise on the screen.
  const double turn = angle * 3.14159265358979 / 1800, c = std::cos(turn), s = std::sin(turn);
  const double xs[2] = {-Width / 2.0, Width / 2.0}, ys[2] = {-double(Ascent), double(Descent)};
  // Starting limits beyond any screen coordinate, so the first corner replaces all four.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (double x : xs)
    for (double y : ys) {
      // Screen y grows downwards, hence the minus before x * s. At angle 90, which is 9 degrees, a
      // corner with x 50 and y 0 lands about 49.4 to the right of the centre and 7.8 above it.
      const double px = cx + x * c + y * s, py = cy - x * s + y * c;
      left = std::min(left, px), right = std::max(right, px);
      top = std::min(top, py), bottom = std::max(bottom, py);
    }
  // Rounded outwards, with 1 more because a rect's right and bottom are exclusive. At angle 0,
  // centre 100, width 100 and margin 6 give a left of 44 and a right of 157.
  return TRect(int(std::floor(left)) - Margin, int(std::floor(top)) - Margin,
               int(std::ceil(right)) + Margin + 1, int(std::ceil(bottom)) + Margin + 1);
}

void VSignatureElem::EvPaint() {
  if (!GetParentDesignMode()) {
    TWindow::EvPaint();
    return;
  }
  // In design mode WS_DISABLED is lifted for the length of the paint, so a disabled field is drawn
  // as an enabled one.
  SetStyle(GetStyle() & ~WS_DISABLED);
  TWindow::EvPaint();
  SetStyle(Info->Attr.Style);
}

void VSignatureElem::EvLButtonDblClk(uint, TPoint&) {
  // The script of event 0x39 may end the field, so nothing of it is read before the watch is
  // asked.
  const auto alive = Life.Watch();
  pk::FireThenDefault(*this, *this, Life, 0x39);
  if (!*alive) return;
  const AString user = UserName();
  const AString& signer = Sign()->Signer;
  // An empty signer means an unsigned field. With no name for the current user any stored name
  // differs, so it cannot be removed.
  if (signer.Len() && signer != user) {
    MarkupMessageBox(MainWindow(), kNotYours, kLimit, MB_ICONEXCLAMATION);
    return;
  }
  const bool signed_ = signer.Len() != 0;
  if (MarkupMessageBox(MainWindow(), signed_ ? kAskRemove : kAskSign, kSigning, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  SetSigner(signed_ ? "" : user.Val());
}

void VSignatureElem::EvTimer(uint id) {
  // The field's own timer only turns the name; a timer with another id reaches the script as event
  // 0x3D.
  if (id == kRockTimer) {
    Turn();
    return;
  }
  pk::FireThenDefault(*this, *this, Life, 0x3D);
}

void VSignatureElem::EvKeyDown(uint key, uint repeat, uint flags) {
  pk::KeyDown(*this, *this, Life, key, repeat, flags);
}

void VSignatureElem::EvKeyUp(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x35, key, repeat, flags);
}

void VSignatureElem::EvChar(uint key, uint repeat, uint flags) {
  pk::KeyThenDefault(*this, *this, Life, 0x36, key, repeat, flags);
}

void VSignatureElem::EvLButtonDown(uint keys, TPoint& point) {
  SetPopHelpText();
  const auto alive = Life.Watch();
  PlayEvent(0x37);
  // The press goes on to the window only if the script left the field alive.
  if (*alive) TWindow::EvLButtonDown(keys, point);
}

void VSignatureElem::EvLButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x38); }
void VSignatureElem::EvRButtonDown(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3A); }
void VSignatureElem::EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
void VSignatureElem::EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
void VSignatureElem::EvMouseMove(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3E); }

void VSignatureElem::EvSetFocus(HWND) {
  DefaultProcessing();
  // The event is the last use of the field here, so no watch is needed.
  PlayEvent(0x32);
}

void VSignatureElem::EvKillFocus(HWND) {
  DefaultProcessing();
  PlayEvent(0x33);
}

int VSignatureElem::EvCreate(CREATESTRUCTW& create) {
  // The answer is taken before the event plays, so the script has no influence on it.
  int answer = TWindow::EvCreate(create);
  PlayEvent(0x30);
  return answer;
}

bool VSignatureElem::EvNcCreate(CREATESTRUCTW&) {
  bool answer = DefaultProcessing() != 0;
  PlayEvent(0x30);
  return answer;
}

void VSignatureElem::EvDestroy() {
  const auto alive = Life.Watch();
  PlayEvent(0x31);
  if (!*alive) return;
  // Must come before EndWindow, while HWindow still names the window the timer was set for.
  StopRocking();
  pk::EndWindow(*this, *this);
}

// The rocking timer needs no care here, since WM_DESTROY comes before this message and stopped it.
void VSignatureElem::EvNcDestroy() {
  const auto alive = Life.Watch();
  PlayEvent(0x31);
  if (*alive) pk::EndWindow(*this, *this);
}
