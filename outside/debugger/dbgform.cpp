// Checks the debugger's form file before any window opens.
#include "dbgform.h"

#include <cstdio>
#include <memory>

#include "a_file16.h"
#include "a_pack.h"
#include "dmfile.h"
#include "platform.h"
#include "vform.h"

namespace {

// "Файл формы не найден: %s"
const char kMissing[] = "\xD4\xE0\xE9\xEB \xF4\xEE\xF0\xEC\xFB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED: %s";
// "Файл формы повреждён или неполон: %s"
const char kDamaged[] = "\xD4\xE0\xE9\xEB \xF4\xEE\xF0\xEC\xFB \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED \xE8\xEB\xE8 \xED\xE5\xEF\xEE\xEB\xEE\xED: %s";
// "Файл не содержит формы: %s"
const char kNoForm[] = "\xD4\xE0\xE9\xEB \xED\xE5 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 \xF4\xEE\xF0\xEC\xFB: %s";

// The data model's own boxes stay unshown while the file is only checked.
class TQuietPlatform : public APlatform {
 public:
  TQuietPlatform() : Previous(Install(this)) {}
  ~TQuietPlatform() override { Install(Previous); }
  TQuietPlatform(const TQuietPlatform&) = delete;
  TQuietPlatform& operator=(const TQuietPlatform&) = delete;
  bool ShowMessage(const char*, const char*) override { return false; }
  void BreakIfDebugged() override {}
  void EndProgram() override { Previous->EndProgram(); }

 private:
  APlatform* Previous;
};

std::string Fault(const char* format, const std::string& path) {
  std::string text(path.size() + 128, '\0');
  text.resize(std::snprintf(text.data(), text.size(), format, path.c_str()));
  return text;
}

}  // namespace

std::string CheckFormFile(const std::string& path) {
  if (path.empty() || !AFile16::FileExists(path.c_str())) return Fault(kMissing, path);
  TQuietPlatform quiet;
  AMemPack pack;
  if (!dm::LoadRecordFile(path.c_str(), pack)) return Fault(kDamaged, path);
  pack.ResetRead();
  auto form = std::make_unique<VFormInfo>();
  form->UnPack(&pack);
  if (!form->IsValid()) return Fault(kNoForm, path);
  return std::string();
}
