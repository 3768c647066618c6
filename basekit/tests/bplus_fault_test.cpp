// The index engine under failing reads and writes, and on damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "index_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

using Walked = std::vector<std::pair<std::string, int32_t>>;

// A two-level index with full leaves, so that an insertion splits and a deletion joins.
std::vector<uint8_t> BaseFile() {
  {
    TreeFile t("base.idx");
    for (int i = 0; i <= 600; ++i) t.Insert(Key3(i), i);
  }
  return ReadWhole("base.idx");
}

struct FaultKind {
  const char* name;
  int AFaultPlatform::*counter;
  int code;
};

class BPlusFaults : public ::testing::TestWithParam<FaultKind> {};

// Every read and write of an insertion with a split and of a deletion with joins fails in
// turn: the operation stops with the file error and the tree refuses further work. The header
// stays as the last close wrote it, only new and freed blocks were written, and a reopened
// file either reads back as before or stops with the file error.
TEST_P(BPlusFaults, EachCallOfInsertAndDelete) {
  const FaultKind kind = GetParam();
  ACapturePlatform capture;
  SetTreePoolLimit(8);
  const std::vector<uint8_t> base = BaseFile();
  Walked before;
  {
    WriteWhole("f.idx", base);
    TreeFile t("f.idx", 0, false);
    before = t.Walk();
  }
  struct Op {
    const char* name;
    std::function<int(TreeFile&)> run;
  };
  const Op ops[] = {
      {"insert", [](TreeFile& t) {
         // Into one leaf until it splits.
         int32_t size = t.tree.fileSize;
         for (int i = 0; i < 300 && t.tree.fileSize == size; ++i) {
           int rc = t.Insert(Key3(255) + std::to_string(1000 + i), i);
           if (rc != 1) return rc;
         }
         return t.tree.fileSize > size ? 1 : 0;
       }},
      {"delete", [](TreeFile& t) {
         // The first leaf empties below the join size and joins; more leaves follow.
         for (int i = 0; i < 400; ++i) {
           int rc = t.Remove(Key3(i), 0);
           if (rc != 1) return rc;
         }
         return 1;
       }},
  };
  for (const Op& op : ops) {
    int faultsSeen = 0;
    for (int n = 1; n < 2000; ++n) {
      SCOPED_TRACE(std::string(op.name) + " call " + std::to_string(n));
      WriteWhole("f.idx", base);
      int rc, closed;
      {
        TreeFile t("f.idx", 0, false);
        AFaultPlatform faults;
        faults.*(kind.counter) = n;
        rc = op.run(t);
        if (rc == kTreeFault) {
          ++faultsSeen;
          EXPECT_EQ(t.tree.error, kind.code);
          ENTRY e;
          MakeEntry(&e, "k300", 0);
          EXPECT_EQ(FindEntry(&e, &t.tree), kTreeFault) << "the tree stays stopped";
        } else {
          ASSERT_EQ(rc, 1);
        }
        closed = t.Close();
        if (rc == kTreeFault) {
          EXPECT_EQ(closed, kTreeFault);
        }
      }
      if (rc != kTreeFault) {
        if (closed != 1) continue;  // the faulty call came at the close
        break;                      // past the operation's last call
      }
      StoredIndex after("f.idx");
      ASSERT_TRUE(after.Sized());
      EXPECT_TRUE(std::equal(base.begin(), base.begin() + 4102, after.bytes.begin()))
          << "the header as the last close left it";
      for (size_t pos = 4102; pos + 4096 <= std::min(base.size(), after.bytes.size()); pos += 4096) {
        if (!std::equal(base.begin() + long(pos), base.begin() + long(pos) + 4096,
                        after.bytes.begin() + long(pos))) {
          EXPECT_EQ(after.Block(int32_t(pos)).left, -2) << "block " << pos << " changed but not freed";
        }
      }
      AFile16 file("f.idx", 0);
      ASSERT_EQ(file.Open(), 0);
      TREE tree;
      if (OpenTree(&file, &tree, 0) == 1) {
        Walked walked;
        ENTRY e;
        int r;
        while ((r = StepNext(&e, &tree)) == 1) walked.emplace_back(e.Key, e.Value);
        if (r == kTreeEnd) {
          EXPECT_EQ(walked, before);
        } else {
          EXPECT_EQ(tree.error, 106) << "a freed block met in the old tree";
        }
        CloseTree(&tree);
      }
      file.Close();
    }
    EXPECT_GT(faultsSeen, 0) << op.name;
  }
  SetTreePoolLimit(2048);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BPlusFaults,
    ::testing::Values(FaultKind{"FailedRead", &AFaultPlatform::failRead, 106},
                      FaultKind{"ShortRead", &AFaultPlatform::shortRead, 106},
                      FaultKind{"FailedWrite", &AFaultPlatform::failWrite, 107},
                      FaultKind{"ShortWrite", &AFaultPlatform::shortWrite, 107}),
    [](const ::testing::TestParamInfo<FaultKind>& info) { return std::string(info.param.name); });

// Damaged files: each is opened, walked both ways, searched, changed and closed. Some step
// must stop with 106; none may read or write out of bounds or loop.
struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) { bplus::Wr16(b.data() + at, v); }
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { bplus::Wr32(b.data() + at, v); }

std::vector<Damage> Damages() {
  // Base: root at 0 with children 8198 (left) and 4102, ...; leaves are full of 16-byte entries.
  return {
      {"RootUsedTooLarge", [](auto& b) { Put16(b, 4, 4087); }},
      {"LeafUsedTooLarge", [](auto& b) { Put16(b, 4102 + 4, 5000); }},
      {"KeyLengthTooLarge", [](auto& b) { Put16(b, 4102 + 10 + 8, 999); }},
      {"KeyPastUsed", [](auto& b) { Put16(b, 4102 + 10 + 8, 3000); }},
      {"KeyWithoutZero", [](auto& b) { b[4102 + 10 + 14] = 'x'; }},
      {"LeafWithChild", [](auto& b) { Put32(b, 4102 + 10, 8198); }},
      {"LeafWithLeftChild", [](auto& b) { Put32(b, 4102 + 6, 4102); }},
      {"InnerWithLeafChild", [](auto& b) { Put32(b, 10, -1); }},
      {"ChildOutsideFile", [](auto& b) { Put32(b, 10, 1 << 30); }},
      {"ChildInsideHeader", [](auto& b) { Put32(b, 6, 100); }},
      {"WrongBlockPos", [](auto& b) { Put32(b, 4102, 8198); }},
      {"LevelsZero", [](auto& b) { Put16(b, 4100, 0); }},
      {"LevelsTooDeep", [](auto& b) { Put16(b, 4100, 3); }},
      {"LevelsHuge", [](auto& b) { Put16(b, 4100, 30000); }},
      {"FreeHeadInsideHeader", [](auto& b) { Put32(b, 4096, 12); }},
      {"FreeHeadOnTreeBlock", [](auto& b) { Put32(b, 4096, 4102); }},
      {"CutFile", [](auto& b) { b.resize(b.size() - 100); }},
      {"CutHeader", [](auto& b) { b.resize(4000); }},
      {"ChildIsItsParent", [](auto& b) { Put16(b, 4100, 3); Put32(b, 4102 + 6, 4102); }},
  };
}

class BPlusDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(BPlusDamaged, StopsWithFileError) {
  ACapturePlatform capture;
  std::vector<uint8_t> bytes = BaseFile();
  GetParam().apply(bytes);
  WriteWhole("d.idx", bytes);
  AFile16 file("d.idx", 0);
  ASSERT_EQ(file.Open(), 0);
  TREE tree;
  bool stopped = false;
  auto note = [&](int rc) {
    if (rc == kTreeFault) {
      stopped = true;
      EXPECT_EQ(tree.error, 106);
    }
    return rc;
  };
  if (note(OpenTree(&file, &tree, 0)) == 1) {
    ENTRY e;
    int steps = 0;
    while (note(StepNext(&e, &tree)) == 1) ASSERT_LT(++steps, 100000);
    note(GoLast(&tree));
    while (note(StepPrev(&e, &tree)) == 1) ASSERT_LT(++steps, 200000);
    MakeEntry(&e, "k300", 0);
    note(FindEntry(&e, &tree));
    for (int i = 1000; i < 1400; ++i) {
      MakeEntry(&e, Key3(i % 1000).append("z").c_str(), i);
      note(InsertEntry(&e, &tree));
    }
    for (int i = 0; i < 600; ++i) {
      MakeEntry(&e, Key3(i).c_str(), 0);
      note(RemoveEntry(&e, &tree));
    }
    note(CloseTree(&tree));
  }
  file.Close();
  EXPECT_TRUE(stopped);
}

INSTANTIATE_TEST_SUITE_P(Cases, BPlusDamaged, ::testing::ValuesIn(Damages()),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           return std::string(info.param.name);
                         });

// A tree without duplicates holds each key once, so a leaf that repeats the separator above
// it is damage the checker reports: a refill from the left would move the separator down
// beside its copy. With duplicates the same file is sound and stays so through that refill.
TEST(BPlusDamagedOrder, SeparatorRepeatedInItsLeaf) {
  {
    TreeFile t("repeat.idx");
    for (int i = 0; i <= 255; ++i) ASSERT_EQ(t.Insert(Key3(i), i), 1);
    for (int i = 0; i < 45; ++i) ASSERT_EQ(t.Insert("a" + Key3(i).substr(1), 1000), 1);
  }
  std::vector<uint8_t> bytes = ReadWhole("repeat.idx");
  {
    StoredIndex s("repeat.idx");
    ASSERT_EQ(s.Block(0).keys, std::vector<std::string>{"k127"});
    ASSERT_EQ(s.Block(4102).keys.front(), "k128");
  }
  bytes[4102 + 10 + 10 + 3] = '7';  // the leaf's first key becomes k127
  for (int duplicates : {0, 1}) {
    SCOPED_TRACE("duplicates " + std::to_string(duplicates));
    WriteWhole("repeat.idx", bytes);
    TreeFile t("repeat.idx", duplicates, false);
    char why[256] = {};
    if (!duplicates) {
      EXPECT_EQ(CheckTree(&t.tree, why, sizeof why), -1);
      EXPECT_STREQ(why, "block 4102: key repeats a separator above it");
    } else {
      EXPECT_EQ(t.Check(), 301);
      ASSERT_EQ(t.Remove(Key3(255), 255), 1);  // the leaf refills from its left neighbour
      EXPECT_EQ(t.Check(), 300);
    }
  }
}

}  // namespace
