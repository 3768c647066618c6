// The B+ tree engine: search, walk, insertion with splits, deletion with joins and refills.
// File faults and damaged blocks are thrown inside as Fault and end the operation.
#include "INDEX/bplus.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "INDEX/bplus_format.h"
#include "a_file16.h"

using namespace bplus;

static_assert(sizeof(TREE::stored) == kHeaderSize, "the stored header is the whole header");

namespace {

const char* const kModule = "INDEX\\BPLUS";
constexpr int kReadFault = 106;
constexpr int kWriteFault = 107;

struct Fault {};

// Where the entries of a block start and four key bytes of each, so a search halves over
// one short array and reads an entry only where those bytes tie. Every key of the block
// shares its first `skip` bytes; the four bytes follow them (zero past the key's end, as its
// terminator compares). Made when a search needs it, kept in step by puts and cuts, dropped
// when the image is read or copied in or its Used is set otherwise.
struct Offsets {
  bool valid = false;
  int skip = 0;
  std::vector<int16_t> at;
  std::vector<uint32_t> pre;  // big-endian, so they order as the key bytes do
  int Count() const { return static_cast<int>(at.size()); }
};

// The fields a lookup reads share the cache line of the block's head.
struct alignas(64) Buffer {
  int16_t changed = 0;
  const TREE* owner = nullptr;
  int32_t pos = -1;
  Offsets offsets;
  uint8_t img[kBlockSize];
};

struct PoolKey {
  const TREE* owner;
  int32_t pos;
};
// Which buffer holds a block: open addressing over a power-of-two table with linear probing
// and deletion by shifting back, so a lookup reads one short run of slots.
class Where {
 public:
  int Find(const PoolKey& k) const {
    if (slots_.empty()) return -1;
    for (size_t i = Home(k);; i = (i + 1) & Mask()) {
      if (slots_[i].buf < 0) return -1;
      if (slots_[i].Is(k)) return slots_[i].buf;
    }
  }
  void Set(const PoolKey& k, int buf) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(k);; i = (i + 1) & Mask()) {
      Slot& s = slots_[i];
      if (s.buf < 0) {
        s = {k.owner, k.pos, buf};
        ++count_;
        return;
      }
      if (s.Is(k)) {
        s.buf = buf;
        return;
      }
    }
  }
  void Erase(const PoolKey& k) {
    if (slots_.empty()) return;
    size_t hole = Home(k);
    for (; !(slots_[hole].buf >= 0 && slots_[hole].Is(k)); hole = (hole + 1) & Mask())
      if (slots_[hole].buf < 0) return;
    // A later slot of the run moves into the hole unless its home lies after the hole.
    for (size_t j = (hole + 1) & Mask(); slots_[j].buf >= 0; j = (j + 1) & Mask()) {
      if (((j - Home(slots_[j].Key())) & Mask()) >= ((j - hole) & Mask())) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole].buf = -1;
    --count_;
  }

 private:
  // 16 bytes, so more of the table stays in the cache.
  struct Slot {
    const TREE* owner = nullptr;
    int32_t pos = -1;
    int32_t buf = -1;
    bool Is(const PoolKey& k) const { return owner == k.owner && pos == k.pos; }
    PoolKey Key() const { return {owner, pos}; }
  };
  size_t Mask() const { return slots_.size() - 1; }
  size_t Home(const PoolKey& k) const {
    uint64_t h = (reinterpret_cast<uintptr_t>(k.owner) ^ static_cast<uint32_t>(k.pos)) *
                 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & Mask();
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot());
    count_ = 0;
    for (const Slot& s : old)
      if (s.buf >= 0) Set(s.Key(), s.buf);
  }
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// The pool: buffers in turn; the last few handed out are never taken, so a step may hold
// a parent and two siblings at once.
constexpr int kPoolFloor = 8;
constexpr int kRecent = 4;  // a power of two
// The pool grows with the blocks in use up to 32768 buffers (128 MiB), so the trees of a
// million keys stay in memory.
constexpr int kPoolBound = 32768;
std::vector<std::unique_ptr<Buffer>> pool;
Where where;
int poolLimit = kPoolBound;
int current = 0;
std::vector<int> spare;  // buffers forgotten since; taken before any held block is evicted
int recent[kRecent] = {-1, -1, -1, -1};
int recentAt = 0;

TREE* T = nullptr;  // the index being worked on

// A block in use: its image and its buffer (-1 for the root).
struct Blk {
  uint8_t* b;
  int buf;
};

void Fail(int code, int line) {
  if (!T->error) T->error = static_cast<int16_t>(code);
  AERROR(kModule, line, 1);
  throw Fault();
}

void Forget(int i) {
  Buffer& x = *pool[i];
  if (x.owner) {
    where.Erase({x.owner, x.pos});
    spare.push_back(i);
  }
  x.owner = nullptr;
  x.pos = -1;
  x.changed = 0;
}

void WriteAt(AFile16* file, int32_t pos, const uint8_t* img, int size) {
  if (file->WriteAt(pos, img, size) != size) Fail(kWriteFault, 78);
}

bool ValidPos(int32_t pos) {
  return pos >= kFirstBlock && static_cast<int64_t>(pos) + kBlockSize <= T->fileSize;
}

// Whether n bytes hold a zero: eight at a time, the last eight overlapping the others.
bool HasZero(const uint8_t* p, int n) {
  auto zeroIn = [](uint64_t w) { return (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull; };
  if (n < 8) {
    for (int i = 0; i < n; ++i)
      if (!p[i]) return true;
    return false;
  }
  uint64_t w;
  for (int i = 0; i + 8 < n; i += 8) {
    std::memcpy(&w, p + i, 8);
    if (zeroIn(w)) return true;
  }
  std::memcpy(&w, p + n - 8, 8);
  return zeroIn(w) != 0;
}

// A block as read from the file, before it is trusted.
bool Sound(const uint8_t* b, bool leaf) {
  int used = Used(b);
  if (used < 0 || used > kSplitSize) return false;
  int32_t left = LeftChild(b);
  if (leaf ? left != kNone : !ValidPos(left)) return false;
  const uint8_t* a = Area(b);
  for (int off = 0; off < used;) {
    if (used - off < kEntryFixed) return false;
    const uint8_t* e = a + off;
    int klen = EntryKeyLength(e);
    if (klen < 0 || klen > kMaxKey || off + klen + kEntryFixed > used) return false;
    if (e[10 + klen] != 0 || HasZero(e + 10, klen)) return false;
    int32_t child = EntryChild(e);
    if (leaf ? child != kNone : !ValidPos(child)) return false;
    off += klen + kEntryFixed;
  }
  return true;
}

void Remember(int i) {
  recent[recentAt] = i;
  recentAt = (recentAt + 1) & (kRecent - 1);
}

int Take() {
  int i = -1;
  while (!spare.empty() && i < 0) {
    int s = spare.back();
    spare.pop_back();
    if (s < static_cast<int>(pool.size()) && !pool[s]->owner) i = s;
  }
  if (i >= 0) {
    // A forgotten buffer: nothing to write back.
  } else if (static_cast<int>(pool.size()) < std::max(poolLimit, kPoolFloor)) {
    pool.push_back(std::make_unique<Buffer>());
    i = static_cast<int>(pool.size()) - 1;
  } else {
    int n = static_cast<int>(pool.size());
    i = current;
    do {
      i = (i + 1) % n;
    } while (std::find(recent, recent + kRecent, i) != recent + kRecent);
    Buffer& x = *pool[i];
    if (x.changed && x.owner) WriteAt(x.owner->file, x.pos, x.img, kBlockSize);
    Forget(i);
  }
  pool[i]->owner = T;
  current = i;
  Remember(i);
  return i;
}

void Own(int i, int32_t pos) {
  pool[i]->pos = pos;
  where.Set({T, pos}, i);
}

// Reads the block at `pos` into a taken buffer and checks it.
[[gnu::noinline]] Blk Load(int level, int32_t pos) {
  int i = Take();
  uint8_t* img = pool[i]->img;
  if (T->file->ReadAt(pos, img, kBlockSize) != kBlockSize || BlockPos(img) != pos ||
      !Sound(img, level == T->levels - 1)) {
    Forget(i);  // never written back
    Fail(kReadFault, 70);
  }
  pool[i]->offsets.valid = false;
  Own(i, pos);
  return {img, i};
}

// The block of level `level` at `pos`; records it in the search path.
inline Blk Get(int level, int32_t pos) {
  if (level == 0) {
    T->pathPos[0] = 0;
    return {T->root, -1};
  }
  if (level >= T->levels || level >= kTreePath || !ValidPos(pos)) Fail(kReadFault, 70);
  T->pathPos[level] = pos;
  // A walk asks for the block it is on again and again.
  if (current < static_cast<int>(pool.size()) && pool[current]->owner == T &&
      pool[current]->pos == pos) {
    Remember(current);
    return {pool[current]->img, current};
  }
  if (int held = where.Find({T, pos}); held >= 0) {
    current = held;
    Remember(current);
    return {pool[current]->img, current};
  }
  return Load(level, pos);
}

Blk At(int level) { return Get(level, T->pathPos[level]); }

void Mark(const Blk& k) {
  if (k.buf >= 0) pool[k.buf]->changed = 1;
}

// --- Entries inside a block

// The root's table, for the tree it was made from.
const TREE* rootOwner = nullptr;
Offsets rootOffsets;

Offsets& OffsetsOf(const Blk& k) {
  if (k.buf >= 0) return pool[k.buf]->offsets;
  if (rootOwner != T) {
    rootOwner = T;
    rootOffsets.valid = false;
  }
  return rootOffsets;
}

void Moved(const Blk& k) { OffsetsOf(k).valid = false; }

// A change of Used other than a put or cut moves entries in ways no table follows.
void Resize(const Blk& k, int used) {
  SetUsed(k.b, used);
  Moved(k);
}

uint8_t* Ent(const Blk& k, int off) { return Area(k.b) + off; }

int SizeAt(const Blk& k, int off) { return EntrySize(Ent(k, off)); }

int Prev(const Blk& k, int off) {
  int prev = -1;
  for (int p = 0; p < off && p < Used(k.b); p += SizeAt(k, p)) prev = p;
  return prev;
}

int Last(const Blk& k) { return Prev(k, Used(k.b)); }

void CopyOut(const uint8_t* e, ENTRY* out) {
  out->Child = EntryChild(e);
  out->Value = EntryValue(e);
  out->KeyLength = static_cast<int16_t>(EntryKeyLength(e));
  std::memcpy(out->Key, EntryKey(e), static_cast<size_t>(out->KeyLength) + 1);
}

int Size(const ENTRY& e) { return e.KeyLength + kEntryFixed; }

// Four bytes of a key from `skip` on, zero past its end.
uint32_t Prefix(const char* key, int len, int skip) {
  if (skip + 4 <= len) {
    uint32_t v;
    std::memcpy(&v, key + skip, 4);
    return __builtin_bswap32(v);
  }
  uint32_t v = 0;
  for (int i = skip; i < skip + 4; ++i)
    v = v << 8 | (i < len ? static_cast<uint8_t>(key[i]) : 0u);
  return v;
}

// Whether a key shares the block's first `skip` bytes: -1 when it orders before them
// (a shorter key equal so far is a prefix of them), 1 after, 0 when it shares them.
int ComparePrefix(const char* key, int len, const Blk& k, int skip) {
  if (skip == 0) return 0;
  int n = len < skip ? len : skip;
  int c = std::memcmp(key, EntryKey(Area(k.b)), static_cast<size_t>(n));
  if (c) return c < 0 ? -1 : 1;
  return len < skip ? -1 : 0;
}

// A held table follows an entry put in at `off` or cut out there, else it is dropped and
// made again when next needed.
void Shift(const Blk& k, int off, int grow, const ENTRY* put) {
  Offsets& o = OffsetsOf(k);
  if (!o.valid) return;
  size_t j = static_cast<size_t>(std::lower_bound(o.at.begin(), o.at.end(), off) - o.at.begin());
  bool atEntry = j < o.at.size() && o.at[j] == off;
  if (put ? !atEntry && j != o.at.size() : !atEntry) {
    o.valid = false;
    return;
  }
  if (put) {
    o.at.insert(o.at.begin() + static_cast<long>(j), static_cast<int16_t>(off));
    o.pre.insert(o.pre.begin() + static_cast<long>(j), Prefix(put->Key, put->KeyLength, o.skip));
    ++j;
  } else {
    o.at.erase(o.at.begin() + static_cast<long>(j));
    o.pre.erase(o.pre.begin() + static_cast<long>(j));
    if (o.at.empty()) o.skip = 0;  // the next key shares nothing yet
  }
  for (int16_t* x = o.at.data() + j, *end = o.at.data() + o.at.size(); x < end; ++x)
    *x = static_cast<int16_t>(*x + grow);
}

void Put(const Blk& k, int off, const ENTRY& e) {
  int used = Used(k.b), size = Size(e);
  // A key without the bytes the block's keys share drops the table (checked against the
  // first key before it moves).
  Offsets& o = OffsetsOf(k);
  if (o.valid && o.Count() && ComparePrefix(e.Key, e.KeyLength, k, o.skip) != 0)
    o.valid = false;
  uint8_t* p = Area(k.b) + off;
  std::memmove(p + size, p, static_cast<size_t>(used - off));
  Wr32(p, e.Child);
  Wr32(p + 4, e.Value);
  Wr16(p + 8, e.KeyLength);
  std::memcpy(p + 10, e.Key, static_cast<size_t>(e.KeyLength));
  p[10 + e.KeyLength] = 0;
  p[11 + e.KeyLength] = 0;
  SetUsed(k.b, used + size);
  Shift(k, off, size, &e);
}

void Cut(const Blk& k, int off) {
  int used = Used(k.b), size = SizeAt(k, off);
  uint8_t* p = Area(k.b) + off;
  std::memmove(p, p + size, static_cast<size_t>(used - off - size));
  SetUsed(k.b, used - size);
  Shift(k, off, -size, nullptr);
}

int Compare(const ENTRY& e, const uint8_t* x) {
  return CompareKeys(e.Key, e.KeyLength, EntryKey(x), EntryKeyLength(x));
}

// --- Block allocation

int32_t NewPos() {
  if (T->freeHead == kNone) {
    int32_t pos = T->fileSize;
    if (static_cast<int64_t>(pos) + kBlockSize > INT32_MAX) Fail(kWriteFault, 78);
    T->fileSize += kBlockSize;
    return pos;
  }
  int32_t pos = T->freeHead;
  if (!ValidPos(pos)) Fail(kReadFault, 70);
  uint8_t img[kBlockSize];
  if (int held = where.Find({T, pos}); held >= 0) {
    std::memcpy(img, pool[held]->img, kBlockSize);
    Forget(held);
  } else if (T->file->ReadAt(pos, img, kBlockSize) != kBlockSize) {
    Fail(kReadFault, 70);
  }
  int32_t next = BlockPos(img);
  if (LeftChild(img) != kFreed || (next != kNone && !ValidPos(next))) Fail(kReadFault, 70);
  T->freeHead = next;
  return pos;
}

void Free(const Blk& k) {
  int32_t pos = BlockPos(k.b);
  SetLeftChild(k.b, kFreed);
  SetBlockPos(k.b, T->freeHead);
  WriteAt(T->file, pos, k.b, kBlockSize);
  T->freeHead = pos;
  if (k.buf >= 0) Forget(k.buf);
}

// --- Search

// Keys ascend, so what the first and last share, all share.
void FillPrefixes(const uint8_t* b, Offsets& o) {
  o.skip = 0;
  o.pre.resize(o.at.size());
  if (!o.at.empty()) {
    const uint8_t* first = Area(b) + o.at.front();
    const uint8_t* last = Area(b) + o.at.back();
    int n = std::min(EntryKeyLength(first), EntryKeyLength(last));
    while (o.skip < n && EntryKey(first)[o.skip] == EntryKey(last)[o.skip]) ++o.skip;
  }
  for (size_t i = 0; i < o.at.size(); ++i) {
    const uint8_t* e = Area(b) + o.at[i];
    o.pre[i] = Prefix(EntryKey(e), EntryKeyLength(e), o.skip);
  }
  o.valid = true;
}

void MakeTable(const Blk& k, Offsets& o) {
  o.at.clear();
  for (int p = 0, used = Used(k.b); p < used; p += SizeAt(k, p))
    o.at.push_back(static_cast<int16_t>(p));
  FillPrefixes(k.b, o);
}

inline const Offsets& Table(const Blk& k) {
  Offsets& o = OffsetsOf(k);
  if (!o.valid) MakeTable(k, o);
  return o;
}

// The first of `n` ascending values not below `v`, without a branch per step (a halving
// that branches mispredicts about every other step).
int FirstNotBelow(const uint32_t* p, int n, uint32_t v) {
  if (n == 0) return 0;
  const uint32_t* base = p;
  while (n > 1) {
    int half = n / 2;
    base += (base[half - 1] < v) * half;
    n -= half;
  }
  return static_cast<int>(base - p) + (*base < v);
}

// The first entry whose key is not below `key`; `equal` says whether that key is the same.
// Four key bytes decide all but ties; most ties end at the first one (equal keys).
int LowerBound(const ENTRY& key, const Blk& k, const Offsets& o, bool* equal) {
  int n = o.Count();
  *equal = false;
  int side = ComparePrefix(key.Key, key.KeyLength, k, o.skip);
  if (side) return side < 0 ? 0 : n;
  const uint32_t* p = o.pre.data();
  // Without branches each step of the halving waits for the load before it, so a table
  // that is not in the cache is fetched at once instead.
  for (int i = 0; i < n; i += 16) __builtin_prefetch(p + i);
  for (int i = 0; i < n; i += 32) __builtin_prefetch(o.at.data() + i);
  uint32_t pre = Prefix(key.Key, key.KeyLength, o.skip);
  int low = FirstNotBelow(p, n, pre);
  if (low == n || p[low] != pre) return low;
  int c = Compare(key, Ent(k, o.at[size_t(low)]));
  if (c <= 0) {
    *equal = c == 0;
    return low;
  }
  int high = n;
  for (++low; low < high;) {
    int mid = (low + high) / 2;
    if (p[mid] < pre || (p[mid] == pre && Compare(key, Ent(k, o.at[size_t(mid)])) > 0))
      low = mid + 1;
    else
      high = mid;
  }
  *equal = low < n && p[low] == pre && Compare(key, Ent(k, o.at[size_t(low)])) == 0;
  return low;
}

// Descends from the root. Stops at an equal key when `stop`; else always to a leaf.
// `leftmost` passes equal keys on their left, so the leaf position lies before all of them.
bool Search(const ENTRY& key, bool stop, bool leftmost = false) {
  bool found = false;
  int level = 0;
  Blk k = Get(0, 0);
  for (;;) {
    // The first entry not below the key: the entry before it is the last one the key
    // passes; an equal one stops the search unless `leftmost`.
    const Offsets& o = Table(k);
    bool same;
    int low = LowerBound(key, k, o, &same);
    bool equal = !leftmost && same;
    int off = equal ? o.at[size_t(low)] : (low > 0 ? o.at[size_t(low) - 1] : -1);
    T->pathOff[level] = static_cast<int16_t>(off);
    if (equal) {
      found = true;
      if (stop) break;
    }
    int32_t child = off == -1 ? LeftChild(k.b) : EntryChild(Ent(k, off));
    if (child == kNone) break;
    k = Get(++level, child);
  }
  T->level = static_cast<int16_t>(level);
  return found;
}

// --- Walks

void First();

int Next(ENTRY* out) {
  if (T->level < 0) First();
  int level = T->level;
  // Within the leaf held last, the next entry follows the current one.
  if (level > 0 && level == T->levels - 1 && current < static_cast<int>(pool.size())) {
    Buffer& x = *pool[current];
    int off = T->pathOff[level];
    if (x.owner == T && x.pos == T->pathPos[level] && off >= 0 && off < Used(x.img)) {
      off += EntrySize(Area(x.img) + off);
      if (off < Used(x.img)) {
        T->pathOff[level] = static_cast<int16_t>(off);
        if (out) CopyOut(Area(x.img) + off, out);
        return 1;
      }
    }
  }
  Blk k = At(level);
  int off = T->pathOff[level];
  int32_t sub = off == -1 ? LeftChild(k.b) : (off >= Used(k.b) ? kNone : EntryChild(Ent(k, off)));
  while (sub != kNone) {
    k = Get(++level, sub);
    T->pathOff[level] = -1;
    sub = LeftChild(k.b);
  }
  off = T->pathOff[level];
  off = off == -1 ? 0 : (off < Used(k.b) ? off + SizeAt(k, off) : Used(k.b));
  T->pathOff[level] = static_cast<int16_t>(off);
  while (off >= Used(k.b)) {
    if (level == 0) {
      T->level = 0;
      T->pathOff[0] = static_cast<int16_t>(Used(T->root));
      return kTreeEnd;
    }
    k = At(--level);
    off = T->pathOff[level];
    off = off == -1 ? 0 : off + SizeAt(k, off);
    T->pathOff[level] = static_cast<int16_t>(off);
  }
  T->level = static_cast<int16_t>(level);
  if (out) CopyOut(Ent(k, off), out);
  return 1;
}

int PrevStep(ENTRY* out) {
  if (T->level < 0) First();
  int level = T->level;
  Blk k = At(level);
  int off = Prev(k, T->pathOff[level]);
  T->pathOff[level] = static_cast<int16_t>(off);
  int32_t sub = off == -1 ? LeftChild(k.b) : EntryChild(Ent(k, off));
  while (sub != kNone) {
    k = Get(++level, sub);
    off = Last(k);
    T->pathOff[level] = static_cast<int16_t>(off);
    sub = off == -1 ? LeftChild(k.b) : EntryChild(Ent(k, off));
  }
  while (T->pathOff[level] == -1) {
    if (level == 0) {
      T->level = 0;
      return kTreeEnd;
    }
    --level;
  }
  T->level = static_cast<int16_t>(level);
  k = At(level);
  if (out) CopyOut(Ent(k, T->pathOff[level]), out);
  return 1;
}

void First() {
  int level = 0;
  Blk k = Get(0, 0);
  T->pathOff[0] = -1;
  for (int32_t child = LeftChild(k.b); child != kNone; child = LeftChild(k.b)) {
    k = Get(++level, child);
    T->pathOff[level] = -1;
  }
  T->level = static_cast<int16_t>(level);
}

void LastPos() {
  int level = 0;
  Blk k = Get(0, 0);
  for (;;) {
    int last = Last(k);
    int32_t child = last == -1 ? LeftChild(k.b) : EntryChild(Ent(k, last));
    if (child == kNone) {
      T->pathOff[level] = static_cast<int16_t>(Used(k.b));
      break;
    }
    T->pathOff[level] = static_cast<int16_t>(last);
    k = Get(++level, child);
  }
  T->level = static_cast<int16_t>(level);
}

// --- Insertion

// Splits the block of `level` around its middle; `e` goes in at `ins`. Gives the middle
// entry, whose Child is the new right block.
ENTRY SplitBlock(int level, const ENTRY& e, int ins, int* rightBuf) {
  Blk k = At(level);
  int used = Used(k.b), target = used / 2 + 4, mid = 0;
  for (int p = 0; p < used && p < target; p += SizeAt(k, p)) mid = p;
  ENTRY middle;
  if (mid == ins) {
    middle = e;
  } else {
    CopyOut(Ent(k, mid), &middle);
    Cut(k, mid);
  }
  int nb = Take();
  k = At(level);  // the take may not evict it, but a root stays where it is
  Blk r{pool[nb]->img, nb};
  int32_t pos = NewPos();
  int rest = Used(k.b) - mid;
  std::memcpy(Area(r.b), Area(k.b) + mid, static_cast<size_t>(rest));
  SetBlockPos(r.b, pos);
  Resize(r, rest);
  SetLeftChild(r.b, middle.Child);
  Own(nb, pos);
  Resize(k, mid);
  middle.Child = pos;
  if (ins < mid)
    Put(k, ins, e);
  else if (ins > mid)
    Put(r, ins - Size(middle) - mid, e);
  WriteAt(T->file, pos, r.b, kBlockSize);
  *rightBuf = nb;
  return middle;
}

void NewRoot(const ENTRY& middle, int buf) {
  for (int i = std::min<int>(T->levels, kTreePath - 1); i > 0; --i) {
    T->pathPos[i] = T->pathPos[i - 1];
    T->pathOff[i] = T->pathOff[i - 1];
  }
  // The old root, now the left half, moves into the split's buffer.
  Buffer& x = *pool[buf];
  where.Erase({T, x.pos});
  x.owner = T;
  std::memcpy(x.img, T->root, kBlockSize);
  x.offsets.valid = false;
  int32_t pos = NewPos();
  SetBlockPos(x.img, pos);
  x.changed = 0;
  Own(buf, pos);
  WriteAt(T->file, pos, x.img, kBlockSize);
  Resize({T->root, -1}, 0);
  SetLeftChild(T->root, pos);
  Put({T->root, -1}, 0, middle);
  ++T->levels;
  T->level = 0;
  T->pathOff[0] = 0;
}

// Places `e` after the path offset of `level`, splitting upwards. True when a split happened.
bool Place(const ENTRY& entry, int level) {
  bool split = false;
  const ENTRY* e = &entry;
  ENTRY up;  // the middle entry a split sends up
  for (;;) {
    Blk k = At(level);
    int off = T->pathOff[level];
    int ins = off == -1 ? 0 : off + SizeAt(k, off);
    Mark(k);
    if (Used(k.b) + Size(*e) <= kSplitSize) {
      Put(k, ins, *e);
      return split;
    }
    int rightBuf;
    up = SplitBlock(level, *e, ins, &rightBuf);
    e = &up;
    split = true;
    if (--level < 0) {
      NewRoot(up, rightBuf);
      return true;
    }
  }
}

// A tree of kTreePath levels takes no new root.
bool RootMaySplit(const ENTRY& e) {
  (void)e;
  return T->levels >= kTreePath && Used(T->root) + kMaxKey + kEntryFixed > kSplitSize;
}

// --- Deletion

// Joins the under-full block of `level` with, or refills it from, a neighbour under the
// parent. True when a join happened: the parent's path offset then names the separator.
bool JoinOrRefill(int level) {
  int up = level - 1;
  int32_t bpos = T->pathPos[level];
  Blk parent = At(up);
  int p = T->pathOff[up];
  int n = p == -1 ? 0 : p + SizeAt(parent, p);
  ENTRY sep;
  if (n < Used(parent.b)) {
    CopyOut(Ent(parent, n), &sep);
    int32_t rpos = sep.Child;
    Blk b = Get(level, bpos);
    if (Used(b.b) + Size(sep) >= kSplitSize) return false;
    Blk r = Get(level, rpos);
    b = Get(level, bpos);
    if (Used(b.b) + Used(r.b) + Size(sep) >= kSplitSize && Used(r.b) <= Used(b.b) + Size(sep))
      return false;
    sep.Child = LeftChild(r.b);
    Put(b, Used(b.b), sep);
    Mark(b);
    if (Used(b.b) + Used(r.b) < kSplitSize) {
      std::memcpy(Area(b.b) + Used(b.b), Area(r.b), static_cast<size_t>(Used(r.b)));
      Resize(b, Used(b.b) + Used(r.b));
      Free(r);
      T->pathPos[level] = bpos;
      T->pathOff[up] = static_cast<int16_t>(n);
      return true;
    }
    ENTRY f;
    CopyOut(Area(r.b), &f);
    Cut(r, 0);
    SetLeftChild(r.b, f.Child);
    Mark(r);
    f.Child = rpos;
    parent = At(up);
    Cut(parent, n);
    Mark(parent);
    T->pathOff[up] = static_cast<int16_t>(p);
    Place(f, up);
    return false;
  }
  if (p == -1) return false;  // a parent without entries has no neighbour to offer
  CopyOut(Ent(parent, p), &sep);
  int before = Prev(parent, p);
  int32_t wpos = before == -1 ? LeftChild(parent.b) : EntryChild(Ent(parent, before));
  Blk b = Get(level, bpos);
  if (Used(b.b) + Size(sep) >= kSplitSize) return false;
  Blk w = Get(level, wpos);
  int last = Last(w);
  b = Get(level, bpos);
  if (Used(b.b) + Used(w.b) + Size(sep) >= kSplitSize && Used(w.b) <= Used(b.b) + Size(sep))
    return false;
  Mark(w);
  int32_t sepChild = sep.Child;
  sep.Child = LeftChild(b.b);
  Put(b, 0, sep);
  Mark(b);
  if (Used(b.b) + Used(w.b) < kSplitSize) {
    std::memcpy(Area(w.b) + Used(w.b), Area(b.b), static_cast<size_t>(Used(b.b)));
    Resize(w, Used(w.b) + Used(b.b));
    Free(b);
    T->pathPos[level] = wpos;
    T->pathOff[up] = static_cast<int16_t>(p);
    return true;
  }
  if (last == -1) return false;
  ENTRY z;
  CopyOut(Ent(w, last), &z);
  Resize(w, last);
  SetLeftChild(b.b, z.Child);
  z.Child = sepChild;
  parent = At(up);
  Cut(parent, p);
  Mark(parent);
  T->pathOff[up] = static_cast<int16_t>(before);
  Place(z, up);
  return false;
}

// Positions on the entry with the key and, with duplicates, the value. The walk over equal
// keys starts at the leftmost one and passes them all.
bool FindWithValue(const ENTRY& e) {
  if (!T->duplicates) return Search(e, true);
  Search(e, false, true);
  ENTRY got;
  while (Next(&got) == 1) {
    if (CompareKeys(got.Key, got.KeyLength, e.Key, e.KeyLength) != 0) return false;
    if (got.Value == e.Value) return true;
  }
  return false;
}

// After a split moved the inner entry that replaced a deleted one, walks the entries of its
// key to the successor's old place, the first entry of the leaf at `leafPos`.
void RefindLeafCopy(const ENTRY& s, int32_t leafPos) {
  Search(s, false, true);
  ENTRY got;
  while (Next(&got) == 1 && CompareKeys(got.Key, got.KeyLength, s.Key, s.KeyLength) == 0) {
    if (got.Child == kNone && T->pathPos[T->level] == leafPos && T->pathOff[T->level] == 0)
      return;
  }
  Fail(kReadFault, 70);  // only a damaged tree loses the entry just placed
}

int Remove(ENTRY e) {
  if (!FindWithValue(e)) return 0;
  int level = T->level;
  Blk k = At(level);
  ENTRY found;
  CopyOut(Ent(k, T->pathOff[level]), &found);
  if (found.Child != kNone) {
    // An inner entry gives way to its successor, the first entry of the leftmost leaf right
    // of it.
    int inner = level, off = T->pathOff[level];
    int32_t lower[kTreePath];
    int depth = 0;
    for (int32_t child = found.Child; child != kNone;) {
      if (depth >= kTreePath) Fail(kReadFault, 70);
      lower[depth++] = child;
      k = Get(inner + depth, child);
      T->pathOff[inner + depth] = -1;
      child = LeftChild(k.b);
    }
    if (Used(k.b) == 0) Fail(kReadFault, 70);
    ENTRY s;
    CopyOut(Area(k.b), &s);
    s.Child = found.Child;
    k = At(inner);
    Cut(k, off);
    Mark(k);
    T->pathOff[inner] = static_cast<int16_t>(Prev(k, off));
    if (Place(s, inner)) {
      RefindLeafCopy(s, lower[depth - 1]);
    } else {
      T->pathOff[inner] = static_cast<int16_t>(off);
      T->level = static_cast<int16_t>(inner + depth);
    }
    level = T->level;
    T->pathOff[level] = 0;
  }
  for (;;) {
    k = At(level);
    Cut(k, T->pathOff[level]);
    Mark(k);
    if (level == 0) {
      if (Used(T->root) == 0 && LeftChild(T->root) != kNone) {
        Blk c = Get(1, LeftChild(T->root));
        std::memcpy(T->root, c.b, kBlockSize);
        Moved({T->root, -1});
        --T->levels;
        Free(c);
      }
      break;
    }
    if (Used(k.b) >= kJoinSize || !JoinOrRefill(level)) break;
    --level;
  }
  Search(e, false);
  return 1;
}

// Runs one operation on `tree`, turning a fault into kTreeFault.
template <class F>
int Run(TREE* tree, F&& op) {
  if (!tree || !tree->file) return kTreeFault;
  if (tree->error) return kTreeFault;
  T = tree;
  try {
    return op();
  } catch (const Fault&) {
    return kTreeFault;
  }
}

void Prepare(ENTRY* dst, const ENTRY* src) {
  int len = src->KeyLength;
  if (len < 0) len = 0;
  if (len > kMaxKey) len = kMaxKey;
  const char* z = static_cast<const char*>(std::memchr(src->Key, 0, static_cast<size_t>(len)));
  if (z) len = static_cast<int>(z - src->Key);
  dst->Child = src->Child;
  dst->Value = src->Value;
  dst->KeyLength = static_cast<int16_t>(len);
  std::memcpy(dst->Key, src->Key, static_cast<size_t>(len));
  dst->Key[len] = 0;
}

void DropBuffers(const TREE* tree, bool write) {
  for (size_t i = 0; i < pool.size(); ++i) {
    Buffer& x = *pool[i];
    if (x.owner != tree) continue;
    if (write && x.changed) WriteAt(tree->file, x.pos, x.img, kBlockSize);
    Forget(static_cast<int>(i));
  }
}

void Header(uint8_t* h, const TREE* tree) {
  std::memcpy(h, tree->root, kBlockSize);
  Wr32(h + kFreeHeadAt, tree->freeHead);
  Wr16(h + kLevelsAt, tree->levels);
}

void Reset(TREE* tree, AFile16* file, int duplicates) {
  *tree = TREE();
  if (rootOwner == tree) rootOwner = nullptr;  // its root is read or made afresh
  tree->file = file;
  tree->duplicates = duplicates ? 1 : 0;
}

}  // namespace

int CreateTree(AFile16* file, TREE* tree, int duplicates) {
  if (!tree) return kTreeFault;
  Reset(tree, file, duplicates);
  SetLeftChild(tree->root, kNone);
  tree->fileSize = kHeaderSize;
  return Run(tree, [&] {
    uint8_t h[kHeaderSize];
    Header(h, tree);
    WriteAt(file, 0, h, kHeaderSize);
    std::memcpy(tree->stored, h, kHeaderSize);
    First();
    return 1;
  });
}

int OpenTree(AFile16* file, TREE* tree, int duplicates) {
  if (!tree) return kTreeFault;
  Reset(tree, file, duplicates);
  return Run(tree, [&] {
    uint8_t h[kHeaderSize];
    long size = file->Seek(0, 2);  // the length; every call here names its position
    if (size < kHeaderSize || size > INT32_MAX || file->ReadAt(0, h, kHeaderSize) != kHeaderSize)
      Fail(kReadFault, 70);
    tree->fileSize = static_cast<int32_t>(size);
    std::memcpy(tree->stored, h, kHeaderSize);
    std::memcpy(tree->root, h, kBlockSize);
    tree->freeHead = Rd32(h + kFreeHeadAt);
    tree->levels = Rd16(h + kLevelsAt);
    if (tree->levels < 1 || tree->levels > kTreePath || !Sound(tree->root, tree->levels == 1) ||
        (tree->freeHead != kNone && !ValidPos(tree->freeHead)))
      Fail(kReadFault, 70);
    // Before the first key; the path to it is read by the first step, since most opens
    // go on to a search of their own.
    tree->level = -1;
    return 1;
  });
}

int CloseTree(TREE* tree) {
  if (!tree || !tree->file) return kTreeFault;
  if (tree->error) {
    DropBuffers(tree, false);
    return kTreeFault;
  }
  return Run(tree, [&] {
    uint8_t h[kHeaderSize];
    Header(h, tree);
    try {
      if (std::memcmp(h, tree->stored, kHeaderSize) != 0) WriteAt(tree->file, 0, h, kHeaderSize);
      DropBuffers(tree, true);
    } catch (const Fault&) {
      DropBuffers(tree, false);
      throw;
    }
    return 1;
  });
}

int GoFirst(TREE* tree) {
  return Run(tree, [] {
    First();
    return 1;
  });
}

int GoLast(TREE* tree) {
  return Run(tree, [] {
    LastPos();
    return 1;
  });
}

int StepNext(ENTRY* out, TREE* tree) {
  return Run(tree, [&] { return Next(out); });
}

int StepPrev(ENTRY* out, TREE* tree) {
  return Run(tree, [&] { return PrevStep(out); });
}

int FindEntry(ENTRY* entry, TREE* tree) {
  if (!entry) return 0;
  return Run(tree, [&] {
    ENTRY key;
    Prepare(&key, entry);
    if (!Search(key, true)) return 0;
    Blk k = At(T->level);
    CopyOut(Ent(k, T->pathOff[T->level]), entry);
    return 1;
  });
}

int InsertEntry(ENTRY* entry, TREE* tree) {
  if (!entry) return 0;
  return Run(tree, [&] {
    ENTRY e;
    Prepare(&e, entry);
    e.Child = kNone;
    bool present = Search(e, false);
    if (present && !T->duplicates) return 0;
    if (RootMaySplit(e)) return 0;
    if (Place(e, T->level)) Search(e, false);
    return 1;
  });
}

int RemoveEntry(ENTRY* entry, TREE* tree) {
  if (!entry) return 0;
  return Run(tree, [&] {
    ENTRY e;
    Prepare(&e, entry);
    return Remove(e);
  });
}

void MakeEntry(ENTRY* entry, const char* key, int32_t value) {
  size_t len = key ? std::strlen(key) : 0;
  if (len > static_cast<size_t>(kMaxKey)) len = kMaxKey;
  entry->Child = kNone;
  entry->Value = value;
  entry->KeyLength = static_cast<int16_t>(len);
  if (len) std::memcpy(entry->Key, key, len);
  entry->Key[len] = 0;
}

int SetTreePoolLimit(int buffers) {
  int before = poolLimit;
  poolLimit = std::max(buffers, kPoolFloor);
  // Shrinking writes and drops the buffers beyond the new limit.
  while (static_cast<int>(pool.size()) > poolLimit) {
    int i = static_cast<int>(pool.size()) - 1;
    Buffer& x = *pool[i];
    if (x.changed && x.owner) x.owner->file->Put(x.pos, x.img, kBlockSize);
    Forget(i);
    pool.pop_back();
  }
  current = 0;
  std::fill(recent, recent + kRecent, -1);
  return before;
}

bool PeekTreeBlock(TREE* tree, int32_t pos, uint8_t* out) {
  if (int held = where.Find({tree, pos}); held >= 0) {
    std::memcpy(out, pool[held]->img, kBlockSize);
    return true;
  }
  return tree->file->ReadAt(pos, out, kBlockSize) == kBlockSize;
}
