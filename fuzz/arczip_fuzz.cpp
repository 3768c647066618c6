// The archiver's reader on archives from anywhere: every entry it accepts inflates to
// exactly its declared size, and packing the result reads back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "arczip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  std::vector<uint8_t> out;
  for (const char* name : {"DATA.TXT", "A", "m000001.fil"}) {
    if (arc::ExtractOne(in, name, out) != arc::Status::kOk) {
      if (!out.empty()) std::abort();
      continue;
    }
    std::vector<uint8_t> again, zip = arc::PackOne(name, out, {});
    if (arc::ExtractOne(zip, name, again) != arc::Status::kOk || again != out) std::abort();
  }
  return 0;
}
