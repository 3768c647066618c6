// The document storage buffer over storage and index files cut short.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "lp_test_folder.h"
#include "lpview.h"

namespace {

std::vector<char> ReadBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const char* name, const std::vector<char>& bytes, size_t length) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  // `length` must not exceed bytes.size(), because write reads that many bytes straight from
  // data(); the tests pass the whole size or a value from CutLengths.
  out.write(bytes.data(), static_cast<std::streamsize>(length));
}

// Lengths from 0 to size - 1: every byte of the first blocks, then about 60 more.
std::vector<size_t> CutLengths(size_t size) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n < size && n < 200; ++n) lengths.push_back(n);
  // The + 1 keeps the step above zero for a small file. With size 5000 the step is 84: 200, 284
  // and so on up to 4988, and then 4999 from the next line.
  for (size_t n = 200; n < size; n += size / 60 + 1) lengths.push_back(n);
  if (size) lengths.push_back(size - 1);
  return lengths;
}

// Builds one folder of 30 documents, a foreign object and a name index and closes it, so that the
// tests can copy its files as bytes and list the shortened copies through ListCut.
class CutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VDocStorageBuffer::Beep = [](unsigned) {};
    for (int i = 0; i < 30; ++i) folder.AddDocument("doc" + std::to_string(i), "d", {"F"});
    folder.AddForeign();
    folder.AddSortIndex(kCaptionDocName);
    id = folder.StorageId;
    folder.Close();
    view.reset(ViewOf({kCaptionDocName, "F"}));
  }
  void TearDown() override {
    VDocStorageBuffer::Beep = saved;
    AFile16::DeleteFile("cut.dwh");
  }

  // The buffer over cut.dwh: no more rows than documents, and the file left closed.
  void ListCut() {
    ADWH cut("cut.dwh");
    VDocStorageBuffer buffer(&cut, id, view.get());
    EXPECT_LE(buffer.Table.GetRowsNumber(), 30);
    EXPECT_FALSE(cut.IsOpen());
    // Checked while the buffer still lives, so it may hold on to neither documents nor foreign
    // objects once its rows are built.
    EXPECT_EQ(VDocInfo::Instances, 0);
    EXPECT_EQ(TForeignObject::Live, 0);
  }

  void (*saved)(unsigned) = VDocStorageBuffer::Beep;
  TFolder folder;
  long id = 0;
  std::unique_ptr<VRightViewInfo> view;
};

TEST_F(CutFileTest, AStorageFileCutShortListsWhatItCanAndNothingMore) {
  const std::vector<char> whole = ReadBytes(TFolder::kFile);
  ASSERT_GT(whole.size(), 1000u);
  WriteBytes("cut.dwh", whole, whole.size());
  {
    // The full copy has to give 30 rows first; otherwise the upper bound in ListCut would also
    // hold for a folder that lists nothing at all.
    ADWH intact("cut.dwh");
    VDocStorageBuffer buffer(&intact, id, view.get());
    EXPECT_EQ(buffer.Table.GetRowsNumber(), 30);
  }
  for (size_t length : CutLengths(whole.size())) {
    SCOPED_TRACE(length);
    WriteBytes("cut.dwh", whole, length);
    ListCut();
  }
}

TEST_F(CutFileTest, AnIndexFileCutShortListsWhatItCanAndNothingMore) {
  const std::vector<char> dwh = ReadBytes(TFolder::kFile);
  const std::vector<char> index = ReadBytes(TFolder::kIndexFile);
  ASSERT_GT(index.size(), 4096u);
  WriteBytes("cut.dwh", dwh, dwh.size());
  for (size_t length : CutLengths(index.size())) {
    SCOPED_TRACE(length);
    // The index is overwritten under its own name, while cut.dwh stays whole.
    WriteBytes(TFolder::kIndexFile, index, length);
    ListCut();
  }
}

}  // namespace
