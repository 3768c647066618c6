/*
 * Gives a test two empty folders and the means to fill, read and compare them. DisketteFixture
 * clears what an earlier run left and creates both folders; it removes nothing afterwards. Folder
 * strings end in a backslash throughout, because the helpers append file names to them directly.
 */
#pragma once
// A diskette folder and an installed folder in the test's working folder, with files
// written and read byte for byte through wide paths.
#include <windows.h>

#include <map>
#include <string>

#include "lzencode.h"

inline std::wstring CurrentFolder() {
  wchar_t buffer[MAX_PATH];
  DWORD n = ::GetCurrentDirectoryW(MAX_PATH, buffer);
  return std::wstring(buffer, n) + L"\\";
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  ::CloseHandle(f);
}

inline std::string ReadBytes(const std::wstring& path) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A marker instead of an empty string, so that a missing file and an empty one compare as
  // different.
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(::GetFileSize(f, nullptr), '\0');
  DWORD got = 0;
  ::ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  ::CloseHandle(f);
  return bytes;
}

// Every file of a folder (not recursing) with its bytes.
inline std::map<std::wstring, std::string> FolderContents(const std::wstring& folder) {
  std::map<std::wstring, std::string> files;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
  // A folder that does not exist gives an empty map, which lets RemoveFolder run on a first start.
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files[found.cFileName] = ReadBytes(folder + found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return files;
}

// Empties the folder from the inside out, since RemoveDirectory takes only empty folders: files
// first, then subfolders by recursion, then the folder itself. Attributes are reset because
// DeleteFile refuses read-only files.
inline void RemoveFolder(const std::wstring& folder) {
  for (const auto& [name, bytes] : FolderContents(folder)) {
    ::SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW((folder + name).c_str());
  }
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      // "." and ".." are listed as folders too; following them would recurse without end or climb
      // out of the folder.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
        RemoveFolder(folder + name + L"\\");
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(folder.c_str());
}

// Text that repeats, so that its compressed form uses back-references.
inline std::string Sample(const std::string& seed, size_t size) {
  std::string out;
  // The number cycles from 0 to 6, so seed "b" gives "b0 b1 ... b6 b0", repeating every 21 bytes;
  // the last piece is cut to reach the exact size.
  for (size_t i = 0; out.size() < size; ++i) out += seed + std::to_string(i % 7) + ' ';
  out.resize(size);
  return out;
}

struct DisketteFixture {
  std::wstring Disk, Inst;
  explicit DisketteFixture(const std::wstring& name) {
    // CreateDirectory makes one level at a time, so the root has to exist before the two folders
    // in it.
    std::wstring root = CurrentFolder() + name + L"\\";
    RemoveFolder(root);
    ::CreateDirectoryW(root.c_str(), nullptr);
    Disk = root + L"disk\\";
    Inst = root + L"inst\\";
    ::CreateDirectoryW(Disk.c_str(), nullptr);
    ::CreateDirectoryW(Inst.c_str(), nullptr);
  }
};
