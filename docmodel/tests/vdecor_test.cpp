/*
 * Checks how a decoration's base record is written and read, and what the base class answers by
 * default. The first test fixes the byte layout and reads the same pack back; the second feeds
 * UnPack the shorter beginnings of such a record, with Contents and Fill moving the bytes out of
 * and into packs. The last test needs no stream and covers property keys and neutral results.
 */
#include "vdecor.h"

#include <gtest/gtest.h>

#include "dm_test_bytes.h"

namespace {

TEST(VDecorationPack, BaseRecordBytes) {
  VDecoration d;
  d.Color = 0x7F030201;  // the high byte is not stored
  d.Name = "\xD0\xE0\xEC\xEA\xE0";
  d.AuxText1 = "a";
  d.Flags = -2;
  d.AuxText2 = "";
  AMemPack pack;
  d.Pack(&pack);
  const Bytes want = {1, 2, 3,                                   // red, green, blue
                      5, 0, 0xD0, 0xE0, 0xEC, 0xEA, 0xE0,        // Name
                      1, 0, 'a',                                 // AuxText1
                      0xFE, 0xFF,                                // Flags
                      0, 0};                                     // AuxText2
  // Contents has to leave the pack readable, because UnPack below reads the same one.
  EXPECT_EQ(Contents(pack), want);

  VDecoration back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Color, 0x030201u);
  EXPECT_EQ(back.Name, d.Name);
  EXPECT_EQ(back.AuxText1, "a");
  EXPECT_EQ(back.Flags, -2);
  EXPECT_EQ(back.GetClassId(), kIdDecoration);
}

TEST(VDecorationPack, ShortStreamLeavesDefaults) {
  VDecoration d;
  d.Color = 0xFF;
  d.Name = "n";
  d.Flags = 3;
  AMemPack full;
  d.Pack(&full);
  const Bytes whole = Contents(full);
  // The record has 3 + 3 + 2 + 2 + 2 = 12 bytes, so lengths 0 to 11 are tried.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.begin() + cut));
    VDecoration back;
    // Values other than the defaults are set first, so a field left untouched by a failed read
    // would show.
    back.Name = "old";
    back.Color = 5;
    back.UnPack(&pack);
    EXPECT_FALSE(back.IsValid()) << cut;
    EXPECT_EQ(back.Color, 0u) << cut;
    EXPECT_EQ(back.Name, "") << cut;
    EXPECT_EQ(back.Flags, 0) << cut;
  }
}

TEST(VDecoration, BaseOperations) {
  VDecoration d;
  struct Case {
    const char* key;
    int taken;
  } const keys[] = {{"100", 1}, {"0100", 1}, {"2", 0}, {"abc", 0}, {"1000", 0}};
  // Keys compare as numbers: "0100" equals 100, while "1000" is not taken for its beginning.
  for (const Case& c : keys) {
    d.Name = "before";
    EXPECT_EQ(d.SetProp(c.key, const_cast<char*>("after")), c.taken) << c.key;
    EXPECT_EQ(d.Name, c.taken ? "after" : "before") << c.key;
  }
  EXPECT_EQ(d.SetProp(nullptr, nullptr), 0);
  int out = 0;
  EXPECT_EQ(d.GetProp("51", &out), 0);
  EXPECT_EQ(d.GetKind(), 0);
  EXPECT_EQ(d.SetPropeties(nullptr), 1);
  EXPECT_EQ(d.CreateDrawTool(nullptr), nullptr);
  EXPECT_EQ(d.GetDecorationRect(), VRect());
}

}  // namespace
