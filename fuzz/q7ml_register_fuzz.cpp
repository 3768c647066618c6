// User registers from the post office's directory, through the mail login: no
// header count, offset or length may take a read past the data or a copy past
// the caller's 300-byte buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "q7config.h"
#include "q7dbf.h"

namespace {

const char kWork[] = "q7ml_register_fuzz.work";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::create_directory(kWork);
  std::string path = std::string(kWork) + "/freg.dbf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  q7::Settings().settingsFile = std::string(kWork) + "/q7wmail.ini";

  char record[q7::kLoginRecordSize + 1];
  record[q7::kLoginRecordSize] = 'G';  // a guard byte past the buffer handed in
  for (const char* password : {"P", "PASSWORD1", ""}) {
    CheckMailLogin(path.c_str(), "A", password, "99", record, q7::kLoginRecordSize);
    if (record[q7::kLoginRecordSize] != 'G') std::abort();
  }
  TDbfReader reader(path);
  if (reader.Valid() && reader.RecordLength() > 0) {
    std::vector<char> row(reader.RecordLength());
    char text[256];
    int found = 0;
    for (char* hit = reader.Find(1, "A", row.data(), row.size(), 0); hit && found < 100000;
         hit = reader.FindNext(row.data(), row.size())) {
      for (uint16_t field = 0; field <= reader.FieldCount(); ++field)
        reader.FieldText(text, field, hit);
      ++found;
    }
  }
  return 0;
}
