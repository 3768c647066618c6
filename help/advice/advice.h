#pragma once
// The tip of the day: a dialog that shows one random tip of a category from the
// library's own string table (fifteen a category).
#include "askbox.h"

#if defined(advice_EXPORTS)
#  define ADVICE_API __declspec(dllexport)
#else
#  define ADVICE_API __declspec(dllimport)
#endif

class ADVICE_API DayAdviceDlg : public VDialog {
 public:
  // Any category: the tip's id is worked out in 16 bits, and an id without a string
  // shows "Строчка не загружена".
  DayAdviceDlg(TWindow* parent, int category);
  ~DayAdviceDlg() override;

  void EvPaint();
  void EvLButtonDown(uint modKeys, TPoint& point);

 protected:
  void SetupWindow() override;

 private:
  int Category;
  TEdit* Tip;

  DECLARE_RESPONSE_TABLE(DayAdviceDlg);
};

// The library's module, made when the library loads.
ADVICE_API TModule* GetAdviceModule();
