/*
 * Creates the DLL's TModule on process attach and deletes it on detach; OdbcModule hands it to the
 * dialogs in between.
 */
#include <windows.h>

#include "odbcmodule.h"

namespace {

TModule* ownModule = nullptr;

}  // namespace

TModule* OdbcModule() { return ownModule; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ownModule = new TModule("odbclink.dll", instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    delete ownModule;
    ownModule = nullptr;
  }
  return TRUE;
}
