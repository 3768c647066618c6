#pragma once
// The storage file's bytes, shared by the code that writes and the code that reads them.
// Little-endian, unaligned. Ids are file offsets of block descriptors; 0 means none.
//
//   offset  size        content
//   0       33          file id record: length 21, check, string "VuzeZoroRedev 1.0\r\n", check
//   33      65          header record: length 53, check, the header fields below, check
//   98      62 + C ...  blocks: 44-byte descriptor, then an object-pack record of at most C
//                       (the block's Capacity) data bytes; the room is 44 + 18 + C bytes
//
//   header fields (at 41): FirstStorage 4, reserved 4, Flags 4, StorageCount 2, TrashId 4,
//     PublicIndexBlock 4, Key 15, FirstTime 4, SecondTime 4, UserData 4, UserFlags 4
//   descriptor: Self, Owner, Next, Prev, reserved, Capacity, Time, UserData, UserFlags,
//     ClassId, Check (4 bytes each)
#include <cstdint>

namespace dwh {

inline constexpr char kSignature[] = "VuzeZoroRedev 1.0\r\n";
inline constexpr uint32_t kSignatureLength = 19;
inline constexpr uint32_t kIdRecordSize = 33;
inline constexpr uint32_t kHeaderDataLength = 53;
inline constexpr uint32_t kHeaderRecordSize = 65;
inline constexpr uint32_t kFirstBlock = 98;
inline constexpr uint32_t kKeySize = 15;

inline constexpr uint32_t kDescriptorSize = 44;
inline constexpr uint32_t kRecordExtra = 18;  // object-pack record around its data
inline constexpr uint32_t kBlockExtra = kDescriptorSize + kRecordExtra;
inline constexpr uint32_t kReserve = 1024;  // a new block's room beyond its record, by default
inline constexpr uint32_t kCheck = 0xFFFFFFFFu;
inline constexpr uint32_t kNoOwner = 0xFFFFFFFFu;  // storage records and index lists
inline constexpr int16_t kNoClass = -1;            // filler records and index lists

// Header flags.
inline constexpr uint32_t kFlagOpen = 0x00000001u;
inline constexpr uint32_t kFlagModified = 0x00000002u;
inline constexpr uint32_t kFlagEnciphered = 0x01000000u;
inline constexpr uint32_t kFlagOptimalFill = 0x02000000u;

// Storage flags.
inline constexpr uint32_t kStorageNoIndexes = 0x1u;
inline constexpr uint32_t kStorageChanged = 0x8u;

inline constexpr char kTrashName[] = "Trash";

// Result codes of the store; they also go into the last error.
enum : int {
  kOk = 0,
  kIndexFailed = 1,
  kUnreadable = 4,
  kBadDescriptor = 5,
  kTooManySteps = 10,
  kIndexExists = 12,
  kNotValid = 50,
  kNotFound = 51,
  kRecordNotSaved = 52,
  kHeaderNotWritten = 53,
  kNoStorage = 54,
  kDamagedBlock = 55,
  kBadTrash = 56,
  kObjectNotWritten = 57,
  kNoRoom = 58,
  kWrongKey = 59,
  kRemoveAllFailed = 80,
  kEmptyStorage = 82,
  kBadSignature = 100,
  kNotOpen = 101,
  kNoFile = 102,
  kCannotCreate = 103,
  kCannotOpen = 104,
  kCannotClose = 105,
  kCannotSeek = 106,
  kIndexOpen = 107,
};

inline void Put32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}
inline uint32_t Get32(const unsigned char* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Stream reads that tell whether the bytes were there (the typed reads of APack do not).
template <class Pack>
bool Read32(Pack* pack, uint32_t& value) {
  unsigned char bytes[4];
  if (!pack->Read(bytes, 4)) return false;
  value = Get32(bytes);
  return true;
}
template <class Pack>
bool Read16(Pack* pack, uint16_t& value) {
  unsigned char bytes[2];
  if (!pack->Read(bytes, 2)) return false;
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

}  // namespace dwh
