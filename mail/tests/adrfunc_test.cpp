/*
 * Looks up typed addresses and group names in an address book and checks the item arrays that come
 * back. Most tests write a small book to a fresh directory, load it into their own TAdrDictionary
 * and pass that to FillUserInfo or GetGroup; the last two call the exported functions, which use
 * the dictionary the library holds. A result is a new array that the test must free, apart from
 * the array it passed in. TElement::Instances is compared before and after where temporary records
 * must not stay behind. The fixture sets the own host to MSK, which decides what a blank node
 * matches.
 */
#include "q7adrfunc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bookfixture.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7adrdict.h"
#include "q7config.h"
#include "q7session.h"
#include "q7text.h"
#include "textbound.h"

namespace {

using namespace q7test;

std::string Fresh(const std::string& name) {
  std::filesystem::remove_all(name);
  std::filesystem::create_directory(name);
  return name;
}

std::string In(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

// The source is UTF-8, so the name goes through 1251 to 866, the form in which both the book file
// and the lookups hold it.
const std::string kFriends = q7::To866(cp::Cp1251FromUtf8("Друзья"));

// Individuals IVANOV.MSK (1), PETROV with a blank node (2), SIDOROV.SPB (3); group
// "Друзья" (10) holding IVANOV, itself again through sub-group Inner (11) with
// PETROV and SIDOROV; gateways GATE.MSK (20) and GATE2.MSK (21), both reaching an
// external x@far (30 and 32), and GATE also y@far (31).
std::string MakeBook(const std::string& dir) {
  // Each record starts with its type (0 individual, 1 group, 2 gateway) and its id. The pairs
  // after them are owner and member, so {11, 1} puts IVANOV into Inner. The closing 32 is the
  // highest id, counting the externals in the gateway files.
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "Ivanov", "IVANOV", "MSK"},
                      {0, 2, "Petrov", "PETROV", ""},
                      {0, 3, "Sidorov", "SIDOROV", "SPB"},
                      {1, 10, kFriends, "", ""},
                      {1, 11, "Inner", "", ""},
                      {2, 20, "Gate", "GATE", "MSK"},
                      {2, 21, "Gate two", "GATE2", "MSK"}},
                     {{10, 1}, {10, 11}, {11, 2}, {11, 1}, {11, 3}}, 32));
  // The file is named after the gateway's mail name and carries the gateway's id, 20, which must
  // match the record in the main book.
  WriteAll(In(dir, "@GATE.dic"), GatewayBytes(20, {{30, "x@far", "X"}, {31, "y@far", "Y"}}));
  WriteAll(In(dir, "@GATE2.dic"), GatewayBytes(21, {{32, "x@far", "X two"}}));
  return dir;
}

class Functions : public ::testing::Test {
 protected:
  void SetUp() override { q7::Settings().host = "MSK"; }
  // The settings are shared by the whole process, so the host must not leak into other tests.
  void TearDown() override { q7::Settings() = q7::MailSettings(); }
  FakePlatform fake;
};

// Builds an array as a caller would, with addresses only: no description and kind 0. The array and
// its items belong to the test.
EmAddressItemArray* Typed(const std::vector<std::string>& texts) {
  EmAddressItemArray* array = EmNewItemArray();
  for (const std::string& text : texts) EmAddItem(array, EmMakeItem(text.c_str(), nullptr, 0));
  return array;
}

// Copies the texts, so the list stays valid after the array is freed.
std::vector<std::string> Addresses(const EmAddressItemArray* array) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < array->count; ++i) out.push_back(array->items[i]->address);
  return out;
}

// A match in the book gives the record's own spelling and id, whatever case was typed. Otherwise a
// record with id 0 is made up from the text. A backslash anywhere makes that one an external.
// Without it the first point splits name and node, which must fit seven and three characters:
// A.B.C passes as A with the node B.C, while A.LONG has a node of four and ends up without a mail
// name.
TEST_F(Functions, TypedAddressesTakeTheirRoadThroughTheBook) {
  TAdrDictionary book(MakeBook(Fresh("func_roads")));
  const std::string long300(300, 'x');
  // 309 characters in all, past both limits: the address keeps 232 of them and the description 49.
  const std::string longExternal = "GATE.MSK\\" + std::string(300, 'e');
  struct Case {
    std::string typed, address, description;
    uint8_t kind;
    uint32_t id;
  } cases[] = {
      {"ivanov.msk", "IVANOV.MSK", "Ivanov", kEmItemIndividual, 1},
      // A blank node stands for the own node.
      {"PETROV.msk", "PETROV.", "Petrov", kEmItemIndividual, 2},
      {"gate.msk\\X@FAR", "GATE.MSK\\x@far", "X", kEmItemExternal, 30},
      // The external of the gateway named, not the first with that address.
      {"GATE2.MSK\\x@far", "GATE2.MSK\\x@far", "X two", kEmItemExternal, 32},
      {kFriends, kFriends, kFriends, kEmItemGroup, 10},
      {"Gate two", "GATE2.MSK", "Gate two", kEmItemGateway, 21},
      // Not in the book: made up from the text.
      {"kuzin.spb", "KUZIN.SPB", "kuzin.spb", kEmItemIndividual, 0},
      {"GATE.MSK\\new@far", "GATE.MSK\\new@far", "GATE.MSK\\new@far", kEmItemExternal, 0},
      {"UNKNOWN.MSK\\a", "UNKNOWN.MSK\\a", "UNKNOWN.MSK\\a", kEmItemExternal, 0},
      {"nopoint", "nopoint", "nopoint", kEmItemNoMailName, 0},
      {"TOOLONGNAME.MSK", "TOOLONGNAME.MSK", "TOOLONGNAME.MSK", kEmItemNoMailName, 0},
      {"A.LONG", "A.LONG", "A.LONG", kEmItemNoMailName, 0},
      {"A.B.C", "A.B.C", "A.B.C", kEmItemIndividual, 0},
      {".MSK", ".MSK", ".MSK", kEmItemNoMailName, 0},
      {"\\lead", "\\lead", "\\lead", kEmItemExternal, 0},
      {"trail\\", "trail\\", "trail\\", kEmItemExternal, 0},
      {"AB\\CD.X", "AB\\CD.X", "AB\\CD.X", kEmItemExternal, 0},
      // Cut to the record's fields.
      {long300, long300.substr(0, 49), long300.substr(0, 49), kEmItemNoMailName, 0},
      {longExternal, longExternal.substr(0, 232), longExternal.substr(0, 49), kEmItemExternal, 0},
  };
  for (const Case& c : cases) {
    EmAddressItemArray* typed = Typed({c.typed});
    // The function allocates the array and stores it here; it does not fill one supplied by the
    // caller.
    EmAddressItemArray* result = nullptr;
    EXPECT_EQ(q7::FillUserInfo(&book, typed, &result), 0);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->count, 1) << c.typed;
    const EmAddressItem* item = result->items[0];
    // One side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(item->address, c.address) << c.typed;
    EXPECT_EQ(item->description, c.description) << c.typed;
    EXPECT_EQ(item->kind, c.kind) << c.typed;
    EXPECT_EQ(item->id, c.id) << c.typed;
    // Returns 1 when there was an array to free, and 0 for null.
    EXPECT_EQ(EMLFREEADDRESSITEMARRAY(result), 1);
    EMLFREEADDRESSITEMARRAY(typed);
  }
}

// Three of the four texts in each round are not in the book, so 20 rounds make up 60 records. The
// count is first taken once the book is loaded, so any of them left over would show.
TEST_F(Functions, MadeUpRecordsAreFreedOnceTheirItemIsMade) {
  TAdrDictionary book(MakeBook(Fresh("func_freed")));
  int32_t before = TElement::Instances;
  for (int round = 0; round < 20; ++round) {
    EmAddressItemArray* typed = Typed({"new" + std::to_string(round) + ".msk", "text",
                                       "\\ext", "ivanov.msk"});
    EmAddressItemArray* result = nullptr;
    q7::FillUserInfo(&book, typed, &result);
    EXPECT_EQ(result->count, 4);
    EMLFREEADDRESSITEMARRAY(result);
    EMLFREEADDRESSITEMARRAY(typed);
  }
  EXPECT_EQ(TElement::Instances, before);
  // Made-up records must not slip into the book's own list either.
  EXPECT_EQ(book.individuals->count, 3);
}

// Entries that are empty, lack an address or are null are skipped, and the rest keep their order.
// Of the five slots filled here, only the first and the last give an item.
TEST_F(Functions, CallersArraysThatDoNotHoldUp) {
  TAdrDictionary book(MakeBook(Fresh("func_bad")));
  EmAddressItemArray* typed = Typed({"ivanov.msk", "", "x"});
  EmAddressItem* noAddress = EmMakeItem("y", nullptr, 0);
  // Released by hand before the pointer is cleared, as nothing could reach the text afterwards.
  delete[] noAddress->address;
  noAddress->address = nullptr;
  EmAddItem(typed, noAddress);
  EmAddItem(typed, EmMakeItem("sidorov.spb", nullptr, 0));
  EmFreeItem(typed->items[2]);
  typed->items[2] = nullptr;  // a hole
  EmAddressItemArray* result = nullptr;
  EXPECT_EQ(q7::FillUserInfo(&book, typed, &result), 0);
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"IVANOV.MSK", "SIDOROV.SPB"}));
  EMLFREEADDRESSITEMARRAY(result);

  // A count beyond the capacity reads only the capacity's entries.
  EmAddressItemArray* small = Typed({"ivanov.msk", "sidorov.spb"});
  small->capacity = 1;
  small->count = 5;
  EXPECT_EQ(q7::FillUserInfo(&book, small, &result), 0);
  EXPECT_EQ(Addresses(result), std::vector<std::string>{"IVANOV.MSK"});
  EMLFREEADDRESSITEMARRAY(result);
  // Freeing also respects the lowered capacity of 1 and would not reach the second item, so the
  // test frees it first and clears the slot.
  EmFreeItem(small->items[1]);
  small->items[1] = nullptr;
  EXPECT_EQ(EMLFREEADDRESSITEMARRAY(small), 1);

  int32_t before = TElement::Instances;
  EXPECT_EQ(q7::FillUserInfo(&book, typed, nullptr), 0);
  // A junk value that is not null, so the check below proves the function wrote null itself.
  result = reinterpret_cast<EmAddressItemArray*>(&book);
  EXPECT_EQ(q7::FillUserInfo(&book, nullptr, &result), 0);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(TElement::Instances, before);
  EXPECT_EQ(EMLFREEADDRESSITEMARRAY(nullptr), 0);
  EMLFREEADDRESSITEMARRAY(typed);
}

// The last argument chooses between direct members, where a sub-group stays one item, and full
// expansion, where it is replaced by its members.
TEST_F(Functions, GroupsExpandOnceEachAndStayFlatWithout) {
  TAdrDictionary book(MakeBook(Fresh("func_group")));
  EmAddressItemArray* result = nullptr;
  EXPECT_EQ(q7::GetGroup(&book, kFriends.c_str(), &result, 0), 0);
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"IVANOV.MSK", "Inner"}));
  EXPECT_EQ(result->items[1]->kind, kEmItemGroup);
  EMLFREEADDRESSITEMARRAY(result);
  // IVANOV is a member twice, at two depths.
  EXPECT_EQ(q7::GetGroup(&book, kFriends.c_str(), &result, 1), 0);
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"IVANOV.MSK", "PETROV.", "SIDOROV.SPB"}));
  EMLFREEADDRESSITEMARRAY(result);
  // A gateway's name is accepted as well and gives its externals, each with the gateway's address
  // in front.
  EXPECT_EQ(q7::GetGroup(&book, "Gate", &result, 1), 0);
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"GATE.MSK\\x@far", "GATE.MSK\\y@far"}));
  EMLFREEADDRESSITEMARRAY(result);

  result = reinterpret_cast<EmAddressItemArray*>(&book);
  // An unknown name returns 1 and still sets the result to null.
  EXPECT_EQ(q7::GetGroup(&book, "Nobody", &result, 1), 1);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(q7::GetGroup(&book, "gate", &result, 1), 1) << "the description is compared exactly";
  auto* untouched = reinterpret_cast<EmAddressItemArray*>(&book);
  result = untouched;
  // A null name is turned down before the result is touched, unlike an unknown one.
  EXPECT_EQ(q7::GetGroup(&book, nullptr, &result, 1), 1);
  EXPECT_EQ(result, untouched);
  EXPECT_EQ(q7::GetGroup(&book, "Gate", nullptr, 1), 1);
}

// Top holds A and Sub, so the flat call gives two items. Expanded, Sub gives way to B and C, which
// makes three.
TEST_F(Functions, GroupOfTheEdgeCaseGivesTwoAndThree) {
  std::string dir = Fresh("func_edge");
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {0, 2, "B", "B", "M"}, {0, 3, "C", "C", "M"},
                      {1, 10, "Top", "", ""}, {1, 11, "Sub", "", ""}},
                     {{10, 1}, {10, 11}, {11, 2}, {11, 3}}, 11));
  TAdrDictionary book(dir);
  EmAddressItemArray* flat = nullptr;
  EmAddressItemArray* deep = nullptr;
  ASSERT_EQ(q7::GetGroup(&book, "Top", &flat, 0), 0);
  ASSERT_EQ(q7::GetGroup(&book, "Top", &deep, 1), 0);
  EXPECT_EQ(flat->count, 2);
  EXPECT_EQ(deep->count, 3);
  EMLFREEADDRESSITEMARRAY(flat);
  EMLFREEADDRESSITEMARRAY(deep);
}

// With no dictionary, a group lookup fails with a null result, but filling still works because
// each text can be made up. The name and node are raised to capitals, and Gate has no point, so it
// gets no mail name.
TEST_F(Functions, BeforeASessionHasMadeTheBook) {
  q7::ResetLibraryState();
  ASSERT_EQ(q7::Dictionary(), nullptr);
  EmAddressItemArray* result = reinterpret_cast<EmAddressItemArray*>(&fake);
  EXPECT_EQ(EMLGETGROUP("Anything", &result, 1), 1);
  EXPECT_EQ(result, nullptr);
  EmAddressItemArray* typed = Typed({"ivanov.msk", "Gate"});
  EXPECT_EQ(EMLFILLUSERINFO(typed, &result), 0);
  EXPECT_EQ(Addresses(result), (std::vector<std::string>{"IVANOV.MSK", "Gate"}));
  EXPECT_EQ(result->items[1]->kind, kEmItemNoMailName);
  EMLFREEADDRESSITEMARRAY(result);
  EMLFREEADDRESSITEMARRAY(typed);
  int32_t before = TElement::Instances;
  EXPECT_EQ(TestFillUserInfo(), 1);
  EXPECT_EQ(TElement::Instances, before);
}

// The library's own dictionary must come from the session's local directory, so the book is
// written there before EMLGlobalStart runs. The reset at the top drops any state from earlier
// tests, and the one at the end keeps this session from reaching later ones.
TEST_F(Functions, TheExportsUseTheBookOfTheSession) {
  q7::ResetLibraryState();
  MailFixture mail;
  mail.Build("FUNCSESSION");
  std::filesystem::create_directories("FUNCSESSION/LOCAL");
  MakeBook(mail.local);
  // Points the platform's win.ini at the fixture's directory, so the start does not depend on the
  // machine.
  fake.winIni = mail.root + "\\win.ini";
  ASSERT_NE(EMLGlobalStart(nullptr, mail.settings.c_str(), 1, nullptr), 0);
  ASSERT_NE(q7::Dictionary(), nullptr);
  EmAddressItemArray* result = nullptr;
  EXPECT_EQ(EMLGETGROUP("Gate", &result, 0), 0);
  EXPECT_EQ(result->count, 2);
  EMLFREEADDRESSITEMARRAY(result);
  EmAddressItemArray* typed = Typed({"ivanov.msk"});
  EXPECT_EQ(EMLFILLUSERINFO(typed, &result), 0);
  // Id 1 proves the book was used, since a made-up record would have 0.
  EXPECT_EQ(result->items[0]->id, 1u);
  EMLFREEADDRESSITEMARRAY(result);
  EMLFREEADDRESSITEMARRAY(typed);
  int32_t before = TElement::Instances;
  EXPECT_EQ(TestFillUserInfo(), 1);
  EXPECT_EQ(TElement::Instances, before);
  q7::ResetLibraryState();
}

}  // namespace
