// UTF-8 from outside (native file names, console text): decoding never reads past
// the input, and what one conversion gives survives a second unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "textbound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::u16string once = cp::Utf16FromUtf8(input);
  if (cp::Utf16FromUtf8(cp::Utf8FromUtf16(once)) != once) std::abort();
  std::string cp1251 = cp::Cp1251FromUtf16(once);
  if (cp::Cp1251FromUtf16(cp::Utf16From1251(cp1251)) != cp1251) std::abort();
  return 0;
}
