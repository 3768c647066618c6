// Pictures loaded from files and the resource library, drawn on memory contexts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dm_test_bmp.h"
#include "dm_test_canvas.h"
#include "owlapp.h"
#include "platform_capture.h"
#include "vbitmap.h"
#include "vglobal.h"
#include "vtool.h"

namespace {

using Rows = std::vector<std::string>;

// A failed open records a fatal failure but leaves only this helper, so the calling test runs on
// without its file. The ASSERT macros need a function returning void, which is why nothing is
// handed back.
void Write(const char* name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings must be in place before a picture is built, since the path and the resource
    // library are read through GETGLOBAL.
    SETGLOBAL(new VGlobal("kd.exe"));
    capture.Clear();  // the settings' own boxes at start
    ASSERT_NE(GETGLOBAL()->ResModule, nullptr);
    GETGLOBAL()->PicturePath = "";  // bare names from the working folder
  }
  // Runs before the fixture's members are destroyed, so the settings go while capture still exists
  // to take their boxes.
  void TearDown() override { DELETEGLOBAL(); }
  ACapturePlatform capture;
};

TEST_F(Pictures, ANewPictureIsThePlaceholderInItsOwnSize) {
  VPoint at(10, 10);
  VBitmapDecoration picture(at);
  EXPECT_EQ(picture.Path, "");
  ASSERT_NE(picture.Picture, nullptr);
  EXPECT_EQ(picture.PictureWidth(), 32);
  EXPECT_EQ(picture.PictureHeight(), 20);
  // The far corner is the start plus the size minus one: 10 + 32 - 1 = 41 and 10 + 20 - 1 = 29.
  EXPECT_EQ(picture.Bounds, VRect(10, 10, 41, 29));
  // Drawn into 31 x 19 pixels: the placeholder's grey border from (10, 10) on.
  Canvas canvas(50, 40);
  picture.Draw(canvas.dc(), nullptr);
  EXPECT_EQ(canvas.Row(10).substr(9, 33), "." + std::string(31, 'G') + ".");
  EXPECT_EQ(canvas.Column(10).substr(9, 21), "." + std::string(19, 'G') + ".");
  EXPECT_EQ(canvas.Row(9), std::string(50, '.'));
  EXPECT_TRUE(capture.boxes.empty());
}

TEST_F(Pictures, APictureIsScaledColourOnColour) {
  Write("quad.bmp", MakeBmp24(2, 2, {0xFF0000, 0x00FF00, 0x000000, 0xFFFFFF}));
  VBitmapDecoration picture;
  char name[] = "quad.bmp";
  // Property "54" carries the path and loads the file at once, so Bounds already follows the 2 x 2
  // picture below.
  ASSERT_EQ(picture.SetProp("54", name), 1);
  EXPECT_EQ(picture.Path, "quad.bmp");
  EXPECT_EQ(picture.Bounds, VRect(0, 0, 1, 1)) << "the picture's own size";
  picture.Bounds = VRect(1, 1, 5, 7);  // 4 x 6: each pixel twice across, three times down
  Canvas canvas(6, 8);
  picture.Draw(canvas.dc(), nullptr);
  const Rows want = {"......", ".RRFF.", ".RRFF.", ".RRFF.", ".KKWW.", ".KKWW.", ".KKWW.", "......"};
  EXPECT_EQ(canvas.Rows(), want);

  // The target is a single pixel, so three of the four source pixels are lost. Which one survives
  // is left open; an averaging stretch mode would give a colour that is none of the four.
  picture.Bounds = VRect(1, 1, 2, 2);  // shrinking drops rows and columns
  Canvas small(3, 3);
  picture.Draw(small.dc(), nullptr);
  const char corner = small.Row(1)[1];
  EXPECT_TRUE(corner == 'R' || corner == 'F' || corner == 'K' || corner == 'W') << "not blended";
}

TEST_F(Pictures, MissingOrDamagedFilesShowThePlaceholderSilently) {
  std::vector<uint8_t> cut = MakeBmp24(4, 4, {});
  cut.resize(cut.size() - 4);
  Write("cut.bmp", cut);
  std::vector<uint8_t> huge = MakeBmp24(1, 1, {0});
  // The width is stored low byte first from offset 18, so 0x00, 0x80 reads as 0x8000, one above
  // the largest signed 16-bit value.
  huge[18] = 0x00, huge[19] = 0x80;  // width 32768
  Write("huge.bmp", huge);
  Write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
  for (const char* path : {"nothere.bmp", "cut.bmp", "huge.bmp", "text.bmp", "c:\\no\\such.bmp"}) {
    VBitmapDecoration picture;
    picture.Path = path;
    // The result is 1 even for a file that can't be used, because the placeholder counts as a
    // loaded picture. Width 32 is how the test recognises it.
    EXPECT_EQ(picture.LoadBitmap(), 1);
    EXPECT_EQ(picture.PictureWidth(), 32) << path;
    EXPECT_EQ(picture.Path, path) << "the form still names the file";
  }
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(Pictures, TheWholeRectangleHitsAndTheToolIsASnappingBox) {
  VPoint at(10, 10);
  VBitmapDecoration picture(at);
  // The hit test includes the right and bottom edges: (41, 29) hits, although drawing stops at
  // column 40 and row 28.
  for (const auto& c : {std::pair<TPoint, int>{TPoint(10, 10), 1}, {TPoint(41, 29), 1},
                        {TPoint(25, 20), 1}, {TPoint(42, 20), 0}, {TPoint(9, 9), 0}}) {
    TPoint p = c.first;
    EXPECT_EQ(picture.Contains(p), c.second) << p.x << "," << p.y;
  }
  // The caller owns the tool. Declared after the picture, it is destroyed first.
  std::unique_ptr<VDrawTool> tool(picture.CreateDrawTool(nullptr));
  auto* box = dynamic_cast<VBoxTool*>(tool.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Snap, 1);
  EXPECT_EQ(box->GetRect(1), VRect(10, 10, 41, 29));
}

TEST_F(Pictures, WithoutAPictureACrossedRectangleAndOneMessage) {
  delete GETGLOBAL()->ResModule;  // no resource library: no placeholder either
  // The pointer is cleared along with the delete, or the picture below and TearDown would meet a
  // dangling one.
  GETGLOBAL()->ResModule = nullptr;
  VBitmapDecoration picture;
  picture.Path = "nothere.bmp";
  picture.LoadBitmap();
  EXPECT_EQ(picture.Picture, nullptr);
  picture.Bounds = VRect(1, 1, 7, 5);
  Canvas canvas(9, 7);
  TPen pen(kPen);
  canvas.dc().SelectObject(pen);
  picture.Draw(canvas.dc(), nullptr);
  picture.Draw(canvas.dc(), nullptr);
  ASSERT_EQ(capture.boxes.size(), 1u) << "once per picture, not at every paint";
  EXPECT_EQ(capture.boxes[0].text.substr(0, 6), "\xC4\xE0\xED\xED\xE0\xFF");
  EXPECT_EQ(canvas.Row(1), ".RRRRRR..");
  EXPECT_EQ(canvas.Column(1), ".RRRRR.") << "the outline, then the diagonal from (l, b)";
  // The diagonals run between (1, 1) and (7, 5) and between (1, 5) and (7, 1), so they meet at (4,
  // 3). At column 3 the falling one is at 1 + 2 * 4 / 6, about 2.3, hence the pixel in row 2
  // below.
  EXPECT_EQ(canvas.Row(3)[4], 'R') << "the diagonals cross in the middle";
  EXPECT_EQ(canvas.Row(2)[3], 'R');
  // The pen is destroyed before the canvas, and a GDI pen must not be deleted while a context
  // still has it selected.
  canvas.dc().RestorePen();
}

}  // namespace
