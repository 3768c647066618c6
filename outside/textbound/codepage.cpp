/*
 * Converts text between the two single-byte code pages, UTF-16 and UTF-8, with UTF-16 as the
 * middle form of every route. Decoding a code page indexes its table by byte; encoding looks the
 * unit up in a reverse map built once from the same table. UTF-8 goes through single code points,
 * which are checked while reading and split or joined as surrogate pairs. Bad input never stops a
 * conversion: it turns into a replacement and the loop goes on.
 */
#include "textbound.h"

#include <unordered_map>

#include "codepage_tables.h"

namespace cp {
namespace {

using Table = const char16_t (&)[256];

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string Decode(std::string_view text, Table table) {
  std::u16string out;
  out.reserve(text.size());
  // The byte must be unsigned: as a signed char 0xC0 would be index -64 instead of 192.
  for (unsigned char byte : text) out.push_back(table[byte]);
  return out;
}

class Encoder {
 public:
  explicit Encoder(Table table) {
    // The reverse map is exact only while the table holds no unit twice; for a duplicate the
    // higher byte would win.
    for (int byte = 0; byte < 256; ++byte) reverse_[table[byte]] = static_cast<char>(byte);
  }
  std::string operator()(std::u16string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      auto it = reverse_.find(text[i]);
      out.push_back(it == reverse_.end() ? kReplacement : it->second);
      // A character outside the BMP is one character: one replacement.
      if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    }
    return out;
  }

 private:
  std::unordered_map<char16_t, char> reverse_;
};

// Expects a code point up to U+10FFFF that is no surrogate; the caller replaces lone ones first.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give
    // DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Overlong forms,
// surrogates and values past U+10FFFF are malformed.
char32_t NextUtf8(std::string_view text, size_t& pos) {
  // Needs pos inside the text. The lead is consumed even when it is bad, so the caller's loop
  // always advances.
  unsigned char lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  // The number of continuation bytes; -1 marks a continuation byte (0x80 to 0xBF) standing where a
  // lead should be.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return kUnicodeReplacement;
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three extra
  // bytes.
  char32_t c = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks a sequence is not consumed, so D0 41 gives U+FFFD and then 'A'.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
      return kUnicodeReplacement;
    c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // C0 AF decodes to 0x2F, below the two-byte minimum 0x80, and so becomes one replacement for
  // both bytes.
  if (c < kMin[extra] || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
    return kUnicodeReplacement;
  return c;
}

const Encoder& Encoder1251() {
  // Built on the first call and then shared, so the map is not filled again for each conversion.
  static const Encoder encoder(detail::kCp1251);
  return encoder;
}

const Encoder& Encoder866() {
  static const Encoder encoder(detail::kCp866);
  return encoder;
}

}  // namespace

std::u16string Utf16From1251(std::string_view text) { return Decode(text, detail::kCp1251); }
std::string Cp1251FromUtf16(std::u16string_view text) { return Encoder1251()(text); }

std::u16string Utf16From866(std::string_view text) { return Decode(text, detail::kCp866); }
std::string Cp866FromUtf16(std::u16string_view text) { return Encoder866()(text); }

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf16(out, NextUtf8(text, pos));
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Joins the pair and steps over its low half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kUnicodeReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8From1251(std::string_view text) { return Utf8FromUtf16(Utf16From1251(text)); }
std::string Cp1251FromUtf8(std::string_view text) { return Cp1251FromUtf16(Utf16FromUtf8(text)); }

}  // namespace cp
