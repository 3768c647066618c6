/*
 * Checks the 16-bit point and rectangle types: their byte layout in a pack, reading from streams
 * that end early, edge arithmetic, comparison and live object counts. Values are packed and read
 * back in the same order, since the pack holds no field names. Rectangles may be built with
 * reversed edges, and Normalize has to run before containment gives a useful answer.
 */
#include "vgeom.h"

#include <gtest/gtest.h>

#include "dm_test_bytes.h"

namespace {

// Coordinates are 16-bit, low byte first: -2 becomes FE FF and -32768 becomes 00 80. A point takes
// 4 bytes and a rectangle 8.
TEST(VGeomPack, PointAndRectBytes) {
  AMemPack pack;
  VPoint(1, -2).Pack(&pack);
  VRect(10, -1, 0x1234, -32768).Pack(&pack);
  EXPECT_EQ(Contents(pack), (Bytes{1, 0, 0xFE, 0xFF, 10, 0, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80}));
  VPoint p;
  VRect r;
  p.UnPack(&pack);
  r.UnPack(&pack);
  EXPECT_TRUE(p.IsValid());
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(p, VPoint(1, -2));
  EXPECT_EQ(r, VRect(10, -1, 0x1234, -32768));
  EXPECT_EQ(p.GetClassId(), kIdPoint);
  EXPECT_EQ(r.GetClassId(), kIdRect);
}

TEST(VGeomPack, ShortStreamsLeaveZeroAndNotValid) {
  const Bytes whole = {1, 0, 2, 0, 3, 0, 4, 0};
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.begin() + cut));
    // Non-zero start values show that a failed read clears the object. At cut 6 three coordinates
    // are complete, yet the whole rectangle must be zero.
    VRect r(5, 5, 5, 5);
    r.UnPack(&pack);
    EXPECT_FALSE(r.IsValid()) << cut;
    EXPECT_EQ(r, VRect()) << cut;
    // From 4 bytes on a point is complete, so just cuts 0 to 3 are failures for it.
    if (cut < 4) {
      AMemPack again;
      Fill(again, Bytes(whole.begin(), whole.begin() + cut));
      VPoint p(7, 7);
      p.UnPack(&again);
      EXPECT_FALSE(p.IsValid()) << cut;
      EXPECT_EQ(p, VPoint()) << cut;
    }
  }
}

TEST(VRect, SizesAndNormalize) {
  VRect r(10, 10, 0, 0);
  EXPECT_EQ(r.Width(), 10);
  // Height keeps its sign, 0 - 10 = -10, until Normalize has swapped the edges; Width is already
  // positive here.
  EXPECT_EQ(r.Height(), -10);
  r.Normalize();
  EXPECT_EQ(r, VRect(0, 0, 10, 10));
  EXPECT_EQ(r.Height(), 10);
  // The axes are normalized separately: x is in order and stays, y is swapped.
  VRect half(0, 9, 5, 1);
  half.Normalize();
  EXPECT_EQ(half, VRect(0, 1, 5, 9));
  EXPECT_EQ(r.TopRight(), VPoint(10, 0));
  EXPECT_EQ(r.BottomLeft(), VPoint(0, 10));
  EXPECT_EQ(r.BottomRight(), VPoint(10, 10));
}

TEST(VRect, ContainsIncludesEveryEdge) {
  struct Case {
    VRect r;
    VPoint p;
    int want;
  } const cases[] = {
      {VRect(0, 0, 10, 10), VPoint(10, 10), 1}, {VRect(0, 0, 10, 10), VPoint(0, 5), 1},
      {VRect(0, 0, 10, 10), VPoint(0, 0), 1},   {VRect(0, 0, 10, 10), VPoint(11, 5), 0},
      {VRect(0, 0, 10, 10), VPoint(5, -1), 0},  {VRect(10, 10, 0, 0), VPoint(5, 5), 0},
      {VRect(0, 10, 10, 0), VPoint(5, 5), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.r.Contains(c.p) != 0, c.want != 0) << c.p.x << "," << c.p.y;
}

TEST(VPoint, Comparisons) {
  // A larger x alone isn't enough, because y is equal here.
  EXPECT_FALSE(VPoint(3, 4) > VPoint(2, 4));
  EXPECT_TRUE(VPoint(3, 5) > VPoint(2, 4));
  EXPECT_TRUE(VPoint(1, 2) != VPoint(1, 3));
  VPoint a(1, 2), b;
  b = a;
  EXPECT_EQ(b, a);
}

TEST(VGeom, LiveCounts) {
  // The counts are taken relative to a baseline, as other objects may be alive. The copy
  // constructor has to count too, or the destructor would take the total below it.
  const int32_t points = VPoint::Instances, rects = VRect::Instances;
  {
    VRect r(1, 2, 3, 4);
    VPoint p = r.TopLeft();
    VRect copy(r);
    EXPECT_EQ(VPoint::Instances, points + 1);
    EXPECT_EQ(VRect::Instances, rects + 2);
  }
  EXPECT_EQ(VPoint::Instances, points);
  EXPECT_EQ(VRect::Instances, rects);
}

}  // namespace
