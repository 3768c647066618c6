// Load and unload of docmodel.dll: the maker is in the registry while the library is.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "vdecor.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
      break;
    case DLL_PROCESS_DETACH:
      UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
      break;
  }
  return TRUE;
}
