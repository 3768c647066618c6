#pragma once
// The signature field (kind 8): a double click stores the current user's name, and only
// the user of that name may remove it. It records a name and nothing more: it proves
// nothing about who signed or what was signed. The name is shown rocking to and fro.
#include <cstdint>
#include <map>
#include <memory>

#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"

class VFormWindow;
class VSignatureInfo;

class PANEKIT_API VSignatureElem : public VDocElem, public TWindow {
 public:
  // `info` is a VSignatureInfo; the window has no control id and does not advance the counter.
  VSignatureElem(VFormWindow* canvas, VDocElemInfo* info);
  ~VSignatureElem() override;
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  void SetValue(void*) override {}
  void GetValue(void*) override {}
  void UpdateInfo() override {}
  // Every id goes to the base; answers 1 whatever it did.
  int SetProp(const char* id, void* value) override;
  void ValIsChanged() override;
  void Recreate() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  int SetPropeties(TWindow*) { return 0; }

  void SetupWindow() override;
  bool CanClose() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  void SetupFromInfo(int position);
  void SetFocus();
  // The script member Clear(): the stored name goes, the field shows nothing.
  void Clear();
  VSignatureInfo* Sign() const;

  int16_t Angle = 0;  // slant of the shown name, tenths of a degree
  int16_t Step = 1;   // +1 or -1: the way the angle moves

  static constexpr uint kRockTimer = 1;
  static constexpr unsigned long kRockPeriod = 200;  // ms

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint, TPoint&);
  void EvLButtonDblClk(uint, TPoint&);
  void EvRButtonDown(uint, TPoint&);
  void EvRButtonUp(uint, TPoint&);
  void EvRButtonDblClk(uint, TPoint&);
  void EvMouseMove(uint, TPoint&);
  void EvTimer(uint id);
  void EvSetFocus(HWND);
  void EvKillFocus(HWND);
  void EvPaint();
  int EvCreate(CREATESTRUCTW& create);
  bool EvNcCreate(CREATESTRUCTW& create);
  void EvDestroy();
  void EvNcDestroy();

 private:
  // Stops the rocking timer once, whether the close check or the destruction comes first.
  void StopRocking();
  void SetSigner(const char* name);
  // The rocking timer's step: repaints the name's old and new places.
  void Turn();
  // Moves the angle one step, turning past the ends; a paint does it once.
  void Rock();
  // The info's font turned to `angle`, made once per face and angle.
  const TFont& FontAt(int16_t angle);
  // Measures the name along its baseline when the name or the face changed.
  void Measure(TDC& dc, const char* name);
  // The client area the name covers when painted at `angle` (empty before it was measured).
  TRect NameBox(int16_t angle) const;

  bool Rocking = false;
  pk::VFieldLife Life;
  LOGFONTW Face{};
  std::map<int16_t, std::unique_ptr<TFont>> Fonts;
  AString Measured;
  bool HasMeasure = false;
  int Width = 0, Ascent = 0, Descent = 0, Margin = 0;
  TRect Drawn;  // what the paints since the last step covered with the name

  DECLARE_RESPONSE_TABLE(VSignatureElem);
};
