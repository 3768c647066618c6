// The library's Windows side: its instance, the drag bar bitmap, the Win32 records.
#include <gtest/gtest.h>

#include <cstring>

#include "a_pack.h"
#include "gridex30.h"

namespace {

TEST(Gridex30Library, InstanceAndDragBarBitmap) {
  HINSTANCE instance = GETGRIDEXINSTANCE();
  ASSERT_NE(instance, nullptr);
  // The instance must be the library's own module and not the test program's, or the bitmap below
  // would be looked up in the wrong place.
  EXPECT_EQ(instance, GetModuleHandleW(L"gridex30.dll"));
  HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(kDragBarBitmap));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The bitmap is a checkerboard: pixel (0,0) has an even sum and is black, (1,0) has an odd sum
  // and is white.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(GetPixel(dc, x, y) & 0xFFFFFF, (x + y) % 2 ? 0xFFFFFFu : 0u) << x << "," << y;
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  GRIDEX30FFFL();
  GRIDEXEXTERNALREGISTER();
}

TEST(Gridex30Records, WindowAttrAndWideFont) {
  TWindowAttr attr;
  attr.Style = WS_CHILD | WS_VISIBLE;
  attr.ExStyle = WS_EX_CLIENTEDGE;
  attr.X = 5;
  attr.Y = 6;
  attr.W = 70;
  attr.H = 80;
  attr.Id = 1001;
  AMemPack pack;
  WriteWindowAttr(pack, attr);
  // 4 + 2 + 4 bytes for the styles and the id, then four 2-byte numbers.
  EXPECT_EQ(pack.Length(), 18u);
  TWindowAttr back;
  ASSERT_EQ(ReadWindowAttr(pack, back), 1);
  EXPECT_EQ(back.Style, attr.Style);
  EXPECT_EQ(back.ExStyle, attr.ExStyle);
  EXPECT_EQ(back.Id, 1001);
  EXPECT_EQ(back.H, 80);

  VLogFont font{};
  font.lfHeight = -20;
  font.lfWeight = 700;
  std::strcpy(font.lfFaceName, "\xD8\xF0\xE8\xF4\xF2");  // Cyrillic, 1251
  LOGFONTW wide = WideLogFont(font);
  // A negative height shows that the sign survives both conversions.
  EXPECT_EQ(wide.lfHeight, -20);
  EXPECT_EQ(wide.lfWeight, 700);
  EXPECT_EQ(std::wstring(wide.lfFaceName), L"\u0428\u0440\u0438\u0444\u0442");
  const VLogFont narrow = NarrowLogFont(wide);
  EXPECT_EQ(narrow.lfHeight, -20);
  EXPECT_EQ(narrow.lfWeight, 700);
  // Five 1251 bytes became five wide characters and must return as the same five bytes.
  EXPECT_STREQ(narrow.lfFaceName, font.lfFaceName);
}

}  // namespace
