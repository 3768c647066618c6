// Bytes used as a storage file and checked as the repair procedure checks it: opened with
// an empty key, its storages walked and recounted, the report built and closed. Whatever
// the bytes, nothing crashes or leaks, and a file whose opening fails (any code but the
// damaged trash or indexes, which the check repairs) keeps every byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basekit.h"
#include "platform_capture.h"
#include "storecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ACapturePlatform quiet;  // no boxes on standard error
  const char* name = "mendfuzz.dwh";
  {
    AFile16 file(name, 0);
    file.Create();
    file.Open();
    if (size) file.Put(data, static_cast<long>(size));
  }
  int code;
  {
    ADWH dwh(name);
    AString report;
    AppendReportStart(&report);
    StorageCheck check = CheckStorages(&dwh, &report);
    AppendLost(&report, check);
    AppendClosingWord(&report, check);
    if (LogLine(0, 0, report.Val()).size() != 8 + report.Len()) std::abort();
    code = check.openCode;
  }
  if (code != 0 && code != 51) {
    std::vector<uint8_t> after(size + 1);
    AFile16 file(name, 1);
    long got = file.IsOpen() ? file.Get(0, after.data(), static_cast<long>(after.size())) : -1;
    if (got != static_cast<long>(size) || (size && std::memcmp(after.data(), data, size)))
      std::abort();
  }
  AFile16::DeleteFile(name);
  return 0;
}
