#include "plainname.h"

#include <cstring>
#include <string>

namespace arc {

bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) return false;
  if (name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  // Windows takes a device name whatever follows its first dot, blanks before it too.
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* d : kDevices)
    if (base == d) return false;
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return true;
  // A digit or a superscript one, two or three (UTF-8) makes a port.
  std::string_view number = std::string_view(base).substr(3);
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return false;
  for (const char* superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
    if (number == superscript) return false;
  return true;
}

}  // namespace arc
