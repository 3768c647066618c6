// Drawing objects of field descriptions: the shared field fonts and the background brush.
#include <cstring>

#include "dmfonts.h"
#include "owlgdi.h"
#include "vpage.h"

namespace {

// One font per height, width and face name for all fields of the library.
dm::FontCache& SharedFonts() {
  static dm::FontCache fonts;
  return fonts;
}

}  // namespace

TFont* VDocElemInfo::GetFont() {
  if (!FontCache) FontCache = SharedFonts().Find(LogFont);
  return FontCache;
}

void VDocElemInfo::SetupInfo() {
  if (!FontCache) GetFont();
  if (!BkBrush) BkBrush = new TBrush(TColor(BkColor));
}

void VDocElemInfo::DeleteBrush() {
  delete BkBrush;
  BkBrush = nullptr;
}
