#pragma once
// The line decoration: a straight line, single or double, solid or dotted, which may be
// kept vertical or horizontal.
//
//   line record, after the decoration base record:
//     uint16 X1, X2, Y1, Y2, LineWidth   (the second x before the first y)
#include <cstdint>

#include "vdecor.h"

// Line flags, kept in the base's Flags.
enum : uint16_t {
  kLineVertical = 0x1000,    // X2 follows X1; wins over kLineHorizontal
  kLineHorizontal = 0x2000,  // Y2 follows Y1
  kLineDouble = 0x4000,      // two one-pixel lines LineWidth / 2 off the axis
  kLineDotted = 0x8000,      // only with LineWidth 1
};

class DOCMODEL_API VLineDecoration : public VDecoration {
 public:
  VLineDecoration();
  VLineDecoration(int x1, int y1, int x2, int y2, int lineWidth, int flags);
  VLineDecoration(const VLineDecoration& other);
  VLineDecoration& operator=(const VLineDecoration& other);
  ~VLineDecoration() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the line not valid.
  void UnPack(APack* pack) override;

  void Draw(TDC& dc, VPoint* origin) override;
  int SetPropeties(TWindow* parent) override;
  // A line tool that edits this line in its mode (null natively).
  VDrawTool* CreateDrawTool(TWindow* window) override;
  void SetNewSize(VRect& rect) override;
  // The end points' rectangle, normalized, widened by LineWidth on every side.
  VRect GetDecorationRect() override;
  // Property form 11 with the shown keys "2", "3", "6", "7", "12" (decimal texts), "53"
  // (double) and "54" (dotted) as 16-bit 1 or 0.
  VFormInfo* CreatePropInfo() override;
  // Keys "2", "3", "6", "7" and "12" take decimal texts; "51" and "52" a 32-bit colour;
  // "53" (double) and "54" (dotted) a 16-bit value. Others answer 0.
  int SetProp(const char* key, void* value) override;
  // "51" Color.
  int GetProp(const char* key, void* out) override;
  int GetKind() override;

  // Strokes the line (or both lines of a double line) with the selected pen, from the
  // second end point to the first.
  void DrawLine(TDC& dc, VPoint* origin);

  bool IsVertical() const { return (static_cast<uint16_t>(Flags) & kLineVertical) != 0; }
  bool IsHorizontal() const {
    return !IsVertical() && (static_cast<uint16_t>(Flags) & kLineHorizontal) != 0;
  }

  int16_t X1, Y1;
  int16_t X2, Y2;
  uint16_t LineWidth;

  static int32_t Instances;
};
