#pragma once
// The logical timer 0 of a window that a script starts: one per window, noted in the
// owner's flag so that it is stopped once when the window goes.
#include <cstdint>
#include <windows.h>

#include "basrun.h"
#include "panekit_api.h"

// A period in ms starts the timer or replaces the running one's (32 bits, clamped); 0
// stops it; a negative, non-finite or text period, or a window not made, changes nothing.
PANEKIT_API void SetScriptTimer(HWND window, int16_t& flag, const VRTType& period);
// Stops the timer when the flag says it runs, and clears the flag.
PANEKIT_API void StopScriptTimer(HWND window, int16_t& flag);
