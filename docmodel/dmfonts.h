#pragma once
// Shared font caches of the Windows build: fonts enter a cache and stay until the library
// is unloaded.
#include "a_vector.h"
#include "gxstream.h"

class TFont;

namespace dm {

// A cache of fonts, released when the library is unloaded.
class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The last font of the cache with the height, width and face name of `font` (weight,
  // italics and the rest are not compared), else a new one made from `font` and added;
  // null when it cannot be added.
  TFont* Find(const VLogFont& font);

 private:
  AHVector<TFont*> fonts_;
};

}  // namespace dm
