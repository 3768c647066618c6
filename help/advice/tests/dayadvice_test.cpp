/*
 * Checks the tip dialog against the library's real string table by opening dialogs under chosen
 * random seeds and reading back the text they show. TipOf makes one such run, and Strings maps
 * texts back to ids, so a test can tell which string a tip came from. The suite shares one
 * application object, made before the first test and deleted after the last. Fixed seeds make the
 * draws repeatable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "advice.h"

namespace {

const std::string kNotLoaded = "\xD1\xF2\xF0\xEE\xF7\xEA\xE0 \xED\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0";
const std::string kFiller = "\xD1\xF2\xF0\xEE\xEA\xE0";  // "Строка"

class TAdviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("advice_test"); }
  static void TearDownTestSuite() { delete App; }

  // The tip a dialog of the category shows, after seeding the run time's generator.
  static std::string TipOf(int category, unsigned seed, std::string* caption = nullptr) {
    std::srand(seed);
    DayAdviceDlg dlg(nullptr, category);
    EXPECT_TRUE(dlg.Create());
    std::string tip = dlg.GetDlgItemText(101);
    if (caption) *caption = dlg.GetWindowText();
    EXPECT_FALSE(::IsWindowVisible(dlg.GetDlgItem(IDOK)));
    dlg.Destroy();
    return tip;
  }

  // The library's strings by text: which ids a tip may have come from.
  static std::multimap<std::string, int> Strings() {
    // A multimap, because filler texts repeat under several ids; equal keys keep the order of
    // insertion, so the lowest id comes first.
    std::multimap<std::string, int> all;
    for (int id = 1; id <= 100; ++id) all.emplace(GetAdviceModule()->LoadString(id), id);
    return all;
  }
  static TApplication* App;
};
TApplication* TAdviceTest::App = nullptr;

TEST_F(TAdviceTest, EachCategoryShowsItsOwnTips) {
  auto strings = Strings();
  std::string caption;
  TipOf(0, 1, &caption);
  EXPECT_EQ(caption, "\xC0 \xE7\xED\xE0\xE5\xF2\xE5 \xEB\xE8 \xC2\xFB ?..");
  for (int category : {0, 1}) {
    std::set<int> ids;
    // Sixty spread seeds have to reach all fifteen ids of the category, since the set is compared
    // for equality: a tip never drawn fails the test as surely as one from another category.
    for (unsigned run = 0; run < 60; ++run) {
      unsigned seed = run * 2654435761u;  // spread: the first number after srand follows the seed slowly
      auto [from, to] = strings.equal_range(TipOf(category, seed));
      ASSERT_NE(from, to) << "category " << category << " seed " << seed;
      // Takes the first id that has this text, so the comparison below works only while the tips
      // of categories 0 and 1 differ from each other.
      ids.insert(from->second);
    }
    std::set<int> expected;
    for (int id = 15 * category + 1; id <= 15 * category + 15; ++id) expected.insert(id);
    EXPECT_EQ(ids, expected) << "category " << category;
  }
}

TEST_F(TAdviceTest, FillersAndCategoriesBeyondTheTable) {
  std::set<std::string> second, sixth, negative, wrapped;
  for (unsigned run = 0; run < 40; ++run) {
    unsigned seed = run * 2654435761u;
    second.insert(TipOf(2, seed));
    sixth.insert(TipOf(6, seed));
    negative.insert(TipOf(-1, seed));
    wrapped.insert(TipOf(4369, seed));  // 15 x 4369 + r wraps to r - 1 in 16 bits
  }
  EXPECT_EQ(second, (std::set<std::string>{kFiller, kFiller + kFiller}));  // 34 and 40
  EXPECT_EQ(sixth, (std::set<std::string>{kFiller, kNotLoaded}));  // 91 to 100, then none
  // 15 x -1 + r runs from -14 to 0, which in 16 bits is 65522 to 65535 and 0, and none of these
  // ids has a string.
  EXPECT_EQ(negative, std::set<std::string>{kNotLoaded});
  EXPECT_TRUE(wrapped.count(kNotLoaded));  // r = 1 gives id 0
  EXPECT_TRUE(wrapped.count(GetAdviceModule()->LoadString(1)));
  EXPECT_EQ(GetAdviceModule()->LoadString(1000), "15");
}

TEST_F(TAdviceTest, TipsKeepTheirTextsByteForByte) {
  TModule& m = *GetAdviceModule();
  // Odd spellings and marks stay as they were written.
  EXPECT_EQ(m.LoadString(4), "\xD3\xF1\xF2\xE0\xEB - \xEE\xF2\xE4\xEE\xF5\xED\xE8 !");
  EXPECT_EQ(m.LoadString(30).substr(0, 13), "\xC2\xF1\xE5\xED\xE3\xE4\xE0 \xEC\xEE\xE6\xED\xEE");
  std::string nine = m.LoadString(9);
  // The last nine bytes are a six-letter word in quotes and the blank that ends the string.
  EXPECT_EQ(nine.substr(nine.size() - 9), "\"\xCF\xE0\xF0\xEE\xEB\xFC\" ");
  EXPECT_NE(m.LoadString(8).find("\"\\temp\""), std::string::npos);
  EXPECT_NE(m.LoadString(14).find("\xEF\xEE\xEB\xF3\xF7\xE8\xF2\xFC\xF1\xFF!"), std::string::npos);
  EXPECT_EQ(m.LoadString(34), kFiller + kFiller);
  EXPECT_EQ(m.LoadString(100), kFiller);
  EXPECT_EQ(m.LoadString(101), "");
}

}  // namespace
