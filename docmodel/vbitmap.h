#pragma once
// The picture decoration: a bitmap file scaled into a rectangle of the page. The form
// keeps only the file's name: a bare name for a file of the pictures folder, else the
// full path. A picture that cannot be loaded shows the resource library's placeholder.
//
//   picture record, after the decoration base record:
//     counted string Path; int16 left, top, right, bottom (Bounds)
#include <cstdint>

#include "vdecor.h"

// The picture's own LoadBitmap, not the Win32 macro (windows.h is in by now).
#ifdef LoadBitmap
#  undef LoadBitmap
#endif

class TDib;

// The placeholder picture of the resource library.
inline constexpr int kPlaceholderBitmap = 18;

class DOCMODEL_API VBitmapDecoration : public VDecoration {
 public:
  // No picture and an empty path, to be read.
  VBitmapDecoration();
  // The placeholder at `topLeft`, in its own size.
  explicit VBitmapDecoration(VPoint& topLeft);
  VBitmapDecoration(const VBitmapDecoration& other);
  VBitmapDecoration& operator=(const VBitmapDecoration& other);
  ~VBitmapDecoration() override;

  void Pack(APack* pack) const override;
  // The path, then the picture loaded, then the stored rectangle. A short stream leaves
  // the defaults and the picture not valid.
  void UnPack(APack* pack) override;

  // Scaled into Bounds; dithered on a black-and-white printer. The origin is not used.
  void Draw(TDC& dc, VPoint* origin) override;
  int SetPropeties(TWindow* parent) override;
  // A box tool that edits and snaps (null natively).
  VDrawTool* CreateDrawTool(TWindow* window) override;
  void SetNewSize(VRect& rect) override;
  VRect GetDecorationRect() override;
  // The whole rectangle hits, edges included.
  int Contains(TPoint& point) override;
  // Property form 13 with the name, then "2" to "5" as decimal texts.
  VFormInfo* CreatePropInfo() override;
  // Keys "2" to "5" take decimal texts; "54" a chosen file's path, which loads it and
  // gives the rectangle the picture's size. Others answer 0.
  int SetProp(const char* key, void* value) override;
  int GetKind() override;

  // Loads the picture of Path, else the placeholder; always 1.
  int LoadBitmap();
  // Path from a chosen file: a bare name inside the pictures folder, else the path.
  void AnalizePath(const char* path);
  // The picture's size; (0, 0) without one.
  int PictureWidth() const;
  int PictureHeight() const;

  VRect Bounds;
  TDib* Picture;  // owned; replaced by every load
  AString Path;

  static int32_t Instances;

 private:
  void DeletePicture();
  bool failureShown_ = false;  // a picture that cannot be shown is reported once
};
