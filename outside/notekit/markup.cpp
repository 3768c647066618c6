/*
 * Turns text with three-character style tags into styled runs, breaks the runs into positioned
 * pieces and draws them. One walker finds tags and line breaks for both the parser and the
 * plain-text form, so the two agree on what is mark-up. Layout cuts the runs into blank and
 * non-blank atoms, measures them in their own fonts and fills lines; drawing then uses the stored
 * positions without measuring again. Layout and drawing must therefore use the same fonts and a
 * matching device context. The exported drawing function runs the whole chain without wrapping.
 */
#include "markup.h"

#include <algorithm>

#include "notekit.h"
#include "wintext.h"

namespace notekit {

namespace {

// The style a three-character tag "{x}" switches to, or -1 when it is no tag.
int TagStyle(const char* p) {
  // The checks run left to right, so a text ending in "{" or "{b" is not read past its zero.
  if (p[0] != '{' || p[1] == 0 || p[2] != '}') return -1;
  switch (p[1]) {
    case 'b': case 'B': return msBold;
    case 'n': case 'N': return msNormal;
    case '4': return msWarning;
    case '7': return msAccent;
    case '$': return msHighlight;
    // An unknown letter leaves the three characters in the text as they are.
    default: return -1;
  }
}

// Walks the text calling text(style, begin, end) for plain stretches and brk() at line breaks.
template <class TextFn, class BreakFn>
void Walk(const char* text, TextFn textFn, BreakFn brk) {
  if (!text) return;
  MarkupStyle style = msNormal;
  const char* start = text;
  const char* p = text;
  while (*p) {
    int tag = TagStyle(p);
    if (tag >= 0) {
      // The stretch before the tag still belongs to the old style. It may be empty, as for a tag
      // at the very start, so callbacks must accept begin == end.
      textFn(style, start, p);
      style = MarkupStyle(tag);
      p += 3;
      start = p;
    } else if (*p == '\r' || *p == '\n') {
      textFn(style, start, p);
      brk();
      // "\r\n" is one break; a lone "\r" or "\n" is one as well, so "\n\r" makes two.
      p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
      start = p;
    } else {
      ++p;
    }
  }
  textFn(style, start, p);
}

// A tab becomes four blanks whatever its column, so the layout has only the blank to treat as a
// gap.
std::wstring ExpandTabs(std::wstring s) {
  std::wstring out;
  for (wchar_t c : s) {
    if (c == L'\t')
      out.append(4, L' ');
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

std::vector<MarkupLine> ParseMarkup(const char* text) {
  // Starts with one line so that lines.back() is valid before any break is met.
  std::vector<MarkupLine> lines(1);
  Walk(
      text,
      [&](MarkupStyle style, const char* b, const char* e) {
        if (b == e) return;
        std::wstring w = ExpandTabs(win::Wide(std::string_view(b, size_t(e - b))));
        MarkupLine& line = lines.back();
        // Neighbouring stretches of one style become one run: "a{b}{n}c" yields a single normal
        // run "ac", as the empty bold stretch is skipped.
        if (!line.empty() && line.back().Style == style)
          line.back().Text += w;
        else
          line.push_back({style, std::move(w)});
      },
      [&] { lines.emplace_back(); });
  return lines;
}

std::string PlainText(const char* text) {
  std::string out;
  Walk(
      text, [&](MarkupStyle, const char* b, const char* e) { out.append(b, e); },
      [&] { out += "\r\n"; });
  return out;
}

MarkupFonts::MarkupFonts(const LOGFONTW& normal) {
  for (int s = 0; s < msCount; ++s) {
    // Each style starts from the normal font and changes only weight or slant, so face and nominal
    // height stay the same.
    LOGFONTW lf = normal;
    switch (s) {
      case msBold:
      case msWarning:
      case msAccent:
        lf.lfWeight = FW_BOLD;
        break;
      case msHighlight:
        lf.lfItalic = TRUE;
        break;
      default:
        break;
    }
    Fonts[s] = ::CreateFontIndirectW(&lf);
  }
}

MarkupFonts::~MarkupFonts() {
  for (HFONT f : Fonts)
    if (f) ::DeleteObject(f);
}

COLORREF MarkupFonts::Color(MarkupStyle style, COLORREF normal) {
  switch (style) {
    case msWarning: return RGB(192, 0, 0);
    case msAccent: return RGB(0, 0, 160);
    case msHighlight: return RGB(0, 112, 0);
    default: return normal;
  }
}

namespace {

struct Metrics {
  int Height, Ascent;
};

// Measures text in the styles' fonts on a borrowed device context. The font found there is put
// back at the end, which must happen before the fonts are deleted.
class Measurer {
 public:
  Measurer(HDC dc, const MarkupFonts& fonts) : Dc(dc), Fonts(fonts) {
    Old = ::SelectObject(dc, fonts.Font(msNormal));
    // The loop below leaves the last style's font selected without recording it; -1 makes the
    // first Select choose its font anew.
    Current = -1;
    for (int s = 0; s < msCount; ++s) {
      ::SelectObject(dc, fonts.Font(MarkupStyle(s)));
      TEXTMETRICW tm{};
      ::GetTextMetricsW(dc, &tm);
      M[s] = {int(tm.tmHeight), int(tm.tmAscent)};
    }
  }
  ~Measurer() { ::SelectObject(Dc, Old); }
  int Width(MarkupStyle s, const wchar_t* text, size_t n) {
    if (n == 0) return 0;
    Select(s);
    SIZE size{};
    ::GetTextExtentPoint32W(Dc, text, int(n), &size);
    return size.cx;
  }
  // How many leading characters fit in the width.
  size_t Fit(MarkupStyle s, const std::wstring& text, int width) {
    if (width <= 0) return 0;
    Select(s);
    int fit = 0;
    SIZE size{};
    ::GetTextExtentExPointW(Dc, text.c_str(), int(text.size()), width, &fit, nullptr, &size);
    return std::min(size_t(std::max(fit, 0)), text.size());
  }
  Metrics M[msCount];

 private:
  void Select(MarkupStyle s) {
    if (Current == int(s)) return;
    ::SelectObject(Dc, Fonts.Font(s));
    Current = s;
  }
  HDC Dc;
  const MarkupFonts& Fonts;
  HGDIOBJ Old;
  int Current;
};

// One run of a logical line cut into blanks and non-blanks.
struct Atom {
  MarkupStyle Style;
  std::wstring Text;
  bool Blank;
  int Width;
};

// Appends atoms to the last line of the layout. Construction opens a line, so an empty logical
// line still takes the normal font's height.
class LineBuilder {
 public:
  LineBuilder(Measurer& m, MarkupLayout& out) : M(m), Out(out) { Start(); }
  void Place(const Atom& a) {
    MarkupLayoutLine& line = Out.Lines.back();
    if (!line.Pieces.empty() && line.Pieces.back().Style == a.Style)
      line.Pieces.back().Text += a.Text;
    else
      line.Pieces.push_back({a.Style, X, a.Text});
    X += a.Width;
    line.Height = std::max(line.Height, M.M[a.Style].Height);
    line.Ascent = std::max(line.Ascent, M.M[a.Style].Ascent);
    // Blanks move X but count in the width only once a word follows: a 20-pixel word and a 4-pixel
    // blank give X 24 and Width 20.
    if (!a.Blank) line.Width = X;
  }
  void Start() {
    Out.Lines.emplace_back();
    Out.Lines.back().Height = M.M[msNormal].Height;
    Out.Lines.back().Ascent = M.M[msNormal].Ascent;
    X = 0;
  }
  bool Empty() const { return Out.Lines.back().Pieces.empty(); }
  int X = 0;

 private:
  Measurer& M;
  MarkupLayout& Out;
};

Atom MakeAtom(Measurer& m, MarkupStyle style, std::wstring text, bool blank) {
  int w = m.Width(style, text.c_str(), text.size());
  return {style, std::move(text), blank, w};
}

}  // namespace

MarkupLayout LayOut(HDC dc, const MarkupFonts& fonts, const std::vector<MarkupLine>& lines,
                    int maxWidth) {
  MarkupLayout out;
  if (!dc) return out;
  Measurer m(dc, fonts);
  for (const MarkupLine& logical : lines) {
    std::vector<Atom> atoms;
    for (const MarkupRun& run : logical) {
      size_t i = 0;
      while (i < run.Text.size()) {
        bool blank = run.Text[i] == L' ';
        size_t j = i;
        while (j < run.Text.size() && (run.Text[j] == L' ') == blank) ++j;
        atoms.push_back(MakeAtom(m, run.Style, run.Text.substr(i, j - i), blank));
        i = j;
      }
    }
    LineBuilder b(m, out);
    // These point into atoms, which must not grow from here on. Blanks left over at the end of a
    // logical line are never placed.
    std::vector<const Atom*> blanks;  // the blanks before the next word
    size_t k = 0;
    while (k < atoms.size()) {
      if (atoms[k].Blank) {
        blanks.push_back(&atoms[k++]);
        continue;
      }
      // A word runs on over style changes: "foo{b}bar" is two atoms but wraps as one.
      size_t end = k;
      int wordWidth = 0, blankWidth = 0;
      while (end < atoms.size() && !atoms[end].Blank) wordWidth += atoms[end++].Width;
      for (const Atom* a : blanks) blankWidth += a->Width;
      // With maxWidth 100, X 60, a 4-pixel blank and a 40-pixel word, 104 exceeds 100 and the word
      // starts a new line. Blanks that begin a logical line are kept as its indent.
      bool wrap = maxWidth > 0 && !b.Empty() && b.X + blankWidth + wordWidth > maxWidth;
      if (wrap)
        b.Start();  // the blanks at the break are dropped
      else
        for (const Atom* a : blanks) b.Place(*a);
      blanks.clear();
      for (; k < end; ++k) {
        Atom a = atoms[k];
        // A word wider than a whole line fills each line with what fits.
        while (maxWidth > 0 && wordWidth > maxWidth && b.X + a.Width > maxWidth) {
          size_t n = m.Fit(a.Style, a.Text, maxWidth - b.X);
          // Nothing fits in the rest of this line, so a fresh one is tried. On an empty line one
          // character is placed regardless, or the loop would not end.
          if (n == 0) {
            if (!b.Empty()) {
              b.Start();
              continue;
            }
            n = 1;
          }
          if (n >= a.Text.size()) break;
          // A 250-pixel word of 10-pixel characters at maxWidth 100 gives lines of 100, 100 and
          // 50; the last is placed after the loop, so more text can follow it.
          b.Place(MakeAtom(m, a.Style, a.Text.substr(0, n), false));
          b.Start();
          a = MakeAtom(m, a.Style, a.Text.substr(n), false);
        }
        b.Place(a);
      }
    }
  }
  for (const MarkupLayoutLine& line : out.Lines) {
    out.Width = std::max(out.Width, line.Width);
    out.Height += line.Height;
  }
  return out;
}

void DrawLayout(HDC dc, const MarkupFonts& fonts, const MarkupLayout& layout, int x, int y,
                COLORREF normalColor) {
  // Restoring the saved state also deselects the styles' fonts, so their owner can delete them
  // afterwards.
  int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  for (const MarkupLayoutLine& line : layout.Lines) {
    for (const MarkupPiece& p : line.Pieces) {
      ::SelectObject(dc, fonts.Font(p.Style));
      ::SetTextColor(dc, MarkupFonts::Color(p.Style, normalColor));
      ::TextOutW(dc, x + p.X, y + line.Ascent, p.Text.c_str(), int(p.Text.size()));
    }
    y += line.Height;
  }
  ::RestoreDC(dc, saved);
}

}  // namespace notekit

using namespace notekit;

// Draws the text unwrapped and clipped to the rectangle. Returns the full height of the layout,
// even where part was clipped, or 0 when there is nothing to draw.
extern "C" int DrawMarkupText(HDC dc, const RECT* rect, const char* text) {
  if (!dc || !rect || !text || !*text) return 0;
  LOGFONTW base{};
  HGDIOBJ current = ::GetCurrentObject(dc, OBJ_FONT);
  if (!current || !::GetObjectW(current, sizeof base, &base))
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
  MarkupFonts fonts(base);
  MarkupLayout layout = LayOut(dc, fonts, ParseMarkup(text), 0);
  int height = rect->bottom - rect->top;
  int y = rect->top;
  // A 16-pixel layout in a 40-pixel rectangle starts 12 pixels down; a taller one starts at the
  // top and loses its lower end.
  if (layout.Height < height) y += (height - layout.Height) / 2;
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  DrawLayout(dc, fonts, layout, rect->left, y, ::GetTextColor(dc));
  ::RestoreDC(dc, saved);
  return layout.Height;
}
