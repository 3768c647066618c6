/*
 * Copies one file block by block through a heap buffer into a folder, and sounds the system beep.
 */
#include "filecopy.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "shellsys.h"

namespace {

constexpr size_t kBufferSize = 32752;

// Name and extension of a path: what follows its last separator or drive colon.
std::string NameOf(const char* path) {
  // "C:\A\B.TXT" and "C:B.TXT" both give "B.TXT"; a path ending in a separator gives an empty
  // name.
  std::string text(path);
  size_t cut = text.find_last_of("\\/:");
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

uint32_t CopyFileToFolder(const char* folder, const char* source) {
  if (!folder || !source) return 0;
  std::string target(folder);
  // "D:\IN" gets a backslash, while "" and "D:" stay as they are and so mean a current folder.
  if (!target.empty() && target.back() != ':' && target.back() != '\\') target += '\\';
  target += NameOf(source);
  File in(shellsys::Open(source, "rb"));
  if (!in) return 0;
  File out(shellsys::Open(target.c_str(), "w+b"));
  if (!out) return 0;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return 0;
  uint32_t total = 0;
  for (;;) {
    size_t read = std::fread(buffer.get(), 1, kBufferSize, in.get());
    size_t written = read ? std::fwrite(buffer.get(), 1, read, out.get()) : 0;
    total += static_cast<uint32_t>(written);
    // At the end of the input both counts are 0, so the second test is what ends a complete copy.
    if (written != read || written == 0) break;
  }
  return total;
}

int Beep() {
  shellsys::DefaultBeep();
  return 0;
}
