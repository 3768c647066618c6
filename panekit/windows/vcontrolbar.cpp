// The tool bar.
#include "panehandles.h"
#include "vbars.h"

int32_t VControlBar::Instances = 0;

VControlBar::VControlBar(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TControlBar(parent, direction, font, module) {
  ++Instances;
}

VControlBar::~VControlBar() {
  // The shared handle is cleared only while it still names this bar, so destroying an old bar
  // leaves a newer registered one in place.
  if (GETTOOLBAR() == this) SETTOOLBAR(nullptr);
  --Instances;
}

void VControlBar::SetGadgetState(int id, int state) {
  // An id without a button gadget is ignored.
  if (auto* button = dynamic_cast<TButtonGadget*>(GadgetWithId(id)))
    button->SetButtonState(TButtonGadget::TState(state));
}
