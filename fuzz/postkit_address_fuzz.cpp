// Bytes of a packed address list, as forms, documents and server messages carry it. A list
// that reads back valid packs to a form that reads back to the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "platform_capture.h"
#include "postkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  AMemPack in;
  if (size) in.Write(data, static_cast<long>(size));
  PKAddress address;
  address.UnPack(&in);
  if (address.IsValid()) {
    AMemPack out;
    address.Pack(&out);
    PKAddress again;
    again.UnPack(&out);
    AMemPack twice;
    again.Pack(&twice);
    if (!again.IsValid() || twice.Length() != out.Length() ||
        std::memcmp(twice.GetData(), out.GetData(), out.Length()) != 0)
      std::abort();
    PKAddressInfo info;
    for (int i = 0; i < address.Count(); ++i) address.GetInfo(&info, i);
    if (address.Count() > 0 && !address.Contains(&address)) std::abort();
  } else if (address.Count() != 0) {
    std::abort();
  }
  return 0;
}
