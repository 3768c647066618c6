// AFile16 and the static file helpers.
#include <cstdio>
#include <cstring>
#include <string>

#include "a_file16.h"
#include "a_internal.h"
#include "a_str.h"
#include "platform.h"

#undef DeleteFile

namespace {
const char* const A_MODULE = "A_FILE16";
// Asked anew for each operation instead of being kept, so a platform swapped in by a test serves
// from the next call on.
APlatform& P() { return APlatform::Current(); }
}  // namespace

AFile16::AFile16(const char* name, int open)
    : name_(new AString(name ? name : "")), handle_(APlatform::kNoFile), open_(0) {
  // The constructor does not pass on a failed open; ask IsOpen afterwards.
  if (open) Open();
}

AFile16::~AFile16() {
  if (open_) Close();
  delete name_;
}

int AFile16::AttachTo(const char* name, int open) {
  if (open_) Close();
  *name_ = name ? name : "";
  return open ? Open() : 0;
}

int AFile16::Create() {
  // Works on a local handle, so handle_ and open_ do not change and Open must follow before data
  // can be written.
  APlatform::FileHandle file = P().FileOpen(name_->Val(), APlatform::kFileCreate);
  if (file == APlatform::kNoFile) {
    A_REPORT(A_MODULE, 1);
    return kCannotCreate;
  }
  if (!P().FileClose(file)) return kCannotClose;
  return kOk;
}

int AFile16::Open() {
  if (open_) return kOk;
  APlatform::FileHandle file = P().FileOpen(name_->Val(), APlatform::kFileReadWrite);
  // A file that refuses writing is opened for reading; nothing records which mode was granted, and
  // an error is reported only when both attempts fail.
  if (file == APlatform::kNoFile) file = P().FileOpen(name_->Val(), APlatform::kFileReadOnly);
  if (file == APlatform::kNoFile) {
    A_REPORT(A_MODULE, kCannotOpen);
    return kCannotOpen;
  }
  handle_ = file;
  open_ = 1;
  return kOk;
}

// After a failed close the handle and open_ are kept, so the object still counts as open and the
// destructor tries again.
int AFile16::Close() {
  if (!open_) return kOk;
  if (!P().FileClose(handle_)) {
    A_REPORT(A_MODULE, 1);
    return kCannotClose;
  }
  handle_ = APlatform::kNoFile;
  open_ = 0;
  return kOk;
}

// When the reopening fails the object is left closed, so check the result before going on.
int AFile16::Flush() {
  if (Close() != kOk) return kCannotClose;
  if (Open() != kOk) return kCannotOpen;
  return kOk;
}

int AFile16::Delete() { return P().FileDelete(name_->Val()) ? kOk : kCannotDelete; }

long AFile16::Seek(long offset, int origin) {
  long position = P().FileSeek(handle_, offset, origin);
  if (position < 0) A_REPORT(A_MODULE, 1);
  return position;
}

// Measures by seeking to the end (origin 0 is the start, 1 the current position, 2 the end). With
// restore zero the position stays at the end, where a following Put appends.
long AFile16::Size(int restore) {
  long before = P().FileSeek(handle_, 0, 1);
  long end = before < 0 ? -1 : P().FileSeek(handle_, 0, 2);
  if (end < 0) {
    A_REPORT(A_MODULE, 1);
    return -1;
  }
  if (restore && P().FileSeek(handle_, before, 0) < 0) {
    A_REPORT(A_MODULE, 1);
    return -1;
  }
  return end;
}

long AFile16::CurrentPos() { return Seek(0, 1); }

const char* AFile16::GetFileName() const { return name_->Val(); }

long AFile16::Put(const void* data, long length) {
  // A negative length, or null data with a positive length, is refused before the platform is
  // called; null with length 0 goes through.
  long done = length < 0 || (!data && length > 0) ? -1 : P().FileWrite(handle_, data, length);
  if (done < 0) A_REPORT(A_MODULE, 1);
  return done;
}

long AFile16::Put(long position, const void* data, long length) {
  if (Seek(position, 0) < 0) return -1;
  return Put(data, length);
}

long AFile16::Get(void* buffer, long length) {
  long done = length < 0 || (!buffer && length > 0) ? -1 : P().FileRead(handle_, buffer, length);
  if (done < 0) A_REPORT(A_MODULE, 1);
  return done;
}

long AFile16::Get(long position, void* buffer, long length) {
  if (Seek(position, 0) < 0) return -1;
  return Get(buffer, length);
}

long AFile16::ReadAt(long position, void* buffer, long length) {
  long done = length < 0 || (!buffer && length > 0)
                  ? -1
                  : P().FileReadAt(handle_, position, buffer, length);
  if (done < 0) A_REPORT(A_MODULE, 1);
  return done;
}

long AFile16::WriteAt(long position, const void* data, long length) {
  long done = length < 0 || (!data && length > 0)
                  ? -1
                  : P().FileWriteAt(handle_, position, data, length);
  if (done < 0) A_REPORT(A_MODULE, 1);
  return done;
}

int AFile16::FileExists(const char* name) { return P().FileExists(name) ? 1 : 0; }

int AFile16::RenameFile(const char* from, const char* to) {
  return P().FileRename(from, to) ? 1 : 0;
}

int AFile16::ReplaceFile(const char* from, const char* to) {
  return P().FileReplace(from, to) ? 1 : 0;
}

int AFile16::DeleteFile(const char* name) { return P().FileDelete(name) ? 1 : 0; }

int AFile16::GetUniqueFile(char* pattern) {
  if (!pattern) return 0;
  std::size_t marks = 0;
  for (const char* p = pattern; *p; ++p)
    if (*p == '?') ++marks;
  if (marks == 0) return FileExists(pattern) ? 0 : 1;
  std::string candidate;
  for (unsigned long k = 0; k < 10000; ++k) {
    // k zero-padded to the number of marks; a longer number gives its first digits.
    std::string digits = std::to_string(k);
    if (digits.size() < marks) digits.insert(0, marks - digits.size(), '0');
    candidate = pattern;
    std::size_t next = 0;
    for (char& c : candidate)
      if (c == '?') c = digits[next++];
    if (!FileExists(candidate.c_str())) {
      // The candidate is as long as the pattern, so the caller's buffer suffices and its
      // terminating zero stays. The file itself is not created here.
      std::memcpy(pattern, candidate.c_str(), candidate.size());
      return 1;
    }
  }
  return 0;
}

uint32_t AFile16::DiskFree() {
  uint64_t total = 0;
  if (!DiskFreeBytes(nullptr, total)) return 0;
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

bool AFile16::DiskFreeBytes(const char* folder, uint64_t& bytes) {
  std::uint64_t clusters = 0;
  std::uint32_t sectors = 0, sectorBytes = 0;
  if (!P().DiskSpace(clusters, sectors, sectorBytes, folder)) return false;
  // In 64 bits, so that 4 GiB and more free does not wrap to a nearly full disk.
  unsigned __int128 total = static_cast<unsigned __int128>(clusters) * sectors * sectorBytes;
  // 2000000 clusters of 8 sectors of 512 bytes make 8192000000 bytes, for which DiskFree answers
  // 0xFFFFFFFF. A product beyond 64 bits is held at the maximum.
  bytes = total > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(total);
  return true;
}
