#pragma once
// The text boundary: conversions between the system's code page 1251, the DOS
// code page 866, UTF-16 and UTF-8. Portable; no platform call.
//
// Every byte of 1251 and 866 maps to one UTF-16 unit and back. A character that a
// code page lacks becomes kReplacement; malformed UTF-8 or a lone surrogate becomes
// U+FFFD on the way to UTF-16, and kReplacement on the way to a code page.
#include <string>
#include <string_view>

namespace cp {

inline constexpr char kReplacement = '?';
inline constexpr char16_t kUnicodeReplacement = 0xFFFD;

std::u16string Utf16From1251(std::string_view text);
std::string Cp1251FromUtf16(std::u16string_view text);

std::u16string Utf16From866(std::string_view text);
std::string Cp866FromUtf16(std::u16string_view text);

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

std::string Utf8From1251(std::string_view text);
std::string Cp1251FromUtf8(std::string_view text);

}  // namespace cp
