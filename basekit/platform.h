#pragma once
// The few platform calls of basekit, grouped by concern. Three implementations:
// Win32 (the DLL), native (Linux, for the sanitizer and fuzz builds) and the capturing
// test double of platform_capture.h. Texts passed in are code page 1251.
#include <cstddef>
#include <cstdint>

#include "basekit_api.h"

class BASEKIT_API APlatform {
 public:
  virtual ~APlatform();

  // The platform in use; the build's own one unless Install replaced it.
  static APlatform& Current();
  // Makes `platform` current (null: the build's own one) and returns the one it replaces.
  // The caller keeps `platform` alive while it is installed.
  static APlatform* Install(APlatform* platform);

  // --- Message boxes and ending the program
  // Shows a box without owner with an OK button; returns true when Shift was held as it
  // closed. Natively the box goes to standard error and counts as OK without Shift.
  virtual bool ShowMessage(const char* text, const char* caption) = 0;
  // Breaks into an attached debugger; without one nothing happens.
  virtual void BreakIfDebugged() = 0;
  // Ends the program at once, without cleaning up. The test double only records it.
  virtual void EndProgram() = 0;

  // --- Memory
  // realloc semantics on the C heap (memory is freed with std::free); null when refused.
  virtual void* Reallocate(void* block, std::size_t bytes);

  // --- Error reports
  // Sees every AERROR report, whatever the error level; the real platforms ignore it.
  virtual void Reported(const char* module, int line, int code);

  // --- Files
  // Names are code page 1251; natively '\' also separates folders, as stored names are
  // DOS-style. A handle is kNoFile when the call failed.
  using FileHandle = std::intptr_t;
  static constexpr FileHandle kNoFile = -1;
  // create: new or emptied, read-write; create new: read-write, fails when the name exists.
  enum FileMode { kFileReadWrite, kFileReadOnly, kFileCreate, kFileCreateNew };
  virtual FileHandle FileOpen(const char* name, int mode);
  virtual bool FileClose(FileHandle file);
  // Bytes moved, fewer at the end of the file, -1 on failure.
  virtual long FileRead(FileHandle file, void* buffer, long length);
  virtual long FileWrite(FileHandle file, const void* data, long length);
  // A read at `position` in one call: bytes moved as FileRead counts them. Where the file's
  // position stands afterwards is unspecified.
  virtual long FileReadAt(FileHandle file, long position, void* buffer, long length);
  // A write at `position` in one call: bytes moved as FileWrite counts them. Where the
  // file's position stands afterwards is unspecified.
  virtual long FileWriteAt(FileHandle file, long position, const void* data, long length);
  // origin 0 start, 1 current, 2 end; the new position, or -1.
  virtual long FileSeek(FileHandle file, long offset, int origin);
  virtual bool FileExists(const char* name);
  virtual bool FileRename(const char* from, const char* to);
  // Renames `from` over `to` in one step: a kill leaves either file whole at `to`.
  virtual bool FileReplace(const char* from, const char* to);
  virtual bool FileDelete(const char* name);
  // True when the folder was made or already is a folder.
  virtual bool FolderMake(const char* name);
  // Removes an empty folder only.
  virtual bool FolderRemove(const char* name);
  // Free space of the drive that holds the folder (the current drive when null) as the
  // drive counts it; false when it can't be learned.
  virtual bool DiskSpace(std::uint64_t& freeClusters, std::uint32_t& sectorsPerCluster,
                         std::uint32_t& bytesPerSector, const char* folder = nullptr);

  // --- Clock and time zone
  virtual std::uint32_t TickCount();     // milliseconds since the platform started
  virtual std::int64_t CalendarTime();   // seconds since 1 January 1970, Greenwich
  // Seconds west of Greenwich, and whether the zone keeps summer time.
  virtual void TimeZone(long& secondsWest, bool& summerTime);

  // --- Monitor channel
  // Hands the text to the receiver that listens under that exact title, when one does.
  virtual void SendMonitor(const char* title, const char* text);

  // --- Settings
  // A setting of the system: on Windows key `key` of WIN.INI section `section`, natively the
  // environment variable named `key`. False when it is not set; else the text, cut to fit.
  virtual bool ReadSetting(const char* section, const char* key, char* out, std::size_t size);
};
