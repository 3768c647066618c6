// Arbitrary bytes as the data of a received "RECEIPT.TMP": a receipt that unpacks as
// valid packs to bytes that unpack again to the same bytes; nothing else is asked of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "platform_capture.h"
#include "receipt.h"

namespace {

void Repack(const VDocReceipt& receipt, AMemPack& out) { receipt.Pack(&out); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ACapturePlatform quiet;  // reports of short reads stay silent
  AMemPack in;
  if (size) in.Write(data, static_cast<long>(size));
  VDocReceipt receipt;
  receipt.UnPack(&in);
  if (!receipt.IsValid()) return 0;
  AMemPack first;
  Repack(receipt, first);
  VDocReceipt again;
  again.UnPack(&first);
  if (!again.IsValid()) std::abort();
  AMemPack second;
  Repack(again, second);
  if (first.Length() != second.Length() ||
      (first.Length() && std::memcmp(first.GetData(), second.GetData(), first.Length()) != 0))
    std::abort();
  return 0;
}
