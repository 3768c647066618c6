/*
 * Checks address lists as bytes and as sets of addresses. The packing tests compare the exact
 * stored bytes, read them back and then feed in damaged streams; the others cover comparison, the
 * user's own address, copying and the normal form. OwnAddress is a global pointer shared by the
 * tests, so each test that sets it puts it back to null before its local lists are destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "a_pack.h"
#include "postkit.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Contents(const AMemPack& pack) {
  const auto* p = reinterpret_cast<const uint8_t*>(pack.GetData());
  return Bytes(p, p + pack.Length());
}

// An empty vector may have a null data pointer, so nothing is written for it and the pack stays
// empty.
void Fill(AMemPack& pack, const Bytes& bytes) {
  if (!bytes.empty()) pack.Write(bytes.data(), static_cast<long>(bytes.size()));
}

PKAddress List(std::initializer_list<const char*> texts) {
  PKAddress a;
  for (const char* t : texts) a.Add("", t);
  return a;
}

TEST(PKAddressPack, BytesOfTheStoredForm) {
  PKAddress a;
  a.Add("\xC8\xE2", "IVANOV.MSK");
  a.Add("", "B");
  AMemPack pack;
  a.Pack(&pack);
  const Bytes want = {2, 0,                                          // count
                      2, 0, 0xC8, 0xE2,                              // name
                      10, 0, 'I', 'V', 'A', 'N', 'O', 'V', '.', 'M', 'S', 'K',
                      0, 0,                                          // empty name
                      1, 0, 'B'};
  EXPECT_EQ(Contents(pack), want);

  // The target starts with one entry, so a count of 2 also shows that UnPack replaces the list
  // rather than appending to it.
  PKAddress back("old");
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  ASSERT_EQ(back.Count(), 2);
  PKAddressInfo info;
  back.GetInfo(&info, 0);
  EXPECT_EQ(info.Name, "\xC8\xE2");
  EXPECT_EQ(info.Address, "IVANOV.MSK");
  back.GetInfo(&info, 1);
  EXPECT_EQ(info.Address, "B");

  AMemPack empty;
  PKAddress().Pack(&empty);
  EXPECT_EQ(Contents(empty), (Bytes{0, 0}));
}

TEST(PKAddressPack, BadStreamsLeaveAnEmptyInvalidList) {
  // One entry: count 1, name length 0, address length 2, then AB. The cuts keep 0 to 7 bytes, so
  // the stream ends in turn inside the count, either length and the address text.
  const Bytes whole = {1, 0, 0, 0, 2, 0, 'A', 'B'};
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.begin() + cut));
    PKAddress a("OLD");
    a.UnPack(&pack);
    EXPECT_FALSE(a.IsValid()) << cut;
    EXPECT_EQ(a.Count(), 0) << cut;
  }
  // The counts are little-endian: FF FF is -1 as int16, and 00 40 is 16384, exactly kPKMaxEntries,
  // so it passes the limit and has to be refused because the four bytes left hold just one entry
  // with two empty strings. 01 40 is 16385, one above the limit.
  struct Case {
    const char* what;
    Bytes bytes;
  } const refused[] = {
      {"negative count", {0xFF, 0xFF}},
      {"count beyond the stream", {0x00, 0x40, 0, 0, 0, 0}},
      {"count beyond the limit", {0x01, 0x40}},
  };
  for (const Case& c : refused) {
    AMemPack pack;
    Fill(pack, c.bytes);
    PKAddress a("OLD");
    a.UnPack(&pack);
    EXPECT_FALSE(a.IsValid()) << c.what;
    EXPECT_EQ(a.Count(), 0) << c.what;
  }
}

TEST(PKAddress, ContainsComparesTransportTexts) {
  struct Case {
    std::vector<const char*> list;
    std::vector<const char*> other;
    int want;
  } const cases[] = {
      {{"IVANOV.MSK"}, {"IVANOV.MSK"}, 1},
      {{"ivanov.msk"}, {"IVANOV.MSK \t\r\n"}, 1},  // case of Latin letters, trailing space
      {{"\xC8\xE2\xE0\xED"}, {"\xE8\xE2\xE0\xED"}, 0},  // Cyrillic case is kept
      {{" IVANOV.MSK"}, {"IVANOV.MSK"}, 0},  // leading blanks count
      {{"A.B", "C.D"}, {"C.D"}, 1},
      {{"A.B"}, {"A.B", "C.D"}, 0},  // every entry must be there
      {{"A.B"}, {}, 0},               // an empty list is held by nobody
      {{}, {"A.B"}, 0},
  };
  for (const Case& c : cases) {
    PKAddress list, other;
    for (const char* t : c.list) list.Add("", t);
    for (const char* t : c.other) other.Add("", t);
    // Contains promises nonzero rather than 1, so both sides are reduced to true or false before
    // they are compared.
    EXPECT_EQ(list.Contains(&other) != 0, c.want != 0) << c.list.size() << " " << c.other.size();
  }
}

TEST(PKAddress, NullAsksForTheOwnAddress) {
  PKAddress list = List({"A.B", "ME.HQ"});
  OwnAddress = nullptr;
  EXPECT_EQ(list.Contains(nullptr), 0);
  PKAddress me("me.hq");
  OwnAddress = &me;
  EXPECT_NE(list.Contains(nullptr), 0);
  PKAddress other("OTHER.HQ");
  OwnAddress = &other;
  EXPECT_EQ(list.Contains(nullptr), 0);
  OwnAddress = nullptr;
}

// The session's own address takes a copy; without a session a standing list stands for it.
TEST(PKAddress, SetOwnAddressCopiesIntoTheOwnAddress) {
  PKAddress session("ME.HQ");
  OwnAddress = &session;
  SetOwnAddress(List({"NEXT.HQ"}));
  EXPECT_EQ(OwnAddress, &session);
  EXPECT_NE(List({"NEXT.HQ"}).Contains(nullptr), 0);
  EXPECT_EQ(List({"ME.HQ"}).Contains(nullptr), 0);

  OwnAddress = nullptr;
  SetOwnAddress(List({"ALONE.HQ"}));
  ASSERT_NE(OwnAddress, nullptr);
  EXPECT_NE(OwnAddress, &session);
  EXPECT_NE(List({"ALONE.HQ"}).Contains(nullptr), 0);
  // The source is here the own address itself; a copy that cleared its target before reading would
  // lose the entry.
  SetOwnAddress(*OwnAddress);
  EXPECT_EQ(OwnAddress->Count(), 1);
  OwnAddress = nullptr;
}

TEST(PKAddress, EntriesCopyAddAndClear) {
  PKAddress a("A.B");
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(PKAddress("").Count(), 0);
  EXPECT_EQ(PKAddress(nullptr).Count(), 0);

  PKAddress b = List({"C.D", "E.F"});
  a.Add(b);
  EXPECT_EQ(a.Count(), 3);
  // The source grows while it is being read, so the number of entries to take has to be fixed
  // first: 3 become 6.
  a.Add(a);  // adding itself doubles the entries once
  EXPECT_EQ(a.Count(), 6);

  PKAddress c;
  c = b;
  EXPECT_EQ(c.Count(), 2);
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(c.Count(), 2);  // the copy has entries of its own

  PKAddressInfo info("x", "y");
  // Index 2 is one past the last of two entries. The texts x and y are there beforehand, so the
  // test sees that GetInfo empties them instead of leaving them alone.
  c.GetInfo(&info, 2);
  EXPECT_EQ(info.Name, "");
  EXPECT_EQ(info.Address, "");
  b.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "");
  c.GetInfo(&info, -1);
  EXPECT_EQ(info.Address, "");
  c.GetInfo(nullptr, 0);  // no crash
}

TEST(PKAddress, NormalForm) {
  EXPECT_EQ(PKNormalAddress("ab.c \t\n"), "AB.C");
  EXPECT_EQ(PKNormalAddress("GATE.X\\user@host"), "GATE.X\\USER@HOST");
  EXPECT_EQ(PKNormalAddress(nullptr), "");
}

}  // namespace
