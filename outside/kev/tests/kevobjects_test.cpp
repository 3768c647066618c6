/*
 * Checks the byte layout of the directory objects, their way back from the stream and the refusal
 * of damaged input. Packed turns an object into bytes and Read turns bytes into an object, so the
 * tests can cut or alter the stream between the two.
 */
#include <gtest/gtest.h>

#include <string>

#include "a_pack.h"
#include "kevfixture.h"

using namespace kevtest;

namespace {

// Takes values from 0 to 255 and keeps zero bytes, which a plain string literal would end at.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// An empty input skips the write and leaves UnPack with an empty pack. The caller must look at
// IsValid, since a failed read still returns an object.
template <class T>
T Read(const std::string& bytes) {
  AMemPack pack;
  if (!bytes.empty()) pack.Write(bytes.data(), static_cast<long>(bytes.size()));
  T object;
  object.UnPack(&pack);
  return object;
}

const VKevTable kCities = Table("City", {"Code", "Name"}, {{"1", "Moscow"}, {"2", "\xD2\xE2\xE5\xF0\xFC"}});

TEST(KevStream, TableBytesAreFixed) {
  // Numbers are low byte first: counts and lengths take two bytes, the row count four. A change in
  // this layout would make files already written unreadable.
  std::string expected = Bytes({1, 0,                                 // format
                                1, 0, 4, 0}) + "City" +               // descriptor: format, name
                         Bytes({2, 0, 4, 0}) + "Code" + Bytes({4, 0}) + "Name" +
                         Bytes({2, 0, 0, 0}) +                        // rows
                         Bytes({1, 0, 2, 0, 1, 0}) + "1" + Bytes({6, 0}) + "Moscow" +
                         Bytes({1, 0, 2, 0, 1, 0}) + "2" + Bytes({5, 0}) + "\xD2\xE2\xE5\xF0\xFC";
  EXPECT_EQ(Packed(kCities), expected);
  VKev kev = Set({kCities});
  // A set adds just four bytes in front: the format word 1 and the table count 1.
  EXPECT_EQ(Packed(kev), Bytes({1, 0, 1, 0}) + expected);
}

TEST(KevStream, EachClassReadsBackWithItsOwnId) {
  // The second table has a field but no rows, which is a valid form.
  VKev kev = Set({kCities, Table("Empty", {"Only"}, {})});
  VKev back = Read<VKev>(Packed(kev));
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetClassId(), kIdKev);
  // Packing again compares the complete contents in one step.
  EXPECT_EQ(Packed(back), Packed(kev));
  ASSERT_NE(back.Find("city"), nullptr) << "names compare without case";
  EXPECT_EQ(back.Find("CITY")->Text(2, 1), "\xD2\xE2\xE5\xF0\xFC");
  // Row 3 is past the two rows and row 0 is before the first.
  EXPECT_EQ(back.Find("City")->Text(3, 1), "");
  EXPECT_EQ(back.Find("City")->Text(0, 0), "");
  EXPECT_EQ(back.Find("nothing"), nullptr);

  VKevTable table = Read<VKevTable>(Packed(kCities));
  EXPECT_TRUE(table.IsValid());
  EXPECT_EQ(table.GetClassId(), kIdKevTable);
  VKevDescriptor d = Read<VKevDescriptor>(Packed(kCities.Descriptor));
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.GetClassId(), kIdKevDescriptor);
  EXPECT_EQ(d.FieldIndex("name"), 1);
  EXPECT_EQ(d.FieldIndex("none"), -1);
  VKevRecord r = Read<VKevRecord>(Packed(kCities.Rows[0]));
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.GetClassId(), kIdKevRecord);
  EXPECT_EQ(r.Texts, (std::vector<std::string>{"1", "Moscow"}));
}

TEST(KevStream, EveryCutLeavesTheObjectEmptyAndNotValid) {
  std::string whole = Packed(Set({kCities}));
  // The full length is left out because it is the one prefix that reads well. A cut inside a
  // count, a text or between two rows must be refused alike.
  for (size_t n = 0; n < whole.size(); ++n) {
    VKev k = Read<VKev>(whole.substr(0, n));
    EXPECT_FALSE(k.IsValid()) << n;
    EXPECT_TRUE(k.Tables.empty()) << n;
  }
  std::string table = Packed(kCities);
  for (size_t n = 0; n < table.size(); ++n) EXPECT_FALSE(Read<VKevTable>(table.substr(0, n)).IsValid()) << n;
}

TEST(KevStream, DamagedFormsAreRefused) {
  // Here 1, 0 is the descriptor's format word and the next 1, 0 the length of "T". In oneField the
  // first pair is the field count and the second the length of "F". The cases put the table's own
  // format word in front, then vary one part; FF 0F, for example, claims a text of 4095 bytes
  // where one byte follows.
  std::string name = Bytes({1, 0, 1, 0}) + "T";
  std::string oneField = Bytes({1, 0}) + Bytes({1, 0}) + "F";
  struct Case {
    const char* what;
    std::string table;
  } cases[] = {
      {"format word", Bytes({2, 0}) + name + oneField + Bytes({0, 0, 0, 0})},
      {"empty name", Bytes({1, 0, 1, 0, 0, 0}) + oneField + Bytes({0, 0, 0, 0})},
      {"no fields", Bytes({1, 0}) + name + Bytes({0, 0}) + Bytes({0, 0, 0, 0})},
      {"zero byte", Bytes({1, 0}) + Bytes({1, 0, 2, 0}) + std::string("T\0", 2) + oneField + Bytes({0, 0, 0, 0})},
      {"text past the data", Bytes({1, 0}) + name + Bytes({1, 0, 0xFF, 0x0F}) + "F"},
      {"rows past the data", Bytes({1, 0}) + name + oneField + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + Bytes({1, 0, 1, 0, 0, 0})},
      {"row of two texts", Bytes({1, 0}) + name + oneField + Bytes({1, 0, 0, 0}) + Bytes({1, 0, 2, 0, 0, 0, 0, 0})},
      {"row of no texts", Bytes({1, 0}) + name + oneField + Bytes({1, 0, 0, 0}) + Bytes({1, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    VKevTable t = Read<VKevTable>(c.table);
    EXPECT_FALSE(t.IsValid()) << c.what;
    EXPECT_TRUE(t.Rows.empty()) << c.what;
  }
  // Two tables of one name, and a table count beyond the data.
  VKev twice = Read<VKev>(Packed(Set({kCities, Table("CITY", {"X"}, {})})));
  EXPECT_FALSE(twice.IsValid());
  // The count claims 65535 tables with no bytes after it.
  EXPECT_FALSE(Read<VKev>(Bytes({1, 0, 0xFF, 0xFF})).IsValid());
}

}  // namespace
