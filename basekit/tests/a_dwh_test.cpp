// The storage file: its bytes after each kind of operation, opening and closing, named
// storages, objects by id, chains, the trash and its reuse, the report and the maker.
#include <gtest/gtest.h>

#include <cstring>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

// The storage id in the descriptor of a block that is no storage's object, such as a storage
// record or the index list.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// The blocks of a new file: the trash record (57 data bytes, room 57 + 18 + 1024) and the
// empty public index list (4 bytes, room 4 + 18 + 1024).
constexpr uint32_t kTrash = 98, kList = 98 + 62 + 1099, kEnd = kList + 62 + 1046;

// Gives the tests a fresh file name and a fixed clock. TearDown runs after the test body has
// returned, so stores local to the body are already destroyed when the file is removed.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveFile("s.dwh");
    clock.calendarTime = 1000000000;
  }
  void TearDown() override { RemoveFile("s.dwh"); }
  ACapturePlatform capture;
  AFaultPlatform clock;
};

TEST_F(StoreTest, NewFileIsHeaderTrashAndEmptyList) {
  {
    // Constructing the store on a missing file writes the file at once, without an Open. The inner
    // scope destroys the store before the bytes are read.
    ADWH dwh("s.dwh");
    ASSERT_TRUE(dwh.IsValid());
    EXPECT_FALSE(dwh.IsOpen());
  }
  std::vector<uint8_t> b = ReadWhole("s.dwh");
  ASSERT_EQ(b.size(), kEnd);
  // The text is stored as a 2-byte length, 19, and its 19 characters: 4 + 4 + 2 + 19 + 4 = 33
  // bytes in all.
  const uint8_t id[33] = {21, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 19, 0, 'V', 'u', 'z', 'e', 'Z',
                          'o', 'r', 'o', 'R', 'e', 'd', 'e', 'v', ' ', '1', '.', '0', '\r', '\n',
                          0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 33), std::vector<uint8_t>(id, id + 33));
  EXPECT_EQ(At32(b, 33), 53u);
  Header h = ReadHeader("s.dwh");
  EXPECT_EQ(h.firstStorage, 0u);
  EXPECT_EQ(h.storageCount, 0);
  EXPECT_EQ(h.flags, 0u);
  EXPECT_EQ(h.trashId, kTrash);
  EXPECT_EQ(h.publicIndexBlock, kList);
  // These four bytes end at offset 97, right before the trash block at 98.
  EXPECT_EQ(At32(b, 94), 0xFFFFFFFFu);
  // The fields run: own offset, storage, next, previous, room, class id, data size.
  EXPECT_EQ(Blocks("s.dwh"), (std::vector<Block>{{kTrash, kNone, 0, 0, 1099, 101, 57},
                                                 {kList, kNone, 0, 0, 1046, -1, 4}}));
  // The trash record: "Trash", its id, no head, flag 0x1.
  size_t r = kTrash + 44 + 10;
  // The record's data starts 54 bytes into the block, at 98 + 54 = 152. Two length bytes and five
  // letters put the id at 7, the head at 11 and the flags at 15 from there.
  EXPECT_EQ(std::string(b.begin() + r + 2, b.begin() + r + 7), "Trash");
  EXPECT_EQ(At32(b, r + 7), kTrash);
  EXPECT_EQ(At32(b, r + 11), 0u);
  EXPECT_EQ(At32(b, r + 15), 1u);
  // Descriptor times are the clock's, in seconds of the library's epoch.
  EXPECT_NE(At32(b, kTrash + 24), 0u);

  ADWH again("s.dwh");
  EXPECT_TRUE(again.IsValid());
  EXPECT_EQ(again.Open(""), 0);
  // A second Open on an open store just adds to the count, so two closes succeed and the third
  // finds nothing open and returns 101.
  EXPECT_EQ(again.Open("anything"), 0);
  EXPECT_EQ(again.Close(), 0);
  EXPECT_EQ(again.Close(), 0);
  EXPECT_EQ(again.Close(), 101);
}

TEST_F(StoreTest, NestedOpensCountAndTheLastCloseClearsTheFlags) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  // Bit 0x1 stands while the file is open and 0x2 joins it with the first change. An inner Close
  // leaves both, since the file is still in use.
  EXPECT_EQ(ReadHeader("s.dwh").flags, 0x1u);
  ASSERT_EQ(dwh.Open(""), 0);
  ASSERT_NE(dwh.AddStorage("A"), 0);
  EXPECT_EQ(ReadHeader("s.dwh").flags, 0x3u);
  EXPECT_EQ(dwh.Close(), 0);
  EXPECT_TRUE(dwh.IsOpen());
  EXPECT_EQ(ReadHeader("s.dwh").flags, 0x3u);
  EXPECT_EQ(dwh.Close(), 0);
  EXPECT_FALSE(dwh.IsOpen());
  EXPECT_EQ(ReadHeader("s.dwh").flags, 0u);
}

TEST_F(StoreTest, StoragesGoToTheHeadOfTheChain) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  long a = dwh.AddStorage("A");
  long b = dwh.AddStorage("B");
  // The first added block lands at the old end, 2367. The next one follows its whole room: 2367 +
  // 62 + 1095 = 3524.
  ASSERT_EQ(a, long(kEnd));
  // Record of "A": 1 + 2 + 44 + 6 = 53 data bytes, room 53 + 18 + 1024.
  ASSERT_EQ(b, long(kEnd + 62 + 1095));
  EXPECT_EQ(StorageNames(&dwh), (std::vector<std::string>{"B", "A"}));
  // Trash can be found by name although it is missing from the chain of names and from the
  // header's storage count.
  EXPECT_EQ(dwh.GetStorage("Trash")->Id, kTrash);
  EXPECT_EQ(dwh.GetStorage("A")->Id, uint32_t(a));
  EXPECT_EQ(dwh.GetStorage("C"), nullptr);
  EXPECT_EQ(GETLASTERRORCODE(), 51);
  Header h = ReadHeader("s.dwh");
  EXPECT_EQ(h.firstStorage, uint32_t(b));
  EXPECT_EQ(h.storageCount, 2);
  std::vector<Block> blocks = Blocks("s.dwh");
  ASSERT_EQ(blocks.size(), 4u);
  // Next leads to the older storage and Prev to the newer one. B was put in front of A, so A has
  // no next and its Prev is B.
  EXPECT_EQ(blocks[2], (Block{uint32_t(a), kNone, 0, uint32_t(b), 1095, 101, 53}));
  EXPECT_EQ(blocks[3], (Block{uint32_t(b), kNone, uint32_t(a), 0, 1095, 101, 53}));
  ASSERT_EQ(dwh.Close(), 0);

  // A second store object starts from the file alone, so what it shows was really written and not
  // just held in memory.
  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  EXPECT_EQ(StorageNames(&reread), (std::vector<std::string>{"B", "A"}));
  ADataStorage* sa = reread.GetStorage(a);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->PrevStorage, uint32_t(b));
  EXPECT_EQ(sa->Flags, 0u) << "the changed bit is cleared by the last close";
  EXPECT_EQ(reread.Close(), 0);
}

TEST_F(StoreTest, ObjectsChainFromTheNewestAndReadBackById) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  ASSERT_NE(s, nullptr);
  long first = AddText(s, "one");
  long second = AddText(s, "two");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(s->Count, 2u);
  EXPECT_EQ(s->Head, uint32_t(second));
  EXPECT_EQ(Walk(s), (std::vector<long>{second, first}));
  EXPECT_EQ(TextOf(s->GetAObject(first)), "one");
  // The record: the string's 2-byte length and 3 bytes; room 5 + 18 + 1024.
  std::vector<Block> blocks = Blocks("s.dwh");
  // Index 3, because the trash record, the index list and the record of "A" come first. Unlike
  // those, an object's block carries the id of its storage.
  EXPECT_EQ(blocks[3], (Block{uint32_t(first), s->Id, 0, uint32_t(second), 1047, 4, 5}));
  EXPECT_EQ(blocks[4], (Block{uint32_t(second), s->Id, uint32_t(first), 0, 1047, 4, 5}));
  EXPECT_EQ(dwh.GetStoragePerObject(first), s);
  // The search is by class id, 4 for a string, and starts at the head, so of two strings the newer
  // is found. No match gives 0.
  EXPECT_EQ(s->FindObjectId(4), second);
  EXPECT_EQ(s->FindObjectId(5), 0);
  // Any id yields the object or nothing.
  for (long id : {0L, 1L, 97L, first + 1, first + 44, long(kEnd) * 10, -1L})
    EXPECT_EQ(s->GetAObject(id), nullptr) << id;
  ASSERT_EQ(dwh.Close(), 0);

  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  ADataStorage* r = reread.GetStorage("A");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Walk(r), (std::vector<long>{second, first}));
  EXPECT_EQ(TextOf(r->GetAObject(second)), "two");
  EXPECT_EQ(reread.Close(), 0);
}

// Records of every size read back whatever was read before them, plain and scrambled: a
// read takes as much as the last record held, so small after large, large after small
// and the last block of the file all come into play.
TEST_F(StoreTest, ObjectsOfEverySizeReadBackInAnyOrder) {
  // Neighbouring sizes differ widely on purpose: 3 stands between 9000 and 30000, and 2 between
  // 60000 and 4100.
  const size_t sizes[] = {0, 1, 5000, 9000, 3, 30000, 8100, 60000, 2, 4100};
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    RemoveFile("s.dwh");
    ADWH dwh("s.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<long, std::string>> objects;
    for (size_t i = 0; i < std::size(sizes); ++i) {
      std::string text(sizes[i], char('a' + i));
      // A digit every 97 characters breaks up the run of equal letters (0 at offset 0, 7 at 97, 4
      // at 194), so text read from a shifted place does not compare equal.
      for (size_t k = 0; k < text.size(); k += 97) text[k] = char('0' + k % 10);
      objects.emplace_back(AddText(s, text), text);
      ASSERT_NE(objects.back().first, 0);
    }
    if (scrambled) {
      KeyInfo key;
      key.SetKey("sizes");
      // The key is set after the objects were written in plain form, so they must stay readable
      // across the change as well.
      ASSERT_EQ(dwh.SetSecurity(&key), 0);
    }
    // Thirty reads: forwards, backwards, even places, then odd places. The turn reads the last
    // object twice running, and the even places go 0, 5000, 3, 8100, 2.
    std::vector<size_t> order;
    for (size_t i = 0; i < objects.size(); ++i) order.push_back(i);
    for (size_t i = objects.size(); i-- > 0;) order.push_back(i);
    for (size_t i = 0; i < objects.size(); i += 2) order.push_back(i);
    for (size_t i = 1; i < objects.size(); i += 2) order.push_back(i);
    for (size_t i : order) EXPECT_EQ(TextOf(s->GetAObject(objects[i].first)), objects[i].second) << i;
    AObjectPack pack;
    ASSERT_EQ(s->GetObjectPack(objects[7].first, &pack), 0);
    // The pack's length covers the string's 2-byte length too: 60000 + 2 = 60002.
    EXPECT_EQ(pack.Length(), 2 + sizes[7]);
    ASSERT_EQ(dwh.Close(), 0);
  }
}

// A maker that reads from the store while it rebuilds an object: the nested read must not
// disturb the pack the outer object is read from.
constexpr int kIdLinked = 3101;
// A maker is a plain function that gets nothing but the pack, so the storage for the nested read
// is passed through this global. It owns nothing; the test sets it and clears it again.
ADataStorage* linkedStorage = nullptr;

// Holds the id of another object and a text. While being unpacked it also fetches the other
// object's text, which is not part of its own record.
class Linked : public AObject {
 public:
  Linked() { SetClassId(kIdLinked); }
  void Pack(APack* pack) const override {
    pack->WriteLong(other);
    text.Pack(pack);
  }
  void UnPack(APack* pack) override {
    // Fields are read in the order Pack wrote them. The nested read falls between the two on
    // purpose: if it shared the outer pack's buffer or position, the text read after it would come
    // out wrong.
    pack->ReadLong(other);
    otherText = TextOf(other && linkedStorage ? linkedStorage->GetAObject(other) : nullptr);
    text.UnPack(pack);
  }
  // 0 means no link, and no nested read is made.
  long other = 0;
  AString text;
  std::string otherText;
};

// Returns null for a class it does not know, which leaves the strings in the store to the other
// makers. The caller owns the object returned.
AObject* LinkedMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdLinked) return nullptr;
  auto* linked = new Linked;
  linked->ObjectUnPack(pack);
  return linked;
}

TEST_F(StoreTest, AMakerMayReadTheStoreWhileItRebuilds) {
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&LinkedMaker));
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  ASSERT_NE(s, nullptr);
  linkedStorage = s;
  // The nested object, 3000 characters, is larger than the outer one with 2000, so a shared buffer
  // would be overwritten past the outer record's end.
  long target = AddText(s, std::string(3000, 't'));
  Linked outer;
  outer.other = target;
  outer.text = std::string(2000, 'o').c_str();
  long id = s->AddAObject(&outer);
  ASSERT_NE(id, 0);
  // The second round starts after the target itself was the last thing read, so the outer read is
  // tried after different earlier reads.
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<AObject> made(s->GetAObject(id));
    auto* linked = dynamic_cast<Linked*>(made.get());
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->otherText, std::string(3000, 't'));
    EXPECT_EQ(std::string(linked->text.Val()), std::string(2000, 'o'));
    EXPECT_EQ(TextOf(s->GetAObject(target)), std::string(3000, 't'));
  }
  linkedStorage = nullptr;
  ASSERT_EQ(dwh.Close(), 0);
  // The list of makers outlives this test, so the maker has to be taken off it again.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&LinkedMaker));
}

TEST_F(StoreTest, ReplaceKeepsTheBlockUpToItsCapacityAndMovesBeyond) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  long older = AddText(s, "a");
  long id = AddText(s, "b");
  long newer = AddText(s, "c");
  // Room 1 + 2 + 18 + 1024 = 1045: a string of 1025 bytes fills it exactly.
  std::string exact(1045 - 18 - 2, 'x');
  EXPECT_EQ(s->ReplaceObject(id, std::unique_ptr<AString>(new AString(exact.c_str())).get()), id);
  EXPECT_EQ(TextOf(s->GetAObject(id)), exact);
  std::string more = exact + "y";
  AString bigger(more.c_str());
  // One character more needs 1026 + 2 + 18 = 1046 bytes, one above the room of 1045, so the object
  // goes to another block and gets a new id. Callers must keep the returned id.
  long moved = s->ReplaceObject(id, &bigger);
  ASSERT_NE(moved, 0);
  EXPECT_NE(moved, id);
  EXPECT_EQ(TextOf(s->GetAObject(moved)), more);
  EXPECT_EQ(Walk(s), (std::vector<long>{newer, moved, older}));
  ADataStorage* trash = dwh.GetStorage("Trash");
  // The block left behind goes to the trash, while the storage's count stays at 3, as an object
  // was replaced and not added.
  EXPECT_EQ(Walk(trash), (std::vector<long>{id}));
  EXPECT_EQ(s->Count, 3u);
  // The new block sits between the old neighbours in both directions.
  std::unique_ptr<ABlockDescriptor> d(dwh.GetBlockDescriptor(moved));
  EXPECT_EQ(d->Next, uint32_t(older));
  EXPECT_EQ(d->Prev, uint32_t(newer));
  d.reset(dwh.GetBlockDescriptor(older));
  EXPECT_EQ(d->Prev, uint32_t(moved));
  // Replacing the head with a bigger object moves the head.
  long head = s->ReplaceObject(newer, &bigger);
  EXPECT_EQ(s->Head, uint32_t(head));
  // The freed block from the first move has a room of 1045 as well, too small for the 1046 bytes
  // needed here, so it cannot be taken for the new head.
  EXPECT_EQ(Walk(s), (std::vector<long>{head, moved, older}));
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, TrashBlocksAreReusedFirstFitFromTheLastFreed) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  long small = AddText(s, "s");                      // room 1045
  long large = AddText(s, std::string(500, 'L'));    // room 1544
  long large2 = AddText(s, std::string(500, 'M'));   // room 1544
  // Marks the block so that its later reuse can be recognised by what it still carries.
  ASSERT_EQ(s->SetObjectUserData(large2, 77), 0);
  ASSERT_EQ(s->SetObjectUserFlags(large2, 5), 0);
  std::unique_ptr<ABlockDescriptor> before(dwh.GetBlockDescriptor(large2));
  ASSERT_EQ(s->DeleteObject(small), 0);
  ASSERT_EQ(s->DeleteObject(large), 0);
  ASSERT_EQ(s->DeleteObject(large2), 0);
  ADataStorage* trash = dwh.GetStorage("Trash");
  // Freed blocks go to the head of the trash, so the last one deleted is the first one tried.
  EXPECT_EQ(Walk(trash), (std::vector<long>{large2, large, small}));
  EXPECT_EQ(s->Count, 0u);
  EXPECT_EQ(s->Head, 0u);
  uint32_t end = static_cast<uint32_t>(ReadWhole("s.dwh").size());

  // One byte more than a room passes it by; exactly its room takes it.
  EXPECT_EQ(dwh.GetTrashFreeBlock(1545), nullptr);
  // A successful search also takes the block out of the trash and hands its descriptor to the
  // caller. That is why the three searches bring the trash count to 0.
  std::unique_ptr<ABlockDescriptor> none(dwh.GetTrashFreeBlock(1544));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Self, uint32_t(large2));
  // With large2 gone, large comes first, and its room of 1544 holds 1046. The small room of 1045
  // would be one byte short.
  std::unique_ptr<ABlockDescriptor> passed(dwh.GetTrashFreeBlock(1046));
  ASSERT_NE(passed, nullptr);
  EXPECT_EQ(passed->Self, uint32_t(large)) << "the small room passed by";
  std::unique_ptr<ABlockDescriptor> exact(dwh.GetTrashFreeBlock(1045));
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->Self, uint32_t(small));
  EXPECT_EQ(trash->Count, 0u);
  // Put two back, and the next add reuses the last freed one, keeping its time and user data.
  ASSERT_EQ(dwh.MoveDataBlock(passed.get(), trash->Id), 0);
  // Put back last, so large2 is at the head again and is the block the next add takes.
  ASSERT_EQ(dwh.MoveDataBlock(none.get(), trash->Id), 0);
  long reused = AddText(s, "again");
  EXPECT_EQ(reused, large2);
  EXPECT_EQ(s->GetObjectUserData(reused), 77);
  EXPECT_EQ(s->GetObjectUserFlags(reused), 5);
  std::unique_ptr<ABlockDescriptor> after(dwh.GetBlockDescriptor(reused));
  EXPECT_EQ(after->Time.Seconds(), before->Time.Seconds());
  EXPECT_EQ(after->Capacity, before->Capacity);
  EXPECT_EQ(ReadWhole("s.dwh").size(), end) << "no block was appended";
  // The small block was taken out and not put back, so large is the one left.
  EXPECT_EQ(Walk(trash), (std::vector<long>{large}));
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, UserFlagsGivenWithAnAddOrAReplaceGoInTheRecordsOwnWrite) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  long gone = AddText(s, std::string(200, 'g'));
  ASSERT_EQ(s->SetObjectUserFlags(gone, 5), 0);
  ASSERT_EQ(s->DeleteObject(gone), 0);
  // An add that reuses the freed block: the flags given, not the block's old ones, and no
  // write more than an add without flags takes.
  AString text("new");
  clock.ResetCounts();
  long reused = s->AddAObject(&text, 9);
  // Saved before the calls below, which may write too and would spoil the comparison.
  const int withFlags = clock.writes;
  ASSERT_EQ(reused, gone);
  EXPECT_EQ(s->GetObjectUserFlags(reused), 9);
  ASSERT_EQ(s->DeleteObject(reused), 0);
  clock.ResetCounts();
  ASSERT_EQ(s->AddAObject(&text), gone);
  EXPECT_EQ(clock.writes, withFlags);
  EXPECT_EQ(s->GetObjectUserFlags(gone), 9) << "without flags the block keeps its own";
  // Replaced in place and moved to a bigger block.
  AString same("same size");
  // The block came from a 200-character string, with a room of 200 + 2 + 18 + 1024 = 1244. Nine
  // characters fit in place; the 3000 below do not, and the flags must follow to the new block.
  EXPECT_EQ(s->ReplaceObject(gone, &same, 3), gone);
  EXPECT_EQ(s->GetObjectUserFlags(gone), 3);
  AString bigger(std::string(3000, 'b').c_str());
  long moved = s->ReplaceObject(gone, &bigger, 4);
  ASSERT_NE(moved, 0);
  EXPECT_NE(moved, gone);
  EXPECT_EQ(s->GetObjectUserFlags(moved), 4);
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, TheReserveForNewBlocksCanBeWidenedForOneAdd) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  EXPECT_EQ(dwh.Reserve, 1024u);
  // The reserve belongs to the store and applies to new blocks until it is changed back, so the
  // caller restores it straight after the add.
  dwh.Reserve = 0x1FFFF;
  long wide = AddText(s, "tree");
  dwh.Reserve = 1024;
  long usual = AddText(s, "next");
  std::unique_ptr<ABlockDescriptor> w(dwh.GetBlockDescriptor(wide)), u(dwh.GetBlockDescriptor(usual));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(u, nullptr);
  // Both strings have 4 characters, so the rooms differ by the reserves alone: 131095 against
  // 1048.
  EXPECT_EQ(w->Capacity - u->Capacity, 0x1FFFFu - 1024u);
  EXPECT_EQ(u->Self, w->Self + 62 + w->Capacity) << "the wide room is laid down whole";
  // The object grows in place within its room.
  AString grown(std::string(60000, 't').c_str());
  // 60000 + 2 + 18 = 60020 bytes fit the room of 131095, so the id stays the same.
  EXPECT_EQ(s->ReplaceObject(wide, &grown), wide);
  EXPECT_EQ(dwh.Close(), 0);
  ASSERT_EQ(dwh.Open(""), 0);
  // The storage is fetched again, because the pointer from before the Close belongs to the earlier
  // opening.
  s = dwh.GetStorage("A");
  EXPECT_EQ(TextOf(s->GetAObject(wide)), std::string(60000, 't'));
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, MovingBetweenStoragesKeepsTheId) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
  ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
  long x = AddText(a, "x");
  long y = AddText(a, "y");
  long z = AddText(b, "z");
  ASSERT_EQ(a->MoveObject(x, b->Id), 0);
  EXPECT_EQ(Walk(a), (std::vector<long>{y}));
  // The moved object keeps its block and becomes the head of the target's chain, in front of the
  // older z.
  EXPECT_EQ(Walk(b), (std::vector<long>{x, z}));
  EXPECT_EQ(dwh.GetStoragePerObject(x), b);
  // A target that names no storage moves nothing.
  std::vector<uint8_t> bytes = ReadWhole("s.dwh");
  // z is a real block but an object and not a storage, and 12345 is not a storage's id either. The
  // file comparison shows that the target is checked before anything is written.
  EXPECT_EQ(a->MoveObject(y, z), 54);
  EXPECT_EQ(a->MoveObject(y, 12345), 54);
  EXPECT_EQ(ReadWhole("s.dwh"), bytes);
  EXPECT_EQ(Walk(a), (std::vector<long>{y}));
  // Another storage's object is not this storage's to move.
  EXPECT_EQ(a->MoveObject(z, a->Id), 55);
  EXPECT_EQ(Walk(b), (std::vector<long>{x, z}));
  ASSERT_EQ(dwh.Close(), 0);

  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  EXPECT_EQ(Walk(reread.GetStorage("B")), (std::vector<long>{x, z}));
  EXPECT_EQ(reread.GetStorage("B")->Count, 2u);
  EXPECT_EQ(reread.GetStorage("A")->Count, 1u);
  EXPECT_EQ(reread.Close(), 0);
}

TEST_F(StoreTest, DeletingFromAnEmptyStorageTouchesNothing) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  std::vector<uint8_t> bytes = ReadWhole("s.dwh");
  // The id names a real block that is no object of this storage. With nothing in the chain the
  // call must fail with 82 before it writes.
  EXPECT_EQ(s->DeleteObject(kTrash), 82);
  EXPECT_EQ(GETLASTERRORCODE(), 82);
  EXPECT_EQ(ReadWhole("s.dwh"), bytes);
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, RemovingAllAndRemovingTheStorage) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
  ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
  ADataStorage* c = dwh.GetStorage(dwh.AddStorage("C"));
  long b1 = AddText(b, "1"), b2 = AddText(b, "2"), b3 = AddText(b, "3");
  long a1 = AddText(a, "a");
  ASSERT_EQ(b->RemoveAllObjects(), 0);
  EXPECT_EQ(b->Count, 0u);
  EXPECT_EQ(Walk(b), std::vector<long>{});
  // The chain is emptied from its head, b3 first, and each block goes to the front of the trash,
  // so b1 ends up foremost.
  EXPECT_EQ(Walk(dwh.GetStorage("Trash")), (std::vector<long>{b1, b2, b3}));
  // Reading by id does not ask whether the object is still in the storage's chain.
  EXPECT_EQ(TextOf(b->GetAObject(b2)), "2") << "freed records keep what they held";

  // Kept beforehand, since the removal sets the storage's own Id to 0.
  long bId = b->Id;
  ASSERT_EQ(b->DeleteFromDWH(), 0);
  EXPECT_EQ(b->Id, 0u);
  EXPECT_EQ(StorageNames(&dwh), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(dwh.GetStorage("B"), nullptr);
  EXPECT_EQ(dwh.GetStorage(bId), nullptr);
  EXPECT_EQ(ReadHeader("s.dwh").storageCount, 2);
  // Removing the head storage moves the header's first storage on.
  long cId = c->Id;
  ASSERT_EQ(c->DeleteFromDWH(), 0);
  EXPECT_EQ(ReadHeader("s.dwh").firstStorage, a->Id);
  EXPECT_EQ(a->PrevStorage, 0u);
  ASSERT_EQ(dwh.Close(), 0);

  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  EXPECT_EQ(StorageNames(&reread), (std::vector<std::string>{"A"}));
  EXPECT_EQ(reread.GetStorage("B"), nullptr);
  EXPECT_EQ(reread.GetStorage(bId), nullptr);
  EXPECT_EQ(reread.GetStorage(cId), nullptr);
  EXPECT_EQ(Walk(reread.GetStorage("A")), (std::vector<long>{a1}));
  EXPECT_EQ(reread.Close(), 0);
}

TEST_F(StoreTest, SwappingAndMovingOnKeepTheChainWhole) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  std::vector<long> ids;
  // After the loop ids[0] is the block of "4", the head, and ids[4] that of "0", the tail.
  for (int i = 0; i < 5; ++i) ids.insert(ids.begin(), AddText(s, std::to_string(i)));
  // ids: newest first.
  auto check = [&](std::vector<long> expected) {
    EXPECT_EQ(Walk(s), expected);
    std::vector<long> back;
    AStorageIterator it(s);
    while (it && it.Next()) {
    }
    // Backwards from the tail.
    std::unique_ptr<ABlockDescriptor> d(dwh.GetBlockDescriptor(expected.back()));
    // Follows Prev up to the head, where it is 0, and puts each id in front, so the result reads
    // in forward order. A link mended in one direction only shows up here.
    for (uint32_t id = d->Self; id;) {
      back.insert(back.begin(), id);
      d.reset(dwh.GetBlockDescriptor(id));
      id = d->Prev;
    }
    EXPECT_EQ(back, expected);
  };
  struct Case {
    // Positions in the current order: both ends, two inner blocks with one between, neighbours at
    // the head, neighbours given in reverse, neighbours at the tail, and a block with itself.
    // Neighbours are special because their links point at each other.
    int a, b;
  } cases[] = {{0, 4}, {1, 3}, {0, 1}, {3, 2}, {4, 3}, {2, 2}};
  std::vector<long> model = ids;
  for (const Case& c : cases) {
    long x = model[c.a], y = model[c.b];
    ASSERT_EQ(s->SwapToObject(x, y), 0) << c.a << "," << c.b;
    // Ids stay with their blocks and just change places in the chain, so the model swaps ids too.
    std::swap(model[c.a], model[c.b]);
    check(model);
  }
  ASSERT_EQ(s->UpObject(model[0]), 0);
  std::swap(model[0], model[1]);
  check(model);
  EXPECT_EQ(s->Head, uint32_t(model[0]));
  ASSERT_EQ(s->UpObject(model[4]), 0) << "the last block has nothing after it";
  check(model);
  // No block starts at offset 1, so the call gives back the error code 1.
  EXPECT_EQ(s->UpObject(1), 1);
  ASSERT_EQ(dwh.Close(), 0);
  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  EXPECT_EQ(Walk(reread.GetStorage("A")), model);
  EXPECT_EQ(reread.Close(), 0);
}

TEST_F(StoreTest, CountLimitsEveryWalk) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  long a = AddText(s, "a"), b = AddText(s, "b"), c = AddText(s, "c");
  EXPECT_EQ(s->CheckObjectCount(), 3u);
  // Set in memory alone, to give the walk a limit larger than the chain.
  s->Count = 7;
  EXPECT_EQ(s->CheckObjectCount(), 3u) << "a count above the chain gives the chain's length";
  // A loop: the oldest block points back to the newest.
  std::unique_ptr<ABlockDescriptor> d(dwh.GetBlockDescriptor(a));
  d->Next = uint32_t(c);
  // Written to the file because the walk reads the links from there. With the loop in place the
  // chain has no end, and Count stops the walk at 7.
  ASSERT_EQ(dwh.UpdateBlockDescriptor(d.get()), 0);
  EXPECT_EQ(s->CheckObjectCount(), 7u);
  // Count is no useful limit now, so the number of blocks the file could hold has to end the walk.
  s->Count = 0xFFFFFFFFu;
  uint32_t most = dwh.MostBlocks();
  EXPECT_EQ(s->CheckObjectCount(), most) << "no walk passes the blocks the file can hold";
  (void)b;
  s->Count = 3;
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, CashStoragePostponesRecordSaves) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("A"));
  uint32_t id = s->Id;
  auto storedCount = [&] {
    std::vector<uint8_t> bytes = ReadWhole("s.dwh");
    // Finds the stored Count: 54 bytes to the record's data, 2 for the name's length, 1 for the
    // letter "A" and 20 for the fields before it.
    return At32(bytes, id + 44 + 10 + 2 + 1 + 20);
  };
  // Raises the counter, and while it is above 0 the record is not saved. The first call with 0
  // lowers it to 0; the next one finds it there and saves.
  ASSERT_EQ(s->CashStorage(1), 0);
  AddText(s, "x");
  EXPECT_EQ(storedCount(), 0u);
  ASSERT_EQ(s->CashStorage(0), 0);
  EXPECT_EQ(storedCount(), 0u) << "bringing the counter to 0 saves nothing";
  ASSERT_EQ(s->CashStorage(0), 0);
  EXPECT_EQ(storedCount(), 1u);
  EXPECT_EQ(s->CacheCount, 0);
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, AGrowingRecordMovesWithItsObjectsAndNeighbours) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  long aId = dwh.AddStorage("A");
  long bId = dwh.AddStorage("B");
  long cId = dwh.AddStorage("C");
  ADataStorage* b = dwh.GetStorage(bId);
  long x = AddText(b, "x"), y = AddText(b, "y");
  // 2000 characters exceed the record's room of 1095, so the Update below has to move the record
  // to a new block.
  AString big(std::string(2000, 'u').c_str());
  b->SetUserObject(&big);
  ASSERT_EQ(b->Update(), 0);
  ASSERT_NE(b->Id, uint32_t(bId));
  // The record's id is its offset, so both neighbours, the header's chain and the objects' owner
  // must follow the move. The pointer b itself stays good.
  EXPECT_EQ(dwh.GetStorage(cId)->NextStorage, b->Id);
  EXPECT_EQ(dwh.GetStorage(aId)->PrevStorage, b->Id);
  EXPECT_EQ(dwh.GetStoragePerObject(x), b);
  EXPECT_EQ(Walk(dwh.GetStorage("Trash")), (std::vector<long>{bId}));
  long newId = b->Id;
  ASSERT_EQ(dwh.Close(), 0);
  ADWH reread("s.dwh");
  ASSERT_EQ(reread.Open(""), 0);
  EXPECT_EQ(StorageNames(&reread), (std::vector<std::string>{"C", "B", "A"}));
  ADataStorage* r = reread.GetStorage("B");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(long(r->Id), newId);
  EXPECT_EQ(Walk(r), (std::vector<long>{y, x}));
  EXPECT_EQ(TextOf(r->GetUserObject()), std::string(2000, 'u'));
  EXPECT_EQ(reread.GetStorage(bId), nullptr);
  EXPECT_EQ(reread.Close(), 0);
}

TEST_F(StoreTest, ReportListsTheForwardWalk) {
  ADWH dwh("s.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* s = dwh.GetStorage(dwh.AddStorage("Folder"));
  s->MakeReportFile("r.txt");
  std::vector<uint8_t> r = ReadWhole("r.txt");
  EXPECT_EQ(std::string(r.begin(), r.end()), "Folder, Total blocks: 0 \r\n");
  long a = AddText(s, "a"), b = AddText(s, "b");
  s->MakeReportFile("r.txt");
  r = ReadWhole("r.txt");
  char expected[512];
  // Lines are numbered from 1, starting at the head: b has a as its next and no previous, a has b
  // as its previous and no next.
  std::snprintf(expected, sizeof expected,
                "Folder, Total blocks: 2 \r\n[0001]    Self:%08ld, Next:%08ld, Prev:00000000\r\n"
                "[0002]    Self:%08ld, Next:00000000, Prev:%08ld\r\n",
                b, a, a, b);
  EXPECT_EQ(std::string(r.begin(), r.end()), expected);
  // A long name is cut so that the line fits 255 characters.
  ADataStorage* longName = dwh.GetStorage(dwh.AddStorage(std::string(400, 'n').c_str()));
  longName->MakeReportFile("r.txt");
  r = ReadWhole("r.txt");
  EXPECT_EQ(r.size(), 255u);
  // The ending after the name takes 20 characters, line break included, so 255 - 20 = 235 of the
  // 400 letters remain.
  EXPECT_EQ(std::string(r.end() - 21, r.end()), "n, Total blocks: 0 \r\n");
  RemoveFile("r.txt");
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreTest, MakerRebuildsTheStoreClasses) {
  ADataStorage s("Named");
  s.Head = 1234;
  AObjectPack pack;
  s.ObjectPack(&pack);
  // Goes through the general maker, which has to find the store's own; the loop below calls that
  // one directly. The caller owns what is made.
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  auto* copy = dynamic_cast<ADataStorage*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Name == "Named");
  EXPECT_EQ(copy->Head, 1234u);
  for (int id : {100, 102, 9}) {
    AObjectPack p;
    p.SetPackClassId(id);
    std::unique_ptr<AObject> o(DWHOBJECTMAKER(&p));
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->GetClassId(), id);
  }
  AObjectPack other;
  other.SetPackClassId(103);
  // A class id the maker does not know gives null and not a default object.
  EXPECT_EQ(DWHOBJECTMAKER(&other), nullptr);
}

TEST_F(StoreTest, AFileOfAnotherKindIsRefusedUntouched) {
  struct Case {
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {{}, 100},
      {{21, 0, 0, 0}, 100},
      {{20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 19, 0, 'V'}, 100},
  };
  for (const Case& c : cases) {
    WriteWhole("s.dwh", c.bytes);
    ADWH dwh("s.dwh");
    EXPECT_FALSE(dwh.IsValid());
    EXPECT_EQ(dwh.Open(""), c.code);
    EXPECT_FALSE(dwh.IsOpen());
    EXPECT_EQ(ReadWhole("s.dwh"), c.bytes);
  }
  RemoveFile("s.dwh");
  { ADWH make("s.dwh"); }
  std::vector<uint8_t> good = ReadWhole("s.dwh");
  // Offset 12 is the third letter of the text in the header, so a file whole in every other byte
  // is still refused.
  good[12] = 'X';
  WriteWhole("s.dwh", good);
  ADWH dwh("s.dwh");
  EXPECT_EQ(dwh.Open(""), 100);
  EXPECT_EQ(ADWH::CheckFile("s.dwh"), 100);
  // A missing file has its own code, 102, apart from the 100 of a file of another kind.
  EXPECT_EQ(ADWH::CheckFile("none.dwh"), 102);
  EXPECT_EQ(ReadWhole("s.dwh"), good);
}

}  // namespace
