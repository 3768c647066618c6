#pragma once
// The vertical bar between the explorer's panes. A drag with the left button shows an
// inverted line over the whole parent, kept a tenth of the width away from its edges;
// releasing the button moves the bar there and tells the parent. The right button or a
// key cancels the drag.
#include "owl.h"

// Sent to the parent when a drag ends with the button released: wParam the new left x.
inline constexpr UINT KD_SplitMoved = 1275;

class CSplitWindow : public TWindow {
 public:
  CSplitWindow(TWindow* parent, int x, int width);
  ~CSplitWindow() override;
  void MoveTo(int x, int y, int height);

  bool Tracking() const { return tracking; }
  int Position() const { return position; }
  int LinePosition() const { return linePosition; }
  // x kept between a tenth of `width` and nine tenths.
  static int Clamp(int x, int width);

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvMouseMove(uint modKeys, TPoint& point);
  void EvLButtonUp(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void EvKeyDown(uint key, uint repeatCount, uint flags);

 private:
  void EndDrag();
  void InvertLine(int x);  // drawn twice at the same x it is gone
  TRect ParentArea() const;

  int barWidth;
  bool tracking = false;
  int position;
  int linePosition = 0;
  HWND previousFocus = nullptr;
  HBRUSH lineBrush = nullptr;

  DECLARE_RESPONSE_TABLE(CSplitWindow);
};

// The pens of the raised edge, at x = 1, 2 and 3.
inline constexpr COLORREF kSplitEdge[3] = {RGB(255, 255, 255), RGB(223, 223, 223), RGB(128, 128, 128)};
