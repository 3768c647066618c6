#pragma once
// File helpers shared by the basekit tests: whole-file reads and writes through the
// build's own file calls, in the test's working folder.
#include <cstdint>
#include <string>
#include <vector>

#include "a_file16.h"

inline std::vector<uint8_t> ReadWhole(const char* name) {
  std::vector<uint8_t> bytes;
  AFile16 file(name, 1);
  if (!file.IsOpen()) return bytes;
  long size = file.Size(0);
  if (size <= 0) return bytes;
  bytes.resize(static_cast<size_t>(size));
  long got = file.Get(0, bytes.data(), size);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

inline void WriteWhole(const char* name, const std::vector<uint8_t>& bytes) {
  AFile16 file(name, 0);
  file.Create();
  file.Open();
  if (!bytes.empty()) file.Put(bytes.data(), static_cast<long>(bytes.size()));
}

inline void RemoveFile(const char* name) { AFile16::DeleteFile(name); }
