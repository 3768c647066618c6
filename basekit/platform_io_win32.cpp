// File, clock, time-zone and monitor calls of the Win32 build. They are the base
// implementations of APlatform, so every test double keeps them unless it overrides one.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform.h"
#include "wintext.h"

namespace {
// kNoFile is -1, the same bits as INVALID_HANDLE_VALUE.
HANDLE AsHandle(APlatform::FileHandle file) { return reinterpret_cast<HANDLE>(file); }
}  // namespace

APlatform::FileHandle APlatform::FileOpen(const char* name, int mode) {
  if (!name) return kNoFile;
  DWORD access = mode == kFileReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Read-write and read-only both need an existing file; only the two create modes can make one.
  DWORD disposition = mode == kFileCreate      ? CREATE_ALWAYS
                      : mode == kFileCreateNew ? CREATE_NEW
                                               : OPEN_EXISTING;
  // Others may read and write the file meanwhile, but without delete sharing it can't be renamed
  // or deleted while this handle is open. A folder fails to open in any mode, as no backup flag is
  // given.
  HANDLE h = CreateFileW(win::FileName(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoFile;
  return reinterpret_cast<FileHandle>(h);
}

bool APlatform::FileClose(FileHandle file) {
  if (file == kNoFile) return false;
  return CloseHandle(AsHandle(file)) != 0;
}

long APlatform::FileRead(FileHandle file, void* buffer, long length) {
  if (file == kNoFile || length < 0) return -1;
  DWORD done = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, so the end gives 0 and only a real
  // failure gives -1.
  if (!ReadFile(AsHandle(file), buffer, static_cast<DWORD>(length), &done, nullptr)) return -1;
  return static_cast<long>(done);
}

long APlatform::FileReadAt(FileHandle file, long position, void* buffer, long length) {
  if (file == kNoFile || length < 0 || position < 0) return -1;
  // On a handle opened for synchronous use the offset makes the read positioned.
  OVERLAPPED at = {};
  // OffsetHigh stays zero, which is enough as a long has 32 bits here and negative positions were
  // refused. Unlike pread, this call also moves the file's position.
  at.Offset = static_cast<DWORD>(position);
  DWORD done = 0;
  // With an OVERLAPPED, a read starting at the end fails with ERROR_HANDLE_EOF; it is turned into
  // 0 to agree with FileRead.
  if (!ReadFile(AsHandle(file), buffer, static_cast<DWORD>(length), &done, &at))
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(done);
}

long APlatform::FileWrite(FileHandle file, const void* data, long length) {
  if (file == kNoFile || length < 0) return -1;
  DWORD done = 0;
  // A failed write gives -1 without a count, even if part of the data went out.
  if (!WriteFile(AsHandle(file), data, static_cast<DWORD>(length), &done, nullptr)) return -1;
  return static_cast<long>(done);
}

long APlatform::FileWriteAt(FileHandle file, long position, const void* data, long length) {
  if (file == kNoFile || length < 0 || position < 0) return -1;
  // On a handle opened for synchronous use the offset makes the write positioned.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(position);
  DWORD done = 0;
  if (!WriteFile(AsHandle(file), data, static_cast<DWORD>(length), &done, &at)) return -1;
  return static_cast<long>(done);
}

long APlatform::FileSeek(FileHandle file, long offset, int origin) {
  if (file == kNoFile || origin < 0 || origin > 2) return -1;
  static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  LARGE_INTEGER move, now;
  // QuadPart is signed, so a negative offset keeps its sign: -10 from the end of a 100-byte file
  // gives 90.
  move.QuadPart = offset;
  if (!SetFilePointerEx(AsHandle(file), move, &now, methods[origin])) return -1;
  // Positions are 32-bit signed in the callers' interface.
  if (now.QuadPart > 0x7FFFFFFF) return -1;
  return static_cast<long>(now.QuadPart);
}

bool APlatform::FileExists(const char* name) {
  if (!name) return false;
  DWORD attributes = GetFileAttributesW(win::FileName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool APlatform::FileRename(const char* from, const char* to) {
  if (!from || !to) return false;
  // MoveFileW fails when the target exists, whereas FileReplace overwrites it.
  return MoveFileW(win::FileName(from).c_str(), win::FileName(to).c_str()) != 0;
}

bool APlatform::FileReplace(const char* from, const char* to) {
  if (!from || !to) return false;
  // Copying is not allowed by the flags, so a move to another volume fails instead of becoming a
  // copy that could stop halfway. Write-through holds the return until the move is on disk.
  return MoveFileExW(win::FileName(from).c_str(), win::FileName(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool APlatform::FileDelete(const char* name) {
  if (!name) return false;
  return DeleteFileW(win::FileName(name).c_str()) != 0;
}

bool APlatform::FolderMake(const char* name) {
  if (!name) return false;
  if (CreateDirectoryW(win::FileName(name).c_str(), nullptr)) return true;
  // Creation also fails when the name is taken, so an existing folder is turned into success here;
  // a plain file of that name stays a failure.
  DWORD attributes = GetFileAttributesW(win::FileName(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool APlatform::FolderRemove(const char* name) {
  if (!name) return false;
  return RemoveDirectoryW(win::FileName(name).c_str()) != 0;
}

bool APlatform::DiskSpace(std::uint64_t& freeClusters, std::uint32_t& sectorsPerCluster,
                          std::uint32_t& bytesPerSector, const char* folder) {
  DWORD sectors = 0, bytes = 0, free = 0, total = 0;
  wchar_t root[MAX_PATH + 1] = {};
  // The free-space call wants a volume root, so C:\DATA\X is first reduced to C:\. Without a
  // folder, root stays empty and null below selects the current drive.
  if (folder && *folder && !GetVolumePathNameW(win::FileName(folder).c_str(), root, MAX_PATH))
    return false;
  // The caller multiplies the three results: 1000 free clusters of 8 sectors of 512 bytes are
  // 4096000 bytes. The total is asked for but not passed on.
  if (!GetDiskFreeSpaceW(root[0] ? root : nullptr, &sectors, &bytes, &free, &total)) return false;
  freeClusters = free;
  sectorsPerCluster = sectors;
  bytesPerSector = bytes;
  return true;
}

// Wraps to zero after about 49.7 days, so intervals need unsigned subtraction.
std::uint32_t APlatform::TickCount() { return GetTickCount(); }

std::int64_t APlatform::CalendarTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  // The halves are copied one by one because a FILETIME need not be aligned for a 64-bit read. A
  // count of 116444736000000000 gives 11644473600 seconds, hence 0, the start of 1970.
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // 100 ns units since 1601; 11644473600 s lie between 1601 and 1970.
  return static_cast<std::int64_t>(ticks.QuadPart / 10000000ULL) - 11644473600LL;
}

void APlatform::TimeZone(long& secondsWest, bool& summerTime) {
  TIME_ZONE_INFORMATION zone;
  DWORD result = GetTimeZoneInformation(&zone);
  if (result == TIME_ZONE_ID_INVALID) {
    secondsWest = 0;
    summerTime = false;
    return;
  }
  // Bias is in minutes and positive to the west: -180 gives -10800. A zero month means that the
  // zone has no changeover dates.
  secondsWest = zone.Bias * 60L;
  summerTime = zone.StandardDate.wMonth != 0 && zone.DaylightBias != 0;
}

void APlatform::SendMonitor(const char* title, const char* text) {
  if (!title || !text) return;
  HWND receiver = FindWindowW(nullptr, win::Wide(title).c_str());
  if (!receiver) return;
  // A pointer in a WM_USER message means nothing in another process, so the text
  // travels as WM_COPYDATA whose data word says WM_USER. A hung receiver is given up.
  COPYDATASTRUCT data;
  data.dwData = WM_USER;
  // The count includes the final null, so the receiver gets a terminated text.
  data.cbData = static_cast<DWORD>(std::strlen(text) + 1);
  data.lpData = const_cast<char*>(text);
  DWORD_PTR answer = 0;
  // The call waits for the receiver, which keeps the text valid while it is read, but for 5
  // seconds at most. The outcome is not reported.
  SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                      SMTO_ABORTIFHUNG, 5000, &answer);
}
