/*
 * Reads the black-and-white mode from the global settings record, 0 without one.
 */
#include "vdraw_win.h"

#include "vglobal.h"

namespace vdraw {

int BlackWhite(TDC& dc) {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->GetPrinterBlackWhiteMode(&dc) : 0;
}

}  // namespace vdraw
