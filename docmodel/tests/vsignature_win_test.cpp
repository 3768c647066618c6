// Printing a signature field on a memory context.
#include <gtest/gtest.h>

#include <string>

#include "dm_test_canvas.h"
#include "vsignature.h"

namespace {

// Pixels that are neither the canvas nor black inside the box (the text and its cell).
int MarksInside(Canvas& canvas) {
  int marks = 0;
  for (int y = 11; y < 29; ++y) {
    const std::string row = canvas.Row(y);
    for (int x = 11; x < 49; ++x) marks += row[x] != '.';
  }
  return marks;
}

TEST(VSignaturePrint, FrameBoxAndSigner) {
  VSignatureInfo field(VPoint(10, 10), VPoint(50, 30));
  Canvas canvas(60, 40);
  TRect used;
  field.Print(canvas.dc(), 0, used);
  // The frame around the field, one pixel out, then the black box of the field itself.
  EXPECT_EQ(canvas.Row(20).substr(8, 45), ".KK" + std::string(38, '.') + "K.K.");
  EXPECT_EQ(canvas.Column(30).substr(8, 25), ".KK" + std::string(18, '.') + "K.K.");
  EXPECT_EQ(MarksInside(canvas), 0);  // unsigned: nothing written

  field.Signer = "Ivanov";
  Canvas signedCanvas(60, 40);
  field.Print(signedCanvas.dc(), 0, used);
  EXPECT_GT(MarksInside(signedCanvas), 20);
  EXPECT_EQ(signedCanvas.Row(20)[9], 'K');
}

TEST(VSignaturePrint, FrameStyleOfTheField) {
  VSignatureInfo field(VPoint(10, 10), VPoint(50, 30));
  field.Frame.Style = kFrameNone;
  Canvas canvas(60, 40);
  TRect used;
  field.Print(canvas.dc(), 0, used);
  EXPECT_EQ(canvas.Row(20).substr(8, 45), "..K" + std::string(38, '.') + "K...");
}

}  // namespace
