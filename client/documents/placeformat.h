#pragma once
// The stored form of the place tree, shared by its writers and readers. Little-endian;
// strings, vectors, identifiers and addresses in the forms of basekit and postkit.
//
//   folder (3002, 3004-3007):  int16 kind 1 | uint32 flags | int16 reserved word |
//                              uint32 created | uint32 last access | uint32 storage id |
//                              strings name, description, reserved text |
//                              owner addresses | int16 current view |
//                              vector of views (1303) | vector of subfolders (folders) |
//                              vector of documents (3003)
//   document (3003):           string name | int16 kind 2 | uint32 flags |
//                              uint32 object id | 24-byte identifier | uint32 last access
// A document place's description, envelope id and open-in link are not stored.
#include <cstdint>

enum : int16_t {
  kIdPlace = 3001,
  kIdFolder = 3002,
  kIdDocument = 3003,
  kIdMainFolder = 3004,
  kIdInBoxFolder = 3005,
  kIdTrashFolder = 3006,
  kIdReceiptorsFolder = 3007,
};

enum : int16_t { kKindFolder = 1, kKindDocument = 2 };

// Flag bits of a place.
enum : uint32_t {
  kPlaceHasSubfolders = 0x1,
  kPlaceHasDocuments = 0x2,
  kPlaceExpanded = 0x4,
  kPlaceShown = 0x100,
  kPlaceInTrash = 0x200,
  kPlaceCopy = 0x800,
  kPlaceSentCopy = 0x1000,
  kPlaceInBox = 0x2000,
  kPlaceTrash = 0x4000,
  kPlaceMail = 0x8000,
  kPlaceMarked = 0x10000,
  kPlaceSelected = 0x20000,
  kPlaceQueryCopy = 0x40000,
  kPlaceHidden = 0x80000,
  kPlaceReceipts = 0x100000,
  kPlaceUndeletable = 0x200000,
  kPlaceRead = 0x400000,
  kPlaceReserved = 0x800000,
  kPlaceAutoSave = 0x1000000,
  kPlaceModified = 0x2000000,
  kPlaceRemoved = 0x4000000,
  kPlaceVisited = 0x8000000,
  kPlaceQuery = 0x10000000,
  kPlaceUnderControl = 0x20000000,
  kPlaceSystem = 0x40000000,
};

// Class bits the system folders' constructors add.
inline constexpr uint32_t kBitsMainFolder = 0x40200000;
inline constexpr uint32_t kBitsInBoxFolder = 0x40202000;
inline constexpr uint32_t kBitsTrashFolder = 0x40204000;
inline constexpr uint32_t kBitsReceiptorsFolder = 0x40300000;
// What UpdateNodeFlags keeps before it derives the document bits.
inline constexpr uint32_t kDerivedMask = 0xE7FBE7FF;

// The deepest folder level below the root that a stored tree may hold; deeper nesting
// makes the tree damaged, and every walk of the tree keeps to it.
inline constexpr int kMaxFolderDepth = 32;
