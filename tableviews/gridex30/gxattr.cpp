/*
 * Implements a grid column and the colour record it owns: defaults, copying, and a packed form in
 * a stream. A column packs its colours first, then its two strings and five numbers, and unpacking
 * must read in the same order. If a read fails, the object returns to its defaults and is marked
 * not valid. Each class counts its live objects in a static that its constructors and destructor
 * keep in step.
 */
#include <cstring>
#include <initializer_list>

#include "a_pack.h"
#include "gridex30.h"

int32_t VAttr::Instances = 0;
int32_t VViewCol::Instances = 0;

namespace {

// Low byte first whatever the machine's byte order: bytes 0x2C 0x01 give 300, and 0xFF 0xFF give
// -1. On failure the value is left as it was.
bool Read16(APack* pack, int16_t& v) {
  unsigned char b[2];
  if (!pack || !pack->Read(b, 2)) return false;
  v = static_cast<int16_t>(b[0] | b[1] << 8);
  return true;
}

void Write16(APack* pack, int v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  pack->Write(b, 2);
}

// Red goes in the low byte, as in a Windows COLORREF: Rgb(255, 0, 0) is 0x0000FF.
constexpr uint32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

}  // namespace

VAttr::VAttr() : Kind(0) {
  classId = kIdAttr;
  SetDefaults();
  ++Instances;
}

// The default constructor it delegates to has already counted the object.
VAttr::VAttr(int kind) : VAttr() { Kind = static_cast<int16_t>(kind); }

VAttr::VAttr(const VAttr& other) : AObject(other) {
  *this = other;
  ++Instances;
}

// Copies this class's own fields only; the copy constructor passes the AObject part to the base
// itself.
VAttr& VAttr::operator=(const VAttr& o) {
  Kind = o.Kind;
  FocusTextColor = o.FocusTextColor;
  TextColor = o.TextColor;
  FocusFillColor = o.FocusFillColor;
  BkColor = o.BkColor;
  HeaderBkColor = o.HeaderBkColor;
  HeaderTextColor = o.HeaderTextColor;
  return *this;
}

VAttr::~VAttr() { --Instances; }

void VAttr::SetDefaults() {
  FocusTextColor = Rgb(255, 255, 255);
  TextColor = Rgb(0, 0, 0);
  FocusFillColor = Rgb(192, 192, 192);
  BkColor = GridWindowColor();
  HeaderBkColor = GridButtonFaceColor();
  HeaderTextColor = Rgb(0, 0, 0);
}

void VAttr::Pack(APack* pack) const {
  if (!pack) return;
  Write16(pack, Kind);
  for (uint32_t c : {FocusTextColor, TextColor, FocusFillColor, BkColor, HeaderBkColor,
                     HeaderTextColor})
    WriteColor(*pack, c);
}

void VAttr::UnPack(APack* pack) {
  int16_t kind = 0;
  uint32_t c[6] = {};
  bool ok = pack && Read16(pack, kind);
  // After the first failed read no further one is tried. Reading into locals keeps half a record
  // out of the members.
  for (uint32_t& one : c) ok = ok && ReadColor(*pack, one);
  if (!ok) {
    Kind = 0;
    SetDefaults();
    SetValid(0);
    return;
  }
  Kind = kind;
  FocusTextColor = c[0];
  TextColor = c[1];
  FocusFillColor = c[2];
  BkColor = c[3];
  HeaderBkColor = c[4];
  HeaderTextColor = c[5];
  SetValid(1);
}

VViewCol::VViewCol() : Attr(new VAttr) {
  classId = kIdViewCol;
  SetDefaults();
  ++Instances;
}

void VViewCol::SetDefaults() {
  Format = 0;
  RightMargin = 4;
  LeftMargin = 4;
  MinWidth = 7;
  Left = 0;
  EditMode = 2;
  Width = 70;
}

// The copy gets its own colour record, since each destructor deletes the one it holds.
VViewCol::VViewCol(const VViewCol& other) : AObject(other), Attr(new VAttr(*other.Attr)) {
  Title = other.Title;
  Name = other.Name;
  Format = other.Format;
  RightMargin = other.RightMargin;
  LeftMargin = other.LeftMargin;
  MinWidth = other.MinWidth;
  Left = other.Left;
  EditMode = other.EditMode;
  Width = other.Width;
  ++Instances;
}

VViewCol& VViewCol::operator=(const VViewCol& other) {
  if (this == &other) return *this;
  *Attr = *other.Attr;
  Title = other.Title;
  Name = other.Name;
  Format = other.Format;
  RightMargin = other.RightMargin;
  LeftMargin = other.LeftMargin;
  MinWidth = other.MinWidth;
  Left = other.Left;
  EditMode = other.EditMode;
  Width = other.Width;
  return *this;
}

VViewCol::~VViewCol() {
  delete Attr;
  --Instances;
}

void VViewCol::Pack(APack* pack) const {
  if (!pack) return;
  Attr->Pack(pack);
  Title.Pack(pack);
  Name.Pack(pack);
  Write16(pack, Format);
  Write16(pack, RightMargin);
  Write16(pack, LeftMargin);
  // Width goes before the minimum width; UnPack takes them as w[3] and w[4].
  Write16(pack, Width);
  Write16(pack, MinWidth);
}

void VViewCol::UnPack(APack* pack) {
  AString title, name;
  int16_t w[5] = {};
  bool ok = pack != nullptr;
  if (ok) {
    // The colours are read straight into the owned record, unlike the strings and numbers, so a
    // later failure, say in the name, must reset them too.
    Attr->UnPack(pack);
    ok = Attr->IsValid();
  }
  if (ok) {
    title.UnPack(pack);
    ok = title.IsValid();
  }
  if (ok) {
    name.UnPack(pack);
    ok = name.IsValid();
  }
  for (int16_t& one : w) ok = ok && Read16(pack, one);
  if (!ok) {
    *Attr = VAttr();
    Title = "";
    Name = "";
    SetDefaults();
    SetValid(0);
    return;
  }
  Title = title;
  Name = name;
  Format = w[0];
  RightMargin = w[1];
  LeftMargin = w[2];
  Width = w[3];
  MinWidth = w[4];
  // Neither value is in the stream, so a column that is unpacked over loses its old ones.
  Left = 0;
  EditMode = 2;
  SetValid(1);
}

#if defined(_WIN32)
template class __declspec(dllexport) ATVector<VViewCol>;
#else
template class ATVector<VViewCol>;
#endif
