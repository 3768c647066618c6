// The settings record's Windows side.
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "owlapp.h"
#include "owlgdi.h"
#include "owlmisc.h"
#include "vglobal.h"
#include "vglobal_sys.h"
#include "wintext.h"

namespace vgsys {

std::string ReadProfileText(const char* section, const char* key) {
  std::string value = TProfile(section).GetString(key, "");
  // A longer value is cut, not refused: of 300 characters the first 259 stay.
  if (value.size() > static_cast<size_t>(kMaxPathLength)) value.resize(kMaxPathLength);
  return value;
}

int ReadFileInt(const char* file, const char* section, const char* key, int defaultValue) {
  return TProfile(section, file).GetInt(key, defaultValue);
}

// GetKeyState sets the high bit of its 16-bit result while the key is down, so a held key reads as
// negative; the toggle bit is the lowest and does not affect the sign.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

void StockFontDesc(VLogFont& font) {
  LOGFONTW wide{};
  // When the stock font cannot be described, font keeps what the caller put in it.
  if (!GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof wide, &wide)) return;
  // The system's texts are Cyrillic whatever the machine's code page, so is their font.
  wide.lfCharSet = RUSSIAN_CHARSET;
  font = NarrowLogFont(wide);
}

TFont* MakeFont(const VLogFont& font) {
  const LOGFONTW wide = WideLogFont(font);
  return new TFont(&wide);
}

void DeleteFont(TFont* font) { delete font; }

TModule* LoadResources() {
  HMODULE self = nullptr;
  // The address of this function identifies the binary that contains it, so the folder is found
  // even when the code sits in a DLL and not in the program. The reference count is left
  // unchanged, so self needs no FreeLibrary.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&LoadResources), &self);
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  // Zero means failure, and a result of MAX_PATH means the path was cut short, so neither gives a
  // usable folder.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring folder(path, n);
  folder.erase(folder.find_last_of(L"\\/") + 1);
  // By full path only: a library of that name in the current or working folder never runs.
  auto* module = new TModule(win::Narrow(folder + L"res.dll").c_str(), true);
  // The TModule object exists even when the load failed; it is deleted here so that callers need
  // to test only for null.
  if (!module->IsLoaded()) {
    delete module;
    return nullptr;
  }
  return module;
}

void FreeResources(TModule* module) { delete module; }

TBrush* MakeDesignerBrush(TModule* module) {
  if (module) {
    HBITMAP bitmap = module->LoadBitmap(TResId(kDesignerBitmap));
    if (bitmap) {
      TBitmap pattern(bitmap, true);  // freed once the brush is made
      return new TBrush(pattern);
    }
  }
  return new TBrush(TColor(255, 255, 0));
}

void DeleteBrush(TBrush* brush) { delete brush; }

bool IsPrinterDC(TDC* dc) {
  // A null context or handle answers false before GetDeviceCaps is asked. Only raster printers
  // qualify; a plotter reports another technology.
  return dc && dc->GetHDC() && GetDeviceCaps(dc->GetHDC(), TECHNOLOGY) == DT_RASPRINTER;
}

void PlayWave(const char* path) {
  sndPlaySoundW(win::FileName(path ? path : "").c_str(), SND_ASYNC);
}

}  // namespace vgsys
