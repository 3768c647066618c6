/*
 * Creates folder chains from the top down and writes whole files, treating a path with or without
 * its closing slash alike.
 */
#include "demofiles.h"

#include <windows.h>

#include "dmfile.h"
#include "wintext.h"

bool MakeFolders(const std::string& path) {
  const std::string folder = WithoutSlash(path);
  if (folder.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(win::FileName(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t cut = folder.find_last_of('\\');
  // The parent is made first, since CreateDirectoryW makes one level only. For "C:\demo" cut is 2,
  // so the drive itself is never tried.
  if (cut != std::string::npos && cut > 2 && !MakeFolders(folder.substr(0, cut))) return false;
  return ::CreateDirectoryW(win::FileName(folder).c_str(), nullptr) != 0 ||
         ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  return dm::WriteWholeFile(path.c_str(), bytes.data(), long(bytes.size()));
}

std::string WithoutSlash(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}
