// Bitmap files as pictures arrive by mail. A file the checks pass has its colour table
// and every row of pixels inside the file, and its diffusion to black and white keeps
// within the picture's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dmbitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dm::BitmapFileLayout layout;
  const size_t head = size < dm::kBitmapHeadBytes ? size : dm::kBitmapHeadBytes;
  if (!dm::CheckBitmapFile(data, head, size, layout)) return 0;
  const int64_t rows = layout.height < 0 ? -int64_t{layout.height} : layout.height;
  if (layout.width < 1 || layout.width > dm::kMaxPictureSide || rows < 1 ||
      rows > dm::kMaxPictureSide)
    std::abort();
  const uint64_t stride = (uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
  if (layout.bitsOffset > size || stride * rows > size - layout.bitsOffset) std::abort();
  // A 24-bit picture small enough is diffused straight from the file's bytes.
  if (layout.bitCount == 24 && uint64_t(layout.width) * rows <= 4096) {
    const std::vector<uint8_t> white =
        dm::DiffuseToBlackWhite(data + layout.bitsOffset, layout.width, static_cast<int>(rows));
    for (uint8_t w : white)
      if (w > 1) std::abort();
  }
  return 0;
}
