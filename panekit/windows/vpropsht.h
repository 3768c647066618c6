#pragma once
// The designer's floating property sheet: a small captioned pop-up around a property view,
// bound to the designer canvas whose selection it shows. One sheet serves the process;
// the functions below hide and restore panekit's current sheet around modal dialogs.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "vsheetlink.h"

class VFormInfo;
class VFormWindow;
class VPropView;

class PANEKIT_API VPropSht : public TFrameWindow, public VPropSheetSide {
 public:
  // The view becomes the client; the frame shrinks to it.
  VPropSht(TWindow* parent, VPropView* view);
  // Empties every handle that points at this sheet.
  ~VPropSht() override;

  void SetState(VFormWindow* canvas, VFormInfo* propForm) override;
  void SetPropValue(const char* id, void* value) override;
  VFormWindow* BoundCanvas() override { return Canvas; }
  TWindow* SheetWindow() override { return this; }

  // The client view's canvas takes the form; without a client the form is deleted.
  void LoadForm(VFormInfo* form);
  void Show();
  void Hide();
  void EnableWin(int enable);
  // The client view, null once it is gone.
  VPropView* View() const;

  VFormWindow* Canvas;  // not owned
  static int32_t Instances;

 protected:
  // The frame's set-up, then the bottom-right corner of the screen; registers the sheet.
  void SetupWindow() override;
  void EvParentNotify(uint event, uint childHandleOrX, uint childIdOrY);

 private:
  DECLARE_RESPONSE_TABLE(VPropSht);
};

extern "C" {
// Hide the current sheet, and show it again, by their own flag: a second hide before the
// restore does nothing, a restore without a hide does nothing.
PANEKIT_API void HIDEPROPSHT();
PANEKIT_API void RESTOREPROPSHT();
// A stored value that nothing else reads.
PANEKIT_API int SETPROPSHTSTATUS(int status);
PANEKIT_API int GETPROPSHTSTATUS();
}
