// Index objects and iterators over real index files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "INDEX/a_index.h"
#include "a_pack.h"
#include "file_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

// Collects the entries in index order, or from the last one back. The iterator opens a closed
// index itself, and each key is copied into a string before the iterator moves on.
std::vector<std::pair<std::string, long>> Walk(AIndex& index, bool backwards = false) {
  std::vector<std::pair<std::string, long>> out;
  AIndexIterator it(&index);
  if (backwards) it.Last();
  for (; it; backwards ? it.Prev() : it.Next()) out.emplace_back(it.CurrentKey(), it.Current());
  return out;
}

TEST(AIndex, KeysValuesAndResults) {
  AIndex index("plain.idx", 0);
  // Changing a closed index gives an error code, while FindKey answers 0, the same as for a key it
  // does not find.
  EXPECT_EQ(index.AddKey("a", 1), AIndex::kNotOpen);
  EXPECT_EQ(index.DeleteKey("a", 1), AIndex::kNotOpen);
  EXPECT_EQ(index.FindKey("a"), 0);
  ASSERT_EQ(index.CreateNew(), 0);
  EXPECT_FALSE(index.IsOpen()) << "left closed";
  EXPECT_EQ(ReadWhole("plain.idx").size(), 4102u);
  ASSERT_EQ(index.Open(), 0);
  EXPECT_EQ(index.AddKey("b", 2), 0);
  EXPECT_EQ(index.AddKey("a", 1), 0);
  EXPECT_EQ(index.AddKey("a", 9), 1) << "present, no duplicates";
  EXPECT_EQ(index.DeleteKey("zz", 0), 1);
  // The refused second add did not replace the value: "a" still has 1, not 9.
  EXPECT_EQ(Walk(index), (std::vector<std::pair<std::string, long>>{{"a", 1}, {"b", 2}}));
  // The stored value is 1, yet passing 0 deletes the entry: without duplicates the key alone
  // decides.
  EXPECT_EQ(index.DeleteKey("a", 0), 0);
  EXPECT_EQ(index.Close(), 0);
  EXPECT_EQ(index.Close(), 0) << "closing a closed index";
  ASSERT_EQ(index.Open(), 0);
  EXPECT_EQ(Walk(index), (std::vector<std::pair<std::string, long>>{{"b", 2}}));
}

// Descending order comes from storing each key inverted, so the larger key sorts first: C, then
// both B entries, then A and AB. Inverting does not change the length, which is why A still
// precedes AB.
TEST(AIndex, DuplicatesAndDescendingOrder) {
  AIndex index("desc.idx", 1);
  index.Order = 2;
  ASSERT_EQ(index.CreateNew(), 0);
  ASSERT_EQ(index.Open(), 0);
  EXPECT_EQ(index.AddKey("A", 1), 0);
  EXPECT_EQ(index.AddKey("C", 3), 0);
  EXPECT_EQ(index.AddKey("B", 2), 0);
  EXPECT_EQ(index.AddKey("B", 4), 0) << "a second entry with duplicates";
  EXPECT_EQ(index.AddKey("AB", 5), 0);
  auto walk = Walk(index);
  ASSERT_EQ(walk.size(), 5u);
  std::vector<long> values;
  for (auto& e : walk) values.push_back(e.second);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[3], 1) << "a key that is a prefix of another still comes first";
  EXPECT_EQ(values[4], 5);
  char inverted[] = "C";
  INVERTSTRING(inverted);
  EXPECT_EQ(walk[0].first, inverted) << "keys come back as stored";
  EXPECT_EQ(Walk(index, true).front().second, 5);
  EXPECT_EQ(index.DeleteKey("B", 4), 0);
  // With duplicates the value selects the entry. The remaining "B" has value 2, so a second delete
  // of value 4 finds nothing.
  EXPECT_EQ(index.DeleteKey("B", 4), 1);
  // A byte of 30 inverts to the terminator and cuts the key there.
  EXPECT_EQ(index.AddKey("X\x1EY", 7), 0);
  EXPECT_EQ(index.DeleteKey("X", 7), 0);
}

TEST(AIndex, OpenOnAnOpenIndexKeepsTheTreeInMemory) {
  AIndex index("twice.idx", 0);
  ASSERT_EQ(index.CreateNew(), 0);
  ASSERT_EQ(index.Open(), 0);
  // Enough keys for new roots that so far live only in memory.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(index.AddKey(("key" + std::to_string(i)).c_str(), i), 0);
  ASSERT_GE(index.Tree()->levels, 2);
  // Loading the tree from the file again would bring back the old root and lose the keys held in
  // memory, so a repeated Open must leave the tree alone.
  EXPECT_EQ(index.Open(), 0);
  EXPECT_EQ(index.Tree()->levels, 2);
  EXPECT_EQ(Walk(index).size(), 2000u);
  EXPECT_EQ(index.Close(), 0);
  ASSERT_EQ(index.Open(), 0);
  EXPECT_EQ(Walk(index).size(), 2000u);
  char why[200];
  // Close has written the grown tree. CheckTree walks it as read back and returns the number of
  // keys, or explains the trouble in `why`.
  EXPECT_EQ(CheckTree(index.Tree(), why, sizeof why), 2000) << why;
}

TEST(AIndex, StreamFormAndMaker) {
  AIndex index("stream.idx", 1);
  index.Name = "First";
  index.KeyField = "\xC8\xEC\xFF";
  index.Order = 2;
  AMemPack pack;
  index.Pack(&pack);
  // Each string is a two byte length, low byte first, then its characters without a terminator: 5,
  // 0, "First". Duplicates and Order follow as two byte numbers, giving 1, 0 and 2, 0.
  const unsigned char expected[] = {5, 0, 'F', 'i', 'r', 's', 't', 3, 0, 0xC8, 0xEC, 0xFF, 0, 0,
                                    10, 0, 's', 't', 'r', 'e', 'a', 'm', '.', 'i', 'd', 'x',
                                    1, 0, 2, 0};
  ASSERT_EQ(pack.Length(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(pack.GetData(), expected, sizeof expected));

  AObjectPack objectPack;
  // The maker chooses the class by this id, so it has to be set before the pack is handed over.
  objectPack.SetPackClassId(kIdIndex);
  index.Pack(&objectPack);
  objectPack.ResetRead();
  std::unique_ptr<AObject> made(MAKEAOBJECT(&objectPack));
  auto* copy = dynamic_cast<AIndex*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetClassId(), 200);
  EXPECT_STREQ(copy->Name.Val(), "First");
  EXPECT_STREQ(copy->KeyField.Val(), "\xC8\xEC\xFF");
  EXPECT_STREQ(copy->File()->GetFileName(), "stream.idx");
  EXPECT_EQ(copy->Duplicates, 1);
  EXPECT_EQ(copy->Order, 2);
  // Whether the index was open is not part of the stream; a rebuilt index starts closed.
  EXPECT_FALSE(copy->IsOpen());

  AObjectPack iteratorPack;
  iteratorPack.SetPackClassId(kIdIndexIterator);
  std::unique_ptr<AObject> iterator(IOBJECTMAKER(&iteratorPack));
  ASSERT_NE(iterator, nullptr);
  auto* it = static_cast<AIndexIterator*>(iterator.get());
  EXPECT_FALSE(*it);
  EXPECT_EQ(it->Current(), 0);
  EXPECT_EQ(it->CurrentKey(), nullptr);
  EXPECT_EQ(it->Next(), 1) << "an iterator without an index has nothing to give";
  AObjectPack other;
  other.SetPackClassId(202);
  // An id that this maker does not know gives null, not an error.
  EXPECT_EQ(IOBJECTMAKER(&other), nullptr);
}

TEST(AIndexIterator, EmptyIndexAndOpenErrors) {
  AIndex index("empty.idx", 0);
  ASSERT_EQ(index.CreateNew(), 0);
  {
    AIndexIterator it(&index);  // opens the index
    EXPECT_TRUE(index.IsOpen());
    EXPECT_FALSE(it);
    EXPECT_EQ(it.Current(), 0);
    EXPECT_EQ(it.CurrentKey(), nullptr);
    // On an empty index First returns 1, the same "nothing there" answer that Next gives without
    // an index. Codes such as 104 below mean the file itself failed.
    EXPECT_EQ(it.First(), 1);
  }
  index.Close();
  ACapturePlatform capture;
  AIndex missing("no-such-folder/x.idx", 0);
  AIndexIterator it(&missing);
  EXPECT_FALSE(it);
  EXPECT_EQ(it.First(), 104) << "the open error, unchanged";
}

TEST(AIndex, FileFaultsGiveTheFileError) {
  ACapturePlatform capture;
  AIndex index("faulty.idx", 0);
  ASSERT_EQ(index.CreateNew(), 0);
  ASSERT_EQ(index.Open(), 0);
  for (int i = 0; i < 300; ++i) index.AddKey(("k" + std::to_string(1000 + i)).c_str(), i);
  {
    AFaultPlatform faults;
    // The counter starts with this platform, so the first write of the second batch fails. The
    // loop ends at the first nonzero result.
    faults.failWrite = 1;  // the split's new block
    int rc = 0;
    for (int i = 0; i < 300 && rc == 0; ++i) rc = index.AddKey(("m" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(rc, AIndex::kWriteFailed);
    EXPECT_EQ(index.DeleteKey("k1000", 0), AIndex::kWriteFailed) << "stopped until closed";
    // Close repeats the write error but still closes the index, so it can be opened again
    // afterwards.
    EXPECT_EQ(index.Close(), AIndex::kWriteFailed);
  }
  EXPECT_FALSE(index.IsOpen());
  ASSERT_EQ(index.Open(), 0);
  // The first 300 keys are gone too: they had been added without error but were held only in
  // memory.
  EXPECT_EQ(Walk(index).size(), 0u) << "nothing of the stopped session was written";
  index.Close();
  std::vector<uint8_t> bytes = ReadWhole("faulty.idx");
  // An empty index is 4102 bytes long, so this offset lies in its last two bytes. A tree with zero
  // levels is refused, and the failed Open leaves the index closed.
  bytes[4100] = 0;  // Levels
  WriteWhole("faulty.idx", bytes);
  EXPECT_EQ(index.Open(), AIndex::kReadFailed);
  EXPECT_FALSE(index.IsOpen());
}

}  // namespace
