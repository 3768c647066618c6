// The frame decoration's record, geometry and property keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vframe.h"

namespace {

const char kWarning[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";

// The constructor takes a size while Bounds stores inclusive edges: 10 + 100 - 1 = 109 and 20 + 50
// - 1 = 69. Colours take three bytes, lowest first, so 0x07ABCDEF is written as EF CD AB and read
// back as 0xABCDEF.
TEST(VFrameDecoration, RecordFollowsTheBaseRecord) {
  VFrameDecoration frame(10, 20, 100, 50, kFrameShadow, 2, 0x00123456);
  frame.Name = "F1";
  frame.Filled = 1;
  frame.FillColor = 0x07ABCDEF;  // the high byte is not stored
  const Bytes want = {0x56, 0x34, 0x12, 2, 0, 'F', '1', 0, 0, 0, 0, 0, 0,  // base record
                      10, 0, 20, 0, 109, 0, 69, 0,                          // Bounds
                      3, 0, 2, 0, 1, 0,                                     // style, width, filled
                      0xEF, 0xCD, 0xAB};
  AMemPack pack;
  frame.Pack(&pack);
  EXPECT_EQ(Contents(pack), want);

  VFrameDecoration back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Name, "F1");
  EXPECT_EQ(back.Color, 0x123456u);
  EXPECT_EQ(back.Bounds, VRect(10, 20, 109, 69));
  EXPECT_EQ(back.Style, kFrameShadow);
  EXPECT_EQ(back.LineWidth, 2);
  EXPECT_EQ(back.Filled, 1);
  EXPECT_EQ(back.FillColor, 0xABCDEFu);
  EXPECT_EQ(back.GetKind(), kDecorFrame);
  EXPECT_EQ(back.GetClassId(), kIdFrameDecoration);

  // Each shorter prefix of the record, from no bytes to one byte missing, must make the frame
  // invalid.
  for (size_t cut = 0; cut < want.size(); ++cut) {
    AMemPack part;
    Fill(part, Bytes(want.begin(), want.begin() + cut));
    // Starts with values other than the defaults, so the checks show that a failed read resets the
    // frame instead of leaving old or half-read values.
    VFrameDecoration cutFrame(1, 1, 5, 5, kFrameGray, 3, 0xFF);
    cutFrame.UnPack(&part);
    EXPECT_FALSE(cutFrame.IsValid()) << cut;
    EXPECT_EQ(cutFrame.Bounds, VRect()) << cut;
    EXPECT_EQ(cutFrame.Style, kFrameRect) << cut;
    EXPECT_EQ(cutFrame.LineWidth, 1) << cut;
  }
}

TEST(VFrameDecoration, Defaults) {
  VFrameDecoration frame;
  EXPECT_EQ(frame.Bounds, VRect());
  EXPECT_EQ(frame.Style, kFrameRect);
  EXPECT_EQ(frame.LineWidth, 1);
  EXPECT_EQ(frame.Filled, 0);
  EXPECT_EQ(frame.FillColor, 0u);
  EXPECT_EQ(frame.Color, 0u);
}

TEST(VFrameDecoration, DecorationRectCoversTheShadow) {
  for (int style = 0; style <= 6; ++style) {
    VFrameDecoration frame(10, 20, 100, 50, style, 1, 0);
    // Right and bottom each grow by 4, from 109 to 113 and from 69 to 73, for all styles tried and
    // not only the shadow one. Left and top stay.
    EXPECT_EQ(frame.GetDecorationRect(), VRect(10, 20, 113, 73)) << style;
  }
}

TEST(VFrameDecoration, BoundRectWidensOnlyTheGrayFrame) {
  VRect field(50, 60, 150, 90);
  VFrameDecoration plain(0, 0, 1, 1, kFrameRaised, 3, 0);
  plain.SetBoundRect(field);
  EXPECT_EQ(plain.Bounds, field);
  VFrameDecoration gray(0, 0, 1, 1, kFrameGray, 3, 0);
  gray.SetBoundRect(field);
  // The gray frame, here with line width 3, moves each side out by 7: 50 - 7 = 43 and 150 + 7 =
  // 157. The raised one of the same width takes the field's rectangle as it is.
  EXPECT_EQ(gray.Bounds, VRect(43, 53, 157, 97));
}

TEST(VFrameDecoration, GeometryKeysTakeDecimalTexts) {
  VFrameDecoration frame(10, 20, 100, 50, kFrameRect, 1, 0);
  // Width is right minus left, so a frame built 100 wide reports 99. Key "4" uses the same
  // measure: 10 + 99 = 109.
  EXPECT_EQ(frame.Bounds.Width(), 99);
  EXPECT_EQ(frame.Bounds.Height(), 49);
  char width[] = "99", height[] = "30", left[] = "5", top[] = "7";
  EXPECT_EQ(frame.SetProp("4", width), 1);
  EXPECT_EQ(frame.Bounds.right, 109);
  EXPECT_EQ(frame.SetProp("5", height), 1);
  EXPECT_EQ(frame.Bounds.bottom, 50);
  // Moving the left or top edge does not move the opposite one, so the frame changes size: its
  // width goes from 99 to 104.
  EXPECT_EQ(frame.SetProp("2", left), 1);
  // Keys are compared as numbers, so leading zeros do not matter: "03" is key 3 and "0100" is key
  // 100.
  EXPECT_EQ(frame.SetProp("03", top), 1);
  EXPECT_EQ(frame.Bounds, VRect(5, 7, 109, 50));  // right and bottom stay
  char name[] = "Box";
  EXPECT_EQ(frame.SetProp("0100", name), 1);
  EXPECT_EQ(frame.Name, "Box");
}

TEST(VFrameDecoration, BinaryKeysAndColours) {
  VFrameDecoration frame;
  // Unlike the geometry keys, these take binary values. The key alone decides the type behind the
  // pointer: 16 bits for 9 and 53, 32 bits for the colours 51 and 52.
  int16_t filled = 1, style = kFrameGray;
  uint32_t pen = 0x00102030, fill = 0x00405060;
  EXPECT_EQ(frame.SetProp("9", &filled), 1);
  EXPECT_EQ(frame.SetProp("53", &style), 1);
  EXPECT_EQ(frame.SetProp("51", &pen), 1);
  EXPECT_EQ(frame.SetProp("52", &fill), 1);
  EXPECT_EQ(frame.Filled, 1);
  EXPECT_EQ(frame.Style, kFrameGray);
  uint32_t out = 0;
  EXPECT_EQ(frame.GetProp("51", &out), 1);
  EXPECT_EQ(out, pen);
  EXPECT_EQ(frame.GetProp("52", &out), 1);
  EXPECT_EQ(out, fill);
  out = 7;
  // The style can be set but not read through GetProp. A refused key answers 0 and leaves the
  // caller's variable alone.
  EXPECT_EQ(frame.GetProp("53", &out), 0);
  EXPECT_EQ(frame.GetProp("2", &out), 0);
  EXPECT_EQ(out, 7u);
}

TEST(VFrameDecoration, WidthZeroOnlyWhenFilled) {
  char zero[] = "0";
  VFrameDecoration open(0, 0, 10, 10, kFrameRect, 3, 0x0000FF);
  // A frame with neither line nor fill would be invisible, so width 0 becomes 1 here and the pen
  // colour is reset to 0.
  EXPECT_EQ(open.SetProp("12", zero), 1);
  EXPECT_EQ(open.LineWidth, 1);
  EXPECT_EQ(open.Color, 0u);

  VFrameDecoration filled(0, 0, 10, 10, kFrameRect, 3, 0x0000FF);
  // Filled has to be set before the width, because key 12 looks at it when deciding whether 0 is
  // allowed.
  filled.Filled = 1;
  EXPECT_EQ(filled.SetProp("12", zero), 1);
  EXPECT_EQ(filled.LineWidth, 0);
  EXPECT_EQ(filled.Color, 0x0000FFu);
}

TEST(VFrameDecoration, UnknownKeyWarnsAndIsRefused) {
  ACapturePlatform capture;
  VFrameDecoration frame(0, 0, 10, 10, kFrameRect, 1, 0);
  char text[] = "3";
  // Covers unused numbers as well as a key that is no number. Each is refused with exactly one box
  // and the geometry stays unchanged.
  for (const char* key : {"6", "77", "abc"}) {
    capture.Clear();
    EXPECT_EQ(frame.SetProp(key, text), 0) << key;
    ASSERT_EQ(capture.boxes.size(), 1u) << key;
    EXPECT_EQ(capture.boxes[0].text, "Incorrect field name!");
    EXPECT_EQ(capture.boxes[0].caption, kWarning);
  }
  EXPECT_EQ(frame.Bounds, VRect(0, 0, 9, 9));
}

TEST(VFrameDecoration, MakerRebuildsFrames) {
  DOCMODELEXTERNALREGISTER();
  VFrameDecoration frame(1, 2, 3, 4, kFrameDownLine, 5, 0x0A0B0C);
  AObjectPack pack;
  // The class id has to be in the pack before the frame's record, since MAKEAOBJECT uses it to
  // choose the class to build.
  pack.SetPackClassId(kIdFrameDecoration);
  frame.Pack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  // The id is asserted first because the static_cast below does no checking of its own.
  ASSERT_EQ(made->GetClassId(), kIdFrameDecoration);
  auto* back = static_cast<VFrameDecoration*>(made.get());
  EXPECT_EQ(back->Bounds, VRect(1, 2, 3, 5));
  EXPECT_EQ(back->Style, kFrameDownLine);
  EXPECT_EQ(back->Color, 0x0A0B0Cu);
}

}  // namespace
