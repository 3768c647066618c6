// Load of hintbox.dll: the library keeps its instance for its own icons.
#include "hintbox.h"

namespace {
HINSTANCE hintboxInstance = nullptr;
}

HINSTANCE GetHintboxInstance() { return hintboxInstance; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) hintboxInstance = instance;
  return TRUE;
}
