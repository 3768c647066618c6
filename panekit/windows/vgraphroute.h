#pragma once
// The history dialog's route graph: a column of addressee boxes joined by arrows, each with
// a box of its times and, where the step sent copies, a box of the copy addressees.
#include <vector>

#include "owl.h"
#include "panekit_api.h"
#include "vdoc.h"

class PANEKIT_API TGraphRouteWin : public TWindow {
 public:
  // Borrows the events; the caller keeps them alive and unchanged while the window lives.
  TGraphRouteWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title = nullptr,
                 TModule* module = nullptr);
  ~TGraphRouteWin() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // The box of step `index` was clicked.
  virtual void AddressClicked(int index);
  TSize TotalSize(TDC& dc);
  // The address box of step i in chart units, measured in the context.
  TRect AddressBox(TDC& dc, int i);

  int16_t ActualSize = 0;  // 1 actual size with scroll bars, 0 fitted

 protected:
  void SetupWindow() override;
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void EvSize(uint sizeType, TSize& size);

 private:
  struct Layout {
    int n = 0, rLast = -1, maxWidth = 0;
    std::vector<int> tops, heights;
  };
  // Measured in the address font, which the context holds.
  Layout MakeLayout(TDC& dc);
  TRect BoxOf(TDC& dc, const Layout& layout, int i);
  TSize TotalOf(TDC& dc, const Layout& layout);
  const PKAddress& Addressee(int i) const;
  void DrawStep(TDC& dc, const Layout& layout, int i, const TFont& addressFont, const TFont& smallFont);

  ATVector<VDocStoryEvent>* Events;
  TBitmap* Background;

  DECLARE_RESPONSE_TABLE(TGraphRouteWin);
};
