/*
 * Takes the grid's default colours from the current Windows system colours.
 */
#include <windows.h>

#include "gridex30.h"

uint32_t GridWindowColor() { return GetSysColor(COLOR_WINDOW); }
uint32_t GridButtonFaceColor() { return GetSysColor(COLOR_BTNFACE); }
