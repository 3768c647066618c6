// Bytes as the temporary file of a copied block: loaded and unpacked as paste does, then
// walked cell by cell as paste hands the texts to DBPutCell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "gxrect.h"
#include "platform_capture.h"

namespace {

const std::string& FilePath() {
  static const std::string path = "gridex30_rect_fuzz." + std::to_string(::getpid()) + ".tmp";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  std::FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  VRectStringTable table;
  if (LoadRectFile(FilePath().c_str(), table)) {
    if (unsigned(table.Count()) != unsigned(table.Rows) * table.Cols) std::abort();
    char text[kRectCellChars + 1];
    for (unsigned i = 0; i < table.Rows; ++i)
      for (unsigned j = 0; j < table.Cols; ++j) {
        table.CopyCell(i, j, text);
        if (std::strlen(text) > kRectCellChars) std::abort();
      }
  } else if (table.Count() || table.Rows || table.Cols) {
    std::abort();
  }
  std::remove(FilePath().c_str());
  return 0;
}
