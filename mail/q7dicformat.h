#pragma once
// The address-book files. All numbers little-endian.
//
// Main file "q7mail.dic" and gateway files "@<mail name>.dic" share the header:
//   off  size
//   0    32   signature "Q7 ADRBOOK 1993", blank-padded
//   32   37   fixed block, written unchanged and never read
//   69   4    highest record id in use
//   73   4    m: membership records (0 in gateway files)
//   77   4    n: records that follow
//   81   47   zero
// Main file: n address records of 74 bytes, then m membership records of 8 bytes.
//   address record   0 1 description length (49)   1 49 description (866)
//                    50 1 type  51 4 id  55 1 flag  56 6 date stamp
//                    62 1 mail name length (7)  63 7 mail name, blank-padded
//                    70 1 node length (3)  71 3 node, blank-padded
//   membership       0 4 group id  4 4 member id
// Gateway file: n external records of varying length:
//   4 gateway id, 4 id, 1 k, k external address (866, no zero byte),
//   1 description length (49), 49 description.
#include <cstddef>
#include <cstdint>

namespace q7::dic {

inline constexpr char kSignature[] = "Q7 ADRBOOK 1993";
inline constexpr size_t kSignatureSize = 32;
inline constexpr size_t kFixedAt = 32;
inline constexpr size_t kFixedSize = 37;
inline constexpr size_t kHighestIdAt = 69;
inline constexpr size_t kMembershipsAt = 73;
inline constexpr size_t kRecordsAt = 77;
inline constexpr size_t kHeaderSize = 128;

inline constexpr size_t kAddressRecordSize = 74;
inline constexpr size_t kMembershipSize = 8;
inline constexpr uint8_t kDescriptionChars = 49;
inline constexpr uint8_t kMailNameChars = 7;
inline constexpr uint8_t kNodeChars = 3;
inline constexpr size_t kExternalChars = 232;

inline constexpr char kMainBaseName[] = "q7mail";
inline constexpr char kExtension[] = ".dic";
inline constexpr char kBackupExtension[] = ".bak";
inline constexpr char kPendingExtension[] = ".new";  // a file being written
inline constexpr char kGatewayPrefix[] = "@";
inline constexpr uint16_t kBufferSize = 2048;

// The fixed block of every header: the library's own 37 bytes.
inline constexpr char kFixedBlock[kFixedSize + 1] = "Q7ML address book";

}  // namespace q7::dic
