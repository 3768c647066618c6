// Load and unload of mendbase.dll, and MENDBASE: the check of one storage file under a
// modeless dialog, its log line and the final report.
#include "mendbase.h"

#include <memory>

#include "storecheck.h"
#include "vdlgmend.h"

namespace {
TModule* ownModule = nullptr;
}

TModule* MendModule() { return ownModule; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ownModule = new TModule("mendbase.dll", instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    delete ownModule;
    ownModule = nullptr;
  }
  return TRUE;
}

extern "C" void WINAPI MENDBASE(TWindow* parent, ADWH* dwh, int32_t, int16_t quiet) {
  // The first dialog belongs to this call: its close request, posted below, may be
  // handled inside the final dialog's loop or never; either way it only destroys the
  // window, and the object goes here once.
  auto first = std::make_unique<VDlgMendBase>(parent);
  if (first->Create()) {
    first->Invalidate();
    first->UpdateWindow();
  }

  AString report;
  AppendReportStart(&report);
  first->ShowReport(report.Val());
  StorageCheck check = CheckStorages(dwh, &report);
  AppendLost(&report, check);

  TBorlandTime now;
  AppendLogLine("mendbase.log", LogLine(now.Hour(), now.Minute(), report.Val()));

  first->ShowReport(report.Val());
  if (first->HWindow) first->PostMessage(WM_CLOSE);

  if (quiet == 0) {
    AppendClosingWord(&report, check);
    VDlgMendBase closing(parent, report.Val());
    closing.Execute();
  }
  first->Destroy();
}
