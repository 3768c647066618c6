#pragma once
// The base of the window-less decorations of a form page (frame, line, text, picture).
//
//   base record: uint8 red, green, blue (Color's low three bytes), counted string Name,
//   counted string AuxText1, int16 Flags, counted string AuxText2
// Every kind writes the base record first and appends its own fields.
#include <cstdint>

#include "a_str.h"
#include "docmodel_api.h"
#include "vgeom.h"

class TDC;
class TPoint;
class TWindow;
class VDrawTool;
class VFormInfo;

// Kinds of decoration answered by GetKind.
enum DecorKind : int { kDecorNone = 0, kDecorLine = 20, kDecorFrame = 21, kDecorText = 22,
                       kDecorPicture = 23 };

// Property keys shared by every decoration.
inline constexpr int kPropName = 100;

class DOCMODEL_API VDecoration : public AObject {
 public:
  VDecoration();
  VDecoration(const VDecoration& other);
  VDecoration& operator=(const VDecoration& other);
  ~VDecoration() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the decoration not valid.
  void UnPack(APack* pack) override;

  // The slots keep this order in every kind: kinds live in other modules too.
  // With a null origin: paint at the decoration's own place and colours. With an origin:
  // paint shifted by minus the origin and all in white (the hit rendering of Contains).
  virtual void Draw(TDC& dc, VPoint* origin);
  virtual int SetPropeties(TWindow* parent);
  // The rubber-band tool for the canvas; the caller owns it. Null here.
  virtual VDrawTool* CreateDrawTool(TWindow* window);
  virtual void SetNewSize(VRect& rect);
  virtual VRect GetDecorationRect();
  // 1 when the decoration paints a pixel within 2 pixels of the point each way.
  virtual int Contains(TPoint& point);
  virtual void DecorHook1();
  virtual void DecorHook2();
  // The property-sheet form of the decoration, system form GetKind() - 10 with field
  // "100" set to the name; the caller owns it. A missing or damaged system form gives a
  // form that is not valid.
  virtual VFormInfo* CreatePropInfo();
  // Key "100" (compared as a number) renames the decoration; 1 when the key was taken.
  virtual int SetProp(const char* key, void* value);
  virtual int GetProp(const char* key, void* out);
  virtual void RefreshPropSht();
  virtual int GetKind();
  virtual void FreeResources();

  uint32_t Color;  // red in the low byte, then green, then blue; the high byte is not kept
  AString Name;
  AString AuxText1;
  int16_t Flags;
  AString AuxText2;

  static int32_t Instances;
};

// The hit test of Contains on a 5 x 5 monochrome bitmap: draws `decoration` with the
// origin (x - 2, y - 2) and answers 1 when any pixel came out lit.
DOCMODEL_API int HitTestDecoration(VDecoration& decoration, int x, int y);

extern "C" {
// The data model's object maker and its registration (see dmids.h for the ids).
DOCMODEL_API AObject* DOCMODELOBJECTMAKER(AObjectPack* pack);
DOCMODEL_API int DOCMODELEXTERNALREGISTER();
}

#if defined(_WIN32)
extern "C" {
// Stores the average character width of the font that `font` describes (face name in
// code page 1251) into its lfWidth.
DOCMODEL_API void CORRECTLOGFONT(LOGFONTA* font);
}
#endif
