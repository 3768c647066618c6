/*
 * Builds a TFont from the stock font's description, changing only its character set.
 */
#include "varfont.h"

std::unique_ptr<TFont> MakeVariableFont() {
  LOGFONTW font{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof font, &font);
  font.lfCharSet = RUSSIAN_CHARSET;
  return std::make_unique<TFont>(&font);
}
