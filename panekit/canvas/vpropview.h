#pragma once
// The property view: the client of the designer's property sheet, hosting the canvas of
// a property form whose fields are named by property ids. Values typed into it go to the
// designer canvas bound to the sheet; that canvas writes current values back through it.
#include "vbaseformview.h"

class PANEKIT_API VPropView : public VPagedFormView {
 public:
  // The canvas owns `form` (a new empty form when null). The view gets its parent when the
  // property sheet adopts it.
  explicit VPropView(VFormInfo* form);
  ~VPropView() override;
  const char* GetClassName() override { return "VPropView"; }
  int ViewKind() override { return kViewProperty; }

  void SetupWindow() override;
  // Tabs and paper frame, then the sheet goes to the screen's bottom-right corner.
  void ResetupPager(int invalidate) override;
  // Wide enough for the paper and the tabs, high enough for both.
  void Resize() override;
  void InvalidateTabs() override;
  int GetHScrollShift() override { return 0; }
  int GetVScrollShift() override { return 0; }
  // Plays "ding.wav" and gives the keyboard focus to the canvas.
  void SetFocus();

  // Through the designer canvas bound to the parent sheet; nothing when the parent is
  // no property sheet.
  void ElemChangeValue(const char* id, void* value);
  int GetActiveElemProp(const char* id, void* value);
  // The property form's field of that name shows the value.
  void SetPropShtValue(const char* id, void* value);

 protected:
  void EvSize(uint sizeType, TSize& size);
  void EvRButtonDown(uint modKeys, TPoint& point);

 private:
  void MoveSheetToCorner();
  DECLARE_RESPONSE_TABLE(VPropView);
};
