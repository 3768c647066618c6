#pragma once
// Points and rectangles of the form model, in 16-bit device units (pixels of the canvas).
//   VPoint packed: int16 x, int16 y
//   VRect packed:  int16 left, top, right, bottom
// As members of other records they carry no class id. Nothing keeps a rectangle
// normalized.
#include <cstdint>

#include "a_object.h"
#include "docmodel_api.h"
#include "dmids.h"

#if defined(_WIN32)
#  include "owlgeom.h"
#endif

class DOCMODEL_API VPoint : public AObject {
 public:
  VPoint();
  VPoint(int x, int y);
  VPoint(const VPoint& other);
  VPoint& operator=(const VPoint& other);
  ~VPoint() override;
#if defined(_WIN32)
  VPoint(const TPoint point);
  operator TPoint() const { return TPoint(x, y); }
#endif

  int operator==(const VPoint& other) const { return x == other.x && y == other.y; }
  int operator!=(const VPoint& other) const { return !(*this == other); }
  // Both coordinates strictly greater.
  int operator>(const VPoint& other) const { return x > other.x && y > other.y; }

  void Pack(APack* pack) const override;
  // A short stream leaves (0, 0) and the point not valid.
  void UnPack(APack* pack) override;

  int16_t x;
  int16_t y;

  static int32_t Instances;
};

class DOCMODEL_API VRect : public AObject {
 public:
  VRect();
  VRect(int left, int top, int right, int bottom);
  VRect(const VRect& other);
  VRect& operator=(const VRect& other);
  ~VRect() override;
#if defined(_WIN32)
  VRect(const TRect& rect);
  VRect(TPoint a, TPoint b);  // left a.x, top a.y, right b.x, bottom b.y; no ordering
  operator TRect() const { return TRect(left, top, right, bottom); }
#endif

  int operator==(const VRect& other) const;
  int operator!=(const VRect& other) const { return !(*this == other); }

  int Width() const;   // |right - left|
  int Height() const;  // bottom - top, signed
  VPoint TopLeft() const { return VPoint(left, top); }
  VPoint TopRight() const { return VPoint(right, top); }
  VPoint BottomLeft() const { return VPoint(left, bottom); }
  VPoint BottomRight() const { return VPoint(right, bottom); }
  // All four edges inclusive; an upside-down rectangle contains nothing.
  int Contains(const VPoint& p) const;
  void Normalize();

  void Pack(APack* pack) const override;
  // A short stream leaves (0, 0, 0, 0) and the rectangle not valid.
  void UnPack(APack* pack) override;

  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;

  static int32_t Instances;
};
