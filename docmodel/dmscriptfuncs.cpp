// The script functions of the data model: the settings record's temporary folder here,
// the platform's own (boxes, progress windows) in dmscriptfuncs_win.cpp.
#include "dmscripthost.h"

#include "basrun.h"
#include "vglobal.h"

namespace dmsys {
void RegisterPlatformFunctions();
void UnregisterPlatformFunctions();
}  // namespace dmsys

namespace {

const char kTempPathFunction[] = "GETLOCALTMPPATH";

int GetLocalTmpPath(VBasic* basic, VRTType& result) {
  VGlobal* settings = GETGLOBAL();
  if (!settings) {
    // "Нет записи настроек"
    basic->SetRunError("\xCD\xE5\xF2 \xE7\xE0\xEF\xE8\xF1\xE8 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA");
    return 0;
  }
  result.SetString(settings->TempPath.Val());
  return 1;
}

}  // namespace

namespace dm {

void RegisterScriptFunctions() {
  VBasic::RegisterFunction(kTempPathFunction, &GetLocalTmpPath);
  dmsys::RegisterPlatformFunctions();
}

void UnregisterScriptFunctions() {
  VBasic::UnregisterFunction(kTempPathFunction);
  dmsys::UnregisterPlatformFunctions();
}

}  // namespace dm
