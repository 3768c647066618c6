#pragma once
// The few platform services of the mail transport. Every file, directory, clock,
// profile, message-box and debug-list call of the library goes through Sys(), so the
// library builds natively and tests can stand in their own clock or answers.
// Paths are code page 1251 with backslashes; the implementation maps them.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "q7ml.h"

namespace q7 {

// DOS sharing modes; kSharePlain opens without one.
enum : int {
  kSharePlain = -1,
  kShareCompat = 0x00,
  kShareDenyRW = 0x10,
  kShareDenyWR = 0x20,
  kShareDenyRD = 0x30,
  kShareDenyNone = 0x40,
};

struct FoundFile {
  std::string name;  // without the directory
  bool directory = false;
  int64_t size = 0;
};

struct MessageBoxRequest {
  void* owner = nullptr;          // a window handle, or none
  std::string text;               // 1251, shown as it stands
  std::string caption;            // 1251; empty shows an empty title
  unsigned flags = 0;             // button type in the low 4 bits, icon in 0xF0
  int timeoutSeconds = 0;         // 0: no timeout
  int timeoutResult = 2;
};

class Q7ML_API Platform {
 public:
  virtual ~Platform();

  // Opens a run-time file (fopen modes). Null on failure with *error the run-time
  // error number (2 when the file does not exist, 13 when another holder denies it).
  virtual std::FILE* Open(const std::string& path, const char* mode, int share, int* error) = 0;
  virtual void Close(std::FILE* file) = 0;
  virtual bool Remove(const std::string& path) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool MakeDirectory(const std::string& path) = 0;
  // Names in a directory matching a DOS wildcard pattern ("*", "?"), letters
  // compared without regard to case. pattern is directory\pattern.
  virtual std::vector<FoundFile> Find(const std::string& pattern) = 0;
  // Whether the drive of a short path such as C:\ is reported missing.
  virtual bool DriveMissing(const std::string& root) = 0;
  // Selects the directory's drive and directory and restores both afterwards:
  // the drive number (0 when there are no drives), or -1 when a step fails.
  virtual int EnterDirectory(const std::string& path) = 0;
  // The current drive as "C:", or empty where paths have no drives.
  virtual std::string CurrentDrive() = 0;

  // A clock of whole seconds and a short pause for loops that wait on it.
  virtual uint32_t Seconds() = 0;
  virtual void Pause() = 0;
  virtual std::tm LocalTime() = 0;

  // Private profile (INI) files.
  virtual std::string ProfileString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& fallback) = 0;
  virtual bool WriteProfileString(const std::string& file, const std::string& section,
                                  const std::string& key, const std::string& value) = 0;

  // The library's own timed message box; returns the result of the button pressed.
  virtual int ShowBox(const MessageBoxRequest& request) = 0;
  // A string resource of the library (1251); empty when there is none.
  virtual std::string LoadText(unsigned id) = 0;

  // The debug list: whether there is one, adding a line, and its logging switch.
  virtual bool DebugPresent() = 0;
  virtual void DebugAdd(const std::string& line) = 0;
  virtual bool DebugLogging() = 0;

  // Files that their holder deletes before letting go, so that nobody else can
  // take the name in between: opened like Open (modes "rb", "r+b", "wb", "w+b").
  // RemoveHeld deletes and closes the file; false when it could not be deleted
  // (the file is closed all the same). Close lets go without deleting.
  virtual std::FILE* OpenHeld(const std::string& path, const char* mode, int share,
                              int* error) = 0;
  virtual bool RemoveHeld(std::FILE* file) = 0;
  // Cuts an open file back to size bytes.
  virtual bool Truncate(std::FILE* file, int64_t size) = 0;

  // WIN.INI, in the Windows build the system's own.
  virtual std::string WinIniString(const std::string& section, const std::string& key,
                                   const std::string& fallback) = 0;
  virtual bool WriteWinIniString(const std::string& section, const std::string& key,
                                 const std::string& value) = 0;

  // Windows of this process and of others: a message sent to one (0 without
  // windows), whether a window of the class exists anywhere, the wait cursor
  // while on, and the debug list opened for a parent when the settings ask.
  virtual intptr_t SendToWindow(void* window, unsigned message, uintptr_t wParam,
                                intptr_t lParam) = 0;
  virtual bool WindowClassExists(const std::string& className) = 0;
  virtual void WaitCursor(bool on) = 0;
  virtual void OpenDebugList(void* parent, const std::string& settingsFile) = 0;

  // Creates a file that does not exist yet, opened "w+b" with the sharing mode; null
  // (with *error) when it exists or cannot be made. Two callers never both succeed.
  virtual std::FILE* CreateNew(const std::string& path, int share, int* error);
  // Removes an empty directory.
  virtual bool RemoveFolder(const std::string& path);
  // The bytes free to this user on the disk of a directory; UINT64_MAX when unknown.
  virtual uint64_t FreeSpace(const std::string& directory);
  // Waits about the given time; the library's short fixed waits go through here.
  virtual void Wait(unsigned milliseconds);
  // Runs the mail archiver's command line (through packrun on Windows): its exit
  // code, or non-zero when it cannot be started.
  virtual uint16_t RunPacker(const std::string& commandLine);
  virtual uint16_t RunUnpacker(const std::string& commandLine);
};

// WIN.INI [Q7WMail] "MailINI": the directory that holds the mail settings file.
Q7ML_API std::string MailIniDirectory();
// The mail settings file of that directory, "q7wmail.ini" joined to it; empty without one.
Q7ML_API std::string MailSettingsIn(const std::string& directory);

// The platform in use: the default one unless a test put its own in place.
Q7ML_API Platform& Sys();
// Null puts the default back.
Q7ML_API void SetPlatform(Platform* platform);
Q7ML_API Platform& DefaultPlatform();

}  // namespace q7
