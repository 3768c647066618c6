/*
 * Works on bytes and names already in memory and opens no files. ReadHeader classifies the first
 * bytes of a file, ExpandedName uses that header to rebuild the earlier name, and IsPlainFileName
 * judges a finished name. ExpandedName puts the stored character in unchecked, so the name rule
 * has to be applied to its result, not to the name it was given.
 */
#include "lzfile.h"

#include <algorithm>
#include <cstring>

namespace lzfile {

namespace {

bool IsAsciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// The stored character takes the case of the last letter of the name.
char16_t CasedLastChar(std::u16string_view name, uint8_t stored) {
  char16_t c = stored;
  if (!IsAsciiAlpha(c)) return c;
  // Searching from the back skips '_' and digits: in "KD.EX_" the first letter found is 'X', so a
  // stored 'e' becomes 'E'. A name without ASCII letters counts as lower case.
  auto letter = std::find_if(name.rbegin(), name.rend(), IsAsciiAlpha);
  bool lower = letter == name.rend() || (*letter >= u'a' && *letter <= u'z');
  return lower ? AsciiLower(c) : AsciiUpper(c);
}

bool IsDeviceDigit(char16_t c) {
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

bool SameLetters(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Windows takes a device from the part before the first dot, trailing spaces ignored.
bool IsDeviceName(std::u16string_view name) {
  // Without a dot, find gives npos and min turns that into the whole length. "CON .TXT" leaves
  // "CON " and, after trimming, "CON".
  std::u16string_view base = name.substr(0, std::min(name.find(u'.'), name.size()));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  for (std::u16string_view device : {u"CON", u"NUL", u"PRN", u"AUX", u"CONIN$", u"CONOUT$"})
    if (SameLetters(base, device)) return true;
  if (base.size() == 4 && IsDeviceDigit(base[3]))
    return SameLetters(base.substr(0, 3), u"COM") || SameLetters(base.substr(0, 3), u"LPT");
  return false;
}

bool IsForbiddenChar(char16_t c) {
  return c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos;
}

}  // namespace

Header ReadHeader(const uint8_t* bytes, size_t size) {
  Header header;
  // The size is tested first, so a short buffer is never read.
  if (size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return header;
  if (bytes[8] != kModeA) {
    header.Type = Kind::Unknown;
    return header;
  }
  header.Type = Kind::Compressed;
  header.LastChar = bytes[9];
  // Lowest byte first: 11 00 00 00 gives 17. Each byte is widened before its shift, so a high top
  // byte cannot overflow a signed int.
  header.Length = uint32_t(bytes[10]) | uint32_t(bytes[11]) << 8 | uint32_t(bytes[12]) << 16 |
                  uint32_t(bytes[13]) << 24;
  return header;
}

std::u16string ExpandedName(std::u16string_view name, const Header& header) {
  std::u16string out(name);
  if (header.Type != Kind::Compressed) return out;
  size_t dot = out.find(u'.');
  if (dot == std::u16string::npos) return out;
  if (dot + 1 == out.size()) {
    out.erase(dot);
  } else if (out.back() == u'_') {
    char16_t c = CasedLastChar(name, header.LastChar);
    // A stored 0 means there was no character to restore, so "CUT.EX_" becomes "CUT.EX".
    if (c == 0)
      out.pop_back();
    else
      out.back() = c;
  }
  return out;
}

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name.front() == u'.' || name.back() == u'.' || name.back() == u' ') return false;
  if (std::any_of(name.begin(), name.end(), IsForbiddenChar)) return false;
  return !IsDeviceName(name);
}

char* CyrOemToAnsi(char* text) {
  for (char* p = text; *p; ++p) {
    // As a signed char, bytes from 0x80 up would be negative and miss both ranges.
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80 && c <= 0xAF)
      *p = char(c + 0x40);
    else if (c >= 0xE0 && c <= 0xEF)
      *p = char(c + 0x10);
  }
  return text;
}

}  // namespace lzfile
