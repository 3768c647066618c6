// The native build carries the settings record for the sanitizer runs: no profiles, no
// keyboard, no drawing objects, no resource library and no sound.
#include "vglobal_sys.h"

namespace vgsys {

std::string ReadProfileText(const char*, const char*) { return std::string(); }
int ReadFileInt(const char*, const char*, const char*, int defaultValue) { return defaultValue; }
bool ShiftHeld() { return false; }
void StockFontDesc(VLogFont&) {}
TFont* MakeFont(const VLogFont&) { return nullptr; }
void DeleteFont(TFont*) {}
TModule* LoadResources() { return nullptr; }
void FreeResources(TModule*) {}
TBrush* MakeDesignerBrush(TModule*) { return nullptr; }
void DeleteBrush(TBrush*) {}
bool IsPrinterDC(TDC*) { return false; }
void PlayWave(const char*) {}

}  // namespace vgsys
