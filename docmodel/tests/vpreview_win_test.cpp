// Form previews of pages painted in known colours, read back from the bitmap's bits.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "dm_test_canvas.h"
#include "owlgdi.h"
#include "platform_capture.h"
#include "vform.h"
#include "vpreview.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit target bitmap whose pixels are read straight from its bits.
class Target {
 public:
  Target(int width, int height, COLORREF fill) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = std::make_unique<TBitmap>(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), true);
    bits_ = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) bits_[i] = Pixel(fill);
  }
  TBitmap& bitmap() { return *bitmap_; }
  COLORREF At(int x, int y) const {
    ::GdiFlush();
    const uint32_t p = bits_[y * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Whether every pixel of the rectangle has the colour.
  bool All(int left, int top, int right, int bottom, COLORREF colour) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != colour) return false;
    return true;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  static uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  int width_, height_;
  std::unique_ptr<TBitmap> bitmap_;
  uint32_t* bits_ = nullptr;
};

// A form whose current page has the size and colour, and a field filled green at the
// rectangle when it has a width.
std::unique_ptr<VFormInfo> Page(int w, int h, COLORREF colour, int fx = 0, int fy = 0, int fw = 0,
                                int fh = 0) {
  auto form = std::make_unique<VFormInfo>();
  form->Current()->Size = VPoint(w, h);
  form->Current()->Color = colour;
  if (fw) {
    auto* field = new VDocElemInfo;
    field->Attr.X = fx, field->Attr.Y = fy, field->Attr.W = fw, field->Attr.H = fh;
    field->BkColor = kGreen;
    form->AddElem(field);
  }
  return form;
}

TEST(FormPreview, FastWayFillsABitmapOfThePagesProportions) {
  ACapturePlatform quiet;
  auto form = Page(200, 100, kRed);
  Target target(100, 50, kBlue);
  FILLPREVIEWBMP(form.get(), target.bitmap(), nullptr, nullptr, 0);
  EXPECT_TRUE(target.All(0, 0, 100, 50, kRed));
}

TEST(FormPreview, FastWayCentresAWidePageOverTheBackground) {
  ACapturePlatform quiet;
  auto form = Page(1000, 400, kRed, 500, 0, 500, 400);
  Canvas background(300, 300);  // blue everywhere
  TBrush white(kWhite);
  background.dc().FillRect(TRect(0, 0, 50, 300), white);
  TPoint origin(50, 50);
  Target target(100, 100, kGreen);
  FILLPREVIEWBMP(form.get(), target.bitmap(), &background.dc(), &origin, 0);
  EXPECT_TRUE(target.All(0, 0, 100, 30, kBlue)) << "the margins show the background";
  EXPECT_TRUE(target.All(0, 70, 100, 100, kBlue));
  EXPECT_TRUE(target.All(0, 31, 49, 69, kRed)) << "the page";
  EXPECT_TRUE(target.All(51, 31, 100, 69, kGreen)) << "the field's background";

  // Mode 2: a white page and no field backgrounds; without a background the margins keep
  // what the bitmap held.
  Target plain(100, 100, kBlue);
  FILLPREVIEWBMP(form.get(), plain.bitmap(), nullptr, nullptr, 2);
  EXPECT_TRUE(plain.All(0, 0, 100, 30, kBlue));
  // The null pen leaves the last device column of the scaled page rectangle.
  EXPECT_TRUE(plain.All(0, 31, 99, 69, kWhite));
}

TEST(FormPreview, SlowWayAveragesTheDiagonalOfEachBlock) {
  ACapturePlatform quiet;
  // k = 7 (620 / 100 = 6.2 rounded up): 88 x 68 at (6, 6). The field's right edge, 310,
  // cuts block 44 (x 308 to 314) after two of its diagonal samples.
  auto form = Page(620, 480, kRed, 0, 0, 310, 480);
  Target target(100, 80, kBlue);
  FILLPREVIEWBMP(form.get(), target.bitmap(), nullptr, nullptr, 1);
  EXPECT_TRUE(target.All(0, 0, 100, 6, kBlue));
  EXPECT_TRUE(target.All(0, 74, 100, 80, kBlue));
  EXPECT_TRUE(target.All(0, 6, 6, 74, kBlue));
  EXPECT_TRUE(target.All(94, 6, 100, 74, kBlue));
  EXPECT_TRUE(target.All(6, 6, 6 + 44, 74, kGreen));
  EXPECT_TRUE(target.All(6 + 44, 6, 6 + 45, 74, RGB(255 * 5 / 7, 255 * 2 / 7, 0)));
  EXPECT_TRUE(target.All(6 + 45, 6, 94, 74, kRed));
}

TEST(FormPreview, SlowWayKeepsASmallPagePixelForPixel) {
  ACapturePlatform quiet;
  auto form = Page(50, 40, kRed, 10, 10, 5, 5);
  Target target(100, 80, kBlue);
  FILLPREVIEWBMP(form.get(), target.bitmap(), nullptr, nullptr, 3);
  EXPECT_TRUE(target.All(25, 20, 75, 60, kRed) == false);
  EXPECT_TRUE(target.All(35, 30, 40, 35, kGreen));
  EXPECT_TRUE(target.All(25, 20, 75, 30, kRed));
  EXPECT_TRUE(target.All(0, 0, 100, 20, kBlue));
  EXPECT_TRUE(target.All(0, 20, 25, 60, kBlue));
}

TEST(FormPreview, PageWithoutAreaDrawsNothing) {
  ACapturePlatform quiet;
  Canvas background(100, 100);
  TPoint origin(0, 0);
  for (int mode : {0, 1, 2}) {
    for (VPoint size : {VPoint(0, 100), VPoint(100, 0), VPoint(-5, 100)}) {
      auto form = Page(10, 10, kRed);
      form->Current()->Size = size;
      Target target(20, 20, kGreen);
      FILLPREVIEWBMP(form.get(), target.bitmap(), &background.dc(), &origin, mode);
      EXPECT_TRUE(target.All(0, 0, 20, 20, kGreen));
    }
  }
  Target target(20, 20, kGreen);
  FILLPREVIEWBMP(nullptr, target.bitmap(), nullptr, nullptr, 0);
  EXPECT_TRUE(target.All(0, 0, 20, 20, kGreen));
}

}  // namespace
