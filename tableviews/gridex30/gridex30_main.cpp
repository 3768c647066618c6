// Load and unload of gridex30.dll and its plain entry points.
#include "gridex30.h"

namespace {
HINSTANCE gridInstance = nullptr;
}

extern "C" HINSTANCE INITGRIDEXINSTANCE(HINSTANCE instance) {
  gridInstance = instance;
  return instance;
}

extern "C" HINSTANCE GETGRIDEXINSTANCE() { return gridInstance; }

// Kept for programs that call them to pull the library in; they do nothing.
extern "C" void GRIDEX30FFFL() {}
extern "C" void GRIDEXEXTERNALREGISTER() {}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) INITGRIDEXINSTANCE(instance);
  return TRUE;
}
