/*
 * Draws marked-up text into a bitmap held in memory and judges DrawMarkupText by the pixels it
 * leaves and the height it returns. A Canvas owns the memory context, the bitmap and the font; a
 * test draws through it, then asks for the box, the width or the main colour of the ink. Ink adds
 * up on a Canvas, so widths and colours that are to be compared come from a fresh one each time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "notekit.h"
#include "textbound.h"

namespace {

std::string R(const char8_t* utf8) { return cp::Cp1251FromUtf8(reinterpret_cast<const char*>(utf8)); }

const COLORREF kWhite = RGB(255, 255, 255);

// A white memory context with a known font and black text.
class Canvas {
 public:
  Canvas(int w = 600, int h = 80) : W(w), H(h) {
    Dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, so row 0 is the top one and Pixel can index
    // with y * W.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so a row is exactly W DWORDs long.
    bi.bmiHeader.biBitCount = 32;
    Bmp = ::CreateDIBSection(Dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
    // The former bitmap and font are kept because an object should not be deleted while it is
    // selected; the destructor selects them back first.
    OldBmp = ::SelectObject(Dc, Bmp);
    RECT all{0, 0, w, h};
    ::FillRect(Dc, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    // Without antialiasing the glyph pixels carry the exact text colour, which MainColor and the
    // colour comparisons need.
    Font = ::CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0,
                         L"Arial");
    OldFont = ::SelectObject(Dc, Font);
    ::SetTextColor(Dc, RGB(0, 0, 0));
  }
  ~Canvas() {
    ::SelectObject(Dc, OldFont);
    ::DeleteObject(Font);
    ::SelectObject(Dc, OldBmp);
    ::DeleteObject(Bmp);
    ::DeleteDC(Dc);
  }
  int Draw(const std::string& text, RECT r) { return DrawMarkupText(Dc, &r, text.c_str()); }
  int Draw(const std::string& text) { return Draw(text, RECT{0, 0, W, H}); }
  COLORREF Pixel(int x, int y) const {
    DWORD v = Bits[y * W + x];
    // A bitmap pixel has red in bits 16 to 23, a COLORREF has it in the low byte: 0x00C00000
    // becomes RGB(192, 0, 0).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The box around everything that is not white; empty when nothing was drawn.
  RECT Ink() const {
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // are exclusive: one pixel at (5, 7) gives {5, 7, 6, 8}.
    RECT r{W, H, 0, 0};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (Pixel(x, y) != kWhite) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right > r.left ? r : RECT{};
  }
  int InkWidth() const { RECT r = Ink(); return r.right - r.left; }
  // The commonest colour that is not white.
  COLORREF MainColor() const {
    std::map<COLORREF, int> count;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (Pixel(x, y) != kWhite) ++count[Pixel(x, y)];
    COLORREF best = kWhite;
    int n = 0;
    // On a tie the smaller COLORREF value wins, since the map is ordered and only a greater count
    // replaces the best.
    for (auto& [c, k] : count)
      if (k > n) best = c, n = k;
    return best;
  }
  HDC Dc;

 private:
  int W, H;
  HBITMAP Bmp;
  DWORD* Bits = nullptr;
  HGDIOBJ OldBmp, OldFont;
  HFONT Font;
};

int InkWidthOf(const std::string& text) {
  Canvas c;
  c.Draw(text);
  return c.InkWidth();
}

TEST(DrawMarkupText, BoldRunsAreWiderThanNormalOnes) {
  const std::string word = R(u8"ШИРОКОЕ слово");
  int normal = InkWidthOf(word);
  // Guards the comparisons below, which would mean little if the word were hardly drawn.
  ASSERT_GT(normal, 50);
  EXPECT_GT(InkWidthOf("{b}" + word), normal);
  EXPECT_GT(InkWidthOf("{B}" + word), normal);
  // "{n}" and "{N}" end the bold run.
  EXPECT_EQ(InkWidthOf("{b}{n}" + word), normal);
  EXPECT_EQ(InkWidthOf("{B}{N}" + word), normal);
  // Both strings show the same letters; only the second word's weight differs.
  EXPECT_LT(InkWidthOf("{b}" + word + "{n}" + word), InkWidthOf("{b}" + word + word));
}

TEST(DrawMarkupText, EmphasesHaveColoursOfTheirOwn) {
  std::map<std::string, COLORREF> colors;
  for (const char* tag : {"", "{b}", "{4}", "{7}", "{$}"}) {
    Canvas c;
    c.Draw(std::string(tag) + "MMMM");
    colors[tag] = c.MainColor();
  }
  EXPECT_EQ(colors[""], RGB(0, 0, 0));
  EXPECT_EQ(colors["{b}"], RGB(0, 0, 0));
  EXPECT_NE(colors["{4}"], colors["{7}"]);
  EXPECT_NE(colors["{4}"], colors["{$}"]);
  EXPECT_NE(colors["{7}"], colors["{$}"]);
  for (const char* tag : {"{4}", "{7}", "{$}"}) EXPECT_NE(colors[tag], RGB(0, 0, 0)) << tag;
  // The warning ends with "{n}".
  Canvas c;
  c.Draw("{4}{n}MMMM");
  EXPECT_EQ(c.MainColor(), RGB(0, 0, 0));
}

TEST(DrawMarkupText, BracesThatAreNoMarkupAreShown) {
  EXPECT_EQ(InkWidthOf("{b}"), 0);
  EXPECT_EQ(InkWidthOf("{4}{7}{$}{N}"), 0);
  // A tag needs a known single letter between its braces, so an unclosed "{b" and a longer "{bb}"
  // count as plain text.
  for (const char* text : {"{x}", "{", "}", "{b", "ab{", "{{b}", "{bb}"}) EXPECT_GT(InkWidthOf(text), 0) << text;
  // "{{b}" shows one brace, then starts bold.
  const std::string word = R(u8"ШИРОКОЕ слово");
  EXPECT_GT(InkWidthOf("{{b}" + word), InkWidthOf("{" + word));
  EXPECT_GT(InkWidthOf("{{b}" + word), InkWidthOf("{b}" + word));
}

TEST(DrawMarkupText, BreaksLinesAndAnswersTheHeight) {
  Canvas c;
  // The height of one line is the unit for the other heights, so the test does not depend on the
  // font's metrics.
  int one = c.Draw("line");
  ASSERT_GT(one, 10);
  for (const char* text : {"a\nb", "a\r\nb", "a\rb", "{b}a\n{n}b"}) {
    Canvas k(200, 120);
    EXPECT_EQ(k.Draw(text), 2 * one) << text;
    RECT ink = k.Ink();
    EXPECT_GT(ink.bottom - ink.top, one) << text;  // two lines of ink
  }
  Canvas k(200, 120);
  // Three breaks make four lines; the two empty ones count at full height.
  EXPECT_EQ(k.Draw("a\n\n\nb"), 4 * one);
  EXPECT_EQ(c.Draw(""), 0);
  EXPECT_EQ(DrawMarkupText(c.Dc, nullptr, "x"), 0);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawMarkupText(nullptr, &r, "x"), 0);
  EXPECT_EQ(DrawMarkupText(c.Dc, &r, nullptr), 0);
}

TEST(DrawMarkupText, StaysInsideTheRectangleAndLeavesTheContextAsItWas) {
  Canvas c(300, 100);
  ::SetBkMode(c.Dc, OPAQUE);
  ::SetTextColor(c.Dc, RGB(1, 2, 3));
  HGDIOBJ font = ::GetCurrentObject(c.Dc, OBJ_FONT);
  std::string longText = "{b}";
  // Each round adds 13 characters, about 260,000 in all, far more than the 100 by 30 rectangle can
  // hold.
  for (int i = 0; i < 20000; ++i) longText += "WWW {4}xx{n} ";
  int h = c.Draw(longText, RECT{20, 30, 120, 60});
  EXPECT_GT(h, 0);
  RECT ink = c.Ink();
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.right, 120);
  EXPECT_LE(ink.bottom, 60);
  EXPECT_EQ(::GetBkMode(c.Dc), OPAQUE);
  EXPECT_EQ(::GetTextColor(c.Dc), RGB(1, 2, 3));
  EXPECT_EQ(::GetCurrentObject(c.Dc, OBJ_FONT), font);
  // The clipping is gone again: drawing elsewhere still works.
  RECT r{200, 0, 300, 100};
  // The first drawing was held to the left of column 120, so ink beyond 200 can only come from
  // this one.
  c.Draw("MMM", r);
  EXPECT_GT(c.Ink().right, 200);
}

TEST(DrawMarkupText, AShortTextIsCentredVertically) {
  Canvas c(200, 100);
  int h = c.Draw("MMM", RECT{0, 0, 200, 100});
  RECT ink = c.Ink();
  int middle = (ink.top + ink.bottom) / 2;
  EXPECT_NEAR(middle, 50, h / 2);
  // Text laid at the top edge would have ink above row 20, so this tells centring from top
  // alignment.
  EXPECT_GT(ink.top, 20);
}

}  // namespace
