#pragma once
// Edits of a non-negative number stepped by the arrows of their vertical scroll bar, and
// of a timer interval: a number with a unit (0 seconds ... 4 years) whose name a static
// text shows, carried into the next unit when stepped past a unit's end.
#include <cstdint>

#include "owl.h"

class CNumberEdit : public TEdit {
 public:
  // Binds the edit of the parent dialog's template with that id.
  CNumberEdit(TWindow* parent, int resourceId);

  // Shows the value with "%d" and selects the whole text.
  virtual void SetValue(int16_t value);
  // The leading number of the first 11 characters (optional sign), 0 without digits;
  // values beyond 16 bits are held at -32768 or 32767.
  virtual int16_t GetValue();
  // A negative value becomes 0.
  virtual void Normalize();

 protected:
  // Line up adds 1 below 32767, line down takes 1 above 0, stepping the value read.
  void EvVScroll(uint scrollCode, uint thumbPos, HWND control);
  void EvKillFocus(HWND focused);

  DECLARE_RESPONSE_TABLE(CNumberEdit);
};

class CIntervalEdit : public CNumberEdit {
 public:
  // The unit is held to 0..4; the label is the dialog's, not the edit's.
  CIntervalEdit(TWindow* parent, int resourceId, TStatic* label, int unit);

  void SetValue(int16_t value) override;  // also names the unit in the label
  int16_t GetUnit() const { return Unit; }

  static constexpr int kUnitNameSize = 10;

 protected:
  void EvVScroll(uint scrollCode, uint thumbPos, HWND control);

 private:
  char UnitNames[5][kUnitNameSize];
  int16_t Unit;
  TStatic* Label;

  DECLARE_RESPONSE_TABLE(CIntervalEdit);
};
