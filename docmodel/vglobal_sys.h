#pragma once
// The settings record's platform calls: profiles, the keyboard, drawing objects, the
// resource library and sounds. One implementation per build.
#include <string>

#include "gxstream.h"

class TBrush;
class TDC;
class TFont;
class TModule;

namespace vgsys {

// WIN.INI [section] key, whole up to the path limit; empty when absent.
std::string ReadProfileText(const char* section, const char* key);
int ReadFileInt(const char* file, const char* section, const char* key, int defaultValue);
bool ShiftHeld();
// The description of the system's stock variable-pitch font.
void StockFontDesc(VLogFont& font);
TFont* MakeFont(const VLogFont& font);
void DeleteFont(TFont* font);
// The resource library by full path from the folder of this library's binary.
TModule* LoadResources();
void FreeResources(TModule* module);
// A pattern brush of the library's bitmap, else a solid light yellow one.
TBrush* MakeDesignerBrush(TModule* module);
void DeleteBrush(TBrush* brush);
bool IsPrinterDC(TDC* dc);
void PlayWave(const char* path);

}  // namespace vgsys
