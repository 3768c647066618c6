/*
 * Checks how a packed object is turned back into an instance of the right class. The class id in
 * an object pack selects a maker: registered makers are asked, the latest first, and the library's
 * default maker covers the built-in classes. The answer for an id is cached, so the tests count
 * maker calls to tell a cached answer from a fresh question. Registry and cache are shared by the
 * process, so the tests that register makers remove them again and use ids that no other test has
 * asked for.
 */
#include "a_object.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "a_pack.h"
#include "a_str.h"
#include "a_vector.h"
#include "platform_capture.h"
#include "test_bytes.h"

namespace {

// The maker cache lives for the whole process, so every test below uses class ids of its own.
class Thing : public AObject {
 public:
  explicit Thing(int id, int by) : by(by) { SetClassId(id); }
  int by;  // which maker made it
};

// The counters run on through all tests, so a test notes the value first and compares the
// difference.
int callsA = 0, callsB = 0, callsC = 0;
AObject* MakerA(AObjectPack* p) {
  ++callsA;
  int id = p->GetPackClassId();
  // 3001 is known to both MakerA and MakerB, which shows who is asked first; the other ids belong
  // to one maker each. Null means that the maker doesn't know the id.
  return id == 3001 || id == 3002 || id == 3010 ? new Thing(id, 1) : nullptr;
}
AObject* MakerB(AObjectPack* p) {
  ++callsB;
  int id = p->GetPackClassId();
  return id == 3001 || id == 3003 || id == 3020 ? new Thing(id, 2) : nullptr;
}
AObject* MakerC(AObjectPack* p) {
  ++callsC;
  return p->GetPackClassId() == 3030 ? new Thing(3030, 3) : nullptr;
}

// The pack has an id but no contents, which is enough for makers that look only at the id. The
// caller owns the object.
AObject* Make(int id) {
  AObjectPack pack;
  pack.SetPackClassId(id);
  return MAKEAOBJECT(&pack);
}

// Answers 1, 2 or 3 for the maker and 0 when nothing was made. The cast holds only for ids that
// the makers above serve, since a library class is no Thing.
int MadeBy(int id) {
  AObject* object = Make(id);
  int by = object ? static_cast<Thing*>(object)->by : 0;
  delete object;
  return by;
}

TEST(AObject, CountsInstancesAndKeepsItsDefaults) {
  // Other objects may be alive in the process, so the count is taken relative to this value. The
  // copy must be counted as well, or the destructors would bring the total too low.
  int before = AObject::Instances;
  {
    AObject a;
    AObject b(a);
    EXPECT_EQ(AObject::Instances, before + 2);
    EXPECT_EQ(a.IsValid(), 1);
    EXPECT_EQ(a.GetClassId(), 0);
  }
  EXPECT_EQ(AObject::Instances, before);
}

TEST(AObject, CreateKeyMakesNoneAndLeavesTheKey) {
  AObject object;
  AString key("kept");
  EXPECT_EQ(object.CreateKey(&key, "Name", ""), 200);
  EXPECT_EQ(key, "kept");
}

TEST(AObject, ObjectPackCarriesTheClassId) {
  AString text("ab");
  AObjectPack pack;
  // ObjectPack sets the class id on the pack and then writes the contents: a 16-bit length, low
  // byte first, and the letters.
  text.ObjectPack(&pack);
  EXPECT_EQ(pack.GetPackClassId(), 4);
  EXPECT_EQ(Contents(pack), (Bytes{2, 0, 'a', 'b'}));
  AObject target;
  target.ObjectUnPack(&pack);
  // ObjectUnPack takes the id over from the pack, so a plain AObject now reports 4 although its
  // C++ type hasn't changed.
  EXPECT_EQ(target.GetClassId(), 4);
}

TEST(DefaultMaker, MakesTheLibrarysClasses) {
  // Each class packed fresh, then rebuilt from its pack.
  AObject object0;
  APack pack1;
  AMemPack mem2;
  AObjectPack objectPack3;
  AString string4;
  ADLList list5;
  AVector vector8(1, 1);
  AStack stack12;
  const AObject* originals[] = {&object0, &pack1,   &mem2,    &objectPack3,
                                &string4, &list5,   &vector8, &stack12};
  // Runs parallel to the originals, so a new class needs an entry at the same place in both arrays
  // and a larger loop bound.
  const int ids[] = {0, 1, 2, 3, 4, 5, 8, 12};
  for (int i = 0; i < 8; ++i) {
    AObjectPack pack;
    pack.SetPackClassId(ids[i]);
    // Pack writes only the contents, which is why the id is set by hand before it.
    originals[i]->Pack(&pack);
    AObject* object = MAKEAOBJECT(&pack);
    ASSERT_NE(object, nullptr) << ids[i];
    EXPECT_EQ(object->GetClassId(), ids[i]);
    EXPECT_EQ(object->IsValid(), 1) << ids[i];
    // The id is only a number stored in the object; typeid also catches a maker that builds the
    // wrong class and gives it the right id.
    EXPECT_EQ(typeid(*object), typeid(*originals[i])) << ids[i];
    delete object;
  }
  ACapturePlatform capture;
  const int none[] = {10, 11, 15, 16, 19, 4099};
  for (int id : none) EXPECT_EQ(Make(id), nullptr) << id;
  EXPECT_TRUE(capture.reports.empty());
}

TEST(DefaultMaker, RefusesTheTypedVector) {
  ACapturePlatform capture;
  EXPECT_EQ(Make(14), nullptr);
  EXPECT_EQ(Make(14), nullptr);  // from the cache, still by the default maker
  EXPECT_EQ(capture.Codes(), (std::vector<int>{13, 13}));
  EXPECT_EQ(capture.reports[0].module, "A_OBJECT");
}

TEST(MakeAObject, IdsWithoutACacheEntryAnswerNull) {
  ACapturePlatform capture;
  // MakerC is registered only so that its counter would show a question being passed on.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerC));
  int calls = callsC;
  // -1 and 4100 lie just outside the range 0 to 4099, and the other two are the ends of a 16-bit
  // id.
  for (int id : {-1, -32768, 4100, 32767}) EXPECT_EQ(Make(id), nullptr) << id;
  EXPECT_EQ(callsC, calls);  // no maker is asked
  EXPECT_TRUE(capture.reports.empty());
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerC));
}

TEST(MakeAObject, RebuildsWhatWasPacked) {
  AVector vector(1, 3);
  vector.Add(new AString("one"));
  vector.Add(new AString("\xE4\xE2\xE0"));
  AObjectPack pack;
  vector.ObjectPack(&pack);
  AObject* object = MAKEAOBJECT(&pack);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->GetClassId(), 8);
  auto* back = static_cast<AVector*>(object);
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(*static_cast<AString*>((*back)[0]), "one");
  EXPECT_EQ(*static_cast<AString*>((*back)[1]), "\xE4\xE2\xE0");
  // Packing the rebuilt vector again must give the same bytes, which covers the nested strings and
  // the vector's own fields at once.
  AObjectPack again;
  back->ObjectPack(&again);
  EXPECT_EQ(Contents(again), Contents(pack));
  delete object;
}

TEST(MakerRegistry, LaterMakerIsAskedFirstAndStaysCached) {
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerB));
  EXPECT_EQ(MadeBy(3001), 2);  // both know it; B came later
  EXPECT_EQ(MadeBy(3002), 1);  // only A knows it
  // Reordering the registry changes nothing for the ids already cached.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));
  // A now counts as the later maker and would win 3001 if the registry were asked. The cached
  // answer keeps B.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));
  EXPECT_EQ(MadeBy(3001), 2);
  int calls = callsA;
  EXPECT_EQ(MadeBy(3001), 2);
  EXPECT_EQ(callsA, calls);  // straight from the cache
  // Unregistering A cleared its entry for 3002: the registry is asked again.
  EXPECT_EQ(MadeBy(3002), 1);
  EXPECT_EQ(callsA, calls + 1);
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerB));
}

TEST(MakerRegistry, UnregisteredMakerIsNeverCalledAgain) {
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));
  // If the second registration were stored too, the single unregister below would leave one behind
  // and MakerA would be called again.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));  // kept once
  EXPECT_EQ(MadeBy(3010), 1);
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerA));  // one call removes it
  int calls = callsA;
  EXPECT_EQ(MadeBy(3010), 0);
  EXPECT_EQ(callsA, calls);
}

// A miss is cached like a hit. A maker must therefore be registered before its ids are first asked
// for, or those ids stay null.
TEST(MakerRegistry, UnknownIdStaysUnknownForGood) {
  EXPECT_EQ(MadeBy(3020), 0);
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerB));
  int calls = callsB;
  EXPECT_EQ(MadeBy(3020), 0);
  EXPECT_EQ(callsB, calls);
  EXPECT_EQ(MadeBy(3003), 2);  // a fresh id is still asked
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerB));
}

TEST(MakerRegistry, MisuseReportsCodeOne) {
  ACapturePlatform capture;
  ALLOCOBJECTMAKER();  // exists since load
  EXPECT_EQ(capture.Codes(), std::vector<int>{1});
  // The first free succeeds silently. The second free, the register and the unregister each find
  // no registry and report 1, which makes four with the refused allocation above.
  FREEOBJECTMAKER();
  FREEOBJECTMAKER();
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerC));
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(MakerC));
  EXPECT_EQ(capture.Codes(), (std::vector<int>{1, 1, 1, 1}));
  // Creates the registry again, so that later tests can register makers.
  ALLOCOBJECTMAKER();
  EXPECT_EQ(capture.Codes().size(), 4u);
  // Without a registered maker, built-in classes are still made.
  EXPECT_EQ(MadeBy(3030), 0);
  AObject* object = Make(4);
  EXPECT_NE(object, nullptr);
  delete object;
}

}  // namespace
