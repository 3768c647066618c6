// The Win32 side of the stream helpers: the window class library's attributes and the
// wide font record.
#include <cstring>

#include "gxstream.h"
#include "textbound.h"

// Goes through VWindowAttr so that the byte layout is defined in one place for both overloads.
void WriteWindowAttr(APack& pack, const TWindowAttr& attr) {
  VWindowAttr a;
  a.ExStyle = attr.ExStyle;
  a.Id = attr.Id;
  a.Style = attr.Style;
  a.X = attr.X;
  a.Y = attr.Y;
  a.W = attr.W;
  a.H = attr.H;
  WriteWindowAttr(pack, a);
}

int ReadWindowAttr(APack& pack, TWindowAttr& attr) {
  VWindowAttr a;
  if (!ReadWindowAttr(pack, a)) return 0;
  attr.ExStyle = a.ExStyle;
  attr.Id = a.Id;
  attr.Style = a.Style;
  attr.X = a.X;
  attr.Y = a.Y;
  attr.W = a.W;
  attr.H = a.H;
  return 1;
}

LOGFONTW WideLogFont(const VLogFont& font) {
  LOGFONTW w{};
  // The narrow and wide records have the same layout up to the face name, so only that part is
  // copied as bytes.
  std::memcpy(&w, &font, offsetof(LOGFONTA, lfFaceName));
  char face[LF_FACESIZE] = {};
  std::memcpy(face, font.lfFaceName, LF_FACESIZE - 1);
  const std::u16string wide = cp::Utf16From1251(face);
  for (size_t i = 0; i < wide.size() && i < LF_FACESIZE - 1; ++i) w.lfFaceName[i] = wide[i];
  return w;
}

VLogFont NarrowLogFont(const LOGFONTW& font) {
  VLogFont n{};
  std::memcpy(&n, &font, offsetof(LOGFONTA, lfFaceName));
  std::u16string face;
  // The bound on i keeps a name without a closing zero from being read past its array.
  for (size_t i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i)
    face += static_cast<char16_t>(font.lfFaceName[i]);
  const std::string narrow = cp::Cp1251FromUtf16(face);
  // string::copy adds no closing zero; it comes from the cleared record, whose last byte is never
  // written.
  narrow.copy(n.lfFaceName, LF_FACESIZE - 1);
  return n;
}
