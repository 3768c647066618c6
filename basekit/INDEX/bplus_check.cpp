// The invariant checker of an open tree. It reads blocks without moving the tree or the pool.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "INDEX/bplus.h"
#include "INDEX/bplus_format.h"

using namespace bplus;

namespace {

// Depth-first check of one tree, started by CheckTree from the root held in memory, followed by a
// walk of the free chain and a test of the file size. The tree walk must come first: it fills
// `seen`, which FreeChain uses to catch a block that is both in use and free. The first fault ends
// the run, as false passes up through each caller.
struct Checker {
  TREE* tree;
  std::string why;
  std::set<int32_t> seen;
  long entries = 0;

  bool Bad(const std::string& text) {
    if (why.empty()) why = text;
    return false;
  }
  // The sum is taken in 64 bits because a damaged position near the 32-bit limit would overflow.
  bool Pos(int32_t pos) const {
    return pos >= kFirstBlock && static_cast<int64_t>(pos) + kBlockSize <= tree->fileSize;
  }

  // Keys of the subtree must lie in [lo, hi] (null: unbounded).
  bool Block(const uint8_t* b, int32_t pos, int depth, const std::string* lo,
             const std::string* hi) {
    std::string at = "block " + std::to_string(pos);
    if (pos != 0 && BlockPos(b) != pos) return Bad(at + ": BlockPos " + std::to_string(BlockPos(b)));
    // Levels decides which depth is the leaf level: with 3 levels it is depth 2. Testing LeftChild
    // against that proves equal leaf depth, and it also bounds the recursion.
    bool leaf = depth == tree->levels - 1;
    int used = Used(b);
    if (used < 0 || used > kSplitSize) return Bad(at + ": Used " + std::to_string(used));
    int32_t left = LeftChild(b);
    if (leaf != (left == kNone)) return Bad(at + ": LeftChild " + std::to_string(left) + " at depth " + std::to_string(depth));
    std::vector<std::string> keys;
    // One more child than keys: children[i] lies before keys[i], and the last one after every key.
    std::vector<int32_t> children{left};
    int off = 0;
    while (off < used) {
      const uint8_t* e = Area(b) + off;
      if (used - off < kEntryFixed) return Bad(at + ": entry cut at " + std::to_string(off));
      int klen = EntryKeyLength(e);
      // The length must be proved to fit before it is used to index the terminator or step to the
      // next entry.
      if (klen < 0 || klen > kMaxKey || off + klen + kEntryFixed > used)
        return Bad(at + ": KeyLength " + std::to_string(klen) + " at " + std::to_string(off));
      if (e[10 + klen] != 0 || std::memchr(e + 10, 0, size_t(klen)))
        return Bad(at + ": key not terminated at " + std::to_string(off));
      int32_t child = EntryChild(e);
      if (leaf != (child == kNone)) return Bad(at + ": Child " + std::to_string(child));
      keys.emplace_back(EntryKey(e), size_t(klen));
      children.push_back(child);
      off += klen + kEntryFixed;
    }
    if (off != used) return Bad(at + ": entries end at " + std::to_string(off));
    // Only the root, passed as position 0, may be empty.
    if (pos != 0 && used == 0) return Bad(at + ": empty block below the root");
    entries += static_cast<long>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string& k = keys[i];
      if (lo && k < *lo) return Bad(at + ": key below its bound");
      if (hi && k > *hi) return Bad(at + ": key above its bound");
      // Without duplicates a key is in the tree once, so never equal to a separator above it.
      if (!tree->duplicates && ((lo && k == *lo) || (hi && k == *hi)))
        return Bad(at + ": key repeats a separator above it");
      if (i > 0) {
        // Strings compare as unsigned bytes, so code page 1251 letters sort after ASCII.
        int c = k.compare(keys[i - 1]);
        if (c < 0 || (c == 0 && !tree->duplicates)) return Bad(at + ": keys out of order");
      }
    }
    if (leaf) return true;
    for (size_t i = 0; i < children.size(); ++i) {
      int32_t c = children[i];
      if (!Pos(c)) return Bad(at + ": child " + std::to_string(c) + " outside the file");
      // Recorded before descending, so a shared child or a cycle is caught.
      if (!seen.insert(c).second) return Bad(at + ": block " + std::to_string(c) + " reached twice");
      uint8_t img[kBlockSize];
      if (!PeekTreeBlock(tree, c, img)) return Bad("cannot read block " + std::to_string(c));
      // With keys D and M, the three children get [lo, D], [D, M] and [M, hi]. The bounds point
      // into this call's `keys`, which must stay unchanged during the recursion.
      const std::string* clo = i == 0 ? lo : &keys[i - 1];
      const std::string* chi = i < keys.size() ? &keys[i] : hi;
      if (!Block(img, c, depth + 1, clo, chi)) return false;
    }
    return true;
  }

  bool FreeChain() {
    std::set<int32_t> chain;
    for (int32_t pos = tree->freeHead; pos != kNone;) {
      if (!Pos(pos)) return Bad("free block " + std::to_string(pos) + " outside the file");
      if (seen.count(pos)) return Bad("free block " + std::to_string(pos) + " is in the tree");
      if (!chain.insert(pos).second) return Bad("free chain loops at " + std::to_string(pos));
      uint8_t img[kBlockSize];
      if (!PeekTreeBlock(tree, pos, img)) return Bad("cannot read free block " + std::to_string(pos));
      if (LeftChild(img) != kFreed) return Bad("free block " + std::to_string(pos) + " not marked -2");
      // In a freed block BlockPos holds the next free position, not its own.
      pos = BlockPos(img);
    }
    return true;
  }
};

}  // namespace

long CheckTree(TREE* tree, char* why, int whySize) {
  if (!tree || !tree->file) return -1;
  Checker c{tree, {}, {}, 0};
  // Checked before the walk, which relies on Levels for its depth.
  bool ok = tree->levels >= 1 && tree->levels <= kTreePath;
  if (!ok) c.Bad("Levels " + std::to_string(tree->levels));
  ok = ok && c.Block(tree->root, 0, 0, nullptr, nullptr) && c.FreeChain();
  if (ok && (tree->fileSize - kHeaderSize) % kBlockSize)
    ok = c.Bad("file size " + std::to_string(tree->fileSize));
  // `why` is written only on a fault found here, cut to fit; a null tree or file leaves it
  // untouched.
  if (!ok && why && whySize > 0) std::snprintf(why, size_t(whySize), "%s", c.why.c_str());
  return ok ? c.entries : -1;
}
