// Diskette file headers and names: the header reader, the expanded name and the plain-name
// rule take any bytes; a name the rule passes never reaches outside the installed folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lzfile::Header header = lzfile::ReadHeader(data, size);
  size_t rest = size < lzfile::kHeaderSize ? 0 : size - lzfile::kHeaderSize;
  std::u16string name;
  for (size_t i = 0; i + 1 < rest; i += 2)
    name += char16_t(data[lzfile::kHeaderSize + i] | data[lzfile::kHeaderSize + i + 1] << 8);
  std::u16string expanded = lzfile::ExpandedName(name, header);
  if (expanded.size() > name.size()) std::abort();
  if (lzfile::IsPlainFileName(expanded)) {
    for (char16_t c : expanded)
      if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) std::abort();
    if (expanded.front() == u'.' || expanded.back() == u'.') std::abort();
  }
  return 0;
}
