// Drawing objects of field descriptions: the shared field fonts and the background brush.
#include <cstring>

#include "owlgdi.h"
#include "vpage.h"

namespace {

// One font per height, width and face name for the whole library; the fonts live until
// the library is unloaded.
class FontList {
 public:
  ~FontList() {
    for (int i = 0; i < fonts.Count(); ++i) delete fonts[static_cast<short>(i)];
  }
  AHVector<TFont*> fonts;
};

FontList& SharedFonts() {
  static FontList list;
  return list;
}

}  // namespace

TFont* VDocElemInfo::GetFont() {
  if (FontCache) return FontCache;
  AHVector<TFont*>& fonts = SharedFonts().fonts;
  // The last match wins; weight, italics and the rest are not compared.
  for (int i = 0; i < fonts.Count(); ++i) {
    TFont* font = fonts[static_cast<short>(i)];
    LOGFONTA made{};
    if (!font->GetObject(made)) continue;
    if (made.lfHeight == LogFont.lfHeight && made.lfWidth == LogFont.lfWidth &&
        std::strncmp(made.lfFaceName, LogFont.lfFaceName, LF_FACESIZE) == 0)
      FontCache = font;
  }
  if (!FontCache) {
    VLogFont wanted = LogFont;
    wanted.lfFaceName[LF_FACESIZE - 1] = 0;
    auto* font = new TFont(&wanted);
    if (fonts.Add(font) == kVectorOk)
      FontCache = font;
    else
      delete font;
  }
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
