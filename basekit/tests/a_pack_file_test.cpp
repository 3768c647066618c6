// File records of the packs, byte for byte, and damaged records.
#include <gtest/gtest.h>

#include <memory>

#include "a_date.h"
#include "a_file16.h"
#include "a_pack.h"
#include "a_uid.h"
#include "file_helpers.h"
#include "platform_capture.h"
#include "test_bytes.h"

namespace {

// The check field as the packs write it: four bytes of FF. The records below are put together from
// it by hand.
const Bytes kCheck = {0xFF, 0xFF, 0xFF, 0xFF};

// Lengths are stored low byte first: 5 becomes 05 00 00 00.
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// The tests share the file r.bin, which is removed after each one. The capture platform collects
// boxes and reports, so a damaged record can be checked without anything appearing on screen.
class RecordTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveFile("r.bin"); }

  template <class Pack>
  void SaveToFile(const Pack& pack) {
    // The file object ends with this function, so the record can be read back afterwards.
    AFile16 file("r.bin", 0);
    file.Create();
    file.Open();
    pack.Save(&file);
  }
  // Loads one pack of the type from the start of the file.
  template <class Pack>
  void LoadFromFile(Pack& pack, long maxLength, long* endPosition = nullptr) {
    // Each call opens the file anew and reads from its start. To read several records in a row, a
    // test has to keep one AFile16 of its own.
    AFile16 file("r.bin", 1);
    pack.Load(&file, maxLength);
    if (endPosition) *endPosition = file.CurrentPos();
  }

  ACapturePlatform capture;
};

TEST_F(RecordTest, MemPackRecordBytes) {
  AMemPack pack;
  WriteBytes(pack, Text("hello"));
  // Length 4, check 4, text 5 and check 4 make 17. An empty pack still takes 12 bytes: a zero
  // length and both check fields.
  EXPECT_EQ(pack.Size(), 17);
  SaveToFile(pack);
  EXPECT_EQ(ReadWhole("r.bin"), Concat({Le32(5), kCheck, Text("hello"), kCheck}));

  AMemPack back;
  long end = 0;
  LoadFromFile(back, 0, &end);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(Contents(back), Text("hello"));
  EXPECT_EQ(end, 17);

  AMemPack empty;
  SaveToFile(empty);
  EXPECT_EQ(ReadWhole("r.bin"), Concat({Le32(0), kCheck, kCheck}));
  EXPECT_TRUE(capture.boxes.empty());
}

TEST_F(RecordTest, ObjectPackRecordBytes) {
  AObjectPack pack;
  pack.SetPackClassId(0x0102);
  WriteBytes(pack, Text("abc"));
  // Class id 2, length 4, check 4, text 3 and two check fields of 4 make 21. The second closing
  // field is what sets this record apart from a plain pack.
  EXPECT_EQ(pack.Size(), 21);
  SaveToFile(pack);
  Bytes expected = Concat({{0x02, 0x01}, Le32(3), kCheck, Text("abc"), kCheck, kCheck});
  EXPECT_EQ(ReadWhole("r.bin"), expected);
  EXPECT_EQ(expected.size(), 21u);

  AObjectPack back;
  long end = 0;
  // A maximum equal to the length is accepted; only a longer record counts as damaged.
  LoadFromFile(back, 3, &end);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetPackClassId(), 0x0102);
  EXPECT_EQ(Contents(back), Text("abc"));
  EXPECT_EQ(end, 21) << "the trailing check field is skipped";
}

TEST_F(RecordTest, RecordsFollowEachOtherInOneFile) {
  AObjectPack first, second;
  first.SetPackClassId(4);
  WriteBytes(first, Text("one"));
  second.SetPackClassId(5);
  WriteBytes(second, Text("second"));
  {
    AFile16 file("r.bin", 0);
    file.Create();
    file.Open();
    first.Save(&file);
    second.Save(&file);
  }
  AFile16 file("r.bin", 1);
  AObjectPack a, b;
  a.Load(&file, 0);
  // This works only if the first Load consumed its record to the last check field. The first
  // record has 21 bytes, so the second must start at 21.
  b.Load(&file, 0);
  EXPECT_EQ(Contents(a), Text("one"));
  EXPECT_EQ(b.GetPackClassId(), 5);
  EXPECT_EQ(Contents(b), Text("second"));
}

TEST_F(RecordTest, LoadKeepsTheReadPosition) {
  WriteWhole("r.bin", Concat({Le32(2), kCheck, Text("xy"), kCheck}));
  AMemPack pack;
  WriteBytes(pack, Text("abcd"));
  char c;
  // Moves the read position to 1. Load replaces the contents but not the position, so a caller who
  // wants the new data from its first byte must reset it.
  pack.Read(&c, 1);
  LoadFromFile(pack, 0);
  EXPECT_EQ(Contents(pack), Text("xy"));
  EXPECT_EQ(pack.GetReadPos(), 1u);
}

// Damaged records: the box names the length and the limit; the pack is not valid and
// holds at most the limit and never more than the file.
TEST_F(RecordTest, DamagedRecords) {
  // The limit in the box is the maximum if the length exceeds it, otherwise the bytes left after
  // the 8-byte head. Lengths are taken as unsigned, so a negative one counts as huge. In the
  // second case the file has 14 bytes, 6 remain, and the pack gets "ab" plus the four check bytes.
  // In the last case with a box the limit is 10, but only three bytes exist to be read.
  struct Case {
    const char* what;
    Bytes file;
    long maxLength;
    Bytes contents;
    uint32_t boxLength, boxLimit;  // boxLimit 0xFFFFFFFF: no box expected
  } cases[] = {
      {"one byte over the maximum", Concat({Le32(4), kCheck, Text("abcd"), kCheck}), 3,
       Text("abc"), 4, 3},
      {"negative length, no maximum", Concat({Le32(0xFFFFFFFE), kCheck, Text("ab"), kCheck}), 0,
       Concat({Text("ab"), kCheck}), 0xFFFFFFFE, 6},
      {"negative length with a maximum", Concat({Le32(0x80000000), kCheck, Text("abcd")}), 2,
       Text("ab"), 0x80000000, 2},
      {"longer than the file", Concat({Le32(1000000), kCheck, Text("abc")}), 0, Text("abc"),
       1000000, 3},
      {"longer than the file, under the maximum", Concat({Le32(50), kCheck, Text("abc")}), 100,
       Text("abc"), 50, 3},
      {"maximum beyond the file", Concat({Le32(60), kCheck, Text("abc")}), 10, Text("abc"), 60,
       10},
      {"no trailing check field", Concat({Le32(3), kCheck, Text("abc")}), 0, Text("abc"), 0,
       0xFFFFFFFF},
      {"cut in the head", Bytes({3, 0, 0}), 0, Bytes(), 0, 0xFFFFFFFF},
      {"empty file", Bytes(), 0, Bytes(), 0, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture lives for the whole test, so the box of one case would otherwise be counted in
    // the next.
    capture.Clear();
    WriteWhole("r.bin", c.file);
    AMemPack pack;
    LoadFromFile(pack, c.maxLength);
    EXPECT_FALSE(pack.IsValid());
    EXPECT_EQ(Contents(pack), c.contents);
    // A record that merely ends too early makes the pack invalid without a box, so callers must
    // ask IsValid and not rely on the message.
    if (c.boxLimit == 0xFFFFFFFF) {
      EXPECT_TRUE(capture.boxes.empty());
    } else {
      ASSERT_EQ(capture.boxes.size(), 1u);
      // "Ошибочный блок размер: %lu, проверка: %lu." / "Внимание"
      EXPECT_EQ(capture.boxes[0].text,
                "\xCE\xF8\xE8\xE1\xEE\xF7\xED\xFB\xE9 \xE1\xEB\xEE\xEA \xF0\xE0\xE7\xEC\xE5\xF0: " +
                    std::to_string(c.boxLength) + ", \xEF\xF0\xEE\xE2\xE5\xF0\xEA\xE0: " +
                    std::to_string(c.boxLimit) + ".");
      EXPECT_EQ(capture.boxes[0].caption, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
    }
  }
}

TEST_F(RecordTest, ObjectPackCutShortIsNotValid) {
  // The record closes with one check field where an object pack needs two. The text was read
  // completely, yet the pack isn't valid.
  WriteWhole("r.bin", Concat({{7, 0}, Le32(2), kCheck, Text("ab"), kCheck}));
  AObjectPack pack;
  LoadFromFile(pack, 0);
  EXPECT_FALSE(pack.IsValid()) << "the last check field is missing";
  EXPECT_EQ(Contents(pack), Text("ab"));
  // A single byte can't even hold the 16-bit class id.
  WriteWhole("r.bin", Bytes({7}));
  AObjectPack tiny;
  LoadFromFile(tiny, 0);
  EXPECT_FALSE(tiny.IsValid());
}

// Objects of the library saved as object packs and rebuilt through the makers.
TEST_F(RecordTest, SavedObjectsAreRebuilt) {
  std::vector<std::unique_ptr<AObject>> objects;
  objects.emplace_back(new ADate(TBorlandDate(1, 1, 2000)));
  objects.emplace_back(new ATime(0x12345678L));
  auto* crc = new ACRC32;
  *crc += "abc";
  objects.emplace_back(crc);
  auto* id = new AUniqueIdent;
  id->fromString("1 2 3 4-5 6");
  objects.emplace_back(id);
  {
    AFile16 file("r.bin", 0);
    file.Create();
    file.Open();
    // The records are written one after another without any index, so the loop below must read
    // them in the same order.
    for (auto& object : objects) {
      AObjectPack pack;
      object->ObjectPack(&pack);
      pack.Save(&file);
    }
  }
  AFile16 file("r.bin", 1);
  for (auto& object : objects) {
    AObjectPack pack;
    pack.Load(&file, 0);
    // Validity is checked before the pack goes to a maker, which would otherwise build an object
    // from damaged contents.
    ASSERT_TRUE(pack.IsValid());
    std::unique_ptr<AObject> rebuilt(MAKEAOBJECT(&pack));
    ASSERT_NE(rebuilt, nullptr) << object->GetClassId();
    EXPECT_EQ(rebuilt->GetClassId(), object->GetClassId());
    // The objects are known here only as AObject, so they are compared through their packed bytes.
    // The original serves as the pattern, and no class needs a comparison of its own.
    AMemPack want, got;
    object->Pack(&want);
    rebuilt->Pack(&got);
    EXPECT_EQ(Contents(got), Contents(want)) << object->GetClassId();
  }
  EXPECT_TRUE(capture.reports.empty());
}

}  // namespace
