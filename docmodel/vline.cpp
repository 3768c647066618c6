/*
 * Holds the state of a straight line decoration: its construction, stream form, bounds and
 * editable properties. The vertical and horizontal flags in the base's Flags tie one coordinate of
 * the two ends together, and the flag constructor, SetNewSize and SetProp each apply that tie when
 * they change the ends. Pack and UnPack must keep the same field order, since the record carries
 * no field names. CreatePropInfo fills the property form under the same keys that SetProp accepts,
 * so a key changed in one must change in the other.
 */
#include "vline.h"

#include <cstdlib>
#include <cstring>

#include "dmprops.h"
#include "dmstream.h"

int32_t VLineDecoration::Instances = 0;

VLineDecoration::VLineDecoration() : X1(0), Y1(0), X2(0), Y2(0), LineWidth(0) {
  classId = kIdLineDecoration;
  ++Instances;
}

VLineDecoration::VLineDecoration(int x1, int y1, int x2, int y2, int lineWidth, int flags)
    : VLineDecoration() {
  // Flags must be set before the coordinates, because IsVertical and IsHorizontal read them. With
  // kLineVertical, x1 = 10 and x2 = 50 give X2 = 10.
  Flags = static_cast<int16_t>(flags);
  LineWidth = static_cast<uint16_t>(lineWidth);
  X1 = static_cast<int16_t>(x1);
  Y1 = static_cast<int16_t>(y1);
  X2 = static_cast<int16_t>(IsVertical() ? x1 : x2);
  Y2 = static_cast<int16_t>(IsHorizontal() ? y1 : y2);
}

VLineDecoration::VLineDecoration(const VLineDecoration& other)
    : VDecoration(other),
      X1(other.X1),
      Y1(other.Y1),
      X2(other.X2),
      Y2(other.Y2),
      LineWidth(other.LineWidth) {
  // The copy constructor does not pass through the default one, so it counts itself to balance the
  // destructor.
  ++Instances;
}

VLineDecoration& VLineDecoration::operator=(const VLineDecoration& other) {
  VDecoration::operator=(other);
  X1 = other.X1;
  Y1 = other.Y1;
  X2 = other.X2;
  Y2 = other.Y2;
  LineWidth = other.LineWidth;
  return *this;
}

VLineDecoration::~VLineDecoration() { --Instances; }

void VLineDecoration::Pack(APack* pack) const {
  if (!pack) return;
  VDecoration::Pack(pack);
  dm::Write16(pack, X1);
  dm::Write16(pack, X2);
  dm::Write16(pack, Y1);
  dm::Write16(pack, Y2);
  dm::Write16(pack, LineWidth);
}

void VLineDecoration::UnPack(APack* pack) {
  VDecoration::UnPack(pack);
  // The fields are read into locals and taken only when all five arrived, so a short stream cannot
  // leave a mix of old and new coordinates.
  int16_t x1 = 0, x2 = 0, y1 = 0, y2 = 0, width = 0;
  const bool ok = IsValid() && dm::Read16(pack, x1) && dm::Read16(pack, x2) &&
                  dm::Read16(pack, y1) && dm::Read16(pack, y2) && dm::Read16(pack, width);
  if (ok) {
    X1 = x1;
    X2 = x2;
    Y1 = y1;
    Y2 = y2;
    LineWidth = static_cast<uint16_t>(width);
  } else {
    *this = VLineDecoration();
  }
  // Set after the reset above, which assigns the base part as well.
  SetValid(ok);
}

int VLineDecoration::SetPropeties(TWindow*) { return 0; }

void VLineDecoration::SetNewSize(VRect& rect) {
  X1 = rect.left;
  Y1 = rect.top;
  // A vertical line ignores rect.right and a horizontal one rect.bottom, so resizing cannot tilt
  // them.
  X2 = IsVertical() ? X1 : rect.right;
  Y2 = IsHorizontal() ? Y1 : rect.bottom;
}

VRect VLineDecoration::GetDecorationRect() {
  VRect r(X1, Y1, X2, Y2);
  // The ends may be stored in either order. X1 = 50, X2 = 10, Y1 = Y2 = 20 and LineWidth 3
  // normalize to 10..50 and give 7, 17, 53, 23. The margin also covers the LineWidth / 2 by which
  // a double line is shifted and lengthened.
  r.Normalize();
  return VRect(r.left - LineWidth, r.top - LineWidth, r.right + LineWidth, r.bottom + LineWidth);
}

VFormInfo* VLineDecoration::CreatePropInfo() {
  VFormInfo* form = dm::LoadPropForm(dm::kLinePropForm);
  const uint16_t flags = static_cast<uint16_t>(Flags);
  dm::PropText(*form, "2", X1);
  dm::PropText(*form, "3", Y1);
  dm::PropText(*form, "6", X2);
  dm::PropText(*form, "7", Y2);
  dm::PropText(*form, "12", LineWidth);
  dm::PropWord(*form, "53", (flags & kLineDouble) ? 1 : 0);
  dm::PropWord(*form, "54", (flags & kLineDotted) ? 1 : 0);
  return form;
}

int VLineDecoration::SetProp(const char* key, void* value) {
  // The base gets each key first; one it accepts never reaches the switch below.
  if (VDecoration::SetProp(key, value)) return 1;
  if (!key || !value) return 0;
  const char* text = static_cast<const char*>(value);
  uint16_t flag = 0;
  switch (std::atoi(key)) {
    case 2:
      X1 = static_cast<int16_t>(std::atoi(text));
      // Editing either end of a tied pair moves the other too, so the line stays straight
      // whichever key is set.
      if (IsVertical()) X2 = X1;
      return 1;
    case 3:
      Y1 = static_cast<int16_t>(std::atoi(text));
      if (IsHorizontal()) Y2 = Y1;
      return 1;
    case 6:
      X2 = static_cast<int16_t>(std::atoi(text));
      if (IsVertical()) X1 = X2;
      return 1;
    case 7:
      Y2 = static_cast<int16_t>(std::atoi(text));
      if (IsHorizontal()) Y1 = Y2;
      return 1;
    case 12: LineWidth = static_cast<uint16_t>(std::atoi(text)); return 1;
    case 51:
    case 52: std::memcpy(&Color, value, sizeof Color); return 1;
    // Only the two flag keys leave the switch by break; the code after it switches the chosen bit.
    case 53: flag = kLineDouble; break;
    case 54: flag = kLineDotted; break;
    default: return 0;
  }
  uint16_t on = 0;
  std::memcpy(&on, value, sizeof on);
  uint16_t flags = static_cast<uint16_t>(Flags);
  // Any nonzero value sets the bit and zero clears it, leaving the others alone: 0x1000 with
  // kLineDouble on becomes 0x5000, and off again 0x1000.
  flags = on ? (flags | flag) : (flags & ~flag);
  Flags = static_cast<int16_t>(flags);
  return 1;
}

int VLineDecoration::GetProp(const char* key, void* out) {
  if (!key || !out || std::atoi(key) != 51) return 0;
  std::memcpy(out, &Color, sizeof Color);
  return 1;
}

int VLineDecoration::GetKind() { return kDecorLine; }
