// The index engine: file layout after splits, joins, refills and collapses, and a seeded
// model test against std::multimap with the invariant checker after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "index_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

TEST(BPlusLayout, NewFileIsAnEmptyRootLeaf) {
  {
    TreeFile t("new.idx");
    ENTRY e;
    EXPECT_EQ(StepNext(&e, &t.tree), kTreeEnd) << "an empty index ends at once";
    EXPECT_EQ(StepPrev(&e, &t.tree), kTreeEnd);
  }
  StoredIndex s("new.idx");
  // 4102 is the 4096-byte root block, then the four-byte head of the free chain and the two-byte
  // level count.
  ASSERT_EQ(s.bytes.size(), 4102u);
  StoredBlock root = s.Block(0);
  EXPECT_EQ(root.blockPos, 0);
  EXPECT_EQ(root.used, 0);
  EXPECT_EQ(root.left, -1);
  EXPECT_EQ(s.FreeHead(), -1);
  EXPECT_EQ(s.Levels(), 1);
}

TEST(BPlusLayout, EntriesAreStoredFieldByField) {
  {
    TreeFile t("fields.idx");
    t.Insert("ABC", 0x01020304);
    t.Insert("AB", -7);
  }
  StoredIndex s("fields.idx");
  // A block starts with ten bytes: position, used bytes and left child. An entry is child, value,
  // key length, key and two zero bytes, so 12 bytes plus the key, with numbers stored low byte
  // first. AB takes 14 and ABC 15, which makes Used 29. Child -1 means there is no block below,
  // and F9 FF FF FF is -7.
  const uint8_t expected[] = {
      0, 0, 0, 0, 29, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // BlockPos 0, Used 29, LeftChild -1
      0xFF, 0xFF, 0xFF, 0xFF, 0xF9, 0xFF, 0xFF, 0xFF, 2, 0, 'A', 'B', 0, 0,        // "AB" first
      0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 3, 0, 'A', 'B', 'C', 0, 0};
  ASSERT_TRUE(s.Sized());
  EXPECT_EQ(std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + sizeof expected),
            std::vector<uint8_t>(expected, expected + sizeof expected));
}

// 255 entries of 16 bytes fill 4080 of a leaf's 4086 bytes; the 256th splits it.
struct SplitCase {
  const char* name;
  int last;  // the key inserted last; every other of k000..k255 goes in first
};

class BPlusSplit : public ::testing::TestWithParam<SplitCase> {};

// The 256 entries split around the middle one: k000..k126 go left, k128..k255 go right, and k127
// moves up, so it is stored in the root and in no leaf. The root keeps position 0 while both
// halves go to new blocks, the right one at 4102 and the left one at 8198. In the second case the
// new key is itself the one that moves up.
TEST_P(BPlusSplit, RootSplitsIntoRightThenLeftHalf) {
  int last = GetParam().last;
  {
    TreeFile t("split.idx");
    for (int i = 0; i <= 255; ++i)
      if (i != last) {
        ASSERT_EQ(t.Insert(Key3(i), i), 1);
      }
    EXPECT_EQ(t.tree.levels, 1);
    ASSERT_EQ(t.Insert(Key3(last), last), 1);
    EXPECT_EQ(t.tree.levels, 2);
    EXPECT_EQ(t.Check(), 256);
  }
  StoredIndex s("split.idx");
  ASSERT_EQ(s.bytes.size(), 4102u + 2 * 4096);
  EXPECT_EQ(s.Levels(), 2);
  EXPECT_EQ(s.FreeHead(), -1);
  StoredBlock root = s.Block(0), right = s.Block(4102), left = s.Block(8198);
  EXPECT_EQ(root.left, 8198) << "the left half moved out of the root second";
  EXPECT_EQ(root.keys, std::vector<std::string>{"k127"});
  EXPECT_EQ(root.children, std::vector<int32_t>{4102});
  EXPECT_EQ(right.blockPos, 4102);
  EXPECT_EQ(right.left, -1);
  EXPECT_EQ(right.keys, Keys3(128, 255));
  EXPECT_EQ(left.blockPos, 8198);
  EXPECT_EQ(left.keys, Keys3(0, 126));
  EXPECT_EQ(left.used, 127 * 16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BPlusSplit,
    ::testing::Values(SplitCase{"NewKeyGoesRight", 255},
                      SplitCase{"NewKeyIsTheMiddleAndMovesUp", 127}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// From the split tree (k000..k126 | k127 | k128..k255), one change and the blocks after it.
struct JoinCase {
  const char* name;
  std::vector<std::string> add;  // inserted first, value 1000
  std::string remove;
  int levels;
  std::vector<std::string> rootKeys;
  std::vector<int32_t> rootChildren;
  int32_t rootLeft;
  std::vector<std::string> leftKeys, rightKeys;  // blocks 8198 and 4102, when still in use
  std::vector<int32_t> freeChain;
};

std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> Small(int n) {  // "a000".. sort before every k key
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("a" + Key3(i).substr(1));
  return keys;
}

class BPlusJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(BPlusJoin, BlocksAfterTheDeletion) {
  const JoinCase& c = GetParam();
  {
    TreeFile t("join.idx");
    for (int i = 0; i <= 255; ++i) ASSERT_EQ(t.Insert(Key3(i), i), 1);
    for (const std::string& k : c.add) ASSERT_EQ(t.Insert(k, 1000), 1);
    // Without duplicates Remove goes by the key alone: the 0 passed here is not the value stored
    // with k255.
    ASSERT_EQ(t.Remove(c.remove, 0), 1);
    EXPECT_EQ(t.Check(), 255 + static_cast<long>(c.add.size()));
  }
  StoredIndex s("join.idx");
  EXPECT_EQ(s.Levels(), c.levels);
  StoredBlock root = s.Block(0);
  EXPECT_EQ(root.keys, c.rootKeys);
  EXPECT_EQ(root.children, c.rootChildren);
  EXPECT_EQ(root.left, c.rootLeft);
  if (!c.leftKeys.empty()) {
    EXPECT_EQ(s.Block(8198).keys, c.leftKeys);
  }
  if (!c.rightKeys.empty()) {
    EXPECT_EQ(s.Block(4102).keys, c.rightKeys);
  }
  EXPECT_EQ(s.FreeChain(), c.freeChain);
  EXPECT_EQ(s.bytes.size(), 4102u + 2 * 4096);
}

// Entries take 16 bytes, so 255 fit in a leaf. In the join cases the two leaves and the separator
// come to 255 entries and fit one block; the root takes them over at position 0, and both leaves
// become free. In the refill cases the 45 added keys make 300, too many for one block, so an entry
// moves through the parent instead: in RefillFromRight k127 comes down into the left leaf and k128
// goes up in its place.
std::vector<JoinCase> JoinCases() {
  std::vector<int32_t> none;
  return {
      // The left leaf joins its right neighbour, the root empties and collapses onto it.
      {"JoinWithRightThenCollapse", {}, "k000", 1, Keys3(1, 255),
       std::vector<int32_t>(255, -1), -1, {}, {}, {8198, 4102}},
      // The last leaf joins its left neighbour, then the root collapses.
      {"JoinWithLeftThenCollapse", {}, "k255", 1, Keys3(0, 254),
       std::vector<int32_t>(255, -1), -1, {}, {}, {8198, 4102}},
      // A full right neighbour gives its first entry up to the parent.
      {"RefillFromRight", Keys3(256, 300), "k000", 2, {"k128"}, {4102}, 8198, Keys3(1, 127),
       Keys3(129, 300), none},
      // A full left neighbour gives its last entry up to the parent.
      {"RefillFromLeft", Small(45), "k255", 2, {"k126"}, {4102}, 8198, Cat(Small(45), Keys3(0, 125)),
       Keys3(127, 254), none},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, BPlusJoin, ::testing::ValuesIn(JoinCases()),
                         [](const ::testing::TestParamInfo<JoinCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(BPlusLayout, EmptiedTreeCollapsesAndSplitsReuseFreeBlocks) {
  TreeFile t("reuse.idx");
  for (int i = 0; i <= 600; ++i) ASSERT_EQ(t.Insert(Key3(i), i), 1);
  long grown = t.tree.fileSize;
  EXPECT_EQ(t.tree.levels, 2);
  for (int i = 0; i <= 600; ++i) ASSERT_EQ(t.Remove(Key3(i), 0), 1) << i;
  EXPECT_EQ(t.Check(), 0);
  EXPECT_EQ(t.tree.levels, 1);
  EXPECT_EQ(t.Reopen(), 1);
  {
    StoredIndex s("reuse.idx");
    EXPECT_EQ(s.Block(0).used, 0);
    EXPECT_EQ(s.Block(0).left, -1);
    EXPECT_EQ(static_cast<long>(s.FreeChain().size()), (grown - 4102) / 4096)
        << "every dropped block is on the free chain";
  }
  // The same insertions need as many blocks as the first time, and the free chain holds exactly
  // that many, so the file must end at the same size.
  for (int i = 0; i <= 600; ++i) ASSERT_EQ(t.Insert(Key3(i), i), 1);
  EXPECT_EQ(t.tree.fileSize, grown) << "splits take free blocks before the file grows";
  EXPECT_EQ(t.Check(), 601);
}

// An open tree stands before the first key, whichever way it steps first; a close writes
// only what changed, and the header only when it changed.
TEST(BPlusLayout, OpenStandsBeforeTheFirstKeyAndCloseWritesOnlyChanges) {
  ACapturePlatform capture;
  {
    TreeFile t("close.idx");
    // Even keys only, which leaves the odd ones for later insertions. The 256th key splits the
    // leaf around k254, so the left leaf holds k000..k252, 127 entries, and has room for k101.
    for (int i = 0; i < 600; i += 2) ASSERT_EQ(t.Insert(Key3(i), i), 1);
    ASSERT_EQ(t.tree.levels, 2);
  }
  ENTRY e;
  TreeFile t("close.idx", 0, false);
  ASSERT_EQ(StepNext(&e, &t.tree), 1);
  EXPECT_EQ(std::string(e.Key), Key3(0));
  t.Reopen();
  // Reopening put the position back before the first key. Stepping back from there must not move
  // it, since StepNext still has to give k000.
  EXPECT_EQ(StepPrev(&e, &t.tree), kTreeEnd);
  ASSERT_EQ(StepNext(&e, &t.tree), 1);
  EXPECT_EQ(std::string(e.Key), Key3(0));

  const std::vector<uint8_t> before = ReadWhole("close.idx");
  AFaultPlatform faults;
  // This reopen comes before the counters are cleared, so the count covers only the walk, the
  // search and the close that follow.
  t.Reopen();
  faults.ResetCounts();
  EXPECT_EQ(t.Walk().size(), 300u);
  MakeEntry(&e, Key3(100).c_str(), 0);
  EXPECT_EQ(FindEntry(&e, &t.tree), 1);
  t.Reopen();
  EXPECT_EQ(faults.writes, 0) << "nothing changed";
  EXPECT_EQ(ReadWhole("close.idx"), before);

  ASSERT_EQ(t.Insert(Key3(101), 101), 1);  // into a leaf with room
  faults.ResetCounts();
  t.Reopen();
  EXPECT_EQ(faults.writes, 1) << "the leaf alone";
  std::vector<uint8_t> after = ReadWhole("close.idx");
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4102, after.begin()));
  MakeEntry(&e, Key3(101).c_str(), 0);
  EXPECT_EQ(FindEntry(&e, &t.tree), 1);

  // More keys until a leaf splits, which changes the root.
  for (int i = 103; i < 600 && t.tree.fileSize == int32_t(after.size()); i += 2)
    ASSERT_EQ(t.Insert(Key3(i), i), 1);
  ASSERT_GT(t.tree.fileSize, int32_t(after.size()));
  t.Reopen();
  after = ReadWhole("close.idx");
  EXPECT_FALSE(std::equal(before.begin(), before.begin() + 4102, after.begin()));
  EXPECT_GT(t.Check(), 300);
}

TEST(BPlusKeys, OrderAndSearch) {
  TreeFile t("order.idx");
  // 7F and 80 lie on both sides of the point where a signed char turns negative; a signed
  // comparison would put 80 before 7F and E0 before the letters. The empty key is a valid key as
  // well.
  const char* keys[] = {"ABC", "AB", "\xE0", "B", "", "A\x7F", "A\x80"};
  for (int i = 0; i < 7; ++i) ASSERT_EQ(t.Insert(keys[i], i), 1);
  Entries walk = t.Walk();
  std::vector<std::string> order;
  for (auto& e : walk) order.push_back(e.first);
  EXPECT_EQ(order, (std::vector<std::string>{"", "AB", "ABC", "A\x7F", "A\x80", "B", "\xE0"}))
      << "bytes compare unsigned; a prefix comes first";
  EXPECT_EQ(t.Insert("AB", 9), 0) << "no duplicates";
  ENTRY e;
  MakeEntry(&e, "ABC", 0);
  ASSERT_EQ(FindEntry(&e, &t.tree), 1);
  EXPECT_EQ(e.Value, 0);
  ASSERT_EQ(StepNext(&e, &t.tree), 1) << "a find positions the walk";
  EXPECT_STREQ(e.Key, "A\x7F");
  MakeEntry(&e, "ABD", 0);
  EXPECT_EQ(FindEntry(&e, &t.tree), 0);
  EXPECT_EQ(t.Remove("ABD", 0), 0);
}

TEST(BPlusKeys, LongKeysAreCutAlikeEverywhere) {
  TreeFile t("long.idx");
  // The two keys first differ after byte 998, so they count as one: the second insertion is a
  // duplicate, and a find or a remove by either text reaches the same entry.
  std::string base(998, 'x'), longer = base + "tail-one", other = base + "tail-two";
  ASSERT_EQ(t.Insert(longer, 1), 1);
  EXPECT_EQ(t.Insert(other, 2), 0) << "both cut to the same 998 bytes";
  ENTRY e;
  MakeEntry(&e, other.c_str(), 0);
  ASSERT_EQ(FindEntry(&e, &t.tree), 1);
  EXPECT_EQ(e.KeyLength, 998);
  EXPECT_EQ(t.Remove(other, 0), 1);
  EXPECT_EQ(t.Check(), 0);
}

TEST(BPlusDuplicates, ManyEqualKeysOverManyLeavesDeleteOneByOne) {
  TreeFile t("dups.idx", 1);
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    // 3000 entries of 16 bytes take 48000 bytes, so this one key runs over many leaves, and Remove
    // has to find the entry with the given value among them. The 30 k keys sort before the run.
    ASSERT_EQ(t.Insert("same", i), 1);
    if (i % 100 == 0) {
      ASSERT_EQ(t.Insert(Key3(i / 100), i), 1);
    }
  }
  EXPECT_GE(t.tree.levels, 2);
  EXPECT_EQ(t.Check(), n + 30);
  EXPECT_EQ(t.Remove("same", n + 5), 0) << "a value not among the duplicates";
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::mt19937 rng(7);
  std::shuffle(order.begin(), order.end(), rng);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(t.Remove("same", order[k]), 1) << "value " << order[k];
    if (k % 250 == 0) t.Check();
  }
  EXPECT_EQ(t.Check(), 30);
  EXPECT_EQ(t.Remove("same", order[0]), 0);
}

// --- The model test

struct ModelConfig {
  const char* name;
  int duplicates;
  int poolLimit;
  int minKey, maxKey;  // key lengths; above 998 are cut
  int alphabet;        // letters used: few give many equal keys
  int steps;
  int depth;  // the tree reaches at least this many levels on the way
};

class BPlusModel : public ::testing::TestWithParam<ModelConfig> {};

// The engine cuts keys at 998 bytes, so the model must hold them cut too, or its lookups and
// lengths would differ.
std::string Cut(std::string key) { return key.size() > 998 ? key.substr(0, 998) : key; }

TEST_P(BPlusModel, MatchesMultimap) {
  const ModelConfig c = GetParam();
  // A run takes a new seed unless INDEX_SEED gives one in decimal. A seed repeats a run only while
  // the random numbers are drawn in the same order, so a draw added anywhere below changes what an
  // old seed gives.
  unsigned seed = std::random_device()();
  if (const char* fixed = std::getenv("INDEX_SEED")) seed = unsigned(std::strtoul(fixed, nullptr, 10));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (set INDEX_SEED to repeat)");
  std::mt19937 rng(seed);
  SetTreePoolLimit(c.poolLimit);
  std::multimap<std::string, int32_t> model;
  TreeFile t("model.idx", c.duplicates);

  auto randomKey = [&] {
    int len = std::uniform_int_distribution<int>(c.minKey, c.maxKey)(rng);
    std::string key(size_t(len), 'a');
    for (char& ch : key) ch = char('a' + rng() % unsigned(c.alphabet));
    // A few keys share long prefixes and bytes above 0x7F.
    if (rng() % 8 == 0 && !key.empty()) key[key.size() - 1] = char(0xE0 + rng() % 4);
    return Cut(key);
  };
  // Two times in three this picks a key the model holds, so that deletions and searches often hit.
  // Otherwise, or with an empty model, it is a random key, which may miss.
  auto someKey = [&] {
    if (model.empty() || rng() % 3 == 0) return randomKey();
    auto it = model.begin();
    std::advance(it, rng() % model.size());
    return it->first;
  };
  // Entries with equal keys may come in another order than in the multimap, so only the keys are
  // compared in place; the pairs are compared after both sides are sorted. An ASSERT in here
  // leaves the lambda only, not the test.
  auto compareWalks = [&] {
    Entries forward = t.Walk();
    Entries backward;
    GoLast(&t.tree);
    ENTRY e;
    while (StepPrev(&e, &t.tree) == 1) backward.emplace_back(std::string(e.Key, size_t(e.KeyLength)), e.Value);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward) << "walks both ways agree";
    Entries expected(model.begin(), model.end());
    ASSERT_EQ(forward.size(), expected.size());
    for (size_t i = 0; i < forward.size(); ++i) ASSERT_EQ(forward[i].first, expected[i].first) << i;
    std::sort(forward.begin(), forward.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(forward, expected);
  };

  int deepest = 1;
  for (int step = 0; step < c.steps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Of 100 values, 50 insert, 35 delete, 10 search, 3 compare the walks and 2 reopen. Insertions
    // outnumber deletions, so the tree tends to grow while it also loses entries.
    unsigned op = rng() % 100;
    if (op < 50) {
      std::string key = rng() % 4 ? randomKey() : someKey();
      int32_t value = int32_t(rng() % 1000);
      bool present = model.count(key) > 0;
      int rc = t.Insert(key, value);
      if (present && !c.duplicates) {
        ASSERT_EQ(rc, 0);
      } else {
        ASSERT_EQ(rc, 1);
        model.emplace(key, value);
      }
    } else if (op < 85) {
      std::string key = someKey();
      auto range = model.equal_range(key);
      // Four times in five a key that is present gets the value of one of its entries. Otherwise
      // the value is random and may not be there, so that refused deletions are tried too.
      int32_t value = range.first != range.second && rng() % 5 ? std::next(range.first, long(rng() % size_t(std::distance(range.first, range.second))))->second
                                                              : int32_t(rng() % 1000);
      // With duplicates the value must match as well; without them this stays on the first entry,
      // because the tree's Remove then ignores the value. If a key holds the same value twice,
      // either pair may leave the model, since the walks compare sorted pairs.
      auto hit = range.first;
      while (hit != range.second && c.duplicates && hit->second != value) ++hit;
      int rc = t.Remove(key, value);
      ASSERT_EQ(rc, hit != range.second ? 1 : 0) << "remove " << key.size() << " bytes, error " << t.tree.error;
      if (hit != range.second) model.erase(hit);
    } else if (op < 95) {
      std::string key = someKey();
      ENTRY e;
      MakeEntry(&e, key.c_str(), 0);
      int rc = FindEntry(&e, &t.tree);
      auto range = model.equal_range(key);
      ASSERT_EQ(rc, range.first != range.second ? 1 : 0);
      if (rc == 1) {
        EXPECT_EQ(std::string(e.Key, size_t(e.KeyLength)), key);
        // With duplicates the search may return any of the equal entries, so the value only has to
        // be one of them.
        bool known = false;
        for (auto it = range.first; it != range.second; ++it) known |= it->second == e.Value;
        EXPECT_TRUE(known);
      }
    } else if (op < 98) {
      compareWalks();
    } else {
      ASSERT_EQ(t.Reopen(), 1);
    }
    // A check after each step ties damage to the step that caused it, which the trace names, and
    // holds the entry count against the model's.
    ASSERT_EQ(t.Check(), long(model.size()));
    deepest = std::max<int>(deepest, t.tree.levels);
  }
  // A tree that stayed too shallow would pass without having tested the deeper levels, so the run
  // must reach the configured depth.
  EXPECT_GE(deepest, c.depth);
  compareWalks();
  ASSERT_EQ(t.Reopen(), 1);
  compareWalks();
  SetTreePoolLimit(2048);
}

// With three letters and at most three characters there are 39 plain keys and 52 that end in a
// high byte, so thousands of steps give long runs of equal keys. The long keys go up to 1100 to
// reach the cut at 998; their entries take at least 212 bytes, so a block holds 19 at most and the
// tree gets deep with few entries.
INSTANTIATE_TEST_SUITE_P(
    Configs, BPlusModel,
    ::testing::Values(ModelConfig{"ShortUnique", 0, 2048, 1, 12, 26, 5000, 2},
                      ModelConfig{"LongUniqueSmallPool", 0, 8, 200, 1100, 3, 2500, 3},
                      ModelConfig{"ShortDuplicatesSmallPool", 1, 8, 1, 3, 3, 5000, 2},
                      ModelConfig{"MixedDuplicates", 1, 2048, 1, 1000, 2, 2500, 3}),
    [](const ::testing::TestParamInfo<ModelConfig>& info) { return std::string(info.param.name); });

}  // namespace
