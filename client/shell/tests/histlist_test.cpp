/*
 * Checks how a history list of document identifiers is loaded from, saved to and cleaned against
 * an ini file, one section per list. The list asks a finder whether a document still exists, and
 * the finder here answers from a set of texts, so a test makes documents vanish or return by
 * editing that set. Values are also read straight from the file, to tell what a save wrote from
 * what a later load accepts.
 */
#include "histlist.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "doc_test_fixture.h"
#include "kdini.h"

namespace {

// The tree window's lookup over a set of existing documents.
class TreeStandIn : public CDocumentFinder {
 public:
  CPlace* FindDocumentByIdent(const AUniqueIdent& ident) override {
    AString text;
    ident.toString(text);
    ++lookups;
    // The finder's own address only stands for "found"; it is no CPlace and must not be used
    // beyond a comparison with null.
    return existing.count(text.Val()) ? reinterpret_cast<CPlace*>(this) : nullptr;
  }
  std::set<std::string> existing;
  int lookups = 0;
};

AUniqueIdent Ident(uint32_t n) {
  AUniqueIdent ident;
  // Each n gives different words: 2 starts with 0x02020202, 0x02020203. The numbers used here, up
  // to 200, stay within 32 bits.
  for (int i = 0; i < AUniqueIdent::kWords; ++i) ident.SetWord(i, n * 0x01010101u + i);
  return ident;
}
std::string Text(const AUniqueIdent& ident) {
  AString text;
  ident.toString(text);
  return text.Val();
}
std::string Key(int n) {
  char key[16];
  // Two digits are a minimum: 5 gives Doc05, while 100 gives Doc100.
  std::snprintf(key, sizeof key, "Doc%02d", n);
  return key;
}

}  // namespace

class History : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    file = HistoryFilePath();
    // More documents than the hundred keys of a section, so that a list can overflow; 200 stays
    // outside as a document that is gone.
    for (uint32_t n = 1; n <= 130; ++n) tree.existing.insert(Text(Ident(n)));
  }
  std::vector<std::string> Entries(const CHistoryList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) texts.push_back(Text(*list.At(i)));
    return texts;
  }
  std::string Value(int n, const char* section = "HistoryOpen") {
    // Goes past the list to the file itself; "(none)" marks a key that is absent.
    return ReadIniString(file.c_str(), section, Key(n).c_str(), "(none)", 4096);
  }
  TreeStandIn tree;
  std::string file;
};

TEST_F(History, TheLoadKeepsOnlyParsedIdentifiersOfExistingDocuments) {
  std::string lower = Text(Ident(3));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    int key;
    std::string value;
  } stored[] = {{0, Text(Ident(1))},
                {1, Text(Ident(200))},  // its document is gone
                {2, "not an identifier"},
                {3, "\xFF\x01\x80 " + Text(Ident(5))},
                {4, Text(Ident(6)) + std::string(300, '7')},  // longer than a key's value
                {5, lower},
                {6, Text(Ident(7)).substr(0, 30)},  // cut
                {99, Text(Ident(4))},
                {100, Text(Ident(8))}};  // beyond the hundred keys
  for (const auto& s : stored)
    ASSERT_TRUE(WriteIniString(file.c_str(), "HistoryOpen", Key(s.key).c_str(), s.value.c_str()));
  CHistoryList list(&tree, "HistoryOpen", "Title");
  // Entries follow the key order and rejected keys leave no gap: keys 0, 5 and 99 remain. The
  // lower-case text is parsed and comes back in the usual form, while junk before or after an
  // identifier rejects the whole value.
  EXPECT_EQ(Entries(list), (std::vector<std::string>{Text(Ident(1)), Text(Ident(3)), Text(Ident(4))}));
}

TEST_F(History, AddSavesAtOnceAndCleanKeepsTheNewestOfEachDocument) {
  CHistoryList list(&tree, "HistoryOpen", "Title");
  // Each entry goes to the front and duplicates stay, so the order becomes 2, 3, 1, 2, 1.
  for (uint32_t n : {1, 2, 1, 3, 2}) list.Add(Ident(n));
  EXPECT_EQ(Value(0), Text(Ident(2)));
  EXPECT_EQ(Value(4), Text(Ident(1)));
  EXPECT_EQ(list.Count(), 5);
  tree.existing.erase(Text(Ident(3)));
  // Drops 3, whose document is gone, and every later copy, which turns 2, 3, 1, 2, 1 into 2, 1.
  list.Clean();
  EXPECT_EQ(Entries(list), (std::vector<std::string>{Text(Ident(2)), Text(Ident(1))}));
}

TEST_F(History, TheSaveWritesAHundredAndLeavesHigherKeysAsTheyWere) {
  {
    CHistoryList list(&tree, "HistoryReceive", "Title");
    // Counting down makes 1 the newest, at key 0, and puts 100 at key 99; 101 to 120 no longer
    // fit.
    for (uint32_t n = 120; n >= 1; --n) list.Add(Ident(n));
  }
  EXPECT_EQ(Value(0, "HistoryReceive"), Text(Ident(1)));
  EXPECT_EQ(Value(99, "HistoryReceive"), Text(Ident(100)));
  EXPECT_EQ(Value(100, "HistoryReceive"), "(none)");
  EXPECT_EQ(CHistoryList(&tree, "HistoryReceive", "Title").Count(), 100);

  // A list that shrinks from 10 to 5 leaves the keys 5 to 9, and they come back.
  {
    CHistoryList list(&tree, "HistoryCreate", "Title");
    for (uint32_t n = 10; n >= 1; --n) list.Add(Ident(n));
  }
  {
    CHistoryList list(&tree, "HistoryCreate", "Title");
    for (uint32_t n = 6; n <= 10; ++n) tree.existing.erase(Text(Ident(n)));
    list.Clean();
    EXPECT_EQ(list.Count(), 5);
    // The documents return only after the cleaning. A load judges each key by what exists at that
    // moment, so the keys left over in the file count again.
    for (uint32_t n = 6; n <= 10; ++n) tree.existing.insert(Text(Ident(n)));
  }
  EXPECT_EQ(Value(9, "HistoryCreate"), Text(Ident(10)));
  CHistoryList again(&tree, "HistoryCreate", "Title");
  EXPECT_EQ(again.Count(), 10);
  EXPECT_EQ(Value(0, "HistoryReceive"), Text(Ident(1)));  // other sections untouched
}

TEST_F(History, TheTitleIsCutToItsField) {
  CHistoryList list(&tree, "HistoryOpen", std::string(200, 'T').c_str());
  EXPECT_EQ(std::string(list.Title()), std::string(110, 'T'));
  EXPECT_EQ(list.Name(), "HistoryOpen");
  // The list is empty, so 0 is already past its end; both bad indexes answer null.
  EXPECT_EQ(list.At(0), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
}
