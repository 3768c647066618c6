/*
 * Runs the status bar, a text field beside a clock. A half-second timer, started in SetupWindow
 * and stopped in CleanupWindow, drives the clock's Update, while Paint picks the colour from the
 * current time. SetTextId and SetDebugText both end in SetText, which cuts the text and shows it
 * at once. Other code reaches the bar through the global StatBar, which may be null.
 */
#include "statbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "a_date.h"
#include "coptions.h"
#include "shellutil.h"
#include "wintext.h"

CStatBar* StatBar = nullptr;
int16_t ClockGadget::BlinkCounter = 229;

namespace {

constexpr size_t kTextChars = 100;
constexpr size_t kStringChars = 79;

bool DebugOn() { return Options && Options->SysDebug; }

}  // namespace

ClockGadget::ClockGadget(int16_t width) : TTextGadget(0, Embossed, Center, 10, "     ") {
  SetShrinkWrap(false, true);
  SetBounds(TRect(0, 0, width, 0));
}

void ClockGadget::Update() {
  TBorlandTime now;
  // The counter's lowest bit picks the separator, so it alternates between ":" and "." at each
  // update. The counter is static, so several clocks would share it.
  int16_t taken = BlinkCounter++;
  char text[32];
  std::snprintf(text, sizeof text, "%u%s%02u", now.Hour(), (taken & 1) ? ":" : ".", now.Minute());
  SetText(text);
}

TColor ClockGadget::ColorAt(unsigned minute, unsigned second) {
  if (minute == 0) return TColor(196, 0, 0);
  // At 14:30:29 the text is dark red, at 14:30:30 black again; the full hour stays red for its
  // whole minute.
  if (minute == 30 && second < 30) return TColor(128, 0, 0);
  return TColor(0, 0, 0);
}

void ClockGadget::Paint(TDC& dc) {
  PaintBorder(dc);
  TRect inner;
  GetInnerRect(inner);
  int x = inner.left;
  TSize extent = dc.GetTextExtent(Text.c_str(), int(Text.size()));
  // Text wider than the field starts at the left edge and is clipped. Otherwise centring halves
  // the spare room: 60 less 40 puts the text 10 pixels in.
  if (!Text.empty() && Align != Left && inner.Width() > extent.cx) {
    int room = inner.Width() - extent.cx;
    x += Align == Center ? room / 2 : room;
  }
  TBorlandTime now;
  dc.SetBkColor(TColor::SysBtnFace);
  dc.SetTextColor(ColorAt(now.Minute(), now.Second()));
  int y = inner.top + (inner.Height() - extent.cy) / 2;
  // ETO_OPAQUE fills the whole inner area with the background colour, so the previous text needs
  // no separate erasing.
  dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &inner, Text.c_str(), int(Text.size()));
}

DEFINE_RESPONSE_TABLE1(CStatBar, TStatusBar)
  EV_WM_TIMER,
END_RESPONSE_TABLE;

CStatBar::CStatBar(TWindow* parent) : TStatusBar(parent, new TGadgetWindowFont(10)) {
  Text = new TTextGadget(0, TGadget::Recessed, TTextGadget::Left, 10, "Ok");
  Text->SetShrinkWrap(false, true);
  // The text field takes the full-screen width less the clock's, whatever the parent's width is.
  Text->SetBounds(TRect(0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN) - kClockWidth, 0));
  Insert(*Text);
  ClockPart = new ClockGadget(kClockWidth);
  Insert(*ClockPart);
}

CStatBar::~CStatBar() {
  // Users of the global test it for null, so it must not outlive its bar; a different bar stored
  // there is left alone.
  if (StatBar == this) StatBar = nullptr;
}

void CStatBar::SetupWindow() {
  TStatusBar::SetupWindow();
  SetTimer(kClockTimer, 500);
}

void CStatBar::CleanupWindow() {
  // The timer is stopped while the window handle still exists.
  KillTimer(kClockTimer);
  TStatusBar::CleanupWindow();
}

void CStatBar::EvTimer(uint timerId) {
  if (timerId == kClockTimer)
    ClockPart->Update();
  else
    TStatusBar::EvTimer(timerId);
}

int CStatBar::SetText(const char* text) {
  std::string line;
  if (DebugOn()) line = std::string(TimeOfDayText()) + "  ";
  // The limit of 100 applies to the caller's text alone; the debug time in front comes on top of
  // it. Null shows an empty line.
  line.append(text ? text : "", text ? std::min(std::strlen(text), kTextChars) : 0);
  Text->SetText(line.c_str());
  // Before the window exists the text is only stored. Afterwards UpdateWindow paints at once, so
  // the message shows even if the caller stays busy and handles no messages.
  if (GetHandle()) {
    Invalidate(true);
    UpdateWindow();
  }
  return 0;
}

int CStatBar::SetTextId(unsigned id) {
  std::string text = win::LoadText(::GetModuleHandleW(nullptr), id);
  // Resource strings are cut at 79 characters, before the wider limit of SetText applies.
  if (text.size() > kStringChars) text.resize(kStringChars);
  return SetText(text.c_str());
}

int CStatBar::SetDebugText(const char* text) { return DebugOn() ? SetText(text) : 0; }
