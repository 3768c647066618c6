// Script timers through the process's time manager.
#include "vscripttimer.h"

#include <cmath>
#include <limits>

#include "clockkit.h"

// The checks come before the cast, which needs a finite, non-negative number. Fractions are cut,
// so 0.5 becomes 0 and stops the timer.
void SetScriptTimer(HWND window, int16_t& flag, const VRTType& value) {
  if (!value.IsNumber() || !std::isfinite(value.num) || value.num < 0 || !window) return;
  const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
  const auto period = static_cast<unsigned long>(value.num > limit ? limit : value.num);
  CClockkit* clock = GETCLOCKKIT();
  if (period == 0) {
    StopScriptTimer(window, flag);
  } else if (flag) {
    // A set flag means timer 0 already exists, so only its period changes and the flag stays.
    clock->SetTimeOut(window, period, 0);
  } else {
    clock->SetTimerTo(window, period, 0);
    flag = 1;
  }
}

void StopScriptTimer(HWND window, int16_t& flag) {
  if (!flag) return;
  GETCLOCKKIT()->KillTimerFrom(window, 0);
  flag = 0;
}
