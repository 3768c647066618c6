#pragma once
// The few platform calls of basekit, grouped by concern. Three implementations:
// Win32 (the DLL), native (Linux, for the sanitizer and fuzz builds) and the capturing
// test double of platform_capture.h. Texts passed in are code page 1251.
#include <cstddef>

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
};
