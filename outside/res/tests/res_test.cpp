#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ResLibrary, DesignerPatternBitmap) {
  HMODULE res = LoadLibraryExW(L"res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  HBITMAP bitmap = LoadBitmapW(res, MAKEINTRESOURCEW(1001));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 8);
  HBRUSH brush = CreatePatternBrush(bitmap);
  EXPECT_NE(brush, nullptr);
  DeleteObject(brush);
  DeleteObject(bitmap);
  FreeLibrary(res);
}

}  // namespace
