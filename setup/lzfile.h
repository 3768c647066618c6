#pragma once
// What the updater reads of a diskette file before it trusts the file: the header of the
// platform's LZ format, the name the file had before compression, and the rule that a
// name from the diskette must pass before it names an installed file. Portable.
//
// Header (14 bytes, little-endian):
//   offset size  field
//   0      8     magic "SZDD" 88 F0 27 33
//   8      1     compression mode, 'A'
//   9      1     last character of the original name (0 when it was cut off)
//   10     4     length of the expanded file
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lzfile {

inline constexpr size_t kHeaderSize = 14;
inline constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
inline constexpr uint8_t kModeA = 'A';

enum class Kind { Plain, Compressed, Unknown };  // Unknown: the magic with another mode

struct Header {
  Kind Type = Kind::Plain;
  uint8_t LastChar = 0;
  uint32_t Length = 0;  // of the expanded file; only for Compressed
};

// Reads the first bytes of a file; fewer than 14 bytes or another magic is a plain file.
Header ReadHeader(const uint8_t* bytes, size_t size);

// The name before compression, as the LZ functions give it: for a compressed file the
// last character of the extension, when it is '_', becomes the stored one in the case of
// the name's last letter, and a name ending in '.' loses the dot. Other names stay.
std::u16string ExpandedName(std::u16string_view name, const Header& header);

// A name that can only mean a file inside the installed folder: not empty; no '\', '/',
// ':', wildcards or control characters; not starting with '.' nor ending in '.' or ' ';
// not a device name (CON, NUL, PRN, AUX, CONIN$, CONOUT$, COM1-9 and LPT1-9, with
// superscript digits too), with any extension and in any case.
bool IsPlainFileName(std::u16string_view name);

// Converts the 64 Cyrillic letters of code page 866 in place to code page 1251
// (0x80-0xAF gain 0x40, 0xE0-0xEF gain 0x10); answers the text.
char* CyrOemToAnsi(char* text);

}  // namespace lzfile
