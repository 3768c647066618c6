// The native build has no system colours: the usual defaults of a Windows desktop.
#include "gridex30.h"

uint32_t GridWindowColor() { return 0xFFFFFF; }
uint32_t GridButtonFaceColor() { return 0xC0C0C0; }
