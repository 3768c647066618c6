// The status bar and its four panes.
#include <cstdio>

#include "panefont.h"
#include "panehandles.h"
#include "vbars.h"

namespace {

constexpr int kStringSize = 80;  // at most 79 characters of a string resource

}  // namespace

// The last three panes take 260 pixels together and the message pane the screen width less 270,
// for example 1650 of 1920. WideAsPossible then lets it fill what is left of the bar.
VStatBar::VStatBar() : TGadgetWindow(nullptr, Horizontal, pk::NewVarFont()) {
  const int widths[PaneCount] = {::GetSystemMetrics(SM_CXFULLSCREEN) - 270, 140, 60, 60};
  const int ids[PaneCount] = {0, 1, 0, 0};
  for (int i = 0; i < PaneCount; ++i) {
    Panes[i] = new TTextGadget(ids[i], TGadget::Recessed, TTextGadget::Left, 10, "");
    // The width stays as set below while the height follows the text, so a height of 0 will do.
    Panes[i]->SetShrinkWrap(false, true);
    Panes[i]->SetBounds(TRect(0, 0, widths[i], 0));
    Insert(*Panes[i]);
  }
  Panes[PaneMessage]->WideAsPossible = true;
}

VStatBar::~VStatBar() {
  // Another bar registered in the meantime keeps its place.
  if (GETSTATUSBAR() == this) SETSTATUSBAR(nullptr);
}

void VStatBar::SetString(uint id) {
  // Zero-filled, so that without a module the pane is simply emptied.
  char text[kStringSize] = {};
  TModule* module = GetModule();
  if (module) module->LoadString(id, text, kStringSize);
  SetString(text);
}

void VStatBar::SetMessage(uint id) { SetString(id); }

void VStatBar::SetString(const char* text) { Panes[PaneMessage]->SetText(text ? text : ""); }

void VStatBar::SetMessage(const char* text) { SetString(text); }

// Decimal and hexadecimal side by side: 255 gives "255   0xFF", and -1 gives "-1   0xFFFFFFFF".
void VStatBar::SetInteger(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "%d   0x%X", n, unsigned(n));
  SetString(text);
}

void VStatBar::SetMousePos(TPoint point) {
  char text[40];
  std::snprintf(text, sizeof text, "x:%d, y:%d", int(point.x), int(point.y));
  Panes[PanePosition]->SetText(text);
}

void VStatBar::SetMousePos(TRect rect) {
  char text[80];
  std::snprintf(text, sizeof text, "x:%d, y:%d, w:%d, h:%d", int(rect.left), int(rect.top),
                int(rect.Width()), int(rect.Height()));
  Panes[PanePosition]->SetText(text);
}

TFont* pk::NewVarFont() {
  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  // Only the character set differs from the stock font's description.
  lf.lfCharSet = RUSSIAN_CHARSET;
  return new TFont(&lf);
}
