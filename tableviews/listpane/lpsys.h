#pragma once
// The presets' two questions to the platform. One implementation per build.
#include "gxstream.h"

namespace lpsys {

// The description of the stock ANSI variable-pitch font.
VLogFont StockFontDesc();
// The height in pixels of the text " " on a screen context with that font selected.
int ScreenTextHeight();

}  // namespace lpsys
