/*
 * Builds the bytes of address-book and gateway files in memory, field by field, so that tests can
 * load exact or deliberately wrong contents. Both builders begin with the same 128-byte header and
 * then append their records. Counts in the header can be forced to disagree with the records that
 * follow.
 */
#pragma once
// Address-book files byte by byte, for tests that need files the writer would
// not make.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace q7test {

// Low byte first whatever the machine: 0x01020304 becomes 04 03 02 01.
inline void Le32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

// The signature is padded with blanks to 32 and zeros to 69. The numbers then stand at 69, 73 and
// 77, and zeros fill up to 128.
inline std::string BookHeader(uint32_t highest, uint32_t m, uint32_t n) {
  std::string header = "Q7 ADRBOOK 1993";
  header.resize(32, ' ');
  header.resize(69, '\0');
  Le32(header, highest);
  Le32(header, m);
  Le32(header, n);
  header.resize(128, '\0');
  return header;
}

struct BookRecord {
  uint8_t type;
  uint32_t id;
  std::string description, mailName, node;
  uint8_t descriptionLength = 49;
  std::string afterDescription = {};  // bytes past the given length, as a writer left them
};

// Gives 74 bytes whatever the input, since resize both pads and cuts: a name of nine characters
// keeps seven.
inline std::string RecordBytes(const BookRecord& r) {
  std::string out;
  out += static_cast<char>(r.descriptionLength);
  std::string description = r.description + r.afterDescription;
  description.resize(49, '\0');
  out += description;
  out += static_cast<char>(r.type);
  Le32(out, r.id);
  out += '\0';
  out += std::string("\x01\x02\x03\x04\x05\x06", 6);
  std::string name = r.mailName;
  name.resize(7, ' ');
  out += '\x07' + name;
  std::string node = r.node;
  node.resize(3, ' ');
  out += '\x03' + node;
  return out;
}

// An override of -1 means the true count, so 0 can be forced too.
inline std::string BookBytes(const std::vector<BookRecord>& records,
                             const std::vector<std::pair<uint32_t, uint32_t>>& memberships,
                             uint32_t highest = 0, int64_t nOverride = -1,
                             int64_t mOverride = -1) {
  uint32_t n = nOverride >= 0 ? static_cast<uint32_t>(nOverride) : static_cast<uint32_t>(records.size());
  uint32_t m = mOverride >= 0 ? static_cast<uint32_t>(mOverride) : static_cast<uint32_t>(memberships.size());
  std::string out = BookHeader(highest, m, n);
  for (const BookRecord& r : records) out += RecordBytes(r);
  for (auto [group, member] : memberships) {
    Le32(out, group);
    Le32(out, member);
  }
  return out;
}

struct GatewayRecord {
  uint32_t id;
  std::string external, description;
};

inline std::string GatewayBytes(uint32_t gatewayId, const std::vector<GatewayRecord>& records,
                                int64_t nOverride = -1) {
  std::string out = BookHeader(0, 0, nOverride >= 0 ? static_cast<uint32_t>(nOverride)
                                                    : static_cast<uint32_t>(records.size()));
  for (const GatewayRecord& r : records) {
    Le32(out, gatewayId);
    Le32(out, r.id);
    out += static_cast<char>(r.external.size());
    out += r.external;
    // 0x31 is 49, the length of the description field that follows.
    out += '\x31';
    std::string description = r.description;
    description.resize(49, '\0');
    out += description;
  }
  return out;
}

}  // namespace q7test
