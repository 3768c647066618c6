#pragma once
// panekit's process-wide handles, set by the program that hosts the designer and read
// by panekit's windows. All are null until set; panekit never frees what they point to,
// and a bar or sheet that is destroyed empties the handle that points at it.
#include "owl.h"
#include "panekit_api.h"

class ADWH;
class VControlBar;
class VPropSht;
class VStatBar;

extern "C" {
PANEKIT_API ADWH* SETFORMSDWH(ADWH* storage);
PANEKIT_API ADWH* GETFORMSDWH();
PANEKIT_API VControlBar* SETTOOLBAR(VControlBar* bar);
PANEKIT_API VControlBar* GETTOOLBAR();
PANEKIT_API VPropSht* SETPROPSHT(VPropSht* sheet);
PANEKIT_API VPropSht* GETPROPSHT();
PANEKIT_API VStatBar* SETSTATUSBAR(VStatBar* bar);
PANEKIT_API VStatBar* GETSTATUSBAR();
// Nothing without a current status bar.
PANEKIT_API void SETSTATUSBARMESSAGE(const char* text);
PANEKIT_API void SETSTATUSBARMOUSEPOS(TRect rect);
}
