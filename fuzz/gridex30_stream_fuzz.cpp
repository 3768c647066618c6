// Bytes read as a grid column, an attribute record and the stream helpers' records. A valid
// column packs to a form that reads back to the same form; an attribute record packs to
// exactly the 20 bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "gridex30.h"
#include "platform_capture.h"

namespace {

void SameAsInput(const AMemPack& out, const uint8_t* data, uint32_t read) {
  if (out.Length() != read || (read && std::memcmp(out.GetData(), data, read) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  {
    AMemPack in;
    if (size) in.Write(data, static_cast<long>(size));
    VViewCol column;
    column.UnPack(&in);
    if (column.IsValid()) {
      if (column.Left != 0 || column.EditMode != 2) std::abort();
      AMemPack out;
      column.Pack(&out);
      VViewCol again;
      again.UnPack(&out);
      if (!again.IsValid()) std::abort();
      AMemPack twice;
      again.Pack(&twice);
      SameAsInput(twice, reinterpret_cast<const uint8_t*>(out.GetData()), out.Length());
    }
  }
  {
    AMemPack in;
    if (size) in.Write(data, static_cast<long>(size));
    VAttr attr;
    attr.UnPack(&in);
    if (attr.IsValid()) {
      AMemPack out;
      attr.Pack(&out);
      SameAsInput(out, data, 20);
    }
  }
  {
    AMemPack in;
    if (size) in.Write(data, static_cast<long>(size));
    VLogFont font;
    ReadLogFont(in, font);
    if (std::strlen(font.lfFaceName) > 31) std::abort();
    VWindowAttr attr;
    ReadWindowAttr(in, attr);
    uint32_t color = 0;
    ReadColor(in, color);
    if (color >> 24) std::abort();
  }
  return 0;
}
