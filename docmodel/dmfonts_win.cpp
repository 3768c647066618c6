/*
 * Keeps the fonts it makes in a list and owns them until the destructor deletes them, so callers
 * must not delete what Find returns. Find compares by asking each font for its own LOGFONTA.
 */
#include "dmfonts.h"

#include <cstring>

#include "owlgdi.h"

namespace dm {

FontCache::~FontCache() {
  for (int i = 0; i < fonts_.Count(); ++i) delete fonts_[static_cast<short>(i)];
}

TFont* FontCache::Find(const VLogFont& wanted) {
  TFont* found = nullptr;
  // The last match wins.
  for (int i = 0; i < fonts_.Count(); ++i) {
    TFont* font = fonts_[static_cast<short>(i)];
    LOGFONTA made{};
    if (!font->GetObject(made)) continue;
    if (made.lfHeight == wanted.lfHeight && made.lfWidth == wanted.lfWidth &&
        std::strncmp(made.lfFaceName, wanted.lfFaceName, LF_FACESIZE) == 0)
      found = font;
  }
  if (found) return found;
  VLogFont desc = wanted;
  // A face name filling the whole array would otherwise have no terminator.
  desc.lfFaceName[LF_FACESIZE - 1] = 0;
  auto* font = new TFont(&desc);
  if (fonts_.Add(font) == kVectorOk) return font;
  delete font;
  return nullptr;
}

}  // namespace dm
