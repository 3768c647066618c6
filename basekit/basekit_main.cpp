// Load and unload of basekit.dll.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "DWH/a_key.h"
#include "a_internal.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      INITLASTERROR();  // before anything else of the library runs
      ALoadMakers();
      KeyInfo::LoadLibraryKey();
      break;
    case DLL_PROCESS_DETACH:
      AUnloadMakers();
      break;
  }
  return TRUE;
}
