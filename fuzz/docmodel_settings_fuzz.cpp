// Bytes of the settings record as "global.dat" holds them. Whatever they are, the record
// keeps grid steps of at least 1, a terminated face name and the version text "1.50",
// and a record read from them writes a form that reads back to the same form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_pack.h"
#include "platform_capture.h"
#include "vglobal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;
  static VGlobal* record = new VGlobal("/nonexistent/kd.exe");
  AMemPack in;
  if (size) in.Write(data, static_cast<long>(size));
  record->ReadSettings(in);
  if (record->GridX < 1 || record->GridY < 1) std::abort();
  if (std::strlen(record->DefaultLogFont.lfFaceName) > 31) std::abort();
  if (!(record->Version == "1.50")) std::abort();
  AMemPack first;
  record->WriteSettings(first);
  record->ReadSettings(first);
  AMemPack second;
  record->WriteSettings(second);
  if (first.Length() != second.Length() ||
      std::memcmp(first.GetData(), second.GetData(), first.Length()) != 0)
    std::abort();
  return 0;
}
