// The calls on the property sheet through the side it registered.
#include "vsheetlink.h"

#include "panehandles.h"
#include "vform.h"

namespace {

// The registered side is kept here without being owned, and the calls in pk reach it through Side,
// which answers null while no current sheet is set.
VPropSheetSide* gSide = nullptr;

VPropSheetSide* Side() { return GETPROPSHT() ? gSide : nullptr; }

}  // namespace

VPropSheetSide::~VPropSheetSide() {
  // A side destroyed after another has registered leaves the newer registration alone.
  if (gSide == this) gSide = nullptr;
}

void SetSheetSide(VPropSheetSide* side) { gSide = side; }

namespace pk {

bool SheetExists() { return Side() != nullptr; }

void SheetSetState(VFormWindow* canvas, VFormInfo* propForm) {
  if (VPropSheetSide* side = Side()) side->SetState(canvas, propForm);
  else delete propForm;
}

void SheetSetPropValue(const char* id, void* value) {
  if (VPropSheetSide* side = Side()) side->SetPropValue(id, value);
}

VFormWindow* SheetCanvas(TWindow* window) {
  VPropSheetSide* side = Side();
  return side && window && side->SheetWindow() == window ? side->BoundCanvas() : nullptr;
}

}  // namespace pk
