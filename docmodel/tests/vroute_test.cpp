// Route points and element references: their records, the time limit and the maker.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "a_pack.h"
#include "dm_test_bytes.h"
#include "vdecor.h"
#include "vroute.h"

namespace {

// Packs into a fresh AMemPack and returns its bytes, so each record is compared from its first
// byte and two objects can be compared by what they store.
template <class T>
Bytes Packed(const T& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

TEST(VElemReference, RecordIsNameFlagsPage) {
  VElemReference ref("Field");
  ref.RefFlags = 1;
  ref.Page = 2;
  // The name starts with a two-byte length, low byte first (5, 0), and has no terminator. One
  // flags byte follows, then the page as two bytes, so page 2 is 02 00.
  const Bytes want = {5, 0, 'F', 'i', 'e', 'l', 'd', 0x01, 0x02, 0x00};
  EXPECT_EQ(Packed(ref), want);

  AMemPack pack;
  Fill(pack, want);
  VElemReference back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Name, "Field");
  EXPECT_EQ(back.RefFlags, 1);
  EXPECT_EQ(back.Page, 2);

  VElemReference copy(back);
  EXPECT_EQ(copy.Name, "Field");
  EXPECT_EQ(copy.RefFlags, 1);
  EXPECT_EQ(copy.Page, 2);
  EXPECT_EQ(copy.GetClassId(), kIdElemReference);
}

TEST(VRoutePoint, NewPointCountsDaysAndCopiesToTheArchive) {
  VRoutePoint point("Chief");
  EXPECT_EQ(point.Ref.Name, "Chief");
  EXPECT_EQ(point.Ref.RefFlags, 0);
  EXPECT_EQ(point.Ref.Page, 0);
  EXPECT_EQ(point.Amount, 0);
  EXPECT_EQ(point.PointFlags, 6);
  EXPECT_EQ(point.GetClassId(), kIdRoutePoint);
}

TEST(VRoutePoint, RecordKeepsThePassedMarkAndPage) {
  VRoutePoint point("Boss");
  point.Ref.RefFlags = VElemReference::kPassed;
  point.Ref.Page = -3;
  point.Amount = 0x1234;
  point.PointFlags = VRoutePoint::kHours | VRoutePoint::kAbsolute;
  // The page is signed: -3 is stored as FD FF. The amount 0x1234 goes low byte first as 34 12, and
  // the last byte, 0x81, is kHours and kAbsolute together.
  const Bytes want = {4, 0, 'B', 'o', 's', 's', 0x01, 0xFD, 0xFF, 0x34, 0x12, 0x81};
  EXPECT_EQ(Packed(point), want);

  AMemPack pack;
  Fill(pack, want);
  VRoutePoint back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Ref.Name, "Boss");
  EXPECT_EQ(back.Ref.RefFlags, 1);
  EXPECT_EQ(back.Ref.Page, -3);
  EXPECT_EQ(back.Amount, 0x1234);
  EXPECT_EQ(back.PointFlags, 0x81);
  // Packs a copy of the point that was read, so a stored field forgotten by the copy constructor
  // would show up as a changed record.
  EXPECT_EQ(Packed(VRoutePoint(back)), want);
}

TEST(VRoutePoint, CutRecordsLeaveDefaultsAndNotValid) {
  const Bytes whole = {4, 0, 'B', 'o', 's', 's', 0x01, 0x02, 0x00, 0x05, 0x00, 0x01};
  // Tries each length from 0 to 11 of the 12 bytes. At 11 the name and the amount are complete and
  // only the flags are absent, yet nothing of them may remain: a point is read whole or keeps its
  // defaults.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.begin() + cut));
    VRoutePoint point;
    point.UnPack(&pack);
    EXPECT_FALSE(point.IsValid()) << cut;
    EXPECT_EQ(point.Ref.Name, "") << cut;
    EXPECT_EQ(point.Amount, 0) << cut;
    EXPECT_EQ(point.PointFlags, 6) << cut;
  }
}

TEST(VRoutePoint, SecondsOfTheLimit) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Bit 0x01 selects hours of 3600 seconds and wins over 0x02, so 2 with flags 3 gives 7200.
  // Without it the amount counts days, even with flags 0. 24856 days would be 2147558400 seconds,
  // above the int32_t maximum of 2147483647, so the result stops at the limit instead of wrapping.
  // Hours cannot overflow: 32767 of them make 117961200.
  struct Case {
    int16_t amount;
    uint8_t flags;
    int32_t want;
  } const cases[] = {
      {3, 6, 259200},        {3, 0x01, 10800},       {-1, 0x02, -86400},
      {2, 0x00, 172800},     {2, 0x03, 7200},        {32767, 0x01, 117961200},
      {24855, 0x02, 2147472000},  // the largest whole number of days that fits
      {24856, 0x02, kMax},   {32767, 0x02, kMax},    {32767, 0x86, kMax},
      {-32768, 0x02, kMin},  {-32768, 0x01, -117964800},
  };
  for (const Case& c : cases) {
    VRoutePoint point;
    point.Amount = c.amount;
    point.PointFlags = c.flags;
    EXPECT_EQ(point.Seconds(), c.want) << c.amount << " flags " << int{c.flags};
  }
}

TEST(VRoutePoint, MakerRebuildsPointsAndReferences) {
  DOCMODELEXTERNALREGISTER();
  VRoutePoint point("Clerk");
  point.Ref.RefFlags = 1;
  point.Amount = 7;
  AObjectPack pack;
  // The class id is set before packing, because the maker gets nothing but the pack to tell which
  // class to build. The id is then asserted before the static_cast, which checks no type itself.
  pack.SetPackClassId(kIdRoutePoint);
  point.Pack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetClassId(), kIdRoutePoint);
  auto* back = static_cast<VRoutePoint*>(made.get());
  EXPECT_EQ(back->Ref.Name, "Clerk");
  EXPECT_EQ(back->Ref.RefFlags, 1);
  EXPECT_EQ(back->Amount, 7);

  VElemReference ref("Sum");
  ref.Page = 4;
  AObjectPack refPack;
  refPack.SetPackClassId(kIdElemReference);
  ref.Pack(&refPack);
  std::unique_ptr<AObject> madeRef(MAKEAOBJECT(&refPack));
  ASSERT_NE(madeRef, nullptr);
  ASSERT_EQ(madeRef->GetClassId(), kIdElemReference);
  EXPECT_EQ(static_cast<VElemReference*>(madeRef.get())->Page, 4);
}

}  // namespace
