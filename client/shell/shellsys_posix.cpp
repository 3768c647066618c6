// Natively a backslash of a path stands for the slash, and the beep is the
// terminal's bell.
#include <string>

#include "shellsys.h"

namespace shellsys {

std::FILE* Open(const char* path, const char* mode) {
  std::string native(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return std::fopen(native.c_str(), mode);
}

void DefaultBeep() { std::fputc('\a', stderr); }

}  // namespace shellsys
