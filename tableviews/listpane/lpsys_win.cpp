/*
 * Asks GDI for the stock font and its text height, and the system for the beep.
 */
#include <windows.h>

#include "lpsys.h"

namespace lpsys {

VLogFont StockFontDesc() {
  LOGFONTW wide{};
  GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof wide, &wide);
  return NarrowLogFont(wide);
}

int ScreenTextHeight() {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, L" ", 1, &size);
  // The old font goes back before the context is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cy;
}

void Beep(unsigned type) { MessageBeep(type); }

}  // namespace lpsys
