#pragma once
// The check-box field (kind 4): a check box with the info's caption, whose value is its
// state. Its left and right button events fire with the ids of the other edge (0x37 on
// release, 0x38 on press), as stored check-box scripts are bound.
#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VCheckBoxInfo;
class VFormWindow;

class PANEKIT_API VCheckBoxElem : public VDocElem, public TCheckBox {
 public:
  // `info` is a VCheckBoxInfo; the control id is the counter's, which is not advanced, so
  // the next field carries the same id.
  VCheckBoxElem(VFormWindow* canvas, VDocElemInfo* info);
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  // 1: the caption.
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  // The check bit of the box becomes the info's state.
  void UpdateInfo() override;
  // A number checks the box when not 0 and clears it at 0; anything else does nothing.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  void SetupWindow() override;

  void SetupFromInfo(int position);
  // Brings the window to the top and gives it the keyboard focus.
  void SetFocus();
  VCheckBoxInfo* Box() const;

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint keys, TPoint& point);
  void EvLButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x39); }
  void EvRButtonDown(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
  void EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3A); }
  void EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
  void EvMouseMove(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3E); }
  void EvTimer(uint) { pk::FireThenDefault(*this, *this, Life, 0x3D); }
  void EvSetFocus(HWND) { pk::FireThenDefault(*this, *this, Life, 0x32); }
  void EvKillFocus(HWND) { pk::FireThenDefault(*this, *this, Life, 0x33); }
  void EvPaint() { pk::PaintAsEnabled(*this, *this); }
  void EvDestroy() { pk::EndWindow(*this, *this); }
  void EvNcDestroy() { pk::EndWindow(*this, *this); }

 private:
  pk::VFieldLife Life;
  DECLARE_RESPONSE_TABLE(VCheckBoxElem);
};
