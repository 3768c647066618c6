#pragma once
// Byte layout of the envelope store records (MAIL.BOX, LMAIL.BOX) and of the index
// box records (NAME.BOX, VSEM.BOX, HOST.BOX, LOCAL.BOX, NAME.ADD). Little-endian,
// no padding. Shared by the writers, the readers and the in-place updates.
//
// Index record, 13 bytes:
//   0  1  kind            1  1  stamp length 6 (68 'D': deleted)
//   2  6  stamp           8  4  position of the stored envelope   12  1  status
//
// Stored envelope:
//   0  1  tag 6           1  1  kind            2  1  6      3  6  stamp
//   9  1  7              10  7  sender's name, blank-padded
//  17  1  3              18  3  sender's host, blank-padded
//  21  4  size of files  25  2  F files         27  2  A addresses  29  2  E externals
//  31  4  own position   35  1  S               36  S  subject
//  36+S 1 I              37+S I identifier
//  then F x 20 file items, A x 18 address items, E external items:
//   file item     0 8 name  8 3 extension  11 6 mail-file digits  17 role  18 flags  19 mark
//   address item  0 1 (1)  1 7 name  8 3 host  11 6 stamp  17 state
//   external      0 1 L (= text + 2)  1 2 reference (0 sender, n the n-th address)  3 L-2 text
#include <cstddef>
#include <cstdint>

namespace q7::box {

inline constexpr size_t kUserBoxSize = 13;
inline constexpr uint8_t kStampLength = 6;
inline constexpr uint8_t kDeletedMark = 68;  // 'D' in place of the stamp length
inline constexpr int32_t kUserBoxStatusAt = 12;

inline constexpr uint8_t kMailBoxTag = 6;
inline constexpr uint8_t kNameLength = 7;
inline constexpr uint8_t kHostLength = 3;
inline constexpr size_t kMailBoxFixedSize = 37;  // the header without subject and identifier
inline constexpr int32_t kMailBoxKindAt = 1;
inline constexpr size_t kSubjectMax = 250;
inline constexpr size_t kIdentifierMax = 18;
inline constexpr size_t kFileItemSize = 20;
inline constexpr size_t kAdressItemSize = 18;
inline constexpr uint8_t kAdressItemTag = 1;
inline constexpr int32_t kAdressStampAt = 11;  // stamp and state inside an address item
inline constexpr size_t kExternalMin = 2;      // an external item's length counts itself and the reference
inline constexpr size_t kExternalTextMax = 253;

inline constexpr size_t kFileNameChars = 8;
inline constexpr size_t kFileExtChars = 3;
inline constexpr size_t kFileDigits = 6;

// File roles.
enum : uint8_t { kRoleFile = 0, kRoleText = 1, kRoleCopyList = 2, kRoleRemark = 4 };
inline constexpr char kMarkSent = 'S';

// Kinds of stored envelopes.
enum : uint8_t {
  kMailFromEnvelope = 10,
  kMailDelivering = 11,
  kMailDelivered = 13,
  kMailFinished = 14,
  kMailSentCopy = 19,
};

// Kinds of index records.
enum : uint8_t { kIndexForOwner = 6, kIndexReceipt = 8 };

// Statuses written into index records and address items.
enum : uint8_t {
  kStatusNew = 2,
  kStatusRefused = 6,
  kStatusReceived = 7,
  kStatusReceiptPending = 11,
  kStatusReceiptClosed = 13,
  kStatusCallerNew = 16,
  kStatusSaved = 17,
  kStatusSent = 19,
};

// States of an addressee in a stored envelope.
enum : uint8_t { kStateNoBox = 0, kStateForeignHost = 1, kStateThisOffice = 2 };

}  // namespace q7::box
