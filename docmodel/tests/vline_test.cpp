// The line decoration's record, end points and property keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vline.h"

namespace {

TEST(VLineDecoration, RecordPutsTheSecondXBeforeTheFirstY) {
  VLineDecoration line(1, 2, 3, 4, 5, kLineDouble | kLineDotted);
  line.Color = 0x00010203;
  // Numbers are stored low byte first, so the flags 0xC000 appear as 00 C0. The base part takes 11
  // bytes and the line adds X1, X2, Y1, Y2 and the width, 21 bytes in all.
  const Bytes want = {3, 2, 1, 0, 0, 0, 0, 0x00, 0xC0, 0, 0,  // base: colour, texts, Flags
                      1, 0, 3, 0, 2, 0, 4, 0, 5, 0};
  AMemPack pack;
  line.Pack(&pack);
  EXPECT_EQ(Contents(pack), want);

  VLineDecoration back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.X1, 1);
  EXPECT_EQ(back.Y1, 2);
  EXPECT_EQ(back.X2, 3);
  EXPECT_EQ(back.Y2, 4);
  EXPECT_EQ(back.LineWidth, 5);
  EXPECT_EQ(static_cast<uint16_t>(back.Flags), kLineDouble | kLineDotted);
  EXPECT_EQ(back.GetKind(), kDecorLine);

  for (size_t cut = 0; cut < want.size(); ++cut) {
    AMemPack part;
    Fill(part, Bytes(want.begin(), want.begin() + cut));
    // The nines show that a short record clears the line. At cut 13 X1 is already complete, yet it
    // has to read 0.
    VLineDecoration cutLine(9, 9, 9, 9, 9, 0);
    cutLine.UnPack(&part);
    EXPECT_FALSE(cutLine.IsValid()) << cut;
    EXPECT_EQ(cutLine.X1, 0) << cut;
    EXPECT_EQ(cutLine.LineWidth, 0) << cut;
  }
}

TEST(VLineDecoration, DirectionFlagsBindTheEnds) {
  // A vertical line takes X2 from X1 and a horizontal one Y2 from Y1, so one of the given ends is
  // dropped: 30 becomes 10, or 40 becomes 20.
  struct Case {
    int flags;
    int16_t x2, y2;
  } const cases[] = {
      {0, 30, 40},
      {kLineVertical, 10, 40},
      {kLineHorizontal, 30, 20},
      {kLineVertical | kLineHorizontal, 10, 40},  // vertical wins
  };
  for (const Case& c : cases) {
    VLineDecoration line(10, 20, 30, 40, 1, c.flags);
    EXPECT_EQ(line.X2, c.x2) << c.flags;
    EXPECT_EQ(line.Y2, c.y2) << c.flags;
    VRect r(50, 60, 70, 80);
    // The flags have to be applied again on resizing. A case whose X2 was bound to 10 now expects
    // the new X1, 50, and a free one expects 70; y works the same way.
    line.SetNewSize(r);
    EXPECT_EQ(line.X1, 50);
    EXPECT_EQ(line.Y1, 60);
    EXPECT_EQ(line.X2, c.x2 == 10 ? 50 : 70) << c.flags;
    EXPECT_EQ(line.Y2, c.y2 == 20 ? 60 : 80) << c.flags;
  }
}

TEST(VLineDecoration, DecorationRectIsNormalizedAndWidened) {
  VLineDecoration line(50, 10, 10, 10, 3, 0);
  // The ends are put in order first, then each side moves out by the full line width: x 10 to 50
  // becomes 7 to 53, and y 10 becomes 7 to 13.
  EXPECT_EQ(line.GetDecorationRect(), VRect(7, 7, 53, 13));
  VLineDecoration up(5, 40, 5, 0, 0, 0);
  EXPECT_EQ(up.GetDecorationRect(), VRect(5, 0, 5, 40));
}

TEST(VLineDecoration, PropertyKeys) {
  ACapturePlatform capture;
  VLineDecoration vertical(10, 20, 99, 40, 1, kLineVertical);
  char seven[] = "7";
  // On a vertical line key 2 moves both x ends, or the line would tilt.
  EXPECT_EQ(vertical.SetProp("2", seven), 1);
  EXPECT_EQ(vertical.X1, 7);
  EXPECT_EQ(vertical.X2, 7);
  char eight[] = "8";
  EXPECT_EQ(vertical.SetProp("6", eight), 1);
  EXPECT_EQ(vertical.X1, 8);
  EXPECT_EQ(vertical.SetProp("3", seven), 1);  // y ends stay apart
  EXPECT_EQ(vertical.Y1, 7);
  EXPECT_EQ(vertical.Y2, 40);
  // Keys that don't apply return 0, change no coordinate and raise no message box.
  for (const char* key : {"4", "5", "9", "1"}) {
    EXPECT_EQ(vertical.SetProp(key, eight), 0) << key;
  }
  EXPECT_EQ(vertical.X1, 8);
  EXPECT_EQ(vertical.Y1, 7);
  EXPECT_TRUE(capture.boxes.empty());

  VLineDecoration horizontal(10, 20, 30, 40, 1, kLineHorizontal);
  EXPECT_EQ(horizontal.SetProp("7", seven), 1);
  EXPECT_EQ(horizontal.Y1, 7);
  EXPECT_EQ(horizontal.Y2, 7);
  // On a horizontal line key 6 sets X2 alone, and X1 stays at 10.
  EXPECT_EQ(horizontal.SetProp("6", eight), 1);
  EXPECT_EQ(horizontal.X1, 10);
  EXPECT_EQ(horizontal.X2, 8);
  char width[] = "4";
  EXPECT_EQ(horizontal.SetProp("12", width), 1);
  EXPECT_EQ(horizontal.LineWidth, 4);

  // The value's type depends on the key: coordinates and width come as text, colours as a 32-bit
  // number and the flags as a 16-bit one. Colour is written with key 52 but read with 51.
  uint32_t colour = 0x00112233, out = 0;
  EXPECT_EQ(horizontal.SetProp("52", &colour), 1);
  EXPECT_EQ(horizontal.Color, colour);
  EXPECT_EQ(horizontal.GetProp("51", &out), 1);
  EXPECT_EQ(out, colour);
  EXPECT_EQ(horizontal.GetProp("52", &out), 0);

  int16_t on = 1, off = 0;
  // Key 53 switches the double flag and 54 the dotted one; each leaves the other bits alone.
  EXPECT_EQ(horizontal.SetProp("53", &on), 1);
  EXPECT_EQ(horizontal.SetProp("54", &on), 1);
  EXPECT_EQ(static_cast<uint16_t>(horizontal.Flags), kLineHorizontal | kLineDouble | kLineDotted);
  EXPECT_EQ(horizontal.SetProp("53", &off), 1);
  EXPECT_EQ(static_cast<uint16_t>(horizontal.Flags), kLineHorizontal | kLineDotted);
}

TEST(VLineDecoration, MakerRebuildsLines) {
  // Registration comes first, as MAKEAOBJECT picks the class by the id in the pack.
  DOCMODELEXTERNALREGISTER();
  VLineDecoration line(1, 2, 3, 4, 2, kLineDotted);
  AObjectPack pack;
  // Pack writes just the fields, so the id has to be set separately. The caller owns the object
  // that is made.
  pack.SetPackClassId(kIdLineDecoration);
  line.Pack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  // The id is checked before the static_cast, which wouldn't notice a wrong class.
  ASSERT_EQ(made->GetClassId(), kIdLineDecoration);
  auto* back = static_cast<VLineDecoration*>(made.get());
  EXPECT_EQ(back->X2, 3);
  EXPECT_EQ(back->Y2, 4);
  EXPECT_EQ(static_cast<uint16_t>(back->Flags), kLineDotted);
}

}  // namespace
