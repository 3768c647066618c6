// The archiver's reader on archives from anywhere: every entry it accepts inflates to
// exactly its declared size, and packing the result reads back the same. Streamed, the
// entry comes in pieces of at most 64 KiB and never past its declared size, however large.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "arczip.h"

namespace {

// Streams the entry without keeping it; its status, checked against the whole read's.
arc::Status Streamed(std::span<const uint8_t> in, const char* name, size_t& total) {
  arc::EntryInfo entry;
  arc::Status status = arc::FindEntry(in, name, entry);
  if (status != arc::Status::kOk) return status;
  status = arc::ReadEntry(entry, [&](std::span<const uint8_t> piece) {
    if (piece.empty() || piece.size() > (size_t{1} << 16)) std::abort();
    total += piece.size();
    if (total > entry.size) std::abort();
    return true;
  });
  if (status == arc::Status::kOk && total != entry.size) std::abort();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  std::vector<uint8_t> out;
  for (const char* name : {"DATA.TXT", "A", "m000001.fil"}) {
    size_t streamed = 0;
    arc::Status status = Streamed(in, name, streamed);
    if (arc::ExtractOne(in, name, out) != status) std::abort();
    if (status != arc::Status::kOk) {
      if (!out.empty()) std::abort();
      continue;
    }
    if (out.size() != streamed) std::abort();
    std::vector<uint8_t> again, zip = arc::PackOne(name, out, {});
    if (arc::ExtractOne(zip, name, again) != arc::Status::kOk || again != out) std::abort();
  }
  return 0;
}
