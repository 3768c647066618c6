#pragma once
// The B+ tree engine of index files. One pool of block buffers serves every open index of
// the process; the engine runs on one thread and no operation may be entered from another.
// A tree state belongs to one open file; its root, FreeHead and Levels live in memory while
// open and reach the file at CloseTree. New and freed blocks are written at once.
#include <cstdint>

#include "basekit_api.h"

class AFile16;

// Length of the search path: deeper than any tree that 32-bit positions allow.
inline constexpr int kTreePath = 32;

// An entry in memory: key text (code page 1251) and a zero byte.
struct ENTRY {
  int32_t Child;
  int32_t Value;
  int16_t KeyLength;
  char Key[1000];
};

struct BASEKIT_API TREE {
  AFile16* file = nullptr;
  int16_t level = 0;       // current level, 0 = the root; -1 before the first key, unread
  int16_t duplicates = 0;  // 1: several entries may carry one key
  int32_t pathPos[kTreePath] = {};
  int16_t pathOff[kTreePath] = {};  // -1 before the first entry, Used after the last
  uint8_t root[4096] = {};
  int32_t freeHead = -1;
  int16_t levels = 1;
  int32_t fileSize = 0;  // bytes of the file, grown as blocks are added
  uint8_t stored[4102] = {};  // the header as the file holds it, so an unchanged one stays
  int16_t error = 0;     // a file error stopped an operation: 106 read or damaged, 107 write
};

// Results besides the ones of each operation.
inline constexpr int kTreeEnd = -2;    // a step ran off an end
inline constexpr int kTreeFault = -3;  // the file failed or is damaged; TREE::error says how

// Each gives the result its comment names, or kTreeFault. After a fault the tree answers
// kTreeFault until it is closed; CloseTree then writes nothing of it.
BASEKIT_API int CreateTree(AFile16* file, TREE* tree, int duplicates);  // 1
BASEKIT_API int OpenTree(AFile16* file, TREE* tree, int duplicates);    // 1
BASEKIT_API int CloseTree(TREE* tree);                                  // 1
BASEKIT_API int GoFirst(TREE* tree);                                    // 1
BASEKIT_API int GoLast(TREE* tree);                                     // 1
BASEKIT_API int StepNext(ENTRY* out, TREE* tree);                       // 1, kTreeEnd
BASEKIT_API int StepPrev(ENTRY* out, TREE* tree);                       // 1, kTreeEnd
BASEKIT_API int FindEntry(ENTRY* entry, TREE* tree);                    // 1 found, 0 not
BASEKIT_API int InsertEntry(ENTRY* entry, TREE* tree);                  // 1, 0 refused
BASEKIT_API int RemoveEntry(ENTRY* entry, TREE* tree);                  // 1, 0 not there

// Fills an entry record from a key text, cut at 998 bytes.
BASEKIT_API void MakeEntry(ENTRY* entry, const char* key, int32_t value);

// Buffers the pool may grow to (at least 8, 32768 at load); tests shrink it to exercise
// eviction. Gives the limit it replaces.
BASEKIT_API int SetTreePoolLimit(int buffers);
// A block as the tree sees it now: from the pool when held there, else from the file.
BASEKIT_API bool PeekTreeBlock(TREE* tree, int32_t pos, uint8_t* out4096);
// Checks every invariant of an open tree without moving it: key order in and across blocks,
// equal leaf depth, Used against the entries, leaf children, Levels, the free chain.
// Gives the number of entries, or -1 with the first fault written to `why`.
BASEKIT_API long CheckTree(TREE* tree, char* why, int whySize);
