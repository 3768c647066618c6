/*
 * Keeps a rectangular frame decoration: its bounds, style, line width, colours and fill. Pack and
 * UnPack store these after the base class's data and have to agree on the order. For editing,
 * CreatePropInfo fills a property form whose field names are numbers, and SetProp takes values
 * back under the same numbers. Colours travel apart from that form's filling, through GetProp and
 * SetProp.
 */
#include "vframe.h"

#include <cstdlib>
#include <cstring>

#include "dmprops.h"
#include "dmstream.h"
#include "platform.h"

namespace {

const char kWarningCaption[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";

uint16_t Value16(const void* value) {
  uint16_t v = 0;
  std::memcpy(&v, value, sizeof v);
  return v;
}

uint32_t Value32(const void* value) {
  uint32_t v = 0;
  std::memcpy(&v, value, sizeof v);
  return v;
}

}  // namespace

int32_t VFrameDecoration::Instances = 0;

VFrameDecoration::VFrameDecoration() : Style(kFrameRect), LineWidth(1), FillColor(0), Filled(0) {
  classId = kIdFrameDecoration;
  ++Instances;
}

// The default constructor it delegates to counts the instance, so it is not counted again here.
// Bounds are inclusive: x 10 and width 5 give a right edge of 14.
VFrameDecoration::VFrameDecoration(int x, int y, int width, int height, int style, int lineWidth,
                                   uint32_t color)
    : VFrameDecoration() {
  Bounds = VRect(x, y, x + width - 1, y + height - 1);
  Style = static_cast<uint16_t>(style);
  LineWidth = static_cast<uint16_t>(lineWidth);
  Color = color;
}

VFrameDecoration::VFrameDecoration(const VFrameDecoration& other)
    : VDecoration(other),
      Bounds(other.Bounds),
      Style(other.Style),
      LineWidth(other.LineWidth),
      FillColor(other.FillColor),
      Filled(other.Filled) {
  ++Instances;
}

VFrameDecoration& VFrameDecoration::operator=(const VFrameDecoration& other) {
  VDecoration::operator=(other);
  Bounds = other.Bounds;
  Style = other.Style;
  LineWidth = other.LineWidth;
  FillColor = other.FillColor;
  Filled = other.Filled;
  styleReported_ = false;
  return *this;
}

VFrameDecoration::~VFrameDecoration() { --Instances; }

void VFrameDecoration::Pack(APack* pack) const {
  if (!pack) return;
  VDecoration::Pack(pack);
  Bounds.Pack(pack);
  dm::Write16(pack, Style);
  dm::Write16(pack, LineWidth);
  dm::Write16(pack, Filled);
  // Three bytes, lowest first, so 0x332211 is stored as 11 22 33 and the top byte is dropped.
  const unsigned char rgb[3] = {static_cast<unsigned char>(FillColor),
                                static_cast<unsigned char>(FillColor >> 8),
                                static_cast<unsigned char>(FillColor >> 16)};
  pack->Write(rgb, 3);
}

void VFrameDecoration::UnPack(APack* pack) {
  VDecoration::UnPack(pack);
  VRect bounds;
  int16_t style = 0, width = 0, filled = 0;
  uint8_t r = 0, g = 0, b = 0;
  // Values go into locals first, so a stream that ends early cannot leave a half-read frame. On
  // failure the whole object returns to its defaults, and validity is set last so that the
  // assignment cannot override it.
  bool ok = IsValid();
  if (ok) {
    bounds.UnPack(pack);
    ok = bounds.IsValid() && dm::Read16(pack, style) && dm::Read16(pack, width) &&
         dm::Read16(pack, filled) && dm::Read8(pack, r) && dm::Read8(pack, g) &&
         dm::Read8(pack, b);
  }
  if (ok) {
    Bounds = bounds;
    Style = static_cast<uint16_t>(style);
    LineWidth = static_cast<uint16_t>(width);
    Filled = static_cast<uint16_t>(filled);
    FillColor = r + g * 256u + b * 65536u;
  } else {
    *this = VFrameDecoration();
  }
  styleReported_ = false;
  SetValid(ok);
}

int VFrameDecoration::SetPropeties(TWindow*) { return 0; }

void VFrameDecoration::SetNewSize(VRect& rect) { Bounds = rect; }

void VFrameDecoration::SetBoundRect(VRect& rect) {
  if (Style == kFrameGray) {
    // A gray frame is larger than the given rectangle: with line width 2, d is 6, and (10, 10, 50,
    // 30) becomes (4, 4, 56, 36).
    const int d = LineWidth + 4;
    VRect wide(rect.left - d, rect.top - d, rect.right + d, rect.bottom + d);
    SetNewSize(wide);
  } else {
    SetNewSize(rect);
  }
}

VRect VFrameDecoration::GetDecorationRect() {
  return VRect(Bounds.left, Bounds.top, Bounds.right + 4, Bounds.bottom + 4);
}

VFormInfo* VFrameDecoration::CreatePropInfo() {
  VFormInfo* form = dm::LoadPropForm(dm::kFramePropForm);
  dm::PropText(*form, "2", Bounds.left);
  dm::PropText(*form, "3", Bounds.top);
  dm::PropText(*form, "4", Bounds.Width());
  dm::PropText(*form, "5", Bounds.Height());
  dm::PropWord(*form, "9", Filled);
  dm::PropText(*form, "12", LineWidth);
  dm::PropWord(*form, "53", Style);
  return form;
}

// The base class gets the key first. The type behind `value` depends on the key: text for 2 to 5
// and 12, two bytes for 9 and 53, four bytes for 51 and 52. A null key counts as 0 and is refused
// with a box.
int VFrameDecoration::SetProp(const char* key, void* value) {
  if (VDecoration::SetProp(key, value)) return 1;
  const int k = key ? std::atoi(key) : 0;
  const bool known = k == 2 || k == 3 || k == 4 || k == 5 || k == 9 || k == 12 || k == 51 ||
                     k == 52 || k == 53;
  if (!known) {
    APlatform::Current().ShowMessage("Incorrect field name!", kWarningCaption);
    return 0;
  }
  if (!value) return 0;
  const char* text = static_cast<const char*>(value);
  switch (k) {
    case 2: Bounds.left = static_cast<int16_t>(std::atoi(text)); break;
    case 3: Bounds.top = static_cast<int16_t>(std::atoi(text)); break;
    // Right and bottom are worked out from the current left and top, so keys 2 and 3 must be set
    // before 4 and 5.
    case 4: Bounds.right = static_cast<int16_t>(Bounds.left + std::atoi(text)); break;
    case 5: Bounds.bottom = static_cast<int16_t>(Bounds.top + std::atoi(text)); break;
    case 9: Filled = Value16(value); break;
    case 12:
      // The test below reads Filled, so a new fill under key 9 has to be set before the width.
      LineWidth = static_cast<uint16_t>(std::atoi(text));
      // An unfilled frame of width 0 would vanish: it becomes a black one-pixel frame.
      if (LineWidth == 0 && !Filled) {
        LineWidth = 1;
        Color = 0;
      }
      break;
    case 51: Color = Value32(value); break;
    case 52: FillColor = Value32(value); break;
    case 53: Style = Value16(value); break;
  }
  return 1;
}

int VFrameDecoration::GetProp(const char* key, void* out) {
  const int k = key ? std::atoi(key) : 0;
  // Only the two colours can be read here; `out` needs room for four bytes and is untouched when 0
  // is returned.
  if (!out || (k != 51 && k != 52)) return 0;
  const uint32_t colour = k == 51 ? Color : FillColor;
  std::memcpy(out, &colour, sizeof colour);
  return 1;
}

int VFrameDecoration::GetKind() { return kDecorFrame; }
