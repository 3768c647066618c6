// The document storage buffer over folders made by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "lp_test_folder.h"
#include "lpview.h"

namespace {

// Kept as globals because Beep is a plain function pointer, which cannot carry a counter of its
// own; SetUp therefore has to reset the count between tests.
int beeps = 0;
unsigned lastBeep = 0;
void CountBeep(unsigned type) {
  ++beeps;
  lastBeep = type;
}

constexpr char kUnknownField[] = "\xCD\xE5\xF2 \xF2\xE0\xEA\xEE\xE3\xEE";  // "Нет такого"

std::string DocName(int i) {
  char name[16];
  // Four digits make text order equal number order up to doc9999: doc0009 sorts before doc0010,
  // while an unpadded doc10 would sort before doc9.
  std::snprintf(name, sizeof name, "doc%04d", i);
  return name;
}

// Puts a counting function in place of the buffer's beep for the length of a test and prepares a
// view with a name, a description and an unknown column, matching columns 0 to 2 of the buffer's
// rows.
class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    beeps = 0;
    VDocStorageBuffer::Beep = CountBeep;
    view.reset(ViewOf({kCaptionDocName, kCaptionDocDescription, kUnknownField}));
  }
  void TearDown() override { VDocStorageBuffer::Beep = saved; }

  // Documents 0 .. n - 1 added in a shuffled order; their ids by number.
  std::vector<long> AddShuffled(int n) {
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // The fixed seed gives the same order on every run. Shuffling makes sure that sorted rows come
    // from the index and not from the order of adding.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<long> ids(n);
    for (int i : order) ids[i] = folder.AddDocument(DocName(i), "d" + DocName(i));
    return ids;
  }

  // Initialised when the fixture is constructed, before SetUp replaces the pointer, so it holds
  // the real beep for TearDown.
  void (*saved)(unsigned) = VDocStorageBuffer::Beep;
  TFolder folder;
  std::unique_ptr<VRightViewInfo> view;
};

TEST_F(BufferTest, WithoutTheIndexListsEveryDocumentNewestFirstAndDropsForeignObjects) {
  const long a = folder.AddDocument("first", "one");
  folder.AddForeign();
  const long b = folder.AddDocument("second", "two");
  const long c = folder.AddDocument("third", "three");
  folder.AddForeign();

  VDocStorageBuffer buffer(folder.Dwh, folder.StorageId, view.get());
  EXPECT_EQ(Column(buffer, 0), (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(Column(buffer, 1), (std::vector<std::string>{"three", "two", "one"}));
  // A name that is neither a caption nor a field of the form.
  EXPECT_EQ(Column(buffer, 2), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(RowIds(buffer), (std::vector<long>{c, b, a}));
  EXPECT_EQ(TForeignObject::Live, 0);
  EXPECT_EQ(VDocInfo::Instances, 0);
  EXPECT_EQ(beeps, 0);
  // Starts as "x" so that a GetSortField that writes nothing would be noticed; without an index
  // the field must come back empty and the order 0.
  char field[32] = "x";
  buffer.GetSortField(field, sizeof field);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(buffer.GetSortOrder(), 0);
  // The client's own open of the file stays as it was.
  EXPECT_TRUE(folder.Dwh->IsOpen());
  // The client's single Close has to leave the file closed, so the buffer may not leave an extra
  // open behind.
  folder.Dwh->Close();
  EXPECT_FALSE(folder.Dwh->IsOpen());
}

TEST_F(BufferTest, ThroughTheIndexStopsAfter201DocumentsWithABeep) {
  struct Case {
    int documents;
    size_t rows;
    int beeps;
  };
  // The beep belongs to reaching the 201st row, not to leaving documents out: 201 documents are
  // listed completely and still beep, while 500 give doc0000 to doc0200 and one beep.
  for (const Case& c : {Case{200, 200, 0}, Case{201, 201, 1}, Case{500, 201, 1}}) {
    SCOPED_TRACE(c.documents);
    TFolder own;
    std::vector<int> order(c.documents);
    for (int i = 0; i < c.documents; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(c.documents));
    std::vector<long> ids(c.documents);
    for (int i : order) ids[i] = own.AddDocument(DocName(i));
    own.AddForeign();
    own.AddSortIndex(kCaptionDocName);
    beeps = 0;
    VDocStorageBuffer buffer(own.Dwh, own.StorageId, view.get());
    ASSERT_EQ(Column(buffer, 0).size(), c.rows);
    std::vector<std::string> names;
    std::vector<long> expectedIds;
    for (size_t i = 0; i < c.rows; ++i) {
      names.push_back(DocName(int(i)));
      // ids is filled by document number, so row i must carry the id of doc i although the
      // documents were added shuffled.
      expectedIds.push_back(ids[i]);
    }
    EXPECT_EQ(Column(buffer, 0), names);
    EXPECT_EQ(RowIds(buffer), expectedIds);
    EXPECT_EQ(beeps, c.beeps);
    if (c.beeps) EXPECT_EQ(lastBeep, 2u);
    EXPECT_EQ(buffer.GetSortOrder(), 1);
    EXPECT_FALSE(own.Storage->FindIndex(kSortIndexName)->IsOpen());
  }
}

TEST_F(BufferTest, ADescendingIndexGivesDescendingRowsAndItsKeyField) {
  AddShuffled(12);
  folder.AddSortIndex(kCaptionDocDescription, 2);
  VDocStorageBuffer buffer(folder.Dwh, folder.StorageId, view.get());
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) expected.push_back("d" + DocName(i));
  // Sorting through reverse iterators puts the greatest text first, here ddoc0011 down to
  // ddoc0000.
  std::sort(expected.rbegin(), expected.rend());
  EXPECT_EQ(Column(buffer, 1), expected);
  EXPECT_EQ(buffer.GetSortOrder(), 2);
  char field[64];
  buffer.GetSortField(field, sizeof field);
  EXPECT_STREQ(field, kCaptionDocDescription);
  // Cut to the buffer, always terminated.
  char shortField[5];
  // Five bytes leave room for four characters and the terminator.
  buffer.GetSortField(shortField, sizeof shortField);
  EXPECT_EQ(std::string(shortField), std::string(kCaptionDocDescription, 4));
}

TEST_F(BufferTest, RebuildsFromTheStorageAfterItChanged) {
  folder.AddDocument("one");
  VDocStorageBuffer buffer(folder.Dwh, folder.StorageId, view.get());
  ASSERT_EQ(Column(buffer, 0), (std::vector<std::string>{"one"}));
  folder.AddDocument("two");
  EXPECT_EQ(Column(buffer, 0).size(), 1u);  // not followed between rebuilds
  // The rebuild has to replace the old rows; appending to them would list "one" twice.
  buffer.InitBuffer();
  EXPECT_EQ(Column(buffer, 0), (std::vector<std::string>{"two", "one"}));
}

TEST_F(BufferTest, WithoutAStorageRowsStayAsAdded) {
  folder.AddDocument("one");
  // No storage has this id, so Storage stays null and InitBuffer has nothing to rebuild from. The
  // row added by hand under id 77 must survive that call.
  VDocStorageBuffer buffer(folder.Dwh, folder.StorageId + 1, view.get());
  EXPECT_EQ(buffer.Storage, nullptr);
  EXPECT_EQ(buffer.Table.GetRowsNumber(), 0);
  VDocInfo document;
  document.Name = "added";
  buffer.AddNewObject(&document, 77);
  buffer.InitBuffer();
  EXPECT_EQ(Column(buffer, 0), (std::vector<std::string>{"added"}));
  EXPECT_EQ(RowIds(buffer), (std::vector<long>{77}));
  char field[8] = "x";
  buffer.GetSortField(field, sizeof field);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(buffer.GetSortOrder(), 0);
}

TEST_F(BufferTest, OpensAndClosesTheFileItselfWhenTheClientHasItClosed) {
  folder.AddDocument("one");
  folder.AddSortIndex(kCaptionDocName);
  // With the client's open gone, the buffer has to open the file for each build and close it again
  // afterwards.
  folder.Close();
  VDocStorageBuffer buffer(folder.Dwh, folder.StorageId, view.get());
  EXPECT_EQ(Column(buffer, 0), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(folder.Dwh->IsOpen());
  // A file that cannot be opened any more lists nothing and is left closed.
  AFile16::DeleteFile(TFolder::kFile);
  // The row "one" from the first build must not linger after the failed open, unlike the case of a
  // missing storage, where rows added by hand stay.
  buffer.InitBuffer();
  EXPECT_EQ(buffer.Table.GetRowsNumber(), 0);
  EXPECT_FALSE(folder.Dwh->IsOpen());
}

TEST_F(BufferTest, AFileThatIsNoStorageFileListsNothing) {
  {
    AFile16 file("junk.dwh");
    file.Create();
    file.Open();
    const char junk[] = "this is not a storage file at all, just bytes of text";
    // sizeof counts the terminating zero too, so it is written with the text. The block ends the
    // writer's use of the file before ADWH reads it.
    file.Put(junk, sizeof junk);
    file.Close();
  }
  ADWH junk("junk.dwh");
  VDocStorageBuffer buffer(&junk, 98, view.get());
  EXPECT_EQ(buffer.Storage, nullptr);
  EXPECT_EQ(buffer.Table.GetRowsNumber(), 0);
  EXPECT_FALSE(junk.IsOpen());
  AFile16::DeleteFile("junk.dwh");
}

}  // namespace
