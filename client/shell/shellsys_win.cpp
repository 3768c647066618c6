/*
 * Carries out the shell's file calls through the wide-character Windows functions, converting
 * paths on the way in and listed names on the way out. Listing, identity, size and write time pass
 * their path through Long; the other calls use it as win::FileName gives it.
 */
#include <windows.h>

#include "shellsys.h"
#include "wintext.h"

namespace shellsys {

namespace {

// The full path with the prefix that lifts the platform's 260-character limit.
std::wstring Long(const std::string& path) {
  std::wstring name = win::FileName(path);
  // The first call returns the size with the closing zero, the second the length without it: for
  // "C:\a" 5, then 4. The resize drops the spare character. The path must be made full here,
  // because Windows does not resolve relative parts behind the prefix.
  DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (!size) return name;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  full.resize(size);
  // A network path loses its two leading backslashes: "\\srv\docs" becomes "\\?\UNC\srv\docs".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

std::FILE* Open(const char* path, const char* mode) {
  return _wfopen(win::FileName(path).c_str(), win::Wide(mode).c_str());
}

void DefaultBeep() { MessageBeep(0); }

bool Replace(const char* from, const char* to) {
  // The call returns after the move has reached the disk. Copying is not allowed, so a move to
  // another volume fails.
  return MoveFileExW(win::FileName(from).c_str(), win::FileName(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Exists(const char* path) {
  return GetFileAttributesW(win::FileName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Folders are not removed by this call and give false.
bool Remove(const char* path) { return DeleteFileW(win::FileName(path).c_str()) != 0; }

bool ListFolder(const std::string& folder, const std::function<void(const Entry&)>& each) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Long(folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    Entry entry;
    entry.name = win::Narrow(found.cFileName);
    // A link to a folder has both marks set, so a caller must test isLink before isFolder.
    entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    each(entry);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return true;
}

bool FolderId(const std::string& path, uint64_t& volume, uint64_t& number) {
  // Access 0 is enough to ask for the identity, and the backup flag is required for opening a
  // folder at all.
  HANDLE folder = CreateFileW(Long(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info) != 0;
  CloseHandle(folder);
  if (!known) return false;
  volume = info.dwVolumeSerialNumber;
  number = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

int64_t FileSize(const std::string& path) {
  // Full sharing lets a file be measured while others have it open, if their own sharing permits
  // reading.
  HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size;
  int64_t result = GetFileSizeEx(file, &size) ? int64_t(size.QuadPart) : -1;
  CloseHandle(file);
  return result;
}

bool WriteTime(const std::string& path, uint64_t& time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &data)) return false;
  time = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime);
  return true;
}

}  // namespace shellsys
