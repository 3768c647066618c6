// The presets' fonts and heights against what the screen's GDI says of the stock font.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "listpane.h"

namespace {

TEST(ListPaneWin, PresetFontsDescribeTheStockFontInCyrillic) {
  LOGFONTW stock{};
  ASSERT_NE(GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock), 0);
  VRightViewInfo view(1, 0);
  // Preset 1 takes face and height from the stock font unchanged. The header differs from it in
  // weight, 700, and in character set; the cell font keeps the stock weight.
  const LOGFONTW header = WideLogFont(*view.HeaderFont);
  EXPECT_EQ(std::wstring(header.lfFaceName), std::wstring(stock.lfFaceName));
  EXPECT_EQ(header.lfHeight, stock.lfHeight);
  EXPECT_EQ(header.lfWeight, 700);
  EXPECT_EQ(header.lfCharSet, 204);
  EXPECT_EQ(view.CellFont->lfWeight, stock.lfWeight);

  // The header font as described makes a real font of that face.
  HFONT font = CreateFontIndirectW(&header);
  ASSERT_NE(font, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The old font goes back first, since GDI does not delete a font that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  // The font mapper may choose a near match, so the weight need not be exactly 700.
  EXPECT_GE(metrics.tmWeight, 600);
  EXPECT_STRNE(face, L"");
}

TEST(ListPaneWin, PresetHeightsFollowTheStockFontOnTheScreen) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(screen, &metrics));
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  VRightViewInfo view(0, 0);
  EXPECT_GT(metrics.tmHeight, 0);
  // A text height of 13, for example, gives rows of 18 and a header of 20.
  EXPECT_EQ(view.RowHeight, metrics.tmHeight + 5);
  EXPECT_EQ(view.HeaderHeight, metrics.tmHeight + 7);
}

TEST(ListPaneWin, ExportsItsPlainFunction) {
  // This finds a module already loaded and adds no reference, so nothing is freed afterwards.
  HMODULE module = GetModuleHandleW(L"listpane.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "FFFL"), nullptr);
  FFFL();
}

}  // namespace
