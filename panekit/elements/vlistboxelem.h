#pragma once
// The list field (kind 3): a list over the info's items, whose value is the selected
// item. Every notification of the list beeps; a selection the keyboard made is reported
// at the latest when the focus leaves the field.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VListBoxInfo;
class VFormWindow;

class PANEKIT_API VListBoxElem : public VDocElem, public TListBox {
 public:
  // `info` is a VListBoxInfo of the canvas's page.
  VListBoxElem(VFormWindow* canvas, VDocElemInfo* info);
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  // Ends at Y + H + 1.
  VRect GetDocElemRect() override;
  // 10 the sorted style, 11 the items as lines (shown when the window is made again).
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  void UpdateInfo() override;
  // The info selects by the value (an index below the count, or an equal item), then the
  // window shows the info's selection.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  void SetupWindow() override;
  bool CanClose() override;

  void MyAddString(VRTType& value);
  void SetupFromInfo(int position);

  VListBoxInfo* List() const;
  int16_t LastIndex;  // the selection last reported

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x38); }
  void EvLButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x39); }
  void EvRButtonDown(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3A); }
  void EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
  void EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
  void EvMouseMove(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3E); }
  void EvTimer(uint) { pk::FireThenDefault(*this, *this, Life, 0x3D); }
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);
  void EvPaint() { pk::PaintAsEnabled(*this, *this); }
  void EvDestroy() { pk::EndWindow(*this, *this); }
  void EvNcDestroy() { pk::EndWindow(*this, *this); }
  void Notified();

 private:
  pk::VFieldLife Life;
  void CompareSelection();
  DECLARE_RESPONSE_TABLE(VListBoxElem);
};
