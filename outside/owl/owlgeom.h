/*
 * Gives coordinates value semantics on top of the Win32 structures, and keeps a colour as either a
 * fixed RGB or a reference to a system colour. Points and sizes convert into each other
 * implicitly; subtracting two points yields a size, and adding a size to a point or a rectangle
 * moves it. Rectangles are stored as given, even with reversed edges, until Normalize is called,
 * and their set operations rely on IsEmpty to recognise such cases. Colour readers and comparisons
 * go through GetValue, so a system colour follows the current settings. Coordinate arithmetic is
 * not checked for overflow.
 */
#pragma once
// Points, sizes, rectangles and colours. TPoint, TSize and TRect are the Win32
// structures with members, so they pass wherever POINT, SIZE and RECT are taken.
#include "owldefs.h"

#include <algorithm>

// Declared ahead because the difference of two points returns a TSize by value; its body must come
// after TSize, where the type is complete.
class TSize;

// Adds no data and no virtual functions, so an array of these can also be passed as an array of
// POINT. A new data member or virtual function would break that.
class TPoint : public POINT {
 public:
  TPoint() { x = y = 0; }
  TPoint(int _x, int _y) { x = _x; y = _y; }
  TPoint(const POINT& p) { x = p.x; y = p.y; }
  TPoint(const SIZE& s) { x = s.cx; y = s.cy; }
  int X() const { return x; }
  int Y() const { return y; }
  TPoint OffsetBy(int dx, int dy) const { return TPoint(x + dx, y + dy); }
  TPoint& Offset(int dx, int dy) { x += dx; y += dy; return *this; }
  TPoint operator+(const SIZE& s) const { return TPoint(x + s.cx, y + s.cy); }
  TPoint operator-(const SIZE& s) const { return TPoint(x - s.cx, y - s.cy); }
  TPoint operator-() const { return TPoint(-x, -y); }
  inline TSize operator-(const TPoint& p) const;
  TPoint& operator+=(const SIZE& s) { x += s.cx; y += s.cy; return *this; }
  TPoint& operator-=(const SIZE& s) { x -= s.cx; y -= s.cy; return *this; }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
};

class TSize : public SIZE {
 public:
  TSize() { cx = cy = 0; }
  TSize(int dx, int dy) { cx = dx; cy = dy; }
  TSize(const SIZE& s) { cx = s.cx; cy = s.cy; }
  TSize(const POINT& p) { cx = p.x; cy = p.y; }
  int X() const { return cx; }
  int Y() const { return cy; }
  TSize operator+(const SIZE& s) const { return TSize(cx + s.cx, cy + s.cy); }
  TSize operator-(const SIZE& s) const { return TSize(cx - s.cx, cy - s.cy); }
  TSize operator-() const { return TSize(-cx, -cy); }
  TSize& operator+=(const SIZE& s) { cx += s.cx; cy += s.cy; return *this; }
  TSize& operator-=(const SIZE& s) { cx -= s.cx; cy -= s.cy; return *this; }
  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
};

inline TSize TPoint::operator-(const TPoint& p) const { return TSize(x - p.x, y - p.y); }

// left and top inside, right and bottom outside, as Win32 has it.
class TRect : public RECT {
 public:
  TRect() { SetNull(); }
  TRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  TRect(int _left, int _top, int _right, int _bottom) { Set(_left, _top, _right, _bottom); }
  TRect(const TPoint& topLeft, const TPoint& bottomRight) {
    Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  // The type of the second argument decides its meaning: from (10, 20), TPoint(30, 40) is the
  // opposite corner and gives width 20, while TSize(30, 40) gives right 40 and bottom 60.
  TRect(const TPoint& origin, const TSize& extent) {
    Set(origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy);
  }
  void Set(int _left, int _top, int _right, int _bottom) {
    left = _left; top = _top; right = _right; bottom = _bottom;
  }
  void SetNull() { left = top = right = bottom = 0; }
  void SetEmpty() { SetNull(); }
  int Left() const { return left; }
  int Top() const { return top; }
  int Right() const { return right; }
  int Bottom() const { return bottom; }
  int X() const { return left; }
  int Y() const { return top; }
  // Needs no + 1, since right is outside: 10 to 30 covers 10..29, width 20. Reversed edges give a
  // negative width.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  TSize Size() const { return TSize(Width(), Height()); }
  // The sign does not reveal an empty rectangle: with both axes reversed, (10, 10, 0, 0) gives -10
  // * -10 = 100.
  long Area() const { return long(Width()) * Height(); }
  TPoint TopLeft() const { return TPoint(left, top); }
  TPoint TopRight() const { return TPoint(right, top); }
  TPoint BottomLeft() const { return TPoint(left, bottom); }
  TPoint BottomRight() const { return TPoint(right, bottom); }
  // Reversed edges count as empty too. Empty is wider than null: (5, 5, 5, 9) is empty but not
  // null.
  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool IsNull() const { return !left && !top && !right && !bottom; }
  bool Contains(const POINT& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  // Equal edges are accepted, so a rectangle contains itself.
  bool Contains(const TRect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  // True only for overlap; a shared edge is not enough. (0, 0, 10, 10) and (10, 0, 20, 10) fail at
  // 10 < 10.
  bool Touches(const TRect& r) const {
    return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
  }
  TRect Normalized() const {
    return TRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom));
  }
  TRect& Normalize() { *this = Normalized(); return *this; }
  TRect OffsetBy(int dx, int dy) const { return TRect(left + dx, top + dy, right + dx, bottom + dy); }
  TRect& Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; return *this; }
  // Moves both sides, so the width grows by twice dx. Negative values shrink and can reverse the
  // edges: (0, 0, 10, 10) by -6 becomes (6, 6, 4, 4), which is empty.
  TRect InflatedBy(int dx, int dy) const { return TRect(left - dx, top - dy, right + dx, bottom + dy); }
  TRect& Inflate(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; return *this; }
  TRect& Inflate(const TSize& s) { return Inflate(s.cx, s.cy); }
  TRect MovedTo(int x, int y) const { return TRect(x, y, x + Width(), y + Height()); }
  TRect& MoveTo(int x, int y) { *this = MovedTo(x, y); return *this; }
  // Intersection; empty rectangles give the null rectangle.
  TRect operator&(const TRect& r) const {
    TRect i(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
            std::min(bottom, r.bottom));
    // Disjoint operands leave reversed edges, such as left 20 and right 10; clearing them makes
    // every empty result compare equal.
    if (i.IsEmpty()) i.SetNull();
    return i;
  }
  // Smallest rectangle holding both; an empty side counts as absent.
  TRect operator|(const TRect& r) const {
    // Without this test a null rectangle would stretch the union to the origin: with (50, 50, 60,
    // 60) it would give (0, 0, 60, 60). When both are empty, r comes back unchanged, not
    // necessarily null.
    if (IsEmpty()) return r;
    if (r.IsEmpty()) return *this;
    return TRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
  }
  TRect& operator&=(const TRect& r) { return *this = *this & r; }
  TRect& operator|=(const TRect& r) { return *this = *this | r; }
  TRect operator+(const SIZE& s) const { return OffsetBy(s.cx, s.cy); }
  TRect operator-(const SIZE& s) const { return OffsetBy(-s.cx, -s.cy); }
  TRect& operator+=(const SIZE& s) { return Offset(s.cx, s.cy); }
  TRect& operator-=(const SIZE& s) { return Offset(-s.cx, -s.cy); }
  bool operator==(const RECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const RECT& r) const { return !(*this == r); }
};

// A colour: an RGB value, or one of the system colours (resolved at use).
class OWL_API TColor {
 public:
  TColor() : Value(0) {}
  // The value is stored unchecked, so one whose top byte is 0x80 is treated as a system colour.
  TColor(COLORREF value) : Value(value) {}
  TColor(int r, int g, int b) : Value(RGB(r, g, b)) {}
  TColor(const RGBQUAD& q) : Value(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue)) {}
  // The top byte 0x80 marks an index: Sys(5) stores 0x80000005. The index must fit in 0..255, as
  // GetValue keeps only the low byte.
  static TColor Sys(int index) { return TColor(COLORREF(0x80000000u | uint(index))); }
  bool IsSysColor() const { return (Value & 0xFF000000u) == 0x80000000u; }
  // The RGB value, system colours looked up now.
  COLORREF GetValue() const { return IsSysColor() ? GetSysColor(int(Value & 0xFF)) : Value; }
  operator COLORREF() const { return GetValue(); }
  uint8 Red() const { return GetRValue(GetValue()); }
  uint8 Green() const { return GetGValue(GetValue()); }
  uint8 Blue() const { return GetBValue(GetValue()); }
  // Compares resolved colours, so a system colour equals a plain RGB that matches it now, and the
  // answer can change with the system settings.
  bool operator==(const TColor& c) const { return GetValue() == c.GetValue(); }
  bool operator!=(const TColor& c) const { return !(*this == c); }

  static const TColor Black, LtGray, Gray, LtRed, LtGreen, LtYellow, LtBlue, LtMagenta, LtCyan,
      White;
  static const TColor SysScrollbar, SysDesktop, SysActiveCaption, SysInactiveCaption, SysMenu,
      SysWindow, SysWindowFrame, SysMenuText, SysWindowText, SysCaptionText, SysActiveBorder,
      SysInactiveBorder, SysAppWorkspace, SysHighlight, SysHighlightText, SysBtnFace,
      SysBtnShadow, SysGrayText, SysBtnText, SysInactiveCaptionText, SysBtnHighlight;

 private:
  // Kept unresolved, so copies of a system colour still follow later changes.
  COLORREF Value;
};
