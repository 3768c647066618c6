/*
 * Checks the resources of res.dll by their numeric ids: two bitmaps by size, two icons by the
 * pixels they draw, the cursors by hot spot, and two mask and picture pairs pixel by pixel. Each
 * test loads the library as a data file, which maps its resources without running DllMain, and
 * frees it at the end. The tests share no state, so they can run in any order. The library is
 * named without a path, so the loader's normal search has to find it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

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
  // A pattern brush does not own the bitmap it was made from, so both are deleted.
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
    // The negative height makes the rows run top-down, and 32 bits per pixel keep colours exact
    // enough to compare with RGB values.
    info.bmiHeader = {sizeof info.bmiHeader, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The page is filled white first so that the icon's transparent margin can be told from its
    // black border.
    FillRect(dc, &all, white);
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    // The three samples go inward: the margin at (1, 1), the left border at (4, 16) and the
    // coloured middle at (16, 16).
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255)) << one.id;
    EXPECT_EQ(GetPixel(dc, 4, 16), RGB(0, 0, 0)) << one.id;
    EXPECT_EQ(GetPixel(dc, 16, 16), one.inside) << one.id;
    // A bitmap cannot be deleted while a device context holds it, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyIcon(icon);
  }
  FreeLibrary(res);
}

}  // namespace

namespace {

// The designer's cursors: every id loads as a 32 x 32 cursor whose hot spot lies on it.
TEST(ResLibrary, DesignerCursors) {
  HMODULE res = LoadLibraryExW(L"res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26}) {
    HCURSOR cursor = static_cast<HCURSOR>(LoadImageW(res, MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, 0));
    ASSERT_NE(cursor, nullptr) << id;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
    EXPECT_FALSE(info.fIcon) << id;
    // The hot spot is unsigned, so the upper bound is the only one to check.
    EXPECT_LT(info.xHotspot, 32u) << id;
    EXPECT_LT(info.yHotspot, 32u) << id;
    // GetIconInfo hands out copies of the bitmaps that the caller must delete; a monochrome cursor
    // has no colour bitmap.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DestroyCursor(cursor);
  }
  // Id 16 falls in the gap between 15 and 20, and no cursor may be found there.
  EXPECT_EQ(LoadImageW(res, MAKEINTRESOURCEW(16), IMAGE_CURSOR, 0, 0, 0), nullptr);
  FreeLibrary(res);
}

// The copy stamps in pairs of mask and picture: the picture is black wherever the mask
// lets the page through (white), so the stamp draws with transparent parts.
TEST(ResLibrary, CopyStampsPairMaskAndPicture) {
  HMODULE res = LoadLibraryExW(L"res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr);
  for (const auto& pair : {std::pair{2, 3}, std::pair{120, 121}}) {
    HBITMAP mask = LoadBitmapW(res, MAKEINTRESOURCEW(pair.first));
    HBITMAP image = LoadBitmapW(res, MAKEINTRESOURCEW(pair.second));
    ASSERT_NE(mask, nullptr) << pair.first;
    ASSERT_NE(image, nullptr) << pair.second;
    HDC maskDc = CreateCompatibleDC(nullptr), imageDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldMask = SelectObject(maskDc, mask), oldImage = SelectObject(imageDc, image);
    int stamp = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // GetPixel answers CLR_INVALID outside a bitmap, so a mask smaller than 64 x 64 fails the
        // next check.
        const COLORREF m = GetPixel(maskDc, x, y), i = GetPixel(imageDc, x, y);
        ASSERT_TRUE(m == RGB(0, 0, 0) || m == RGB(255, 255, 255)) << x << "," << y;
        if (m == RGB(255, 255, 255)) {
          ASSERT_EQ(i, RGB(0, 0, 0)) << x << "," << y;
        } else {
          ++stamp;
          EXPECT_NE(i, RGB(0, 0, 0)) << x << "," << y;
        }
      }
    // An entirely white mask with a black picture would pass the loop, so more than 300 of the
    // 4096 pixels must belong to the stamp.
    EXPECT_GT(stamp, 300) << pair.first;
    SelectObject(maskDc, oldMask);
    SelectObject(imageDc, oldImage);
    DeleteDC(maskDc);
    DeleteDC(imageDc);
    DeleteObject(mask);
    DeleteObject(image);
  }
  FreeLibrary(res);
}

}  // namespace
