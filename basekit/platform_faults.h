#pragma once
// A test platform that injects file faults and fixes the clock, the time zone, the free
// space and the monitor channel. Everything it is not told to change goes to the platform
// that was current before it (which may be another double). Installs itself for its
// lifetime and puts the previous platform back when destroyed.
//
// Counters start at 1: failOpen = 3 makes the third FileOpen from now fail. A cut-short
// transfer moves `shortBytes` bytes (half the length when negative).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

class AFaultPlatform : public APlatform {
 public:
  AFaultPlatform() : previous_(Install(nullptr)) {
    // The previous double, or with none the build's own platform.
    next_ = previous_ ? previous_ : &Current();
    Install(this);
  }
  ~AFaultPlatform() override { Install(previous_); }
  AFaultPlatform(const AFaultPlatform&) = delete;
  AFaultPlatform& operator=(const AFaultPlatform&) = delete;

  // --- Faults, counted from the construction (or the last ResetCounts)
  int failOpen = 0;          // the n-th open fails
  bool refuseReadWrite = false;  // every read-write open fails, as on a read-only file
  int failRead = 0, shortRead = 0;
  int failWrite = 0, shortWrite = 0;
  int failSeek = 0;
  int failClose = 0;
  long shortBytes = -1;
  // The process ends at the n-th write, after `endAfterBytes` of its bytes reached the file.
  int endAtWrite = 0;
  long endAfterBytes = 0;
  int endExitCode = 9;

  // The calls seen so far.
  int opens = 0, reads = 0, writes = 0, seeks = 0, closes = 0;
  void ResetCounts() { opens = reads = writes = seeks = closes = 0; }

  // --- Fixed answers; unset ones come from the previous platform
  std::optional<std::uint32_t> tickCount;
  std::optional<std::int64_t> calendarTime;
  struct Space {
    std::uint64_t freeClusters;
    std::uint32_t sectorsPerCluster, bytesPerSector;
  };
  std::optional<Space> diskSpace;
  bool diskSpaceFails = false;
  std::string diskFolder;  // the folder of the last DiskSpace, empty for the current drive
  std::optional<std::pair<long, bool>> timeZone;

  // Monitor texts are recorded (title, text) and, when forwardMonitor is set, also sent.
  std::vector<std::pair<std::string, std::string>> monitored;
  bool forwardMonitor = false;

  FileHandle FileOpen(const char* name, int mode) override {
    ++opens;
    if (opens == failOpen) return kNoFile;
    if (refuseReadWrite && mode == kFileReadWrite) return kNoFile;
    return next_->FileOpen(name, mode);
  }
  bool FileClose(FileHandle file) override {
    ++closes;
    if (closes == failClose) return false;
    return next_->FileClose(file);
  }
  long FileRead(FileHandle file, void* buffer, long length) override {
    ++reads;
    if (reads == failRead) return -1;
    if (reads == shortRead) length = Cut(length);
    return next_->FileRead(file, buffer, length);
  }
  // A positioned read is one call, counted and failed as a read.
  long FileReadAt(FileHandle file, long position, void* buffer, long length) override {
    ++reads;
    if (reads == failRead) return -1;
    if (reads == shortRead) length = Cut(length);
    return next_->FileReadAt(file, position, buffer, length);
  }
  long FileWrite(FileHandle file, const void* data, long length) override {
    ++writes;
    if (writes == endAtWrite) {
      long part = endAfterBytes < length ? endAfterBytes : length;
      if (part > 0) next_->FileWrite(file, data, part);
      std::_Exit(endExitCode);
    }
    if (writes == failWrite) return -1;
    if (writes == shortWrite) length = Cut(length);
    return next_->FileWrite(file, data, length);
  }
  // A positioned write is one call, counted, failed, cut short and ended in as a write.
  long FileWriteAt(FileHandle file, long position, const void* data, long length) override {
    ++writes;
    if (writes == endAtWrite) {
      long part = endAfterBytes < length ? endAfterBytes : length;
      if (part > 0) next_->FileWriteAt(file, position, data, part);
      std::_Exit(endExitCode);
    }
    if (writes == failWrite) return -1;
    if (writes == shortWrite) length = Cut(length);
    return next_->FileWriteAt(file, position, data, length);
  }
  long FileSeek(FileHandle file, long offset, int origin) override {
    ++seeks;
    if (seeks == failSeek) return -1;
    return next_->FileSeek(file, offset, origin);
  }
  bool FileExists(const char* name) override { return next_->FileExists(name); }
  bool FileRename(const char* from, const char* to) override { return next_->FileRename(from, to); }
  int failReplace = 0;  // the n-th replace fails
  int replaces = 0;
  bool FileReplace(const char* from, const char* to) override {
    if (++replaces == failReplace) return false;
    return next_->FileReplace(from, to);
  }
  bool FileDelete(const char* name) override { return next_->FileDelete(name); }
  bool FolderMake(const char* name) override { return next_->FolderMake(name); }
  bool FolderRemove(const char* name) override { return next_->FolderRemove(name); }
  bool DiskSpace(std::uint64_t& freeClusters, std::uint32_t& sectorsPerCluster,
                 std::uint32_t& bytesPerSector, const char* folder = nullptr) override {
    diskFolder = folder ? folder : "";
    if (diskSpaceFails) return false;
    if (!diskSpace)
      return next_->DiskSpace(freeClusters, sectorsPerCluster, bytesPerSector, folder);
    freeClusters = diskSpace->freeClusters;
    sectorsPerCluster = diskSpace->sectorsPerCluster;
    bytesPerSector = diskSpace->bytesPerSector;
    return true;
  }
  std::uint32_t TickCount() override { return tickCount ? *tickCount : next_->TickCount(); }
  std::int64_t CalendarTime() override {
    return calendarTime ? *calendarTime : next_->CalendarTime();
  }
  void TimeZone(long& secondsWest, bool& summerTime) override {
    if (!timeZone) return next_->TimeZone(secondsWest, summerTime);
    secondsWest = timeZone->first;
    summerTime = timeZone->second;
  }
  void SendMonitor(const char* title, const char* text) override {
    monitored.emplace_back(title ? title : "", text ? text : "");
    if (forwardMonitor) next_->SendMonitor(title, text);
  }

  // Everything else goes on as before.
  bool ShowMessage(const char* text, const char* caption) override {
    return next_->ShowMessage(text, caption);
  }
  void BreakIfDebugged() override { next_->BreakIfDebugged(); }
  void EndProgram() override { next_->EndProgram(); }
  void* Reallocate(void* block, std::size_t bytes) override {
    return next_->Reallocate(block, bytes);
  }
  void Reported(const char* module, int line, int code) override {
    next_->Reported(module, line, code);
  }

 private:
  long Cut(long length) const {
    long cut = shortBytes < 0 ? length / 2 : shortBytes;
    return cut < length ? cut : length;
  }

  APlatform* previous_;
  APlatform* next_;
};
