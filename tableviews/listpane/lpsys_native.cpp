// The native build has no screen: the stock font and text height of a usual Windows
// desktop at 96 dots per inch.
#include <cstring>

#include "lpsys.h"

namespace lpsys {

VLogFont StockFontDesc() {
  VLogFont font{};
  font.lfHeight = 12;
  font.lfWeight = 400;
  font.lfPitchAndFamily = 0x22;  // variable pitch, Swiss
  std::strcpy(font.lfFaceName, "MS Sans Serif");
  return font;
}

int ScreenTextHeight() { return 13; }

void Beep(unsigned) {}

}  // namespace lpsys
