/*
 * Passes debug lines to the platform's debug list and, while logging is on, appends them to a log
 * file as well. The exported functions turn plain, code page 866 or printf-style text into one
 * string and hand it to Add, which numbers the line and writes it. The line count and the log path
 * are shared by every caller in the process.
 */
#include "q7debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "q7platform.h"
#include "q7text.h"

namespace q7 {
namespace {

uint32_t lineCount = 0;
std::string logFile;

// Returns the running number of the added line, starting at 1. With no debug list it returns 0 and
// the count stays as it was.
uint32_t Add(const std::string& line) {
  Platform& sys = Sys();
  if (!sys.DebugPresent()) return 0;
  sys.DebugAdd(line);
  ++lineCount;
  if (sys.DebugLogging()) AppendToDebugLog(line + "\r\n");
  return lineCount;
}

}  // namespace

const char* ShareModeName(int share) {
  switch (share) {
    case kShareDenyRW: return "SH_DENYRW";
    case kShareDenyWR: return "SH_DENYWR";
    case kShareDenyRD: return "SH_DENYRD";
    case kShareDenyNone: return "SH_DENYNONE";
    case kSharePlain: return "simple";
    default: return "SH_COMPAT";
  }
}

void SetDebugLogFile(const std::string& path) { logFile = path; }
std::string DebugLogFile() { return logFile; }
uint32_t DebugLineCount() { return lineCount; }

void AppendToDebugLog(const std::string& text) {
  // An empty path means that no log file is set, so the text is dropped.
  if (logFile.empty()) return;
  int error = 0;
  // Opened and closed on each call, so no handle is kept between lines; append mode keeps what is
  // already there.
  std::FILE* file = Sys().Open(logFile, "ab", kSharePlain, &error);
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  Sys().Close(file);
}

}  // namespace q7

using q7::Add;

extern "C" uint32_t ADDDEBSTR(const char* text) {
  // The null test must come before Add, because a std::string cannot be built from a null pointer.
  if (!text || !q7::Sys().DebugPresent()) return 0;
  return Add(text);
}

extern "C" uint32_t ADDOEMDEBSTR(const char* text) {
  if (!text || !q7::Sys().DebugPresent()) return 0;
  char converted[256];
  q7::From866(converted, text, sizeof converted);
  return Add(converted);
}

extern "C" uint32_t ADDDEBFSTR(const char* format, ...) {
  if (!format || !q7::Sys().DebugPresent()) return 0;
  char buffer[q7::kDebugFormatSize];
  va_list args;
  va_start(args, format);
  // Longer text is cut to the buffer and still ends in a null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return Add(buffer);
}

extern "C" uint32_t ADDOEMDEBFSTR(const char* format, ...) {
  if (!format || !q7::Sys().DebugPresent()) return 0;
  char buffer[q7::kDebugFormatSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Converted after formatting, so the format and its string arguments are both taken as 866.
  return Add(q7::From866(std::string_view(buffer)));
}

extern "C" uint32_t LANOPENERROR(const char* path, const char* mode, int16_t share,
                                 uint16_t attempt, uint16_t error) {
  if (!q7::Sys().DebugPresent()) return 0;
  // Paths reach 255 characters, so this line has room beyond the formatted lines' 260.
  char buffer[640];
  const char* name = q7::ShareModeName(share);
  // Add raises the count only later, so the number is worked out ahead: after 4 lines this one
  // starts with "5_".
  unsigned long number = q7::DebugLineCount() + 1;
  if (error == q7::kOpenSucceeded)
    std::snprintf(buffer, sizeof buffer, "%lu_%s - %s - %s - \xEF\xEE\xEF\xFB\xF2\xEA\xE0 %u - Ok",
                  number, path ? path : "", mode ? mode : "", name, attempt);
  else
    std::snprintf(buffer, sizeof buffer,
                  "%lu_%s - %s - %s - \xEF\xEE\xEF\xFB\xF2\xEA\xE0 %u - error %u %s", number,
                  path ? path : "", mode ? mode : "", name, attempt, error,
                  std::strerror(error));
  return Add(buffer);
}
