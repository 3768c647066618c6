#pragma once
// The tool-bar button of the system's bars: its own three-dimensional look and a help
// balloon that opens after a delay while the pointer rests on it.
#include "a_str.h"
#include "hintbox.h"
#include "owl.h"
#include "panekit_api.h"

class PANEKIT_API VButtonGadget : public TButtonGadget {
 public:
  VButtonGadget(TResId glyphResId, int id, TType type = Command, bool enabled = false,
                TState state = Up, bool repeat = false);

  AString HintText;  // the balloon's text (1251); "Без комментариев" unless assigned

  void Paint(TDC& dc) override;
  void MouseEnter(uint modKeys, TPoint& point) override;
  void MouseLeave(uint modKeys, TPoint& point) override;
  void LButtonDown(uint modKeys, TPoint& point) override;

  // A minus B as up to four bands (above, below, left, right of B); A alone when they
  // do not overlap. Answers the count.
  static int RectSubtract(const TRect& a, const TRect& b, TRect result[4]);
  // The balloon a button of panekit has open, or 0: emptied when that balloon goes.
  static CHintbox* GetBalloon();
};
