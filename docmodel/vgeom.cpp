/*
 * Keeps coordinates as 16-bit values and moves them through a pack as consecutive words. The int
 * constructors delegate to the default ones, which set the class id and count the instance, so one
 * construction adds one to the counter and the destructor takes it off again. Reading collects the
 * values in locals before assigning them, so a short stream gives zeros, not a half-read shape.
 */
#include "vgeom.h"

#include <cstdlib>
#include <utility>

#include "dmstream.h"

int32_t VPoint::Instances = 0;
int32_t VRect::Instances = 0;

VPoint::VPoint() : x(0), y(0) {
  classId = kIdPoint;
  ++Instances;
}

VPoint::VPoint(int x_, int y_) : VPoint() {
  // The cast keeps the low 16 bits: 40000 is stored as -25536.
  x = static_cast<int16_t>(x_);
  y = static_cast<int16_t>(y_);
}

// This constructor does not delegate, so it must count itself to balance the destructor.
VPoint::VPoint(const VPoint& other) : AObject(other), x(other.x), y(other.y) { ++Instances; }

VPoint& VPoint::operator=(const VPoint& other) {
  x = other.x;
  y = other.y;
  return *this;
}

VPoint::~VPoint() { --Instances; }

#if defined(_WIN32)
VPoint::VPoint(const TPoint point) : VPoint(point.x, point.y) {}
#endif

void VPoint::Pack(APack* pack) const {
  if (!pack) return;
  dm::Write16(pack, x);
  dm::Write16(pack, y);
}

void VPoint::UnPack(APack* pack) {
  int16_t a = 0, b = 0;
  const bool ok = dm::Read16(pack, a) && dm::Read16(pack, b);
  x = ok ? a : 0;
  y = ok ? b : 0;
  SetValid(ok);
}

VRect::VRect() : left(0), top(0), right(0), bottom(0) {
  classId = kIdRect;
  ++Instances;
}

VRect::VRect(int l, int t, int r, int b) : VRect() {
  left = static_cast<int16_t>(l);
  top = static_cast<int16_t>(t);
  right = static_cast<int16_t>(r);
  bottom = static_cast<int16_t>(b);
}

VRect::VRect(const VRect& other)
    : AObject(other), left(other.left), top(other.top), right(other.right), bottom(other.bottom) {
  ++Instances;
}

VRect& VRect::operator=(const VRect& other) {
  left = other.left;
  top = other.top;
  right = other.right;
  bottom = other.bottom;
  return *this;
}

VRect::~VRect() { --Instances; }

#if defined(_WIN32)
VRect::VRect(const TRect& rect) : VRect(rect.left, rect.top, rect.right, rect.bottom) {}
VRect::VRect(TPoint a, TPoint b) : VRect(a.x, a.y, b.x, b.y) {}
#endif

int VRect::operator==(const VRect& o) const {
  return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
}

// Edges are inclusive, so this is one less than the columns covered: 10 to 19 gives 9.
int VRect::Width() const { return std::abs(right - left); }

int VRect::Height() const { return bottom - top; }

int VRect::Contains(const VPoint& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void VRect::Normalize() {
  // The axes are ordered separately: (10, 2, 4, 8) becomes (4, 2, 10, 8).
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

void VRect::Pack(APack* pack) const {
  if (!pack) return;
  dm::Write16(pack, left);
  dm::Write16(pack, top);
  dm::Write16(pack, right);
  dm::Write16(pack, bottom);
}

void VRect::UnPack(APack* pack) {
  int16_t v[4] = {0, 0, 0, 0};
  bool ok = true;
  // After the first failed read, ok short-circuits and the stream is not touched again.
  for (int16_t& one : v) ok = ok && dm::Read16(pack, one);
  if (!ok) v[0] = v[1] = v[2] = v[3] = 0;
  left = v[0];
  top = v[1];
  right = v[2];
  bottom = v[3];
  SetValid(ok);
}
