// The floating palette of tool buttons.
#include "vbars.h"

// Number of palettes alive: the constructor adds one and the destructor takes it off.
int32_t TButtonPalette::Instances = 0;

namespace {
constexpr int kSelectionTool = 99;  // CM_BASICMOUSE
}

TButtonPalette::TButtonPalette(TWindow* parent, const char* title, TWindow* client, TModule* module)
    : TFloatingFrame(parent, title, client, true, DefaultCaptionHeight, true, module) {
  // SetupWindow reads a negative coordinate as "place the palette itself".
  Attr.X = Attr.Y = -1;  // no position remembered yet
  ++Instances;
}

TButtonPalette::~TButtonPalette() { --Instances; }

void TButtonPalette::SetupWindow() {
  TFloatingFrame::SetupWindow();
  // Puts the palette 4 pixels inside the parent's right edge and 10 below its top. A parent at
  // left 0 with width 800 and a palette 100 wide give x = 696.
  if ((Attr.X < 0 || Attr.Y < 0) && Parent && Parent->HWindow) {
    TRect parent = Parent->GetWindowRect(), own = GetWindowRect();
    SetWindowPos(nullptr, parent.left + parent.Width() - own.Width() - 4, parent.top + 10, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetGadgetState(kSelectionTool, TButtonGadget::Down);
}

// The rectangle is read before the base class cleans up, while the window still exists. Kept in
// Attr, it serves as the position when the same object is created again.
void TButtonPalette::CleanupWindow() {
  TRect r = GetWindowRect();
  Attr.X = r.left;
  Attr.Y = r.top;
  TFloatingFrame::CleanupWindow();
}

// Does nothing when the client is not a gadget window or holds no button with that id.
void TButtonPalette::SetGadgetState(int id, int state) {
  auto* gadgets = dynamic_cast<TGadgetWindow*>(GetClientWindow());
  auto* button = gadgets ? dynamic_cast<TButtonGadget*>(gadgets->GadgetWithId(id)) : nullptr;
  if (button) button->SetButtonState(TButtonGadget::TState(state));
}
