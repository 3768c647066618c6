/*
 * Checks TAdrDictionary against real files: a test builds q7mail.dic and the gateway files byte by
 * byte, loads a book from them, and compares the tree, the finds, the deletions or the bytes
 * written back. Shape turns the tree into one line of text, so that a whole structure is compared
 * at once. Deletions mostly get their answers from Script, which SetConfirm puts in place of the
 * message box. A book marked as modified is written when it is destroyed, so each test keeps to
 * its own directory.
 */
#include "q7adrdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bookfixture.h"
#include "fakeplatform.h"
#include "q7config.h"
#include "q7text.h"

namespace {

using namespace q7test;

// An individual goes by its mail name, without the blanks that fill it up to 7 characters. Any
// other TAddresse falls through to the description, so the sample's gateway shows as Gate and not
// GATE.
std::string Label(TElement* target) {
  auto* record = static_cast<TBaseAdr*>(target);
  if (auto* a = dynamic_cast<TAddresse*>(record); a && record->type == kAdrIndividual)
    return q7::TrimRight(a->mailName);
  if (auto* e = dynamic_cast<TExtAddresse*>(record)) return e->external;
  return record->description;
}

// The tree as text: a node is its record's label and its elements in braces.
std::string Shape(TEList* node) {
  std::string out;
  for (TElement* e = node->head; e; e = e->next) {
    if (!out.empty()) out += ",";
    auto* ref = static_cast<TXReference*>(e);
    out += Label(ref->reference);
    // A node gets braces even when it is empty, so "H{}" can be told from a plain reference such
    // as "A".
    if (e->kind == kElementList) out += "{" + Shape(static_cast<TEList*>(e)) + "}";
  }
  return out;
}

std::string Fresh(const std::string& name) {
  std::filesystem::remove_all(name);
  std::filesystem::create_directory(name);
  return name;
}

std::string In(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

class Book : public ::testing::Test {
 protected:
  FakePlatform fake;
};

// Scripted answers for deletions, with the questions asked.
struct Script : TDeleteConfirm {
  std::vector<Answer> answers;
  std::vector<std::string> asked;
  // Answers are used from the front, one for each question. When they run out the answer is kNo,
  // so a question the test did not foresee deletes nothing.
  Answer Ask(const std::string& text, const std::string& caption) override {
    asked.push_back(text);
    EXPECT_EQ(caption, "\xCF\xEE\xE4\xF2\xE2\xE5\xF0\xE6\xE4\xE5\xED\xE8\xE5  \xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF");
    if (answers.empty()) return kNo;
    Answer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

// Individuals A, B, C (ids 1-3); groups G1 (10) holding A and group G2 (11),
// G2 holding B; gateway GATE (20) with externals x, y (30, 31).
std::string SampleBook(const std::string& dir) {
  // The lowercase "a" and "msk" have to come back as A and MSK. The 31 is the highest id in use,
  // though it belongs to an external in the other file.
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "Alpha", "a", "msk"},
                      {0, 2, "Beta", "B", "MSK"},
                      {0, 3, "Gamma", "C", ""},
                      {1, 10, "G1", "", ""},
                      {1, 11, "G2", "", ""},
                      {2, 20, "Gate", "GATE", "MSK"}},
                     {{10, 1}, {10, 11}, {11, 2}}, 31));
  WriteAll(In(dir, "@GATE.dic"), GatewayBytes(20, {{30, "x@far", "X"}, {31, "y@far", "Y"}}));
  return dir;
}

TEST_F(Book, EmptyDirectoryGivesTheRootAndA128ByteFile) {
  std::string dir = Fresh("book_empty");
  {
    TAdrDictionary book(dir);
    EXPECT_EQ(book.root->count, 0);
    EXPECT_STREQ(static_cast<TBaseAdr*>(book.root->reference)->description, "*");
    EXPECT_EQ(static_cast<TBaseAdr*>(book.root->reference)->id, 0u);
    EXPECT_EQ(book.HighestId(), 0u);
    ASSERT_TRUE(book.Write("q7mail"));
  }
  std::string bytes = ReadAll(In(dir, "q7mail.dic"));
  EXPECT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 32), "Q7 ADRBOOK 1993                 ");
  // From offset 69 come three 4-byte values: highest id, memberships and records, all 0 in this
  // book. They end at 81, and 47 zeros fill the header up to 128.
  EXPECT_EQ(bytes.substr(69, 12), std::string(12, '\0'));
  EXPECT_EQ(bytes.substr(81), std::string(47, '\0'));
}

TEST_F(Book, ReadingBuildsTheTreeInTheGivenOrder) {
  TAdrDictionary book(SampleBook(Fresh("book_shape")));
  // G2 is missing at the root because it is a member of G1, while individuals stand at the root
  // whether or not a group holds them. Hence A and B appear twice.
  EXPECT_EQ(Shape(book.root), "G1{A,G2{B}},A,B,C,Gate{x@far,y@far}");
  EXPECT_EQ(book.individualCount, 3u);
  EXPECT_EQ(book.groupCount, 2u);
  EXPECT_EQ(book.gatewayCount, 1u);
  EXPECT_EQ(book.externalCount, 2u);
  EXPECT_EQ(book.HighestId(), 31u);
  auto* a = static_cast<TAddresse*>(book.FindById(book.individuals, 1));
  EXPECT_STREQ(a->mailName, "A      ");
  EXPECT_STREQ(a->node, "MSK");
  EXPECT_EQ(a->date.month, 2);
  auto* x = static_cast<TExtAddresse*>(book.FindById(book.externals, 30));
  EXPECT_EQ(x->gatewayId, 20u);
  // The text is built from the gateway's mail name and node, then a backslash and the external
  // address.
  EXPECT_EQ(q7::AddressText(x), "GATE.MSK\\x@far");
  EXPECT_EQ(book.modified, 0);
}

TEST_F(Book, WritingGivesTheSameBytesBack) {
  std::string dir = SampleBook(Fresh("book_bytes"));
  std::string main = ReadAll(In(dir, "q7mail.dic"));
  std::string gateway = ReadAll(In(dir, "@GATE.dic"));
  {
    TAdrDictionary book(dir);
    ASSERT_TRUE(book.Write("q7mail"));
  }
  std::string written = ReadAll(In(dir, "q7mail.dic"));
  ASSERT_EQ(written.size(), 128u + 6 * 74 + 3 * 8);
  // Groups first, then gateways, then individuals; lowercase names come back raised.
  EXPECT_EQ(written.substr(128, 74), RecordBytes({1, 10, "G1", "", ""}));
  // With two groups in front, the gateway is the third record, at 128 + 148 = 276. The individuals
  // start at 350 and the memberships at 572.
  EXPECT_EQ(written.substr(128 + 2 * 74, 74), RecordBytes({2, 20, "Gate", "GATE", "MSK"}));
  EXPECT_EQ(written.substr(128 + 3 * 74, 74), RecordBytes({0, 1, "Alpha", "A", "MSK"}));
  std::string memberships;
  for (uint32_t v : {10u, 1u, 10u, 11u, 11u, 2u}) Le32(memberships, v);
  EXPECT_EQ(written.substr(128 + 6 * 74), memberships);
  // The length 12 is given because the literal has zeros inside; without it the string would end
  // after \x1F. The values are highest id 31, 3 memberships and 6 records.
  EXPECT_EQ(written.substr(69, 12), std::string("\x1F\0\0\0\x03\0\0\0\x06\0\0\0", 12));
  std::string gatewayWritten = ReadAll(In(dir, "@GATE.dic"));
  // The gateway's records must match byte for byte; of its header only the highest id is looked
  // at.
  EXPECT_EQ(gatewayWritten.substr(128), gateway.substr(128));
  EXPECT_EQ(gatewayWritten.substr(69, 4), std::string("\x1F\0\0\0", 4));
  EXPECT_EQ(ReadAll(In(dir, "q7mail.bak")), main);
  EXPECT_EQ(ReadAll(In(dir, "@GATE.bak")), gateway);
  TAdrDictionary again(dir);
  EXPECT_EQ(Shape(again.root), "G1{A,G2{B}},A,B,C,Gate{x@far,y@far}");
}

TEST_F(Book, WritingTwiceKeepsTheFirstVersionAsBak) {
  std::string dir = SampleBook(Fresh("book_twice"));
  TAdrDictionary book(dir);
  ASSERT_TRUE(book.Write("q7mail"));
  std::string first = ReadAll(In(dir, "q7mail.dic"));
  static_cast<TAddresse*>(book.FindById(book.individuals, 3))->SetDescription("Changed");
  ASSERT_TRUE(book.Write("q7mail"));
  // The second write set the output of the first aside, so .bak is one write old and no longer the
  // sample.
  EXPECT_EQ(ReadAll(In(dir, "q7mail.bak")), first);
  EXPECT_NE(ReadAll(In(dir, "q7mail.dic")), first);
  EXPECT_FALSE(std::filesystem::exists(dir + "/q7mail.new"));
}

TEST_F(Book, DescriptionsPastTheirLengthReadAsZero) {
  std::string dir = Fresh("book_desc");
  // The length byte says 10, and "GARBAGE" lies behind those ten characters in the 49-byte field,
  // where reading must not take it in.
  BookRecord r{0, 1, "Ten chars!", "A", "B", 10, "GARBAGE"};
  WriteAll(In(dir, "q7mail.dic"), BookBytes({r}, {}, 1));
  TAdrDictionary book(dir);
  EXPECT_STREQ(static_cast<TBaseAdr*>(book.individuals->head)->description, "Ten chars!");
  ASSERT_TRUE(book.Write("q7mail"));
  std::string bytes = ReadAll(In(dir, "q7mail.dic"));
  // Written back, the length byte holds the full width 49 and the 39 bytes behind the text are
  // zero, so the garbage does not return to the file.
  EXPECT_EQ(static_cast<uint8_t>(bytes[128]), 49);
  EXPECT_EQ(bytes.substr(129 + 10, 39), std::string(39, '\0'));
}

TEST_F(Book, ExternalAddressesOf232RoundTripAndLongerAreCut) {
  std::string dir = Fresh("book_ext");
  // 255 is the most that one length byte can say. The address is cut to 232, but the 23 bytes over
  // must still be passed, or the third record would be read from the wrong place.
  std::string longest(232, 'L'), tooLong(255, 'T');
  WriteAll(In(dir, "q7mail.dic"), BookBytes({{2, 5, "Gate", "GW", "X"}}, {}, 9));
  WriteAll(In(dir, "@GW.dic"),
           GatewayBytes(5, {{6, longest, "first"}, {7, tooLong, "second"}, {8, "s", "third"}}));
  {
    TAdrDictionary book(dir);
    ASSERT_EQ(book.externals->count, 3);
    EXPECT_EQ(std::string(static_cast<TExtAddresse*>(book.externals->At(0))->external), longest);
    EXPECT_EQ(std::string(static_cast<TExtAddresse*>(book.externals->At(1))->external),
              std::string(232, 'T'));
    // The record after the long one is read from its own start.
    EXPECT_STREQ(static_cast<TExtAddresse*>(book.externals->At(2))->external, "s");
    EXPECT_STREQ(static_cast<TBaseAdr*>(book.externals->At(2))->description, "third");
    ASSERT_TRUE(book.Write("q7mail"));
  }
  std::string bytes = ReadAll(In(dir, "@GW.dic"));
  // Two records of 291 bytes and one of 60 give 128 + 582 + 60 = 770: the cut address is written
  // at its new length.
  EXPECT_EQ(bytes.size(), 128u + 2 * (4 + 4 + 1 + 232 + 1 + 49) + (4 + 4 + 1 + 1 + 1 + 49));
  EXPECT_EQ(bytes.substr(128, 9), std::string("\x05\0\0\0\x06\0\0\0\xE8", 9));
}

TEST_F(Book, GroupInTwoGroupsKeepsItsMembersThroughAWrite) {
  std::string dir = Fresh("book_two");
  // G2 comes first at the root and receives an empty node of H; H's members sit
  // under its node in G1.
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {0, 2, "X", "X", "M"}, {1, 10, "G1", "", ""},
                      {1, 11, "G2", "", ""}, {1, 12, "H", "", ""}},
                     {{11, 2}, {12, 1}, {10, 12}, {11, 12}}, 12));
  {
    TAdrDictionary book(dir);
    EXPECT_EQ(Shape(book.root), "G2{X,H{}},G1{H{A}},A,X");
    // MembersNode must give the node that holds A, not the empty one in G2 that comes first in the
    // tree.
    EXPECT_EQ(book.MembersNode(book.FindById(book.groups, 12))->count, 1);
    ASSERT_TRUE(book.Write("q7mail"));
  }
  TAdrDictionary again(dir);
  TKnot* h = again.MembersNode(again.FindById(again.groups, 12));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->count, 1);
  EXPECT_EQ(Label(static_cast<TXReference*>(h->head)->reference), "A");
}

// {10, 10} puts G1 into itself, and {12, 10} would close the ring G1, G2, G3, G1. Those two are
// dropped, while the pairs after them still count, so A ends up in G3.
TEST_F(Book, GroupsInsideThemselvesAreDropped) {
  std::string dir = Fresh("book_loop");
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {1, 10, "G1", "", ""}, {1, 11, "G2", "", ""},
                      {1, 12, "G3", "", ""}},
                     {{10, 10}, {10, 11}, {11, 12}, {12, 10}, {12, 1}}, 12));
  fake.lines.clear();
  TAdrDictionary book(dir);
  EXPECT_EQ(Shape(book.root), "G1{G2{G3{A}}},A");
  EXPECT_EQ(std::count_if(fake.lines.begin(), fake.lines.end(),
                          [](const std::string& l) { return l.find("dropped") != std::string::npos; }),
            2);
  // The five are the nodes G1, G2 and G3 and two references to A. Counting and writing both go
  // down the whole tree, which needs it to be free of rings.
  EXPECT_EQ(TEList::CountNested(book.root, false), 5);
  EXPECT_TRUE(book.Write("q7mail"));
}

TEST_F(Book, Finds) {
  // The settings are shared by the whole process. Gamma has no node of its own, so this host
  // decides that C is found under MSK and not under SPB.
  q7::Settings().host = "MSK";
  TAdrDictionary book(SampleBook(Fresh("book_find")));
  EXPECT_EQ(book.FindIndividual("a", "msk")->id, 1u);
  EXPECT_EQ(book.FindIndividual("C", "MSK")->id, 3u);  // a blank node is the own office
  EXPECT_EQ(book.FindIndividual("C", "SPB"), nullptr);
  EXPECT_EQ(book.FindIndividual("B", "SPB"), nullptr);
  EXPECT_EQ(book.FindInListByName(book.gateways, "gate", "MSK")->id, 20u);
  // Case does not matter in an external address, but the whole of it must match, so a shorter
  // beginning finds nothing.
  EXPECT_EQ(book.FindExternal("Y@FAR")->id, 31u);
  EXPECT_EQ(book.FindExternal("y@fa"), nullptr);
  EXPECT_EQ(book.FindGroupNode("G2"), book.FindNode(book.root, 11));
  // FindGroupNode compares descriptions and also finds a gateway's node. Here case does count, as
  // "g2" shows.
  EXPECT_EQ(static_cast<TBaseAdr*>(book.FindGroupNode("Gate")->reference)->id, 20u);
  EXPECT_EQ(book.FindGroupNode("g2"), nullptr);
  EXPECT_EQ(book.FindNode(book.root, 0), book.root);
  // A reference makes the node that holds it the answer: B sits first in G2.
  EXPECT_EQ(static_cast<TBaseAdr*>(book.FindNode(book.root, 2)->reference)->id, 11u);
  TKnot* g1 = book.FindNode(book.root, 10);
  EXPECT_EQ(static_cast<TXReference*>(book.FindMember(g1, book.FindById(book.individuals, 1)))->reference->kind,
            kElementRecord);
  EXPECT_EQ(book.FindMember(g1, book.FindById(book.individuals, 3)), nullptr);
  // Cleared again so that later tests in this process do not inherit the host.
  q7::Settings().host.clear();
}

TEST_F(Book, DeletingAnIndividualRemovesEveryReference) {
  TAdrDictionary book(SampleBook(Fresh("book_del_one")));
  Script script;
  book.SetConfirm(&script);
  script.answers = {TDeleteConfirm::kYes};
  // One question covers both places of A, the root and G1.
  EXPECT_TRUE(book.Delete(book.root, book.FindById(book.individuals, 1)));
  // "Удалить  адресата  <Alpha>?"
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0], "\xD3\xE4\xE0\xEB\xE8\xF2\xFC  \xE0\xE4\xF0\xE5\xF1\xE0\xF2\xE0  <Alpha>?");
  EXPECT_EQ(Shape(book.root), "G1{G2{B}},B,C,Gate{x@far,y@far}");
  EXPECT_EQ(book.FindById(book.individuals, 1), nullptr);
  EXPECT_EQ(book.modified, 1);
  script.answers = {TDeleteConfirm::kNo};
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.individuals, 2)));
  EXPECT_EQ(Shape(book.root), "G1{G2{B}},B,C,Gate{x@far,y@far}");
}

TEST_F(Book, DeletingFromAGroupRemovesOnlyTheMembership) {
  TAdrDictionary book(SampleBook(Fresh("book_del_member")));
  Script script;
  book.SetConfirm(&script);
  script.answers = {TDeleteConfirm::kYes};
  TKnot* g2 = book.FindNode(book.root, 11);
  // The first argument decides how far a deletion goes: with the root an individual leaves the
  // book, with a group's node only the membership ends and B keeps its place at the root.
  EXPECT_TRUE(book.Delete(g2, book.FindById(book.individuals, 2)));
  EXPECT_EQ(Shape(book.root), "G1{A,G2{}},A,B,C,Gate{x@far,y@far}");
}

TEST_F(Book, GroupDeletionNeedsEveryMemberToGo) {
  TAdrDictionary book(SampleBook(Fresh("book_del_group")));
  Script script;
  book.SetConfirm(&script);
  // G1: A yes; G2's member B no, so G2 stays and so does G1.
  script.answers = {TDeleteConfirm::kYes, TDeleteConfirm::kNo};
  // A has left G1 by the time B is refused, and that step is not taken back. A itself stays in the
  // book, since only its membership was deleted.
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.groups, 10)));
  EXPECT_EQ(Shape(book.root), "G1{G2{B}},A,B,C,Gate{x@far,y@far}");
  // Now every answer yes: B's membership, G2, then G1.
  script.answers = {TDeleteConfirm::kYes, TDeleteConfirm::kYes, TDeleteConfirm::kYes};
  script.asked.clear();
  EXPECT_TRUE(book.Delete(book.root, book.FindById(book.groups, 10)));
  // The first call already ended A's membership, so three questions remain and not four.
  EXPECT_EQ(script.asked.size(), 3u);
  EXPECT_EQ(Shape(book.root), "A,B,C,Gate{x@far,y@far}");
  EXPECT_EQ(book.groups->count, 0);
  EXPECT_TRUE(book.Write("q7mail"));
}

TEST_F(Book, AllAndRefuseLastForOneCall) {
  TAdrDictionary book(SampleBook(Fresh("book_all")));
  Script script;
  book.SetConfirm(&script);
  script.answers = {TDeleteConfirm::kRefuse};
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.groups, 10)));
  EXPECT_EQ(script.asked.size(), 1u);  // the rest were refused unasked
  script.asked.clear();
  script.answers = {TDeleteConfirm::kAll};
  // The single kAll is given at the first question and covers both externals and the gateway
  // itself.
  EXPECT_TRUE(book.Delete(book.root, book.FindById(book.gateways, 20)));
  EXPECT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(Shape(book.root), "G1{A,G2{B}},A,B,C");
  EXPECT_EQ(book.externals->count, 0);
  script.asked.clear();
  // Script has no answer left and says kNo; the number of questions is what matters.
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.individuals, 3)));
  EXPECT_EQ(script.asked.size(), 1u);  // asked again: the "all" has ended
}

TEST_F(Book, GatewayGoesOnlyWhenAllItsExternalsWent) {
  TAdrDictionary book(SampleBook(Fresh("book_del_gate")));
  Script script;
  book.SetConfirm(&script);
  script.answers = {TDeleteConfirm::kYes, TDeleteConfirm::kNo};
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.gateways, 20)));
  EXPECT_EQ(Shape(book.root), "G1{A,G2{B}},A,B,C,Gate{y@far}");
  TKnot* gateNode = book.FindNode(book.root, 20);
  script.answers = {TDeleteConfirm::kYes};
  // An external deleted through its gateway's node leaves the book altogether, unlike an
  // individual taken out of a group. The gateway was not the target, so it stays, now empty.
  EXPECT_TRUE(book.Delete(gateNode, book.FindById(book.externals, 31)));
  EXPECT_EQ(Shape(book.root), "G1{A,G2{B}},A,B,C,Gate{}");
  EXPECT_EQ(book.externals->count, 0);
}

TEST_F(Book, GroupInTwoGroupsGoesFromEveryNode) {
  std::string dir = Fresh("book_del_shared");
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {1, 10, "G1", "", ""}, {1, 11, "G2", "", ""},
                      {1, 12, "H", "", ""}},
                     {{10, 12}, {11, 12}, {12, 1}}, 12));
  TAdrDictionary book(dir);
  EXPECT_EQ(Shape(book.root), "G1{H{A}},G2{H{}},A");
  Script script;
  book.SetConfirm(&script);
  // With kAll no answer can hold the deletion back. Unlike an individual, a group goes from every
  // node at once, whichever node it was reached through, and its member A keeps its place at the
  // root.
  script.answers = {TDeleteConfirm::kAll};
  // Deleted through its empty node in G2: its node in G1 goes too.
  EXPECT_TRUE(book.Delete(book.FindNode(book.root, 11), book.FindById(book.groups, 12)));
  EXPECT_EQ(Shape(book.root), "G1{},G2{},A");
  EXPECT_EQ(book.FindNode(book.root, 12), nullptr);
  ASSERT_TRUE(book.Write("q7mail"));
  TAdrDictionary again(dir);
  EXPECT_EQ(Shape(again.root), "G1{},G2{},A");
}

TEST_F(Book, DefaultConfirmationAsksThroughTheMessageBox) {
  TAdrDictionary book(SampleBook(Fresh("book_box")));
  // The value 6 counts as a yes. It serves one box only, so the second deletion finds no answer
  // and is refused.
  fake.answers = {6};
  EXPECT_TRUE(book.Delete(book.root, book.FindById(book.individuals, 3)));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_NE(fake.boxes[0].text.find("<Gamma>"), std::string::npos);
  EXPECT_FALSE(book.Delete(book.root, book.FindById(book.individuals, 2)));  // timed out
}

TEST_F(Book, ModifiedBookIsWrittenWhenDestroyed) {
  std::string dir = SampleBook(Fresh("book_destroy"));
  {
    TAdrDictionary book(dir);
    static_cast<TAddresse*>(book.FindById(book.individuals, 3))->SetDescription("Omega");
  }
  // SetDescription does not raise the modified flag, so the destructor wrote nothing and no backup
  // was made. The next block sets the flag by hand and the change is kept.
  EXPECT_FALSE(std::filesystem::exists(dir + "/q7mail.bak"));
  {
    TAdrDictionary book(dir);
    static_cast<TAddresse*>(book.FindById(book.individuals, 3))->SetDescription("Omega");
    book.modified = 1;
  }
  TAdrDictionary again(dir);
  EXPECT_STREQ(again.FindById(again.individuals, 3)->description, "Omega");
}

TEST_F(Book, ABookOfItsOwnFileNameIsReadAndWrittenThere) {
  std::string dir = SampleBook(Fresh("book_named"));
  std::string sample = ReadAll(In(dir, "q7mail.dic"));
  WriteAll(In(dir, "addrbook.dhd"), sample);
  // With q7mail.dic gone, the data can come only from the name given. That it is still missing
  // afterwards shows that the write used that name too.
  std::filesystem::remove(dir + "/q7mail.dic");
  {
    TAdrDictionary book(dir, "addrbook.dhd");
    ASSERT_NE(book.FindById(book.individuals, 3), nullptr);
    static_cast<TAddresse*>(book.FindById(book.individuals, 3))->SetDescription("Omega");
    book.modified = 1;
  }
  // The backup replaces the extension, so addrbook.dhd is kept as addrbook.bak.
  EXPECT_EQ(ReadAll(In(dir, "addrbook.bak")), sample);
  EXPECT_FALSE(std::filesystem::exists(dir + "/q7mail.dic"));
  TAdrDictionary again(dir, "addrbook.dhd");
  EXPECT_STREQ(again.FindById(again.individuals, 3)->description, "Omega");
}

}  // namespace
