#pragma once
// The time chart frame: a time ruler 20 units high over the time chart, following its
// axis, zoom and horizontal scroll, with an XOR marker line echoing the mouse.
#include "owl.h"
#include "panekit_api.h"
#include "vtimeroute.h"

class PANEKIT_API VRulersWin : public TWindow {
 public:
  VRulersWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title = nullptr,
             TModule* module = nullptr);
  ~VRulersWin() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  const char* GetClassName() override;
  void DrawRuler();
  // Erases the marker line at the old position and draws it at the new one.
  void MoveMarker(TPoint& position);

  TTimeRouteWin* Chart;
  TPoint Marker{1, 1};
  int16_t DateLabels = 0;  // 0 elapsed units, 1 dates

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);
  void EvLButtonDown(uint modKeys, TPoint& point);

 private:
  void PlaceChart();
  void DrawMarker();

  DECLARE_RESPONSE_TABLE(VRulersWin);
};
