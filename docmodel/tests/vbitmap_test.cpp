// The picture decoration's record, chosen paths, property keys and linked files.
#include <gtest/gtest.h>

#include <memory>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vbitmap.h"
#include "vform.h"
#include "vglobal.h"

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    quiet.Clear();  // the settings' own boxes at start
    // Lower case on purpose, so that a test can see the setting being upper-cased.
    GETGLOBAL()->PicturePath = "c:\\kd\\pict\\";
  }
  void TearDown() override { DELETEGLOBAL(); }
  ACapturePlatform quiet;
};

TEST_F(Pictures, RecordIsThePathThenTheRectangle) {
  VBitmapDecoration picture;
  picture.Name = "P";
  picture.Path = "sun.bmp";
  picture.Bounds = VRect(1, 2, 300, 40);
  // The first 12 bytes are the decoration's base record with the name P. Then come the path, a
  // 16-bit length of 7 and its characters, and four 16-bit coordinates, low byte first: 300 is
  // 0x012C and is stored as 2C 01.
  const Bytes want = Cat({{0, 0, 0, 1, 0, 'P', 0, 0, 0, 0, 0, 0},
                          {7, 0, 's', 'u', 'n', '.', 'b', 'm', 'p'},
                          {1, 0, 2, 0, 0x2C, 1, 40, 0}});
  AMemPack pack;
  picture.Pack(&pack);
  EXPECT_EQ(Contents(pack), want);
  VBitmapDecoration back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Path, "sun.bmp");
  EXPECT_EQ(back.Bounds, VRect(1, 2, 300, 40)) << "the stored rectangle, whatever the file";
  EXPECT_EQ(back.GetKind(), kDecorPicture);
  EXPECT_EQ(back.GetClassId(), kIdBitmapDecoration);
  // The cuts fall inside the length of the name, inside the path's text and one byte before the
  // end of the rectangle. In the last case the path was complete, yet it must be empty too: a
  // broken record leaves no half-read picture.
  for (size_t cut : {size_t{4}, size_t{15}, want.size() - 1}) {
    AMemPack in;
    Fill(in, Bytes(want.begin(), want.begin() + static_cast<long>(cut)));
    VBitmapDecoration broken;
    broken.UnPack(&in);
    EXPECT_FALSE(broken.IsValid()) << cut;
    EXPECT_EQ(broken.Path, "") << cut;
  }
}

TEST_F(Pictures, AFileOfThePicturesFolderKeepsItsBareName) {
  // The folder is compared in upper case but the chosen path as it is, so only an upper-case
  // spelling matches. On a match just the file name is kept, even for a file in a subfolder, whose
  // folder part is lost.
  const struct {
    const char* chosen;
    const char* kept;
  } cases[] = {
      {"C:\\KD\\PICT\\SUN.BMP", "SUN.BMP"},
      {"C:\\KD\\PICT\\SUB\\SUN.BMP", "SUN.BMP"},
      {"c:\\kd\\pict\\sun.bmp", "c:\\kd\\pict\\sun.bmp"},  // another spelling of the folder
      {"D:\\KD\\PICT\\SUN.BMP", "D:\\KD\\PICT\\SUN.BMP"},
      {"e:\\other\\sun.bmp", "e:\\other\\sun.bmp"},
  };
  for (const auto& c : cases) {
    VBitmapDecoration picture;
    picture.AnalizePath(c.chosen);
    EXPECT_EQ(picture.Path, c.kept) << c.chosen;
  }
  // AnalizePath changes the shared setting, not a copy, so later readers see the upper-case
  // folder.
  EXPECT_EQ(GETGLOBAL()->PicturePath, "C:\\KD\\PICT\\") << "upper-cased in place";
}

TEST_F(Pictures, PropertyKeys) {
  VBitmapDecoration picture;
  picture.Bounds = VRect(10, 10, 41, 29);
  // Keys 2 and 3 move the left and top edges alone; right and bottom stay, so the picture's size
  // changes.
  EXPECT_EQ(picture.SetProp("2", const_cast<char*>("15")), 1);
  EXPECT_EQ(picture.SetProp("3", const_cast<char*>("12")), 1);
  EXPECT_EQ(picture.Bounds, VRect(15, 12, 41, 29));
  picture.SetProp("4", const_cast<char*>("50"));
  picture.SetProp("5", const_cast<char*>("20"));
  // Keys 4 and 5 are a width and a height counted from the current corner: 15 + 50 = 65 and 12 +
  // 20 = 32. Setting the corner after the size would give another rectangle.
  EXPECT_EQ(picture.Bounds, VRect(15, 12, 65, 32));
  EXPECT_EQ(picture.SetProp("100", const_cast<char*>("pic")), 1);
  EXPECT_EQ(picture.Name, "pic");
  EXPECT_EQ(picture.SetProp("54", const_cast<char*>("e:\\x\\y.bmp")), 1);
  EXPECT_EQ(picture.Path, "e:\\x\\y.bmp");
  EXPECT_EQ(picture.SetProp("6", const_cast<char*>("1")), 0);
  EXPECT_EQ(picture.SetProp("51", const_cast<char*>("1")), 0);
  uint32_t out = 0;
  EXPECT_EQ(picture.GetProp("51", &out), 0);
  EXPECT_TRUE(quiet.boxes.empty()) << "unknown keys answer 0 without a message";
}

TEST_F(Pictures, PathsThatAreNotBareNamesAreLinkedFiles) {
  VFormInfo form;
  // One bare name, one full path and one empty path; only the full path counts as a link, so
  // exactly one entry is expected.
  for (const char* path : {"sun.bmp", "e:\\x\\moon.bmp", ""}) {
    auto* picture = new VBitmapDecoration;
    picture->Path = path;
    form.Current()->Decorations.Add(picture);
  }
  ATVector<AString> paths(1);
  form.GetLinks(&paths);
  ASSERT_EQ(paths.Count(), 1);
  EXPECT_EQ(paths[0], "e:\\x\\moon.bmp");
}

}  // namespace
