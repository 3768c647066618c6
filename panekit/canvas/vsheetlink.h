#pragma once
// The canvas's, the fields' and the property view's calls on the designer's property
// sheet. The sheet is panekit's current sheet (SETPROPSHT) together with the side it
// registers for these calls; while either is missing every call is skipped.
#include "panekit_api.h"

class TWindow;
class VFormInfo;
class VFormWindow;

// What the calls need of the sheet window; the sheet registers it with SetSheetSide.
class PANEKIT_API VPropSheetSide {
 public:
  virtual ~VPropSheetSide();
  // Binds the sheet to the canvas and loads the property form, which the sheet then owns.
  virtual void SetState(VFormWindow* canvas, VFormInfo* propForm) = 0;
  // The sheet's field named `id` shows `value`.
  virtual void SetPropValue(const char* id, void* value) = 0;
  // The designer canvas the sheet is bound to, null before any.
  virtual VFormWindow* BoundCanvas() = 0;
  // The sheet's own window, the parent of its property view.
  virtual TWindow* SheetWindow() = 0;
};

// Null removes the registration.
PANEKIT_API void SetSheetSide(VPropSheetSide* side);

namespace pk {

bool SheetExists();
// Binds the sheet to the canvas and gives it the property form; when no sheet takes it
// the form is deleted.
void SheetSetState(VFormWindow* canvas, VFormInfo* propForm);
void SheetSetPropValue(const char* id, void* value);
// The designer canvas bound to `window` when it is the property sheet, else null.
VFormWindow* SheetCanvas(TWindow* window);

}  // namespace pk
