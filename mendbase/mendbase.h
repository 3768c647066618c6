#pragma once
// The storage repair procedure for outside programs: checks one storage file, repairs the
// object counts of its storages, logs the report and shows it. Windows only.
#include <windows.h>

#include <cstdint>

class ADWH;
class TWindow;

#if defined(mendbase_EXPORTS)
#  define MENDBASE_API __declspec(dllexport)
#else
#  define MENDBASE_API __declspec(dllimport)
#endif

extern "C" {

// Checks the file of `dwh` (made by the caller, who keeps it; opened and closed again here)
// under a modeless dialog over `parent` (may be null), appends the report's line to
// "mendbase.log" in the current directory and, when `quiet` is 0, shows the final report
// in a modal dialog. `reserved` is not used. Both dialogs are gone when it returns.
MENDBASE_API void WINAPI MENDBASE(TWindow* parent, ADWH* dwh, int32_t reserved, int16_t quiet);

}  // extern "C"
