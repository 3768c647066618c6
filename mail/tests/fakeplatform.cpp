#include "fakeplatform.h"

#include <cstdio>

namespace q7test {

std::string ReadAll(const std::string& path) {
  std::string bytes;
  int error = 0;
  std::FILE* file = q7::DefaultPlatform().Open(path, "rb", q7::kSharePlain, &error);
  if (!file) return bytes;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  q7::DefaultPlatform().Close(file);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  int error = 0;
  std::FILE* file = q7::DefaultPlatform().Open(path, "wb", q7::kSharePlain, &error);
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  q7::DefaultPlatform().Close(file);
}

}  // namespace q7test
