#pragma once
// The platform calls of the table model. One implementation per build.
#include "gxstream.h"

namespace lpsys {

// The description of the stock ANSI variable-pitch font.
VLogFont StockFontDesc();
// The height in pixels of the text " " on a screen context with that font selected.
int ScreenTextHeight();
// MessageBeep of that type; the native build has no speaker and stays silent.
void Beep(unsigned type);

}  // namespace lpsys
