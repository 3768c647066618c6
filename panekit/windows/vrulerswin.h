#pragma once
// The client of the designer's MDI frame: a horizontal and a vertical ruler 16 pixels
// thick with cursor marks, and the form view below and to the right of them. The view is
// a child window, destroyed with the rulers window.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "vgeom.h"

class VFormInfo;
class VPagedFormView;

enum : int { CM_VIEWRULERS = 1122 };

class PANEKIT_API VRulersWindow : public TWindow {
 public:
  static constexpr int kStrip = 16;    // the rulers' thickness
  static constexpr int kViewAt = 17;   // the view's corner while the rulers show
  static constexpr int kTickStep = 20;

  // Takes the view as its child; the view scrolls itself (frame scrolling 0).
  VRulersWindow(TWindow* parent, VPagedFormView* view);
  // A designer view on the form of a ".frm" file (none: a new form), or on a given form.
  VRulersWindow(TWindow* parent, const char* path);
  VRulersWindow(TWindow* parent, VFormInfo* form);
  ~VRulersWindow() override;
  const char* GetClassName() override { return "VRulersWindow"; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void SetFocus();

  void DrawRulers();
  void DrawRulers(TDC& dc);
  void DrawHorzRuler(TDC& dc);
  void DrawVertRuler(TDC& dc);
  // Removes the marks at the stored position, stores p and, unless eraseOnly, marks p: a
  // canvas position, drawn XOR so that a mark drawn twice is gone.
  void DrawRulerPos(VPoint& p, int eraseOnly);
  // Marks the stored position on rulers just repainted, then stores p.
  void DrawSingleActiveRulerPos(TDC& dc, VPoint& p);
  // 0 the horizontal ruler, 1 the vertical one, after the view scrolled.
  void ScrollRuler(int which);
  // Shows or hides the rulers (the settings record's flag) and places the view.
  void CmViewRulers();
  void CeViewRulers(TCommandEnabler& ce);

  VPagedFormView* View;
  VPoint CursorPos;
  static int32_t Instances;

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);

 private:
  static bool Shown();
  void PlaceView();
  // The marks of position p on the rulers named by the mask (1 horizontal, 2 vertical).
  void DrawMarks(TDC& dc, const VPoint& p, int rulers);
  // Whether the marks of CursorPos are on the rulers: after an erase none is to remove.
  bool MarksShown = true;
  DECLARE_RESPONSE_TABLE(VRulersWindow);
};
