#pragma once
// The printing entry points and the process's one printer object and print settings.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"
#include "printsettings.h"

class VFormInfo;

extern "C" {
PANEKIT_API void INITIALIZEPRINTER();
PANEKIT_API void DEINITIALIZEPRINTER();
PANEKIT_API void PRINT(VFormInfo* form, TWindow* parent, int showDialog);
PANEKIT_API void PRINTPREVIEW(VFormInfo* form, TWindow* parent);
PANEKIT_API void PRINTERSETUP(TWindow* parent);
// Renders every sheet of every page of the form into "c:\testPPSS.bmp" (page, sheet).
PANEKIT_API void PREPAREFAX(VFormInfo* form, TWindow* parent);
}

// Shared with the printout and the preview: the printer (created on first need), the
// settings record, the trace and the free-resources switches, and the dialog word.
PANEKIT_API TPrinter* PrintPrinter();
PANEKIT_API PrintSettings& GlobalPrintSettings();
PANEKIT_API PrintOptions& GlobalPrintOptions();
PANEKIT_API uint16_t& PrintDialogOpen();
// One entry in "docspy.log" of the Windows folder when the trace is on; 1 when written.
PANEKIT_API int PrintTrace(const char* text);
// Free system resources in percent; 100 when the system cannot tell, so that the check
// never refuses on missing information.
PANEKIT_API int FreeSystemResources();
