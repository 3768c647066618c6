/*
 * Hands each error report to the platform first, then lets one process-wide level, set and read
 * through the same C interface, decide how far the report escalates.
 */
#include "a_file16.h"

#include <cstdint>
#include <cstdio>

#include "platform.h"

namespace {
int16_t errorLevel = 0;
}

extern "C" void AERROR(const char* module, int line, int code) {
  APlatform& platform = APlatform::Current();
  platform.Reported(module, line, code);
  if (errorLevel < 1) return;
  char text[300];
  // "Файл:<%s>, строка:<%d>, код:<%d>", caption "Ошибка" (code page 1251)
  std::snprintf(text, sizeof text,
                "\xD4\xE0\xE9\xEB:<%s>, \xF1\xF2\xF0\xEE\xEA\xE0:<%d>, \xEA\xEE\xE4:<%d>",
                module ? module : "", static_cast<int16_t>(line), static_cast<int16_t>(code));
  if (platform.ShowMessage(text, "\xCE\xF8\xE8\xE1\xEA\xE0")) platform.EndProgram();
  if (errorLevel < 2) return;
  platform.BreakIfDebugged();
  if (errorLevel < 3) return;
  throw static_cast<int>(code);
}

extern "C" int SETERRORLEVEL(int level) {
  // The level is kept in 16 bits, so the answer can differ from the argument: 65537 becomes 1.
  errorLevel = static_cast<int16_t>(level);
  return errorLevel;
}

extern "C" int GETERRORLEVEL() { return errorLevel; }
