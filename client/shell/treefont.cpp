/*
 * Converts the tree font between its one-line text and its fields. Parsing fills the fields as it
 * goes, so a text that breaks off keeps what was read before the break. Formatting writes the same
 * order back, so the height survives the round trip through its unsigned form.
 */
#include "treefont.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// An unsigned decimal number after optional blanks; false when no digit follows.
bool ReadNumber(const char*& text, uint32_t& value) {
  while (IsBlank(*text)) ++text;
  // The value is left untouched here, so the caller must not use it after false.
  if (*text < '0' || *text > '9') return false;
  value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + uint32_t(*text - '0');
  return true;
}

}  // namespace

CTreeFontSpec ParseTreeFont(const char* text) {
  CTreeFontSpec spec;
  if (!text) return spec;
  uint32_t n[5];
  for (int i = 0; i < 5; ++i) {
    if (!ReadNumber(text, n[i])) return spec;
    switch (i) {
      // Goes through 16 unsigned bits to get the sign back: 65523 becomes -13.
      case 0: spec.height = int16_t(uint16_t(n[i])); break;
      case 1: spec.italic = uint8_t(n[i]); break;
      case 2: spec.underline = uint8_t(n[i]); break;
      case 3: spec.weight = int32_t(n[i]); break;
      case 4: spec.charSet = uint8_t(n[i]); break;
    }
  }
  while (IsBlank(*text)) ++text;
  size_t length = std::strlen(text);
  if (length > size_t(kTreeFaceChars)) length = kTreeFaceChars;
  std::memcpy(spec.face, text, length);
  spec.face[length] = 0;
  return spec;
}

std::string FormatTreeFont(const CTreeFontSpec& spec) {
  char text[128];
  // The longest result is 24 digits, 5 blanks and 31 characters of face, 60 in all, so it fits.
  std::snprintf(text, sizeof text, "%u %u %u %u %u %s", unsigned(uint16_t(spec.height)),
                unsigned(spec.italic), unsigned(spec.underline), unsigned(spec.weight),
                unsigned(spec.charSet), spec.face);
  return text;
}
