/*
 * Writes, reads and inspects test files by their 1251 names. File contents and the file check go
 * through the current APlatform, while folder questions use std::filesystem on a path converted by
 * NativePath.
 */
#pragma once
// Files of the link-folder tests, named as the system names them (code page 1251, "\"
// between folders) and reached through the build's own file calls.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform.h"
#include "textbound.h"

using FileBytes = std::vector<uint8_t>;

inline std::filesystem::path NativePath(const std::string& name) {
  // Converting first is what makes the byte-wise replacement correct: in UTF-8 a backslash byte
  // cannot be part of a longer character.
  std::string slashed = cp::Utf8From1251(name);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  return std::filesystem::u8path(slashed);
}

inline bool PutBytes(const std::string& name, const FileBytes& bytes) {
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(name.c_str(), APlatform::kFileCreate);
  if (file == APlatform::kNoFile) return false;
  const long written =
      bytes.empty() ? 0 : platform.FileWrite(file, bytes.data(), static_cast<long>(bytes.size()));
  // The close comes first in the condition, so the file is closed even after a short write.
  return platform.FileClose(file) && written == static_cast<long>(bytes.size());
}

inline FileBytes GetBytes(const std::string& name) {
  APlatform& platform = APlatform::Current();
  APlatform::FileHandle file = platform.FileOpen(name.c_str(), APlatform::kFileReadOnly);
  FileBytes bytes;
  // A file that cannot be opened gives the same empty result as an empty one.
  if (file == APlatform::kNoFile) return bytes;
  uint8_t block[4096];
  for (long n; (n = platform.FileRead(file, block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  platform.FileClose(file);
  return bytes;
}

inline bool IsFile(const std::string& name) { return APlatform::Current().FileExists(name.c_str()); }
inline bool IsFolder(const std::string& name) {
  return std::filesystem::is_directory(NativePath(name));
}
// Files and folders directly in a folder.
inline int EntryCount(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(NativePath(folder))) ++n;
  return n;
}
inline FileBytes Pattern(size_t size) {
  FileBytes bytes(size);
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
  // is 1792 + 1, which is 1 after the cut to 8 bits. A block put in the wrong place therefore
  // shows up.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}
