// Load and unload of docmodel.dll: the maker and the script host are registered while
// the library is loaded.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "dmscripthost.h"
#include "vdecor.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
      dm::RegisterScriptHost();
      break;
    case DLL_PROCESS_DETACH:
      UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
      dm::UnregisterScriptHost();
      break;
  }
  return TRUE;
}
