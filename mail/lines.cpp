/*
 * Sends UTF-8 text to the debug list in code page 1251, with or without formatting.
 */
#include "q7lines.h"

#include <cstdarg>
#include <cstdio>

#include "q7debug.h"
#include "q7platform.h"
#include "textbound.h"

namespace q7 {

std::string Ru(const char* utf8) { return cp::Cp1251FromUtf8(utf8 ? utf8 : ""); }

void Line(const char* utf8) {
  if (!Sys().DebugPresent()) return;
  ADDDEBSTR(Ru(utf8).c_str());
}

void LineF(const char* utf8Format, ...) {
  if (!Sys().DebugPresent()) return;
  // Only the format is converted; string arguments go in unchanged and must already be in 1251.
  std::string format = Ru(utf8Format);
  char text[kDebugFormatSize];
  va_list args;
  va_start(args, utf8Format);
  std::vsnprintf(text, sizeof text, format.c_str(), args);
  va_end(args);
  ADDDEBSTR(text);
}

}  // namespace q7
