/*
 * Packs the containers to bytes and reads them back, then checks validity, count, order and
 * returned codes. Streams are built by hand: StringItem gives the item bytes that the pack tests
 * share, and Nested wraps vectors in one another. Where errors are expected, ACapturePlatform
 * records the reports, boxes and breaks for comparison. AObject::Instances is a shared counter, so
 * ownership tests read it before they create anything and compare later. The error level is shared
 * too, so tests that raise it must put it back to 0.
 */
#include "a_vector.h"

#include <gtest/gtest.h>

#include "a_pack.h"
#include "a_str.h"
#include "platform_capture.h"
#include "test_bytes.h"

namespace {

AString* Str(AObject* object) { return static_cast<AString*>(object); }

// An object pack of an AString, as it appears nested in a container's stream.
Bytes StringItem(const std::string& s) {
  // Class id 4, a four-byte length of the data, then the data: a two-byte text length and the
  // text. The first length counts those two bytes, so "ab" gives 4 0, 4 0 0 0, 2 0, a b. Only the
  // low byte of each length is filled in, which limits the text to 253 characters.
  return Concat({{4, 0}, {uint8_t(s.size() + 2), 0, 0, 0}, {uint8_t(s.size()), 0}, Text(s)});
}

TEST(AVectorPack, PackedForm) {
  AVector vector(1, 5);
  vector.Add(new AString("ab"));
  vector.Add(new AString(""));
  AMemPack pack;
  vector.Pack(&pack);
  EXPECT_EQ(Contents(pack), Concat({{2, 0, 5, 0}, StringItem("ab"), StringItem("")}));
}

TEST(AVectorPack, UnknownItemsAreSkipped) {
  AMemPack pack;
  // 0xB8 0x0B is 3000. The length 1 after it lets UnPack step over the z and find the next item at
  // the right byte, so three items are announced and two arrive.
  WriteBytes(pack, Concat({{3, 0, 1, 0}, StringItem("a"), {0xB8, 0x0B, 1, 0, 0, 0, 'z'},
                           StringItem("c")}));  // class 3000: no maker
  AVector vector(1, 1);
  vector.Add(new AString("dropped"));
  // UnPack of a vector replaces what it held, so the count below is 2 and not 3. ADLList instead
  // keeps its old items.
  vector.UnPack(&pack);
  EXPECT_TRUE(vector.IsValid());
  ASSERT_EQ(vector.Count(), 2);
  EXPECT_EQ(*Str(vector[0]), "a");
  EXPECT_EQ(*Str(vector[1]), "c");
}

// Items read before the fault stay in the vector. The bytes 0x01 0x40 are 16385, one above the
// limit. In the last row the item's length 3 fits the stream, but its text claims 5 characters
// with one present; the item still counts, while the vector is not valid.
TEST(AVectorCorruption, BadStreamsLeaveTheVectorNotValid) {
  ACapturePlatform capture;
  struct Case {
    const char* name;
    Bytes bytes;
    int count;  // items read before the fault
  } const cases[] = {
      {"count above 16384", {0x01, 0x40, 1, 0}, 0},
      {"negative count", {0xFF, 0xFF, 1, 0}, 0},
      {"cut in the header", {1, 0}, 0},
      {"fewer items than announced", Concat({{0x00, 0x40, 1, 0}, StringItem("a")}), 1},
      {"item cut short", Concat({{2, 0, 1, 0}, StringItem("a"), {4, 0, 9, 0, 0, 0, 1}}), 1},
      {"item's own data cut", Concat({{1, 0, 1, 0}, {4, 0, 3, 0, 0, 0, 5, 0, 'x'}}), 1},
  };
  for (const Case& c : cases) {
    AMemPack pack;
    WriteBytes(pack, c.bytes);
    AVector vector(1, 1);
    vector.UnPack(&pack);
    EXPECT_FALSE(vector.IsValid()) << c.name;
    EXPECT_EQ(vector.Count(), c.count) << c.name;
  }
  AMemPack ok;
  WriteBytes(ok, {0x00, 0x40, 1, 0});  // 16384 announced, none there: cut short
  AVector vector(1, 1);
  vector.UnPack(&ok);
  EXPECT_FALSE(vector.IsValid());
  AVector nothing(1, 1);
  nothing.UnPack(nullptr);
  EXPECT_FALSE(nothing.IsValid());
}

// Vectors nested n deep, as a hostile stream could announce them.
Bytes Nested(int depth) {
  Bytes inner = {0, 0, 1, 0};  // the innermost vector: empty
  for (int i = 0; i < depth; ++i) {
    uint32_t n = static_cast<uint32_t>(inner.size());
    // Each turn puts the previous bytes inside a new vector as its one item, of class id 8. The
    // size is 4 + 10 * depth: at depth 1000 the last turn wraps 9994 bytes, written as 0x0A 0x27 0
    // 0, so one length byte would not do.
    inner = Concat({{1, 0, 1, 0}, {8, 0}, {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0}, inner});
  }
  return inner;
}

// The depth counts the vectors below the outermost one, which the test's own vector reads. With
// kMaxNesting levels below it the stream is still accepted; one more is refused.
TEST(AVectorCorruption, NestingIsBounded) {
  for (int depth : {10, kMaxNesting}) {
    AMemPack pack;
    WriteBytes(pack, Nested(depth));
    AVector vector(1, 1);
    vector.UnPack(&pack);
    EXPECT_TRUE(vector.IsValid()) << depth;
  }
  for (int depth : {kMaxNesting + 1, 1000}) {
    AMemPack pack;
    WriteBytes(pack, Nested(depth));
    AVector vector(1, 1);
    vector.UnPack(&pack);
    EXPECT_FALSE(vector.IsValid()) << depth;
  }
}

// The same address may be stored twice. Remove turns x y x into y x by taking the first x; after
// another y is added, Extract turns y x y into y x by taking the last. The vector is made with 0
// and does not own these stack objects, so it must not delete them.
TEST(AVector, RemoveTakesTheFirstAndExtractTheLast) {
  AString x("x"), y("y");
  AVector vector(0, 1);
  vector.Add(&x);
  vector.Add(&y);
  vector.Add(&x);
  EXPECT_EQ(vector.Remove(&x), 0);
  ASSERT_EQ(vector.Count(), 2);
  EXPECT_EQ(vector[0], &y);
  EXPECT_EQ(vector[1], &x);
  vector.Add(&y);
  EXPECT_EQ(vector.Extract(&y), &y);
  ASSERT_EQ(vector.Count(), 2);
  EXPECT_EQ(vector[0], &y);
  EXPECT_EQ(vector.Find(&x), 1);
  EXPECT_EQ(vector.Find(nullptr), -1);
  EXPECT_EQ(vector.Extract(static_cast<AObject*>(nullptr)), nullptr);
}

TEST(AVector, OwningVectorDeletesWhatItRemoves) {
  int before = AObject::Instances;
  {
    AVector vector(1, 1);
    vector.Add(new AString("a"));
    vector.Add(new AString("b"));
    vector.Add(new AString("c"));
    // The cast picks the overload that takes an index: a plain 0 would convert equally well to a
    // null object pointer, and the call would be ambiguous.
    vector.Remove(short(0));
    EXPECT_EQ(AObject::Instances, before + 3);  // the vector and two strings
    AObject* kept = vector.Extract(short(0));
    EXPECT_EQ(vector.Change(0, new AString("d")), 0);  // replaces and deletes "c"
    // Still three: the vector, the extracted b and the new d. If c were not deleted there would be
    // four.
    EXPECT_EQ(AObject::Instances, before + 3);
    delete kept;
  }
  EXPECT_EQ(AObject::Instances, before);
}

TEST(AVector, NonOwningChangeKeepsTheReplacedItem) {
  AString* held = new AString("held elsewhere");
  AString other("other");
  AVector vector(0, 1);
  vector.Add(held);
  EXPECT_EQ(vector.Change(0, &other), 0);
  EXPECT_EQ(*held, "held elsewhere");  // still alive: ASan would see a use after free
  EXPECT_EQ(vector[0], &other);
  delete held;
}

TEST(AVectorRange, BadIndexesAreRefusedAtBothEnds) {
  ACapturePlatform capture;
  AString a("a"), b("b"), c("c");
  AVector vector(0, 1);
  vector.Add(&a);
  vector.Add(&b);
  EXPECT_EQ(vector[-1], nullptr);
  EXPECT_EQ(vector[2], nullptr);
  ASSERT_EQ(capture.boxes.size(), 2u);
  EXPECT_EQ(capture.boxes[0].text, "Attemp access -1 object from 2 container! Run to debugger.");
  EXPECT_EQ(capture.boxes[1].text, "Attemp access 2 object from 2 container! Run to debugger.");
  EXPECT_EQ(capture.boxes[0].caption, "Error");
  EXPECT_EQ(vector.Remove(short(2)), 10);
  EXPECT_EQ(vector.Remove(short(-3)), 10);
  EXPECT_EQ(capture.boxes.back().text, "Attemp remove -3 object from 2 container! Run to debugger.");
  EXPECT_EQ(capture.boxes.size(), 4u);
  EXPECT_EQ(capture.Codes(), (std::vector<int>{10, 10, 10, 10}));

  // From here on no box is shown. The calls up to the absent item give nine reports of code 10 in
  // all, even where the returned value differs: Change returns 0 for a bad index, and Remove
  // returns 9 for an item it does not hold.
  capture.Clear();
  vector.Swap(-1, 0);
  vector.Swap(0, 2);
  EXPECT_EQ(vector.Extract(short(-1)), nullptr);
  EXPECT_EQ(vector.Extract(short(2)), nullptr);
  EXPECT_EQ(vector.Change(-1, &c), 0);
  EXPECT_EQ(vector.Change(2, &c), 0);
  EXPECT_EQ(vector.Insert(-1, &c), 10);
  // Insert accepts an index equal to the count, so with two items 3 is the first one refused,
  // while Swap, Extract and Change already refuse 2.
  EXPECT_EQ(vector.Insert(3, &c), 10);
  EXPECT_EQ(vector.Remove(&c), 9);
  EXPECT_EQ(capture.Codes(), std::vector<int>(9, 10));
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_EQ(vector.Insert(0, nullptr), 7);
  EXPECT_EQ(vector.Change(0, nullptr), 7);
  EXPECT_EQ(vector.Remove(static_cast<AObject*>(nullptr)), 7);
  ASSERT_EQ(vector.Count(), 2);
  EXPECT_EQ(vector[0], &a);
  EXPECT_EQ(vector[1], &b);

  vector.Swap(0, 1);
  EXPECT_EQ(vector[0], &b);
  EXPECT_EQ(vector.Insert(2, &c), 0);  // at the count: appends
  EXPECT_EQ(vector.Insert(0, &c), 0);
  EXPECT_EQ(vector.Find(&c), 0);
  EXPECT_EQ(vector.Count(), 4);
}

TEST(AVectorRange, IndexBoxesShowAtEveryLevel) {
  ACapturePlatform capture;
  AVector vector(0, 1);
  for (int level : {0, 1, 2}) {
    capture.Clear();
    // The level is raised around the one access and put back before the ASSERT, which could leave
    // the test early and keep the level raised for later tests.
    SETERRORLEVEL(level);
    EXPECT_EQ(vector[0], nullptr);
    SETERRORLEVEL(0);
    // The container's own box, then the report's box from level 1 on.
    ASSERT_EQ(capture.boxes.size(), level ? 2u : 1u) << level;
    EXPECT_EQ(capture.boxes[0].caption, "Error");
    EXPECT_EQ(capture.breaks, level >= 2 ? 1 : 0);
  }
}

// At level 3 a report throws out of the middle of an unpack; nothing made so far leaks.
TEST(AVectorCorruption, ThrowingReportsLeakNothing) {
  ACapturePlatform capture;
  int objects = AObject::Instances;
  // An ADLList reads these, and its header is one 32-bit count. The first header, 2 0 1 0,
  // therefore means 65538 items and the second 65537, but a report throws long before that many
  // are read.
  const Bytes streams[] = {
      Concat({{2, 0, 1, 0}, StringItem("a"), {4, 0, 9, 0, 0, 0, 1}}),  // second item cut
      Concat({{1, 0, 1, 0}, {14, 0, 0, 0, 0, 0}}),                      // a typed vector item
      Concat({{1, 0, 0, 0}, {8, 0, 4, 0, 0, 0, 1, 0, 1, 0}}),           // inner vector cut
  };
  for (const Bytes& bytes : streams) {
    SETERRORLEVEL(3);
    bool thrown = false;
    try {
      AMemPack pack;
      WriteBytes(pack, bytes);
      // The list and the pack live inside the try block, so the throw destroys them before the
      // handler runs, and the count below shows only what the unpack itself lost.
      ADLList list;
      list.UnPack(&pack);
    } catch (int) {
      thrown = true;
    }
    SETERRORLEVEL(0);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(AObject::Instances, objects);
  }
}

TEST(AVectorLimit, NeverPasses32767Items) {
  ACapturePlatform capture;
  AVector vector(0, 1000);
  for (int i = 0; i < kVectorMaxItems; ++i) ASSERT_EQ(vector.Add(nullptr), 0) << i;
  AString x("x");
  EXPECT_EQ(vector.Add(&x), 11);
  EXPECT_EQ(vector.Insert(0, &x), 11);
  EXPECT_EQ(vector.Count(), kVectorMaxItems);
  EXPECT_EQ(capture.Codes(), (std::vector<int>{11, 11}));
  EXPECT_EQ(vector.Remove(short(kVectorMaxItems - 1)), 0);
  EXPECT_EQ(vector.Add(&x), 0);
  EXPECT_EQ(vector[kVectorMaxItems - 1], &x);
}

TEST(AVectorFault, FailedGrowthLeavesTheVector) {
  ACapturePlatform capture;
  AString a("a"), b("b");
  AVector vector(0, 1);
  vector.Add(&a);
  // From here on attempts to get memory fail. Growth must not give up the old slots before it has
  // new ones, so that a is still at index 0 afterwards.
  capture.refuseAllocations = true;
  EXPECT_EQ(vector.Add(&b), 11);
  EXPECT_EQ(vector.Insert(0, &b), 11);
  EXPECT_EQ(vector.Resize(10), 11);
  EXPECT_EQ(vector.Count(), 1);
  EXPECT_EQ(vector[0], &a);
  EXPECT_EQ(capture.reports[0].module, "A_VECTOR");
  EXPECT_EQ(capture.Codes(), (std::vector<int>{11, 11, 11}));
}

TEST(AVector, RemoveAllLeavesNoSlots) {
  AVector vector(1, 1);
  vector.Add(new AString("a"));
  vector.Add(nullptr);
  vector.RemoveAll();
  EXPECT_EQ(vector.Count(), 0);
  EXPECT_EQ(vector.Add(new AString("b")), 0);  // grows again from nothing
  EXPECT_EQ(*Str(vector[0]), "b");
}

TEST(AVectorIterator, WalksBothWays) {
  AVector empty(0, 1);
  AVectorIterator none(&empty);
  EXPECT_EQ(none.Restart(), 0);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Current(), nullptr);
  EXPECT_EQ(none.Next(), 10);

  AString a("a"), b("b");
  AVector vector(0, 1);
  vector.Add(&a);
  vector.Add(&b);
  AVectorIterator it(&vector);
  EXPECT_TRUE(it);
  EXPECT_EQ(it.Current(), &a);
  EXPECT_EQ(it.Next(), 0);
  EXPECT_EQ(it.Current(), &b);
  // This step runs off the end: it returns 10 and the iterator turns false. Prev then returns 10
  // as well instead of stepping back onto b. Restart goes back to the first item and returns the
  // item count, 2.
  EXPECT_EQ(it.Next(), 10);
  EXPECT_FALSE(it);
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.Prev(), 10);
  EXPECT_EQ(it.Restart(), 2);
  EXPECT_EQ(it.Prev(), 10);
  EXPECT_FALSE(it);
}

// Add puts an item at the head, so the pack holds B before A. UnPack adds at the head too: B goes
// in before old, then A before B, which gives A, B, old.
TEST(ADLList, PacksFromTheHeadAndComesBackReversed) {
  ADLList list;
  list.Add(new AString("A"));
  list.Add(new AString("B"));
  AMemPack pack;
  list.Pack(&pack);
  EXPECT_EQ(Contents(pack), Concat({{2, 0, 0, 0}, StringItem("B"), StringItem("A")}));
  ADLList back;
  back.Add(new AString("old"));
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Count(), 3);
  ADLListIterator it(&back);
  const char* expected[] = {"A", "B", "old"};
  for (const char* text : expected) {
    ASSERT_TRUE(it);
    EXPECT_EQ(*Str(it.Current()), text);
    it.Next();
  }
  EXPECT_FALSE(it);
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.GetClassId(), 11);
}

// The first row announces 2147483647 items, so reading has to end at the first missing item
// whatever the count says. In the last row the second item has its class id but only one byte of
// its length.
TEST(ADLListCorruption, CountBeyondTheStreamStops) {
  ACapturePlatform capture;
  struct Case {
    const char* name;
    Bytes bytes;
    long count;
  } const cases[] = {
      {"huge count", Concat({{0xFF, 0xFF, 0xFF, 0x7F}, StringItem("a")}), 1},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"cut count", {1, 0}, 0},
      {"cut item", Concat({{2, 0, 0, 0}, StringItem("a"), {4, 0, 1}}), 1},
  };
  for (const Case& c : cases) {
    AMemPack pack;
    WriteBytes(pack, c.bytes);
    ADLList list;
    list.UnPack(&pack);
    EXPECT_FALSE(list.IsValid()) << c.name;
    EXPECT_EQ(list.Count(), c.count) << c.name;
  }
  ADLList list;
  list.UnPack(nullptr);
  EXPECT_FALSE(list.IsValid());
}

TEST(ADLList, RemovingDeletesOnlyWhenAsked) {
  int before = AObject::Instances;
  AString* a = new AString("a");
  AString* b = new AString("b");
  {
    ADLList list;
    list.Add(a);
    list.Add(b);
    list.Add(nullptr);  // ignored
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.RemoveHead(0), 1);  // b stays alive
    EXPECT_EQ(*b, "b");
    // The delete flag must have no effect on an item that is not in the list: b is added again
    // below and would be a dangling pointer otherwise.
    EXPECT_EQ(list.Remove(b, 1), 0);  // no longer in the list
    EXPECT_EQ(list.Remove(nullptr, 1), 0);
    list.Add(b);
    EXPECT_EQ(list.Remove(a, 0), 1);
    EXPECT_EQ(*a, "a");
    EXPECT_EQ(list.Count(), 1);
    ADLListIterator it(&list);
    EXPECT_EQ(it.Current(), b);
    EXPECT_EQ(it.Prev(), nullptr);
  }  // b goes with the list
  delete a;
  EXPECT_EQ(AObject::Instances, before);
  ADLList empty;
  EXPECT_EQ(empty.RemoveHead(1), 0);
}

TEST(AStack, PopsWithoutDeleting) {
  AStack stack;
  EXPECT_EQ(stack.Pop(), nullptr);
  AString x("x"), y("y");
  stack.Push(&x);
  stack.Push(&y);
  EXPECT_EQ(stack.Pop(), &y);
  EXPECT_EQ(stack.Pop(), &x);
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(x, "x");
  EXPECT_EQ(stack.GetClassId(), 12);
}

TEST(ATVector, PacksAsAVectorButIsNeverMade) {
  ACapturePlatform capture;
  ATVector<AString> typed(1);
  typed.Add(new AString("t"));
  EXPECT_EQ(typed.GetClassId(), 14);
  EXPECT_EQ(typed[0], "t");
  AObjectPack pack;
  typed.ObjectPack(&pack);
  EXPECT_EQ(Contents(pack), Concat({{1, 0, 1, 0}, StringItem("t")}));
  // Class 14 has no maker, so this returns null and reports 13. The bytes are those of an ordinary
  // vector, and a typed vector that already exists can read them once the pack is rewound.
  EXPECT_EQ(MAKEAOBJECT(&pack), nullptr);
  EXPECT_EQ(capture.Codes(), std::vector<int>{13});
  ATVector<AString> back(1);
  pack.ResetRead();
  back.UnPack(&pack);
  EXPECT_EQ(back[0], "t");
}

TEST(AHVector, KeepsPlainValues) {
  ACapturePlatform capture;
  AHVector<long> values;
  long one = 1, two = 2, three = 3, nine = 9;
  values.Add(one);
  values.Add(two);
  values.Insert(0, three);
  EXPECT_EQ(values[0], 3L);
  EXPECT_EQ(values.Find(two), 2);
  EXPECT_EQ(values.Find(nine), -1);
  EXPECT_EQ(values.Remove(three), 0);
  EXPECT_EQ(values.Remove(nine), 1);
  values.Change(1, nine);
  EXPECT_EQ(values[1], 9L);
  EXPECT_EQ(values.Count(), 2);
  AHolder<long>* holder = values.FindHolder(nine);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(values.Extract(nine), &holder->value);  // taken out, not deleted
  EXPECT_EQ(values.Count(), 1);
  EXPECT_EQ(holder->value, 9L);
  // The extracted value lies inside its holder, which the caller now has to delete. That is why
  // the holder was looked up while the value was still in the vector.
  delete holder;
  EXPECT_EQ(values.Extract(three), &three);  // absent: the given address
  AMemPack pack;
  values.Pack(&pack);
  values.UnPack(&pack);
  EXPECT_EQ(pack.Length(), 0u);
  EXPECT_EQ(capture.Codes(), (std::vector<int>{1, 1}));
}

TEST(AAutoPtr, DeletesOnTheWayOut) {
  int before = AString::Instances;
  {
    AAutoPtr<AString> owned(new AString("x"));
    EXPECT_EQ(owned->Len(), 1u);
    EXPECT_EQ(AString::Instances, before + 1);
  }
  EXPECT_EQ(AString::Instances, before);
}

}  // namespace
