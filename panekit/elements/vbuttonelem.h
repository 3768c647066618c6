#pragma once
// The button field (kind 5): a push button that carries out its action code on the
// canvas and then fires event 0x17. With the owner-draw style (0x0B) it draws itself: a
// shadowed caption that brightens while the pointer is over it or it has the focus.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VButtonInfo;
class VFormWindow;

class PANEKIT_API VButtonElem : public VDocElem, public TButton {
 public:
  // `info` is a VButtonInfo; the button takes its control id and advances the counter.
  VButtonElem(VFormWindow* canvas, VDocElemInfo* info);
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  // 1 the caption, 101 the action code; both make the window again.
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void Recreate() override;
  // Only event 0x17 is offered.
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  void SetupWindow() override;
  int SetPropeties(TWindow*) { return 0; }

  // The push: the canvas carries out the action code, then event 0x17 fires.
  void PushDown();
  void SetupFromInfo(int position);
  VButtonInfo* Button() const;

  // The colour's red, green and blue bytes each darkened or lightened by the percentage,
  // in steps of percent * 255 / 100 and within 0 to 255.
  static TColor Darken(TColor colour, int percent);
  static TColor Lighten(TColor colour, int percent);

  int16_t Pressed;  // from a left-button press until the push
  int16_t Hot;      // the caption drawn highlighted

 protected:
  void ODADrawEntire(DRAWITEMSTRUCT& item) override { DrawState(item); }
  void ODAFocus(DRAWITEMSTRUCT& item) override { DrawState(item); }
  void ODASelect(DRAWITEMSTRUCT& item) override { DrawState(item); }
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvMouseMove(uint keys, TPoint& point);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint keys, TPoint& point);
  void EvLButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x39); }
  void EvRButtonDown(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3A); }
  void EvRButtonUp(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3B); }
  void EvRButtonDblClk(uint, TPoint&) { pk::FireThenDefault(*this, *this, Life, 0x3C); }
  void EvTimer(uint) { pk::FireThenDefault(*this, *this, Life, 0x3D); }
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);
  void EvPaint() { pk::PaintAsEnabled(*this, *this); }
  void EvDestroy() { pk::EndWindow(*this, *this); }
  void EvNcDestroy() { pk::EndWindow(*this, *this); }

 private:
  pk::VFieldLife Life;
  void DrawState(DRAWITEMSTRUCT& item);
  void Draw(TDC& dc, const TRect& rect, bool down);
  // The action code and event 0x17, as a push by key.
  void Push();
  void Repaint();
  bool InClient(const TPoint& point) const;
  DECLARE_RESPONSE_TABLE(VButtonElem);
};
