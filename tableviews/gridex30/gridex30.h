#pragma once
// Grid columns and their colours, and the library's entry points.
//   VAttr packed:    int16 kind, six colours (3 bytes each, field order)       (20 bytes)
//   VViewCol packed: VAttr packed (no class id), counted strings title and name, int16
//                    text format, right margin, left margin, width, minimum width
// The left edge and the edit mode are not stored: a rebuilt column has 0 and 2.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "gridex30_api.h"
#include "gxstream.h"

enum : int16_t { kIdAttr = 1100, kIdViewCol = 1101 };

class GRIDEX30_API VAttr : public AObject {
 public:
  VAttr();
  explicit VAttr(int kind);
  VAttr(const VAttr& other);
  VAttr& operator=(const VAttr& other);
  ~VAttr() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the record not valid.
  void UnPack(APack* pack) override;

  int16_t Kind;
  uint32_t FocusTextColor;   // current cell's text while the grid has the focus
  uint32_t TextColor;        // cell text, row numbers, in-place editor text
  uint32_t FocusFillColor;   // current cell with the focus in frame styles 2 and 3
  uint32_t BkColor;          // cell background; the system window colour when built
  uint32_t HeaderBkColor;    // header and row-number cells; the button-face colour
  uint32_t HeaderTextColor;

  static int32_t Instances;

 private:
  void SetDefaults();
};

class GRIDEX30_API VViewCol : public AObject {
 public:
  VViewCol();
  VViewCol(const VViewCol& other);  // with an attribute record of its own
  VViewCol& operator=(const VViewCol& other);
  ~VViewCol() override;

  void SetSize(int width) { Width = static_cast<int16_t>(width); }

  void Pack(APack* pack) const override;
  // Reads into the existing attribute record; a short stream leaves the defaults and
  // the column not valid.
  void UnPack(APack* pack) override;

  VAttr* Attr;  // owned, never null
  AString Title;
  AString Name;
  int16_t Format;       // text-drawing flags of header and row-number cells
  int16_t RightMargin;
  int16_t LeftMargin;
  int16_t MinWidth;
  int16_t Left;         // x in the grid's client area, set by the grid's layout
  int16_t EditMode;     // 1: no editing in place
  int16_t Width;

  static int32_t Instances;

 private:
  void SetDefaults();
};

// The library exports the vector's table and type (gxattr.cpp); the compiler exports
// none of its inline members, so users instantiate those themselves.

// The system colours of a new VAttr: window and button face.
GRIDEX30_API uint32_t GridWindowColor();
GRIDEX30_API uint32_t GridButtonFaceColor();

#if defined(_WIN32)
extern "C" {
GRIDEX30_API HINSTANCE INITGRIDEXINSTANCE(HINSTANCE instance);
GRIDEX30_API HINSTANCE GETGRIDEXINSTANCE();
GRIDEX30_API void GRIDEX30FFFL();
GRIDEX30_API void GRIDEXEXTERNALREGISTER();
}
// The drag bar's pattern in the library's resources.
inline constexpr int kDragBarBitmap = 1200;
#endif
