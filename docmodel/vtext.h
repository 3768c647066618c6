#pragma once
// The text decoration: lines of text in one font and colour, optionally with a black
// shadow, in the rectangle the text needs. Fonts come from one process-wide cache.
//
//   text record, after the decoration base record:
//     counted string Text; int16 left, top, right, bottom (Bounds);
//     50-byte font description (the Windows 3.1 layout); int16 Shadow
#include <cstdint>

#include "gxstream.h"
#include "vdecor.h"

class TFont;

class DOCMODEL_API VTextDecoration : public VDecoration {
 public:
  // The settings record's default text font; an empty text, to be read.
  VTextDecoration();
  // "Текст" (the text argument is not used) in a rectangle that follows its size.
  VTextDecoration(VRect& rect, char* text);
  VTextDecoration(const VTextDecoration& other);
  VTextDecoration& operator=(const VTextDecoration& other);
  ~VTextDecoration() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the text not valid.
  void UnPack(APack* pack) override;

  void Draw(TDC& dc, VPoint* origin) override;
  int SetPropeties(TWindow* parent) override;
  // A box tool that edits and snaps (null natively).
  VDrawTool* CreateDrawTool(TWindow* window) override;
  // Takes r when it has the text's size; otherwise the text only moves to r's corner.
  void SetNewSize(VRect& rect) override;
  VRect GetDecorationRect() override;
  // Property form 12 with "1" (the text), "2" to "5" and "12" as decimal texts and "8"
  // (shadow) as a 16-bit value.
  VFormInfo* CreatePropInfo() override;
  // Keys "1" to "5", "12" texts; "8" a 16-bit value; "50" a 50-byte font description;
  // "51" a 32-bit colour. Any other key shows a warning box and answers 0.
  int SetProp(const char* key, void* value) override;
  // "50" the actual font's 50-byte description, "51" Color.
  int GetProp(const char* key, void* out) override;
  int GetKind() override;
  void FreeResources() override;

  // The extent (cx) of the line with the most characters and the line height (cy), on a
  // memory context of the screen; (0, 0) natively.
  VPoint CountMaxSize();
  // right and bottom from the left-top corner and the text's size.
  void CreateNewRect();
  // The font for LogFont from the process-wide cache; never deleted by the text.
  TFont* GetFont();
  // Takes `font` into LogFont with string precision and a font for it from the cache.
  void CreateNewFont(VLogFont& font);
  // A font `width` wide whose lines together are `height` high (at least 3 each).
  void SetFont(int width, int height);
  // The description of the font in use, asked from the font object (LogFont natively).
  VLogFont ActualLogFont();

  // Lines end at CR LF, a lone CR or a lone LF; an empty text is one empty line.
  int GetLineLen(const char* line);
  int GetLineNum(const char* text);
  // The first line with the most characters.
  const char* GetMaxLine(const char* text);
  // The start of line n (from 0); never past the end of the text.
  const char* GetLine(const char* text, int n);
  void SubDraw(TDC& dc, int x, int y);

  VRect Bounds;
  AString Text;
  TFont* CachedFont;  // from the cache, not owned
  int16_t SpareValue;  // property "12": shown and taken only
  int16_t Shadow;      // not 0: a black copy 3 pixels right and below
  VLogFont LogFont;

  static int32_t Instances;

 private:
  void ApplyRectangleRule();
  void ReportEmpty(int line);
  bool emptyReported_ = false;  // an empty text is reported once per object
};

#if defined(_WIN32)
class TDC;
extern "C" {
// Justified output of lines on printers, in the context's units.
DOCMODEL_API int COUNTSPACES(const char* s, int n);
DOCMODEL_API int GETINITIALSIZE(TDC& dc, const char* s, int n);
DOCMODEL_API int COMPUTEDELTAS(TDC& dc, const char* s, int n, int& count, char* out, int* deltas,
                               int width, int mode);
DOCMODEL_API float CALCCOMPRESSION(TDC& dc, const char* s, int n, int width, int mode);
}
#endif
