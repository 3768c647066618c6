#pragma once
// Files, the last error, error reports, the log and the monitor; all state is per process.
//
// Error reports. What a report does depends on the process's error level:
//   0  nothing (the level after loading)
//   1  a box naming module, line and code; Shift held as it closes ends the program
//   2  as 1, then a break into an attached debugger
//   3+ as 2, then the code is thrown as an int
#include <cstdint>

#include "a_object.h"
#include "basekit_api.h"

extern "C" {
BASEKIT_API void AERROR(const char* module, int line, int code);
BASEKIT_API int SETERRORLEVEL(int level);
BASEKIT_API int GETERRORLEVEL();
}

// A named file. Every call goes through the platform, so tests can inject faults. The
// object never throws; failures are reported with AERROR and answered with a code.
// Names are code page 1251.
class BASEKIT_API AFile16 {
 public:
  // Result codes.
  enum : int { kOk = 0, kCannotCreate = 103, kCannotOpen = 104, kCannotClose = 105,
               kCannotDelete = 108 };

  explicit AFile16(const char* name = nullptr, int open = 0);
  ~AFile16();
  AFile16(const AFile16&) = delete;
  AFile16& operator=(const AFile16&) = delete;

  int AttachTo(const char* name, int open);
  int Create();  // new or emptied, and closed again
  int Open();    // read-write, else read-only; at position 0
  int Close();
  int Flush();   // close and open again; at position 0
  int Delete();
  int IsOpen() const { return open_; }

  // Positions and counts: -1 on failure.
  long Seek(long offset, int origin);
  long Size(int restore);
  long CurrentPos();
  const char* GetFileName() const;

  long Put(const void* data, long length);
  long Put(long position, const void* data, long length);
  // Fewer bytes than asked at the end of the file.
  long Get(void* buffer, long length);
  long Get(long position, void* buffer, long length);
  // As Get at `position`, in one platform call; the file's position is unspecified after it.
  long ReadAt(long position, void* buffer, long length);
  // As Put at `position`, in one platform call; the file's position is unspecified after it.
  long WriteAt(long position, const void* data, long length);

  static int FileExists(const char* name);
  static int RenameFile(const char* from, const char* to);
  // Renames over an existing file in one step; 1, or 0 with both files as they were.
  static int ReplaceFile(const char* from, const char* to);
#pragma push_macro("DeleteFile")
#undef DeleteFile
  static int DeleteFile(const char* name);
  // windows.h maps DeleteFile to DeleteFileW; calls written after it arrive here.
  static int DeleteFileW(const char* name) { return DeleteFile(name); }
#pragma pop_macro("DeleteFile")
  // Fills the '?' of the pattern with the first free number (0 to 9999, zero-padded);
  // 0 with the pattern unchanged when every candidate exists.
  static int GetUniqueFile(char* pattern);
  // Free bytes of the current drive; 0xFFFFFFFF for 4 GiB and more, 0 when unknown.
  static uint32_t DiskFree();
  // Free bytes of the drive that holds the folder, in 64 bits; false when unknown.
  static bool DiskFreeBytes(const char* folder, uint64_t& bytes);

 private:
  AString* name_;
  std::intptr_t handle_;
  int16_t open_;
};

// The last error: a code (0 for none) and a text. Packed: the code (4 bytes), then the
// text as a string; its file form is the 4-byte code alone.
class BASEKIT_API ALastError : public AObject {
 public:
  ALastError();
  ALastError(long code, const char* text);
  ALastError(const ALastError& other);
  ALastError& operator=(const ALastError& other);
  ~ALastError() override;
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  void Save(AFile16* file) const override;
  void Load(AFile16* file, long maxLength) override;

  // Stores both, then sends "text, code" to the window titled "REDEzirare", if any.
  void Set(long code, const char* text);
  void Reset();
  long GetCode() const { return code_; }
  const char* GetText() const;

 private:
  int32_t code_;
  AString* text_;
};

// The title of the debugging monitor that sees every last error.
inline constexpr const char* kErrorMonitorTitle = "REDEzirare";

extern "C" {
BASEKIT_API void INITLASTERROR();
BASEKIT_API void SETLASTERROR(long code, const char* text);
BASEKIT_API void RESETLASTERROR();
BASEKIT_API long GETLASTERRORCODE();
BASEKIT_API const char* GETLASTERRORINFO();

// The log: whole lines, appended to the file each time (opened and closed per line).
BASEKIT_API void CREATELOGFILE(const char* name);
BASEKIT_API void WRITETOLOGFILE(const char* text);
// The monitor: texts reach the receiver titled `title` only while monitoring is on.
BASEKIT_API void ENABLEMONITORING(int on);
BASEKIT_API void MONITOR(const char* title, const char* text);
// Heap self-test: 100 blocks of 1 to 10000 bytes allocated and freed. 0 when one was refused.
BASEKIT_API int CHECKMEM();
}
