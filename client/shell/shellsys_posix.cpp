// Natively a backslash of a path stands for the slash, and the beep is the
// terminal's bell.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shellsys.h"

namespace shellsys {

namespace {

// Only backslashes change; the other bytes of the name pass through as they are.
std::string Native(const char* path) {
  std::string native(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

}  // namespace

std::FILE* Open(const char* path, const char* mode) { return std::fopen(Native(path).c_str(), mode); }

void DefaultBeep() { std::fputc('\a', stderr); }

bool Replace(const char* from, const char* to) {
  // The rename replaces an existing target in one step, but fails between two file systems.
  return std::rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

bool Exists(const char* path) {
  struct stat info;
  // Links are followed, so a link whose target is missing counts as not existing.
  return ::stat(Native(path).c_str(), &info) == 0;
}

// An empty folder is removed too, not only a file.
bool Remove(const char* path) { return std::remove(Native(path).c_str()) == 0; }

bool ListFolder(const std::string& folder, const std::function<void(const Entry&)>& each) {
  std::string native = Native(folder.c_str());
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  while (dirent* d = ::readdir(dir)) {
    Entry entry;
    entry.name = d->d_name;
    struct stat info;
    // lstat describes the link itself, where stat would report its target and let a walk enter it.
    // An entry that cannot be examined is still passed on, with both marks false.
    if (::lstat((native + "/" + entry.name).c_str(), &info) == 0) {
      entry.isLink = S_ISLNK(info.st_mode);
      entry.isFolder = S_ISDIR(info.st_mode);
    }
    each(entry);
  }
  ::closedir(dir);
  return true;
}

bool FolderId(const std::string& path, uint64_t& volume, uint64_t& number) {
  struct stat info;
  // A link gives the identity of the folder it leads to.
  if (::stat(Native(path.c_str()).c_str(), &info) != 0) return false;
  volume = uint64_t(info.st_dev);
  number = uint64_t(info.st_ino);
  return true;
}

int64_t FileSize(const std::string& path) {
  int fd = ::open(Native(path.c_str()).c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat info;
  int64_t size = ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : -1;
  ::close(fd);
  return size;
}

bool WriteTime(const std::string& path, uint64_t& time) {
  struct stat info;
  if (::stat(Native(path.c_str()).c_str(), &info) != 0) return false;
  // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005.
  time = uint64_t(info.st_mtim.tv_sec) * 1000000000u + uint64_t(info.st_mtim.tv_nsec);
  return true;
}

}  // namespace shellsys
