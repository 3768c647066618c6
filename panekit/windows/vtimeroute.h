#pragma once
// The history dialog's time chart: one row per route step on a time axis, with the ruler
// frame above it (VRulersWin) told of every scroll, view switch and mouse move.
#include <vector>

#include "chartaxis.h"
#include "owl.h"
#include "panekit_api.h"
#include "vdoc.h"

class VRulersWin;

class PANEKIT_API TTimeRouteWin : public TWindow {
 public:
  // Keeps its own copy of the events, each step moved to begin no earlier than the
  // previous one was left.
  TTimeRouteWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title = nullptr,
                TModule* module = nullptr);
  ~TTimeRouteWin() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // W × H, the name room measured in the context's current font.
  TSize CalcTotalSize(TDC& dc);
  // The time axis of the total size measured in the context.
  chart::Axis TimeAxis(TDC& dc);
  int Count() const { return Events->Count(); }
  ATVector<VDocStoryEvent>& Story() const { return *Events; }

  int16_t ActualSize = 0;  // 1 actual size with scroll bars, 0 fitted
  int NameRoom = 60;
  int TotalWidth = 0;

 protected:
  void SetupWindow() override;
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void EvHScroll(uint scrollCode, uint thumbPos, HWND hWndCtl);
  void EvMouseMove(uint modKeys, TPoint& point);
  void EvSize(uint sizeType, TSize& size);

 private:
  struct Row;
  std::vector<chart::StepTimes> Steps() const;
  void DrawSchedule(TDC& dc, const chart::Axis& axis, int d0, int rLast);
  void DrawGrid(TDC& dc, const chart::Axis& axis, int d, TSize area, int sy);
  void DrawRow(TDC& dc, const chart::Axis& axis, const Row& row);
  VRulersWin* Frame() const;
  void RedrawRuler() const;

  ATVector<VDocStoryEvent>* Events;  // owned copy
  TBitmap* Background;

  DECLARE_RESPONSE_TABLE(TTimeRouteWin);
};
