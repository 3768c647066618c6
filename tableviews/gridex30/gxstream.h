#pragma once
// Stream forms of colours, window attributes and font descriptions, shared by every
// table-view library and the data model's records:
//   colour:             uint8 red, green, blue (the colour's top byte is never stored)
//   window attributes:  uint32 extended style, int16 control id, uint32 style,
//                       int16 x, y, width, height                            (18 bytes)
//   font description:   int16 height, width, escapement, orientation, weight; uint8
//                       italic, underline, strikeout, char set, output precision, clip
//                       precision, quality, pitch and family; 32 bytes face name (50 bytes)
#include <cstdint>

#include "gridex30_api.h"

#if defined(_WIN32)
#  include "owlwindow.h"
// The font description in memory: the Win32 narrow record, its face name in code page 1251.
typedef LOGFONTA VLogFont;
#else
struct VLogFont {
  int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
      lfQuality, lfPitchAndFamily;
  char lfFaceName[32];
};
#endif

class APack;

inline constexpr int kLogFontBytes = 50;
inline constexpr int kWindowAttrBytes = 18;
inline constexpr int kFaceNameBytes = 32;

// The seven stored members of a window's creation attributes.
struct VWindowAttr {
  uint32_t ExStyle = 0;
  int Id = 0;
  uint32_t Style = 0;
  int X = 0, Y = 0, W = 0, H = 0;
};

// Readers answer 1, or 0 when the stream lacks bytes; see each for what a failed read
// leaves.
GRIDEX30_API void WriteColor(APack& pack, uint32_t color);
// A failed read leaves the colour unchanged.
GRIDEX30_API int ReadColor(APack& pack, uint32_t& color);
GRIDEX30_API void WriteWindowAttr(APack& pack, const VWindowAttr& attr);
// A failed read leaves the attributes unchanged.
GRIDEX30_API int ReadWindowAttr(APack& pack, VWindowAttr& attr);
GRIDEX30_API void WriteLogFont(APack& pack, const VLogFont& font);
// Clears the record, then reads what the stream holds of the 50 bytes (the unread tail
// stays zero); the face name always ends within its 32 bytes.
GRIDEX30_API int ReadLogFont(APack& pack, VLogFont& font);

#if defined(_WIN32)
// The window class library's creation attributes, through VWindowAttr.
GRIDEX30_API void WriteWindowAttr(APack& pack, const TWindowAttr& attr);
GRIDEX30_API int ReadWindowAttr(APack& pack, TWindowAttr& attr);
// The one conversion between font descriptions (face name in 1251) and the wide Win32
// record; a face name is cut to 31 characters.
GRIDEX30_API LOGFONTW WideLogFont(const VLogFont& font);
GRIDEX30_API VLogFont NarrowLogFont(const LOGFONTW& font);
#endif
