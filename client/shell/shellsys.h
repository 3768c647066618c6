#pragma once
// The platform under the shell's portable modules: files by 1251 paths, the beep,
// and the directory walk. Paths use backslashes, as the client names them.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace shellsys {

// fopen with a 1251 path using backslashes.
std::FILE* Open(const char* path, const char* mode);
void DefaultBeep();
// Renames `from` over `to` in one step; false when it could not.
bool Replace(const char* from, const char* to);
bool Exists(const char* path);
bool Remove(const char* path);

// One entry of a folder listing. A link or reparse point is neither folder nor file
// to the walk: it is reported with isLink set and never entered.
struct Entry {
  std::string name;  // 1251, without the folder
  bool isFolder = false;
  bool isLink = false;
};
// Calls `each` for every entry of the folder ("." and ".." included, as the listing
// gives them); false when the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::function<void(const Entry&)>& each);
// Identity of a folder (device or volume, and file number); false when it cannot be
// opened. Two paths to one folder give the same identity.
bool FolderId(const std::string& path, uint64_t& volume, uint64_t& number);
// The size of the file in bytes, or -1 when it cannot be opened for reading.
int64_t FileSize(const std::string& path);
// The time of the file's last write in the platform's own units and epoch, only
// for comparing; false when the file cannot be reached.
bool WriteTime(const std::string& path, uint64_t& time);


}  // namespace shellsys
