// Pack file records from untrusted bytes: the bytes are written as a file, loaded as
// memory and object packs with and without a maximum, and rebuilt through the makers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "a_file16.h"
#include "a_object.h"
#include "a_pack.h"
#include "platform_capture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name =
      (std::filesystem::temp_directory_path() / ("kd_record_fuzz." + std::to_string(getpid())))
          .string();
  ACapturePlatform capture;  // boxes and reports are recorded, not shown
  {
    AFile16 file(name.c_str(), 0);
    if (file.Create() != 0 || file.Open() != 0) return 0;
    if (size > 0) file.Put(data, static_cast<long>(size));
  }
  // The maximum comes from the first byte: none, small or large.
  long limits[] = {0, size > 0 ? data[0] : 1, 1 << 20};
  for (long limit : limits) {
    AFile16 file(name.c_str(), 1);
    AMemPack memory;
    memory.Load(&file, limit);
    file.Seek(0, 0);
    // Records follow each other until the file ends or one is damaged.
    for (int records = 0; records < 64; ++records) {
      AObjectPack pack;
      pack.Load(&file, limit);
      if (!pack.IsValid()) break;
      std::unique_ptr<AObject> object(MAKEAOBJECT(&pack));
    }
  }
  AFile16::DeleteFile(name.c_str());
  return 0;
}
