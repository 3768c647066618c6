#pragma once
// The mark-up of the boxes' texts: parsing into styled runs, laying the runs out in
// lines (wrapped at blanks when a width is given) and drawing them. Internal to notekit.
#include <windows.h>

#include <string>
#include <vector>

namespace notekit {

enum MarkupStyle { msNormal, msBold, msWarning, msAccent, msHighlight, msCount };

struct MarkupRun {
  MarkupStyle Style;
  std::wstring Text;  // no line breaks; tabs already expanded
};
using MarkupLine = std::vector<MarkupRun>;

// One line per line break of the text (at least one); a null text is one empty line.
std::vector<MarkupLine> ParseMarkup(const char* text);
// The text as it is shown: mark-up removed, line breaks as "\r\n" (1251).
std::string PlainText(const char* text);

// The fonts and colours of the styles, made from one normal font.
class MarkupFonts {
 public:
  explicit MarkupFonts(const LOGFONTW& normal);
  ~MarkupFonts();
  MarkupFonts(const MarkupFonts&) = delete;
  MarkupFonts& operator=(const MarkupFonts&) = delete;
  HFONT Font(MarkupStyle style) const { return Fonts[style]; }
  // The normal and bold styles take the given colour; the emphases have their own.
  static COLORREF Color(MarkupStyle style, COLORREF normal);

 private:
  HFONT Fonts[msCount] = {};
};

struct MarkupPiece {
  MarkupStyle Style;
  int X;
  std::wstring Text;
};
struct MarkupLayoutLine {
  std::vector<MarkupPiece> Pieces;
  int Width = 0, Height = 0, Ascent = 0;
};
struct MarkupLayout {
  std::vector<MarkupLayoutLine> Lines;
  int Width = 0, Height = 0;
};

// maxWidth 0: no wrapping. A word wider than maxWidth is broken between characters.
MarkupLayout LayOut(HDC dc, const MarkupFonts& fonts, const std::vector<MarkupLine>& lines,
                    int maxWidth);
// Draws with the layout's top-left corner at (x, y), transparently.
void DrawLayout(HDC dc, const MarkupFonts& fonts, const MarkupLayout& layout, int x, int y,
                COLORREF normalColor);

}  // namespace notekit
