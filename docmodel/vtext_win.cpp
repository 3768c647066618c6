// Measuring and drawing of the text decoration, its font cache, and the justified-output
// functions that field printing shares.
#include <cmath>
#include <cstring>
#include <vector>

#include "dmfonts.h"
#include "owlgdi.h"
#include "owlprint.h"
#include "vdraw_win.h"
#include "vglobal.h"
#include "vtext.h"
#include "vtool.h"

namespace {

// TextFontCache: every text decoration's fonts, for the library's lifetime.
dm::FontCache& TextFontCache() {
  static dm::FontCache fonts;
  return fonts;
}

// The width depends on the font selected in dc, so callers select the text font first.
int CharWidth(TDC& dc, const char* c) { return dc.GetTextExtent(c, 1).cx; }

bool StretchOn() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->GetPrinterTextStretchMode() != 0;
}

}  // namespace

extern "C" int COUNTSPACES(const char* s, int n) {
  int spaces = 0;
  for (int i = 0; s && i < n; ++i) spaces += s[i] == ' ';
  return spaces;
}

// Adds up the widths of single characters, the same measure COMPUTEDELTAS uses for its advances,
// so the two stay consistent.
extern "C" int GETINITIALSIZE(TDC& dc, const char* s, int n) {
  int size = 0;
  for (int i = 0; s && i < n; ++i) size += CharWidth(dc, s + i);
  return size;
}

// Fills out and deltas for ExtTextOut so that the advances add up to width. The caller provides
// room for n + 1 characters in out, because a terminator follows the last one. With mode 1 a line
// is only ever compressed, never widened. The answer is the unadjusted width.
extern "C" int COMPUTEDELTAS(TDC& dc, const char* s, int n, int& count, char* out, int* deltas,
                             int width, int mode) {
  const int initial = GETINITIALSIZE(dc, s, n);
  int delta = width - initial;
  if (mode == 1 && delta > 0) delta = 0;
  // The difference spread over every character, the fraction carried along.
  const float perChar = n > 0 ? static_cast<float>(delta) / n : 0.0f;
  float carry = 0.0f;
  count = 0;
  for (int i = 0; i < n; ++i) {
    const float t = perChar + carry;
    // The cast drops the fraction and carry brings it to the next character: 5 units over 4
    // characters is 1.25 each and gives 1, 1, 1, 2.
    const int k = static_cast<int>(t);
    carry = t - k;
    out[count] = s[i];
    deltas[count] = CharWidth(dc, s + i) + k;
    ++count;
  }
  out[count] = 0;
  return initial;
}

// Expresses the difference per space in widths of a blank: 20 units over 4 spaces with a blank of
// 5 units gives 1.0.
extern "C" float CALCCOMPRESSION(TDC& dc, const char* s, int n, int width, int mode) {
  int delta = width - GETINITIALSIZE(dc, s, n);
  if (mode == 1 && delta > 0) delta = 0;
  const int spaces = COUNTSPACES(s, n);
  const float r = spaces ? static_cast<float>(delta) / spaces : 1.0f;
  const int blank = CharWidth(dc, " ");
  return blank ? r / blank : r;
}

TFont* VTextDecoration::GetFont() {
  // A failed search leaves the pointer null, so the next call searches again. Once set, it hides
  // later changes of LogFont until it is cleared.
  if (!CachedFont) CachedFont = TextFontCache().Find(LogFont);
  return CachedFont;
}

void VTextDecoration::CreateNewFont(VLogFont&) {
  LogFont.lfOutPrecision = 1;
  // Without this GetFont would answer the font found earlier. Nothing is deleted, since the cache
  // owns the fonts.
  CachedFont = nullptr;
  GetFont();
}

VLogFont VTextDecoration::ActualLogFont() {
  VLogFont desc = LogFont;
  if (TFont* font = GetFont()) font->GetObject(desc);
  return desc;
}

// The line is chosen by its character count, so in a proportional font a shorter line can be wider
// than x. y is the height of one line, not of the whole text.
VPoint VTextDecoration::CountMaxSize() {
  TMemoryDC dc;  // compatible with the screen
  TFont* font = GetFont();
  if (!font) return VPoint(0, 0);
  vdraw::Selected sf(dc, font->GetHandle());
  const char* line = GetMaxLine(Text.Val());
  const TSize extent = dc.GetTextExtent(line, GetLineLen(line));
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(metrics);
  return VPoint(extent.cx, metrics.tmHeight);
}

VDrawTool* VTextDecoration::CreateDrawTool(TWindow* window) {
  // Bounds goes in as it is; the tool adds its own margin and takes it off again in GetRect.
  return new VBoxTool(window, Bounds, 1, 1);
}

void VTextDecoration::Draw(TDC& dc, VPoint* origin) {
  TFont* font = GetFont();
  if (!font) return;
  vdraw::Selected sf(dc, font->GetHandle());
  const int mode = dc.SetBkMode(TRANSPARENT);
  // The shadow goes first so that the text covers it. A call with an origin draws no shadow and
  // uses white instead of Color.
  if (Shadow && !origin) {
    const COLORREF old = dc.SetTextColor(vdraw::kBlack);
    SubDraw(dc, Bounds.left + 3, Bounds.top + 3);
    dc.SetTextColor(old);
  }
  COLORREF colour = origin ? vdraw::kWhite : Color;
  // This comes last because black on a black and white context overrides both white and Color.
  if (vdraw::BlackWhite(dc) == 1) colour = vdraw::kBlack;
  const COLORREF old = dc.SetTextColor(colour);
  const vdraw::Shift s(origin);
  SubDraw(dc, s.X(Bounds.left), s.Y(Bounds.top));
  dc.SetTextColor(old);
  dc.SetBkMode(mode);
}

void VTextDecoration::SubDraw(TDC& dc, int x, int y) {
  const char* text = Text.Val();
  const int lines = GetLineNum(text);
  const bool stretch = dynamic_cast<TPrintDC*>(&dc) != nullptr && StretchOn();
  // The line pitch is measured on the screen's memory context, not on dc.
  const int cy = CountMaxSize().y;
  const int width = Bounds.right - Bounds.left;
  // A single line starts at x and is not centred; stretched, its advances fill the rectangle's
  // width.
  if (lines == 1) {
    if (!*text) return;
    const int n = GetLineLen(text);
    if (stretch) {
      std::vector<char> out(n + 1);
      std::vector<int> deltas(n + 1);
      int count = 0;
      COMPUTEDELTAS(dc, text, n, count, out.data(), deltas.data(), Bounds.Width(), 0);
      dc.ExtTextOut(x, y, 0, nullptr, out.data(), count, deltas.data());
    } else {
      dc.ExtTextOut(x, y, 0, nullptr, text, n);
    }
    return;
  }
  // Every line centred in the width; on a printer all scaled so the longest fills it.
  std::vector<int> w(lines);
  int maxW = 0, longest = 0;
  for (int i = 0; i < lines; ++i) {
    const char* line = GetLine(text, i);
    const int n = GetLineLen(line);
    w[i] = GETINITIALSIZE(dc, line, n);
    if (w[i] > maxW) maxW = w[i];
    if (n > longest) longest = n;
  }
  const double scale = maxW ? static_cast<double>(Bounds.Width()) / maxW : 1.0;
  // One pair of buffers serves all lines. It is sized by the most characters, not by the widest
  // line, which may be a different one.
  std::vector<char> out(longest + 1);
  std::vector<int> deltas(longest + 1);
  for (int i = 0; i < lines; ++i) {
    const char* line = GetLine(text, i);
    const int n = GetLineLen(line);
    if (scale == 1.0 || !stretch) {
      const int ext = dc.GetTextExtent(line, n).cx;
      dc.ExtTextOut(x + (width - ext) / 2, y + i * cy, 0, nullptr, line, n);
    } else {
      // With a rectangle 300 wide and a widest line of 200 the scale is 1.5: a line of 101 becomes
      // 152 wide and starts 74 to the right of x.
      const int wi = static_cast<int>(std::trunc(w[i] * scale + 0.5));
      int count = 0;
      COMPUTEDELTAS(dc, line, n, count, out.data(), deltas.data(), wi, 0);
      dc.ExtTextOut(x + (width - wi) / 2, y + i * cy, 0, nullptr, out.data(), count,
                    deltas.data());
    }
  }
}
