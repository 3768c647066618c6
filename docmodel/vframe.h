#pragma once
// The frame decoration: a rectangle in one of seven styles, optionally filled. It also
// frames every field of a form.
//
//   frame record, after the decoration base record:
//     int16 left, top, right, bottom (Bounds); uint16 Style, LineWidth, Filled;
//     uint8 red, green, blue (FillColor)
#include <cstdint>

#include "vdecor.h"

enum FrameStyle : int {
  kFrameRect = 0,
  kFrameSunken = 1,
  kFrameRaised = 2,
  kFrameShadow = 3,
  kFrameGray = 4,  // a window-like frame: outline, bevels and a light-gray band
  kFrameNone = 5,
  kFrameDownLine = 6,
};

class DOCMODEL_API VFrameDecoration : public VDecoration {
 public:
  VFrameDecoration();
  // Bounds (x, y, x + width - 1, y + height - 1); not filled.
  VFrameDecoration(int x, int y, int width, int height, int style, int lineWidth,
                   uint32_t color);
  VFrameDecoration(const VFrameDecoration& other);
  VFrameDecoration& operator=(const VFrameDecoration& other);
  ~VFrameDecoration() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the frame not valid.
  void UnPack(APack* pack) override;

  // A style outside 0 to 6 is reported once for this frame and draws nothing.
  void Draw(TDC& dc, VPoint* origin) override;
  int SetPropeties(TWindow* parent) override;
  // A box tool that edits and snaps (null natively).
  VDrawTool* CreateDrawTool(TWindow* window) override;
  void SetNewSize(VRect& rect) override;
  // Bounds with 4 more pixels right and below, which cover the shadow.
  VRect GetDecorationRect() override;
  // Property form 10 with the shown keys "2" to "5", "12" (decimal texts), "9" and "53"
  // (16-bit values).
  VFormInfo* CreatePropInfo() override;
  // Keys "2" to "5" and "12" take decimal texts; "9" and "53" a 16-bit value; "51" and
  // "52" a 32-bit colour. Any other key shows a warning box and answers 0.
  int SetProp(const char* key, void* value) override;
  // "51" Color, "52" FillColor (32-bit colours).
  int GetProp(const char* key, void* out) override;
  int GetKind() override;
  // Places the frame around a field's rectangle: the gray frame sits outside it.
  virtual void SetBoundRect(VRect& rect);

  // The drawing steps of Draw; with an origin everything is shifted by minus it.
  void Fill(TDC& dc, VPoint* origin);
  void Frame_Rect(TDC& dc, VPoint* origin);
  void Frame_UpDown(TDC& dc, VPoint* origin);
  void Frame_Shadow(TDC& dc, VPoint* origin);
  void Frame_Gray(TDC& dc, VPoint* origin);
  void Frame_DownLine(TDC& dc, VPoint* origin);

  VRect Bounds;  // right and bottom are the last painted column and row
  uint16_t Style;
  uint16_t LineWidth;
  uint32_t FillColor;
  uint16_t Filled;

  static int32_t Instances;

 private:
  bool styleReported_ = false;  // a bad style is reported at the first Draw only
};
