/*
 * Runs the tree engine on an open index file and, separately, decodes a closed index file from its
 * raw bytes, so that a test can set what the engine reports against what is stored. TreeFile pairs
 * the file with its tree and keeps the two in step through open, close and reopen. StoredIndex
 * takes one snapshot of the bytes when it is built, so close the TreeFile first; later writes
 * don't show in it. The key makers at the end supply keys whose text order follows their numbers.
 */
#pragma once
// Helpers of the index tests: an index file open on the engine, and a reading of a closed
// index file straight from its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "INDEX/bplus.h"
#include "INDEX/bplus_format.h"
#include "a_file16.h"
#include "file_helpers.h"

// A new or existing index file, open on the engine.
struct TreeFile {
  // Failures are recorded with EXPECT because gtest's ASSERT macros can't be used in a
  // constructor; the body therefore runs on to the next call even when an earlier one failed.
  explicit TreeFile(const char* name, int duplicates = 0, bool create = true)
      : file(name, 0), dups(duplicates) {
    if (create) {
      EXPECT_EQ(file.Create(), 0);
      EXPECT_EQ(file.Open(), 0);
      EXPECT_EQ(CreateTree(&file, &tree, dups), 1);
    } else {
      EXPECT_EQ(file.Open(), 0);
      EXPECT_EQ(OpenTree(&file, &tree, dups), 1);
    }
  }
  ~TreeFile() { Close(); }
  // The tree is closed before the file it was opened on. Once the file is closed, a further call,
  // such as the destructor's after an explicit Close, returns 1 and leaves the tree alone.
  int Close() {
    if (!file.IsOpen()) return 1;
    int rc = CloseTree(&tree);
    file.Close();
    return rc;
  }
  // Hands back the result of the close, while the open half is checked here; the tree gets the
  // same duplicates setting as at first.
  int Reopen() {
    int rc = Close();
    EXPECT_EQ(file.Open(), 0);
    EXPECT_EQ(OpenTree(&file, &tree, dups), 1);
    return rc;
  }
  int Insert(const std::string& key, int32_t value) {
    ENTRY e;
    MakeEntry(&e, key.c_str(), value);
    return InsertEntry(&e, &tree);
  }
  int Remove(const std::string& key, int32_t value) {
    ENTRY e;
    MakeEntry(&e, key.c_str(), value);
    return RemoveEntry(&e, &tree);
  }
  // Every entry walked forward from the start.
  std::vector<std::pair<std::string, int32_t>> Walk() {
    std::vector<std::pair<std::string, int32_t>> out;
    GoFirst(&tree);
    ENTRY e;
    while (StepNext(&e, &tree) == 1) out.emplace_back(std::string(e.Key, size_t(e.KeyLength)), e.Value);
    return out;
  }
  long Check() {
    char why[256] = {};
    long n = CheckTree(&tree, why, sizeof why);
    EXPECT_GE(n, 0) << why;
    return n;
  }

  AFile16 file;
  TREE tree;
  int dups;
};

// A block as stored.
struct StoredBlock {
  int32_t blockPos = 0, left = 0;
  int used = 0;
  std::vector<std::string> keys;
  std::vector<int32_t> values, children;
};

// A closed index file read from its bytes.
struct StoredIndex {
  explicit StoredIndex(const char* name) : bytes(ReadWhole(name)) {}
  // Test this before FreeHead or Levels, which index into the bytes with no bounds check of their
  // own.
  bool Sized() const { return bytes.size() >= size_t(bplus::kHeaderSize); }
  int32_t FreeHead() const { return bplus::Rd32(bytes.data() + bplus::kFreeHeadAt); }
  int Levels() const { return bplus::Rd16(bytes.data() + bplus::kLevelsAt); }
  StoredBlock Block(int32_t pos) const {
    StoredBlock b;
    // A position outside the file fails the test but still returns a block with zero fields and no
    // entries, so callers can go on.
    if (pos < 0 || size_t(pos) + bplus::kBlockSize > bytes.size()) {
      ADD_FAILURE() << "no block at " << pos;
      return b;
    }
    const uint8_t* p = bytes.data() + pos;
    b.blockPos = bplus::BlockPos(p);
    b.used = bplus::Used(p);
    b.left = bplus::LeftChild(p);
    // Entries vary in size, so the offset moves by the size of the entry just read. The second
    // bound ends the walk at kSplitSize even if the stored used count is larger.
    for (int off = 0; off < b.used && off < bplus::kSplitSize;) {
      const uint8_t* e = bplus::Area(p) + off;
      b.keys.emplace_back(bplus::EntryKey(e), size_t(bplus::EntryKeyLength(e)));
      b.values.push_back(bplus::EntryValue(e));
      b.children.push_back(bplus::EntryChild(e));
      // The byte after the key must be zero: for a 4-character key it is offset 15, the last of
      // the entry's 16.
      EXPECT_EQ(e[11 + bplus::EntryKeyLength(e)], 0) << "spare byte at " << pos << "+" << off;
      off += bplus::EntrySize(e);
    }
    return b;
  }
  std::vector<int32_t> FreeChain() const {
    std::vector<int32_t> chain;
    // In a free block the blockPos field links to the next free block and -1 ends the chain. The
    // limit of 100 stops a chain that loops back on itself.
    for (int32_t pos = FreeHead(); pos != -1 && chain.size() < 100; pos = Block(pos).blockPos) {
      chain.push_back(pos);
      EXPECT_EQ(Block(pos).left, -2) << "free block " << pos;
    }
    return chain;
  }
  std::vector<uint8_t> bytes;
};

// "k000" .. : keys of 4 characters, 16 stored bytes each.
inline std::string Key3(int i) {
  char text[8];
  // Zero padding makes text order match number order up to 999 (k009 before k010); 1000 would give
  // a fifth character.
  std::snprintf(text, sizeof text, "k%03d", i);
  return text;
}

inline std::vector<std::string> Keys3(int from, int to) {  // from..to inclusive
  std::vector<std::string> keys;
  for (int i = from; i <= to; ++i) keys.push_back(Key3(i));
  return keys;
}
