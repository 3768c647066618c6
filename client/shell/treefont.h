#pragma once
// The "TreeFont" value of "KD.INI": "%u %u %u %u %u %s" with the height (as an unsigned
// 16-bit number, so -13 is 65523), italic, underline, weight, character set and face.
#include <cstdint>
#include <string>

inline constexpr int kTreeFaceChars = 31;

struct CTreeFontSpec {
  int16_t height = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  int32_t weight = 0;
  uint8_t charSet = 0;
  char face[kTreeFaceChars + 1] = {};
};

// Reads the five numbers in order, each after optional blanks, and then, after the blanks
// that follow the fifth, at most 31 characters of face. Reading stops at the first number
// that is missing; what was not read stays 0 (an empty face). Numbers wrap to 32 bits and
// are then cut to their fields' widths.
CTreeFontSpec ParseTreeFont(const char* text);
std::string FormatTreeFont(const CTreeFontSpec& spec);
