/*
 * Supplies the fake's simulated full disk and two whole-file helpers. Outside Windows, OpenFilling
 * wraps a real file in an fopencookie stream whose callbacks count down the bytes still allowed.
 * The filling map links the wrapper to the real file so that Close and Truncate can reach both.
 * ReadAll and WriteAll use the default platform directly, so a test's hooks do not affect them.
 */
#include "fakeplatform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace q7test {

#ifndef _WIN32
namespace {

struct Filling {
  std::FILE* real;
  size_t left;
};

ssize_t FillingRead(void* cookie, char* buffer, size_t size) {
  return static_cast<ssize_t>(std::fread(buffer, 1, size, static_cast<Filling*>(cookie)->real));
}

ssize_t FillingWrite(void* cookie, const char* buffer, size_t size) {
  auto* f = static_cast<Filling*>(cookie);
  // A write that crosses the limit is taken in part: with 10 bytes left, a 16-byte write stores
  // 10, and the next one fails with ENOSPC.
  size_t take = size < f->left ? size : f->left;
  if (take == 0) {
    errno = ENOSPC;
    return -1;
  }
  take = std::fwrite(buffer, 1, take, f->real);
  // Flushing at once makes the accepted bytes visible to anyone who opens the file separately.
  std::fflush(f->real);
  f->left -= take;
  return static_cast<ssize_t>(take);
}

int FillingSeek(void* cookie, off64_t* offset, int whence) {
  std::FILE* real = static_cast<Filling*>(cookie)->real;
  if (fseeko(real, *offset, whence) != 0) return -1;
  *offset = ftello(real);
  return 0;
}

int FillingClose(void* cookie) {
  // Only the record is freed. The real file stays open for FakePlatform::Close, which closes it
  // through the platform.
  delete static_cast<Filling*>(cookie);
  return 0;
}

}  // namespace
#endif

std::FILE* FakePlatform::OpenFilling(const std::string& path, const char* mode, int share,
                                     int* error, size_t allowed) {
#ifdef _WIN32
  (void)allowed;
  // The file is made as the mode would, then handed out for reading only.
  if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) {
    // Mode "ab" creates a missing file but keeps existing content, while "wb" empties it, just as
    // the requested mode would.
    std::FILE* made = real.Open(path, std::strchr(mode, 'w') ? "wb" : "ab", share, error);
    if (!made) return nullptr;
    real.Close(made);
  }
  return real.Open(path, "rb", share, error);
#else
  std::FILE* file = real.Open(path, mode, share, error);
  if (!file) return nullptr;
  cookie_io_functions_t io{FillingRead, FillingWrite, FillingSeek, FillingClose};
  std::FILE* handed = fopencookie(new Filling{file, allowed}, mode, io);
  filling[handed] = file;
  return handed;
#endif
}

void FakePlatform::Close(std::FILE* file) {
  auto found = filling.find(file);
  if (found == filling.end()) return real.Close(file);
  std::FILE* underlying = found->second;
  filling.erase(found);
  // Closing the wrapper flushes its buffer through FillingWrite, so the real file must still be
  // open here and is closed last.
  std::fclose(file);
  real.Close(underlying);
}

bool FakePlatform::Truncate(std::FILE* file, int64_t size) {
  auto found = filling.find(file);
  if (found == filling.end()) return real.Truncate(file, size);
  // Bytes still buffered in the wrapper must reach the real file first, or they would be written
  // after the cut.
  std::fflush(file);
  return real.Truncate(found->second, size);
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  int error = 0;
  std::FILE* file = q7::DefaultPlatform().Open(path, "rb", q7::kSharePlain, &error);
  // A file that cannot be opened reads as empty, so a test that must tell a missing file from an
  // empty one needs q7::FileSize.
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
