// The restore: nothing after a proper end, the re-index, and the rebuild of the document
// places from the storages, also with lost, cut or foreign index files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "docs_fixture.h"

// Runs DBMan->Restore over a small base, three documents in the work folder and one in the in-box,
// after a test has spoiled either the places in memory or the index file on disk. The expected
// lists come from the storages, which keep a document when its place is dropped. Restore takes its
// cues from the test host, so host.notClosed and the answer to the question have to be set before
// the call. What it showed is read back from the host's lists afterwards.
class RestoreTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
    for (const char* name : {"c", "a", "b"}) Add(Work(), name);
    Add(PlaceTree.InBox, "x");
    PlaceTree.MakeHiWay();
  }
  std::string IndexFile(CFolder* folder) {
    return folder->GetStorage()->FindIndex(kIndexName)->File()->GetFileName();
  }
};

TEST_F(RestoreTest, NothingAfterAProperEndOrANo) {
  Drop(Work(), 0);  // a place the check would bring back
  const std::vector<std::string> before = Names(Work());
  host.notClosed = 0;
  DBMan->Restore(3);
  EXPECT_TRUE(host.statuses.empty());
  EXPECT_TRUE(host.boxes.empty());
  host.notClosed = 1;
  host.plainAnswer = 7;  // No
  DBMan->Restore(2);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, kCheckQuestion);
  EXPECT_EQ(host.boxes[0].caption, kAttention);
  // The dropped place is still missing, which shows that No left out the check although the two
  // status texts were shown.
  EXPECT_EQ(Names(Work()), before);
  EXPECT_EQ(host.statuses, (std::vector<std::string>{kRestoring, kRestored}));
  EXPECT_EQ(host.recoveries, 0);
}

TEST_F(RestoreTest, PlacesAreRebuiltFromTheStorages) {
  CDocument* ghost = new CDocument("ghost", Work());
  // No stored object has this id, so the rebuild has to throw the place away.
  ghost->ObjectId = 0x7FFFFFF0;
  Work()->Documents.Add(ghost);
  Drop(Work(), 0);  // "b" loses its place
  host.notClosed = 1;
  DBMan->Restore(3);
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Names(PlaceTree.InBox), std::vector<std::string>{"x"});
  for (int i = 0; i < Work()->Documents.Count(); ++i) EXPECT_EQ(Work()->Document(i)->Owner, Work());
  // The count runs over all folders together from 1.
  std::vector<std::string> seen;
  for (const std::string& text : host.statuses)
    if (text.rfind("\xCF\xF0\xEE", 0) == 0) seen.push_back(text);
  // Three documents of the work folder and one of the in-box make 4; the ghost is not counted.
  ASSERT_EQ(seen.size(), 4u);
  char last[64];
  std::snprintf(last, sizeof last, kSeenCount, 4);
  EXPECT_EQ(seen.back(), last);
  EXPECT_EQ(host.progressTotals, (std::vector<long>{21, PlaceTree.CountFolders()}));
  EXPECT_EQ(host.recoveries, 0);
}

TEST_F(RestoreTest, LostCutAndForeignIndexFiles) {
  struct Case {
    const char* what;
    void (*spoil)(const std::string& file);
  } cases[] = {
      {"lost", [](const std::string& file) { std::filesystem::remove(NativePath(file)); }},
      {"cut",
       [](const std::string& file) {
         const auto size = std::filesystem::file_size(NativePath(file));
         ASSERT_GT(size, 8192u);
         std::filesystem::resize_file(NativePath(file), size - 100);
       }},
      // A file that is no index keeps every byte; a new index takes its place.
      {"foreign",
       [](const std::string& file) {
         std::ofstream(NativePath(file), std::ios::binary | std::ios::trunc) << "not an index";
       }},
  };
  host.notClosed = 1;
  for (const Case& c : cases) {
    // Enough entries to take the index past the 8192 bytes the cut case asks for. Later rounds add
    // the same names again, so the folder then holds duplicates.
    for (int i = 0; i < 200; ++i) Add(Work(), ("more " + std::to_string(i)).c_str());
    Drop(Work(), 0);
    // Counted after the drop and before the damage: the first round has 203 stored documents
    // against 202 places, and the restore must close that gap.
    const int stored = int(Work()->GetStorage()->CheckObjectCount());
    const std::string spoiled = IndexFile(Work());
    c.spoil(spoiled);
    const bool present = std::filesystem::exists(NativePath(spoiled));
    const auto size = present ? std::filesystem::file_size(NativePath(spoiled)) : 0;
    DBMan->Restore(2);
    if (present) EXPECT_EQ(std::filesystem::file_size(NativePath(spoiled)), size) << c.what;
    EXPECT_EQ(Work()->Documents.Count(), stored) << c.what;
    std::vector<std::string> names = Names(Work());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << c.what;
    EXPECT_EQ(Names(PlaceTree.InBox), std::vector<std::string>{"x"}) << c.what;
  }
}
