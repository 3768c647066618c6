#include "vlinkconvert.h"

#include <cstring>
#include <string>
#include <vector>

#include "a_file16.h"
#include "a_str.h"
#include "platform.h"
#include "vlink.h"

namespace {

constexpr long kPiece = 16384;
// Names tried for the new file beside the old one.
constexpr int kScratchNames = 1000;

// Makes a new file beside `path` by an exclusive create; its name, or empty.
std::string MakeScratchBeside(const std::string& path, APlatform::FileHandle& file) {
  APlatform& platform = APlatform::Current();
  for (int n = 0; n < kScratchNames; ++n) {
    std::string name = path + ".~" + std::to_string(n);
    if (name.size() >= kLinkPathSize) return std::string();
    file = platform.FileOpen(name.c_str(), APlatform::kFileCreateNew);
    if (file != APlatform::kNoFile) return name;
    if (!platform.FileExists(name.c_str())) return std::string();
  }
  return std::string();
}

// Copies `from` into `to` converted, piece by piece; false at the first failed read or
// short write.
bool CopyConverted(APlatform::FileHandle from, APlatform::FileHandle to, VLinkCodePage code) {
  APlatform& platform = APlatform::Current();
  std::vector<char> piece(kPiece);
  for (long at = 0;;) {
    long read = platform.FileReadAt(from, at, piece.data(), kPiece);
    if (read < 0) return false;
    if (read == 0) return true;
    ConvertLinkBytes(piece.data(), std::size_t(read), code);
    if (platform.FileWriteAt(to, at, piece.data(), read) != read) return false;
    at += read;
  }
}

}  // namespace

void ConvertLinkBytes(char* bytes, std::size_t count, VLinkCodePage to) {
  // AString holds texts without zeros: each run between zeros goes through it.
  for (std::size_t at = 0; at < count;) {
    std::size_t end = at;
    while (end < count && bytes[end] != '\0') ++end;
    if (end > at) {
      AString run(std::string(bytes + at, end - at).c_str());
      to == VLinkCodePage::kToDos ? run.WinToDos() : run.DosToWin();
      std::memcpy(bytes + at, run.Val(), end - at);
    }
    at = end + 1;
  }
}

int ConvertLinkedFile(const char* path, VLinkCodePage to) {
  APlatform& platform = APlatform::Current();
  if (!path || !*path || !platform.FileExists(path)) return kLinkFileMissing;
  APlatform::FileHandle from = platform.FileOpen(path, APlatform::kFileReadOnly);
  if (from == APlatform::kNoFile) return kLinkConvertFailed;
  APlatform::FileHandle into = APlatform::kNoFile;
  std::string scratch = MakeScratchBeside(path, into);
  bool copied = !scratch.empty() && CopyConverted(from, into, to);
  platform.FileClose(from);
  if (!scratch.empty()) copied = platform.FileClose(into) && copied;
  if (copied && AFile16::ReplaceFile(scratch.c_str(), path)) return kLinkConverted;
  if (!scratch.empty()) platform.FileDelete(scratch.c_str());
  return kLinkConvertFailed;
}
