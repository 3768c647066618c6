#pragma once
// Internal faults of the client and the session lock "TROUBLE.DAT" in the system folder.
// Texts are code page 1251.
#include <cstdint>
#include <string>

#include "troublelog.h"

// The exit code of the client's fatal stops (abnormal termination).
inline constexpr unsigned kAbnormalExit = 3;

// Shows the fault text in a box captioned "Error", appends it to "TROUBLE.LOG" and ends
// the process at once with kAbnormalExit: no clean-up, the session lock stays.
[[noreturn]] void InternalLogicError(const char* message, int line, const char* module);
// A box without owner captioned "Message" with the exclamation icon; the button pressed.
int ShowWarningMessage(const char* text);

// The lock of one work session. While it lives, "TROUBLE.DAT" exists; a file found at
// start means the previous session did not end properly.
class Trouble {
 public:
  // Makes the lock, or asks about the previous session when the file is already there
  // (Yes asks for the test, Cancel ends the process with exit code -1). A lock that cannot
  // be made ends the process after its box.
  Trouble();
  ~Trouble();  // deletes the file
  Trouble(const Trouble&) = delete;
  Trouble& operator=(const Trouble&) = delete;

  // 1 when the user asked for a test of the database, else 0.
  int16_t WasNotClosed() const { return testRequest; }
  // Deletes the object behind TroubleLock and clears it; nothing once it is null.
  static void Release();

  std::string path;  // the whole path, whatever its length
  int16_t testRequest = 0;
};

extern Trouble* TroubleLock;
