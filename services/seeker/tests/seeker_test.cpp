/*
 * Runs Searcher through a table of patterns, flags and texts, and through a few call sequences.
 * For a table row, the parameterised test builds one Searcher, hands it the row's texts in order
 * and compares the summed result. The tests after the table cover what a row cannot express:
 * Continue and ResetResult between calls, null arguments, the caller's buffer and the upper limit
 * of the count.
 */
#include "seeker.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Each string in texts becomes a separate AppendString call and hits is the total over them:
// "plan", "xplanx", "none" with 2 hits means one each from the first two.
struct Case {
  const char* name;
  const char* pattern;
  int flags;
  std::vector<std::string> texts;
  int hits;
};

// Code page 1251: "план", "ПЛАН", "планы", "ёлка", "ЁЛКА".
const char kPlan[] = "\xEF\xEB\xE0\xED";
const char kPlanUpper[] = "\xCF\xCB\xC0\xCD";
const char kPlans[] = "\xEF\xEB\xE0\xED\xFB";
// In 1251 this letter pair is 0xB8 and 0xA8, outside the block 0xC0-0xFF where upper and lower
// case lie 0x20 apart. The fold therefore leaves the first letter as it is, while the other three
// still match in either case.
const char kFir[] = "\xB8\xEB\xEA\xE0";
const char kFirUpper[] = "\xA8\xCB\xCA\xC0";

// Without kLoose a word adds at most one hit per text; with it, each matching start counts, so
// "planplan" gives 2. A four-letter word bears one wrong letter, a twenty-letter word two. For
// twenty letters in a text of twenty-one only starts 0 and 1 fit in full, so the third expected
// hit comes from a start that runs past the end. For whole words, letters and digits on either
// side refuse a match, while punctuation and the ends of the text allow it.
const Case kCases[] = {
    {"words split at comma, case folded", "report,plan", 0, {"Report on the PLAN"}, 2},
    {"split at semicolons and blanks", "  report ;; plan ", 0, {"a plan", "a report"}, 2},
    {"keep case misses other case", "report", Searcher::kKeepCase, {"Report"}, 0},
    {"keep case finds same case", "Report", Searcher::kKeepCase, {"Report"}, 1},
    {"exact counts once per text", "plan", 0, {"plan plan plan"}, 1},
    {"exact counts per text", "plan", 0, {"plan", "xplanx", "none"}, 2},
    {"exact finds inside a word", "plan", 0, {"plans"}, 1},
    {"exact passes false starts in both cases", "plan", 0, {"pPpLpLAn pPLaN"}, 1},
    {"exact misses near misses", "plan", 0, {"pla plx PLA"}, 0},
    {"exact word starting with a digit", "2x", 0, {"12X"}, 1},
    {"whole word refuses a longer word", "plan", Searcher::kWholeWords, {"plans"}, 0},
    {"whole word before a full stop", "plan", Searcher::kWholeWords, {"plan."}, 1},
    {"whole word at a later occurrence", "plan", Searcher::kWholeWords, {"plans plan"}, 1},
    {"whole word after a letter", "plan", Searcher::kWholeWords, {"xplan"}, 0},
    {"whole word next to a digit", "plan", Searcher::kWholeWords, {"plan1 2plan"}, 0},
    {"whole word is the whole text", "plan", Searcher::kWholeWords, {"PLAN"}, 1},
    {"whole word once per text", "plan", Searcher::kWholeWords, {"plan, plan"}, 1},
    {"whole word after false starts", "plan", Searcher::kWholeWords, {"Plans, pplan, PLAN!"}, 1},
    {"Cyrillic case folded", kPlan, 0, {kPlanUpper}, 1},
    {"Cyrillic letters bound whole words", kPlan, Searcher::kWholeWords, {kPlans}, 0},
    {"Cyrillic whole word", kPlan, Searcher::kWholeWords, {std::string(kPlans) + " " + kPlan}, 1},
    {"yo keeps its case", kFir, 0, {kFirUpper}, 0},
    {"yo with folded letters", kFir, 0, {"\xB8\xCB\xCA\xC0"}, 1},
    {"word longer than text, exact", "planning", 0, {"plan"}, 0},
    {"word longer than text, loose", "planning", Searcher::kLoose, {"plan"}, 0},
    {"loose exact match", "plan", Searcher::kLoose, {"plan"}, 1},
    {"loose one mismatch", "plan", Searcher::kLoose, {"plen"}, 1},
    {"loose two mismatches", "plan", Searcher::kLoose, {"plxx"}, 0},
    {"loose counts every start", "plan", Searcher::kLoose, {"planplan"}, 2},
    {"loose folds case", "plan", Searcher::kLoose, {"PLEN"}, 1},
    {"loose one letter never matches", "a", Searcher::kLoose, {"a"}, 0},
    {"loose tail past the end matches", "aaaaaaaaaaaaaaaaaaaa", Searcher::kLoose,
     {"aaaaaaaaaaaaaaaaaaaaa"}, 3},
    {"loose long word allows two misses", "abcdefghijklmnopqrst", Searcher::kLoose,
     {"abcdefghijXlmnopqrsY"}, 1},
    {"empty pattern finds nothing", " ;, ", 0, {"anything ;, "}, 0},
};

class SearcherCases : public testing::TestWithParam<Case> {};

TEST_P(SearcherCases, CountsHits) {
  const Case& c = GetParam();
  // The loop never asks Continue(), so every text of the row is searched; a new Searcher per row
  // keeps counts from carrying over.
  Searcher s(c.pattern, "", c.flags | Searcher::kContinue, 0);
  for (const std::string& text : c.texts) s.AppendString(text.c_str());
  EXPECT_EQ(s.Result(), c.hits);
}

INSTANTIATE_TEST_SUITE_P(Table, SearcherCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // googletest accepts only letters, digits and underscores in these
                           // names, so "plan, loose" would become "plan__loose". Row names must
                           // stay distinct after this replacement. The cast matters because
                           // isalnum is undefined for negative char values.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(Searcher, ContinueStopsAfterFirstHitUnlessAsked) {
  Searcher once("plan", "", 0, 0);
  EXPECT_TRUE(once.Continue());
  once.AppendString("no hit");
  EXPECT_TRUE(once.Continue());
  once.AppendString("the plan");
  EXPECT_FALSE(once.Continue());
  // Clearing the count is enough to make Continue() true again, so one Searcher can serve several
  // rounds.
  once.ResetResult();
  EXPECT_EQ(once.Result(), 0);
  EXPECT_TRUE(once.Continue());

  Searcher goOn("plan", "", Searcher::kContinue, 0);
  goOn.AppendString("the plan");
  goOn.AppendString("plan again");
  EXPECT_TRUE(goOn.Continue());
  EXPECT_EQ(goOn.Result(), 2);
}

TEST(Searcher, KeepsParametersNumberAndFlags) {
  Searcher s("x", "Name; Author", Searcher::kFields | Searcher::kHeader, 2);
  EXPECT_STREQ(s.Parameters(), "Name; Author");
  EXPECT_EQ(s.Number(), 2);
  EXPECT_EQ(s.Flags(), Searcher::kFields | Searcher::kHeader);

  // Null parameters come back as an empty string, not as null, and a null pattern yields no words,
  // so no text can add a hit.
  Searcher none(nullptr, nullptr, 0, 0);
  EXPECT_STREQ(none.Parameters(), "");
  none.AppendString("text");
  none.AppendString(nullptr);
  EXPECT_EQ(none.Result(), 0);
}

TEST(Searcher, LeavesTheCallersTextUnchanged) {
  Searcher s("plan", "", 0, 0);
  // A writable array, so that a search which folded case or cut words in place would show up in
  // the comparison.
  char text[] = "a plan";
  s.AppendString(text);
  EXPECT_STREQ(text, "a plan");
  EXPECT_EQ(s.Result(), 1);
}

TEST(Searcher, LooseCountSaturatesInsteadOfWrapping) {
  // 65,535 loose hits of a two-letter word would wrap a 16-bit count back to -1.
  Searcher s("aa", "", Searcher::kLoose | Searcher::kContinue, 0);
  std::string text(65536, 'a');
  s.AppendString(text.c_str());
  EXPECT_EQ(s.Result(), 32767);
  // The second call starts from a count already at the largest 16-bit value and must leave it
  // there.
  s.AppendString(text.c_str());
  EXPECT_EQ(s.Result(), 32767);
}

}  // namespace
