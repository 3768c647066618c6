/*
 * Converts colours, window attributes and font descriptions to fixed little-endian byte layouts
 * and back. Each writer fills a local buffer and hands it to the pack in one call, and its reader
 * takes the members from the same offsets. Building the bytes by hand keeps the stored form free
 * of the compiler's padding and integer sizes.
 */
#include "gxstream.h"

#include <algorithm>
#include <cstring>

#include "a_pack.h"

namespace {

// Keeps the low 16 bits: -20 is stored as EC FF, and Get16 turns that back into -20 through its
// cast to int16_t.
void Put16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
int16_t Get16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
// The top byte is widened before the shift, because 0x80 << 24 does not fit a signed int.
uint32_t Get32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void WriteColor(APack& pack, uint32_t color) {
  const unsigned char rgb[3] = {static_cast<unsigned char>(color),
                                static_cast<unsigned char>(color >> 8),
                                static_cast<unsigned char>(color >> 16)};
  pack.Write(rgb, 3);
}

int ReadColor(APack& pack, uint32_t& color) {
  unsigned char rgb[3];
  if (!pack.Read(rgb, 3)) return 0;
  // Bytes 01 02 03 give 0x030201; the top byte comes back as zero.
  color = rgb[0] + rgb[1] * 256u + rgb[2] * 65536u;
  return 1;
}

void WriteWindowAttr(APack& pack, const VWindowAttr& a) {
  unsigned char b[kWindowAttrBytes];
  Put32(b, a.ExStyle);
  Put16(b + 4, a.Id);
  Put32(b + 6, a.Style);
  Put16(b + 10, a.X);
  Put16(b + 12, a.Y);
  Put16(b + 14, a.W);
  Put16(b + 16, a.H);
  pack.Write(b, kWindowAttrBytes);
}

int ReadWindowAttr(APack& pack, VWindowAttr& a) {
  unsigned char b[kWindowAttrBytes];
  if (!pack.Read(b, kWindowAttrBytes)) return 0;
  a.ExStyle = Get32(b);
  a.Id = Get16(b + 4);
  a.Style = Get32(b + 6);
  a.X = Get16(b + 10);
  a.Y = Get16(b + 12);
  a.W = Get16(b + 14);
  a.H = Get16(b + 16);
  return 1;
}

void WriteLogFont(APack& pack, const VLogFont& f) {
  // Five 16-bit numbers fill bytes 0 to 9, eight single bytes fill 10 to 17, and the face name
  // fills 18 to 49.
  unsigned char b[kLogFontBytes] = {};
  Put16(b, f.lfHeight);
  Put16(b + 2, f.lfWidth);
  Put16(b + 4, f.lfEscapement);
  Put16(b + 6, f.lfOrientation);
  Put16(b + 8, f.lfWeight);
  const uint8_t bytes[8] = {f.lfItalic,       f.lfUnderline,     f.lfStrikeOut, f.lfCharSet,
                            f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
  std::memcpy(b + 10, bytes, 8);
  std::memcpy(b + 18, f.lfFaceName, kFaceNameBytes);
  pack.Write(b, kLogFontBytes);
}

int ReadLogFont(APack& pack, VLogFont& f) {
  unsigned char b[kLogFontBytes] = {};
  // With 30 bytes left, the numbers, the flags and the first 12 bytes of the name are filled, and
  // the result is 0.
  const uint32_t n = std::min<uint32_t>(kLogFontBytes, pack.Remaining());
  if (n) pack.Read(b, n);
  std::memset(&f, 0, sizeof f);
  f.lfHeight = Get16(b);
  f.lfWidth = Get16(b + 2);
  f.lfEscapement = Get16(b + 4);
  f.lfOrientation = Get16(b + 6);
  f.lfWeight = Get16(b + 8);
  f.lfItalic = b[10];
  f.lfUnderline = b[11];
  f.lfStrikeOut = b[12];
  f.lfCharSet = b[13];
  f.lfOutPrecision = b[14];
  f.lfClipPrecision = b[15];
  f.lfQuality = b[16];
  f.lfPitchAndFamily = b[17];
  std::memcpy(f.lfFaceName, b + 18, kFaceNameBytes - 1);  // a name without end is cut at 31
  return n == kLogFontBytes;
}
