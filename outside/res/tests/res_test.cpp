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

TEST(ResLibrary, PicturePlaceholderBitmap) {
  HMODULE res = LoadLibraryExW(L"res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  HBITMAP bitmap = LoadBitmapW(res, MAKEINTRESOURCEW(18));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 20);
  DeleteObject(bitmap);
  FreeLibrary(res);
}

// The linked-file icons: a black-bordered square, green without a file, red without a
// program, inside a transparent margin.
TEST(ResLibrary, LinkedFileIcons) {
  HMODULE res = LoadLibraryExW(L"res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  const struct {
    int id;
    COLORREF inside;
  } icons[] = {{2, RGB(0, 255, 0)}, {10, RGB(255, 0, 0)}};
  for (const auto& one : icons) {
    HICON icon = static_cast<HICON>(LoadImageW(res, MAKEINTRESOURCEW(one.id), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr) << one.id;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255)) << one.id;
    EXPECT_EQ(GetPixel(dc, 4, 16), RGB(0, 0, 0)) << one.id;
    EXPECT_EQ(GetPixel(dc, 16, 16), one.inside) << one.id;
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyIcon(icon);
  }
  FreeLibrary(res);
}

}  // namespace
