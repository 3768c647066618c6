#pragma once
// The choice-list field (kind 2): a drop-down list over the info's items, whose value is
// the selected item. A change of the selection is reported once, whatever notification
// brought it.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VComboBoxInfo;
class VFormWindow;

class PANEKIT_API VComboBoxElem : public VDocElem, public TComboBox {
 public:
  // `info` is a VComboBoxInfo of the canvas's page.
  VComboBoxElem(VFormWindow* canvas, VDocElemInfo* info);
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  // 10 the sorted style, 11 the items as lines; both make the window again.
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  void UpdateInfo() override;
  // A number selects that index; a text the first item from the second on (wrapping)
  // that starts with it.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  void SetupWindow() override;

  // The script's AddString: a text joins the control's and the info's items.
  void MyAddString(VRTType& value);
  void SetupFromInfo(int position);

  VComboBoxInfo* Combo() const;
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
  // Any notification of the control: the selection compared with the one last reported.
  void Notified();

 private:
  pk::VFieldLife Life;
  DECLARE_RESPONSE_TABLE(VComboBoxElem);
};
