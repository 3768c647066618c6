/*
 * Reads dBASE tables, builds the bytes of a user register in that format, and checks a mail login
 * against such a register. TDbfReader loads the header and field list when constructed; Find then
 * stores a key and a starting record, and FindNext continues from there. CheckMailLogin searches
 * by the kind field and lets RecordPasses judge name, password and expiry date of each hit.
 * Working buffers that held register data or passwords are overwritten after use.
 */
#include "q7dbf.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "q7config.h"
#include "q7platform.h"
#include "q7text.h"

namespace q7 {
namespace {

// The bit-reversed form of polynomial 0x1021, which suits a CRC that shifts right and takes the
// lowest bit first.
constexpr uint16_t kPolynomial = 0x8408;

constexpr uint16_t ByteCrc(uint8_t byte) {
  uint16_t crc = byte;
  for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ kPolynomial : crc >> 1;
  return crc;
}

// The CRC of a byte is that of its low half xor that of its high half.
constexpr std::array<uint16_t, 16> MakeTable(int shift) {
  std::array<uint16_t, 16> table{};
  for (int i = 0; i < 16; ++i) table[i] = ByteCrc(static_cast<uint8_t>(i << shift));
  return table;
}

constexpr std::array<uint16_t, 16> kLowHalf = MakeTable(0);
constexpr std::array<uint16_t, 16> kHighHalf = MakeTable(4);

// The volatile pointer keeps the compiler from dropping these writes as useless just before the
// memory is released.
void Clear(void* bytes, size_t count) {
  volatile auto* p = static_cast<volatile unsigned char*>(bytes);
  while (count--) *p++ = 0;
}

void Clear(std::string& text) {
  if (!text.empty()) Clear(text.data(), text.size());
  text.clear();
}

// The top byte is widened to unsigned before the shift, since a value of 0x80 or more would not
// fit a signed int when shifted by 24.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Starts from 0 with no final inversion, so an empty input gives 0. Each step folds the next byte
// into the low half of the CRC and looks up its two halves.
uint16_t Crc16(const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  uint16_t crc = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t t = static_cast<uint8_t>(crc ^ p[i]);
    crc = static_cast<uint16_t>((crc >> 8) ^ kLowHalf[t & 0x0F] ^ kHighHalf[t >> 4]);
  }
  return crc;
}

// Lays out header, field descriptors, end mark and records in one string. The fifteen widths add
// up to 41, and the deletion flag makes each record 42 bytes.
std::string RegisterBytes(const std::vector<RegisterUser>& users) {
  static constexpr uint8_t kLengths[15] = {7, 9, 5, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8};
  auto putLE = [](std::string& bytes, size_t at, uint32_t value, int width) {
    for (int b = 0; b < width; ++b) bytes[at + size_t(b)] = static_cast<char>(value >> (8 * b));
  };
  std::string fields;
  uint32_t offsets[15];
  uint16_t recordLength = 1;  // the deletion flag
  for (int i = 0; i < 15; ++i) {
    // Offsets start at 1, after the flag: F1 lies at 1, F2 at 8, F3 at 17. The same offset goes
    // into the descriptor, where TDbfReader reads it back.
    offsets[i] = recordLength;
    std::string field(kDbfDescriptorSize, '\0');
    const std::string name = "F" + std::to_string(i + 1);
    std::memcpy(&field[0], name.data(), name.size());
    field[kDbfNameSize] = 'C';
    putLE(field, 12, recordLength, 4);
    field[16] = static_cast<char>(kLengths[i]);
    fields += field;
    recordLength = static_cast<uint16_t>(recordLength + kLengths[i]);
  }
  fields += static_cast<char>(kDbfFieldsEnd);
  std::string bytes(kDbfFieldsAt, '\0');
  bytes[0] = 3;  // dBASE III
  putLE(bytes, kDbfRecordCountAt, static_cast<uint32_t>(users.size()), 4);
  putLE(bytes, 8, static_cast<uint32_t>(kDbfFieldsAt + fields.size()), 2);
  putLE(bytes, 10, recordLength, 2);
  bytes += fields;
  for (const RegisterUser& user : users) {
    // Starting with blanks marks the record as not deleted and leaves the fields that are not set
    // below empty.
    std::string record(recordLength, ' ');
    auto field = [&](int number, const std::string& text) {
      // A longer value is cut to the field width and a shorter one filled with blanks, so the copy
      // cannot run into the next field.
      std::string padded = text.substr(0, kLengths[number - 1]);
      padded.resize(kLengths[number - 1], ' ');
      std::memcpy(&record[offsets[number - 1]], padded.data(), padded.size());
    };
    field(kRegName, user.name);
    field(kRegPassword, user.password);
    field(kRegKind, kRegLoginKind);
    field(kRegValidTo, user.validTo);
    bytes += record;
  }
  return bytes;
}

}  // namespace q7

using namespace q7;

// valid_ is set only at the very end; any failed read closes the file and leaves the reader
// unusable, with Find and FindNext returning null.
TDbfReader::TDbfReader(const std::string& path) {
  int error = 0;
  file_ = Sys().Open(path, "rb", kShareDenyNone, &error);
  if (!file_) return;
  uint8_t header[kDbfFieldsAt];
  bool ok = std::fread(header, 1, sizeof header, file_) == sizeof header;
  recordCount_ = Le32(header + kDbfRecordCountAt);
  headerLength_ = static_cast<uint16_t>(header[8] | (header[9] << 8));
  recordLength_ = static_cast<uint16_t>(header[10] | (header[11] << 8));
  // The deletion flag takes index 0, so the table's own fields are numbered from 1.
  DbfField flag;
  std::strcpy(flag.name, "FDELETE");
  flag.type = 'C';
  flag.length = 1;
  fields_.push_back(flag);
  for (size_t number = 1; ok && number <= kDbfMaxFields; ++number) {
    uint8_t descriptor[kDbfDescriptorSize];
    // The first byte is read alone because it may be the end mark, which need not be followed by
    // enough bytes for a whole descriptor.
    if (std::fread(descriptor, 1, 1, file_) != 1) { ok = false; break; }
    if (descriptor[0] == kDbfFieldsEnd) break;
    if (std::fread(descriptor + 1, 1, kDbfDescriptorSize - 1, file_) != kDbfDescriptorSize - 1) {
      ok = false;
      break;
    }
    DbfField field;
    std::memcpy(field.name, descriptor, kDbfNameSize);
    field.type = static_cast<char>(descriptor[11]);
    field.offset = Le32(descriptor + 12);
    field.length = descriptor[16];
    field.decimals = descriptor[17];
    fields_.push_back(field);
    ++fieldCount_;
  }
  if (!ok || std::ferror(file_)) {
    Sys().Close(file_);
    file_ = nullptr;
    return;
  }
  valid_ = true;
}

TDbfReader::~TDbfReader() {
  if (file_) Sys().Close(file_);
  Clear(key_);
}

const DbfField* TDbfReader::Field(uint16_t number) const {
  return number < fields_.size() ? &fields_[number] : nullptr;
}

// The sum is made in 64 bits because the offset comes from the file and could wrap in 32 bits,
// letting a field outside the record pass.
bool TDbfReader::FieldFits(uint16_t number) const {
  const DbfField* field = Field(number);
  return field && static_cast<uint64_t>(field->offset) + field->length <= recordLength_;
}

// Compares the full width of the field, so a short key does not match a blank-padded field: "M"
// differs from "M " at the second byte. A NUL in both ends the comparison early, which also keeps
// it from reading past the key's terminator. Deleted records never match.
bool TDbfReader::Matches(const char* record) const {
  if (record[0] == kDbfDeleted) return false;
  const DbfField& field = fields_[searchField_];
  const char* bytes = record + field.offset;
  for (size_t i = 0; i < field.length; ++i) {
    if (bytes[i] != key_.c_str()[i]) return false;
    if (bytes[i] == '\0') break;
  }
  return true;
}

// The arguments are checked before anything is stored, so a refused call leaves the previous
// search in place. first is a record number counted from 0.
char* TDbfReader::Find(uint16_t field, const char* key, char* record, size_t size,
                       uint32_t first) {
  if (!valid_ || !key || !record || !FieldFits(field)) return nullptr;
  Clear(key_);
  key_ = key;
  searchField_ = field;
  next_ = first;
  return FindNext(record, size);
}

char* TDbfReader::FindNext(char* record, size_t size) {
  if (!valid_ || !record || recordLength_ == 0 || recordLength_ > size ||
      !FieldFits(searchField_))
    return nullptr;
  if (next_ >= recordCount_) return nullptr;
  // Computed in 64 bits and limited to what a 32-bit long can pass to fseek. With a 100-byte
  // header and 42-byte records, record 3 starts at 226.
  uint64_t at = headerLength_ + static_cast<uint64_t>(next_) * recordLength_;
  if (at > 0x7FFFFFFF || std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return nullptr;
  std::vector<char> buffer(recordLength_);
  char* found = nullptr;
  while (next_ < recordCount_) {
    // The count in the header may promise more records than the file holds.
    if (std::fread(buffer.data(), 1, buffer.size(), file_) != buffer.size()) break;
    // Advanced before the test, so that after a hit the next call resumes with the record behind
    // it.
    ++next_;
    if (Matches(buffer.data())) {
      std::memcpy(record, buffer.data(), buffer.size());
      found = record;
      break;
    }
  }
  Clear(buffer.data(), buffer.size());
  return found;
}

// The caller's buffer needs room for the field length plus the terminator. A field that does not
// fit the record yields an empty string.
char* TDbfReader::FieldText(char* text, uint16_t field, const char* record) const {
  if (!text) return nullptr;
  text[0] = '\0';
  if (!record || !FieldFits(field)) return text;
  const DbfField& f = fields_[field];
  std::memcpy(text, record + f.offset, f.length);
  text[f.length] = '\0';
  return text;
}

namespace {

// Up to limit characters of a field, Latin letters raised, a blank ending it.
std::string LoginText(const TDbfReader& reader, uint16_t field, const char* record,
                      size_t limit) {
  // A field length comes from a single byte of the descriptor, so 255 characters and the
  // terminator just fit.
  char text[256];
  reader.FieldText(text, field, record);
  std::string out;
  for (size_t i = 0; i < limit && text[i] && text[i] != ' '; ++i)
    out += (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 32) : text[i];
  Clear(text, sizeof text);
  return out;
}

// Brings both sides to exactly kRegPasswordChars characters, as checksums are comparable only over
// equal lengths and the same padding.
std::string Padded9(const std::string& text) {
  std::string out(text.c_str(), strnlen(text.c_str(), kRegPasswordChars));
  out.resize(kRegPasswordChars, ' ');
  return out;
}

// Expects name and password with Latin letters already raised, as LoginText raises those of the
// record.
bool RecordPasses(const TDbfReader& reader, const char* record, const std::string& name,
                  const std::string& password) {
  if (LoginText(reader, kRegName, record, kRegNameChars) != name) return false;
  if (record[0] != ' ') return false;
  std::string stored = LoginText(reader, kRegPassword, record, kRegPasswordChars);
  bool passes;
  if (stored.size() < 3 || stored[2] != kProtectedMark) {
    passes = CompareNoCase866(stored.c_str(), password.c_str()) == 0;
  } else {
    std::string a = Padded9(stored), b = Padded9(password);
    passes = Crc16(a.data(), a.size()) == Crc16(b.data(), b.size());
    Clear(a);
    Clear(b);
  }
  Clear(stored);
  if (!passes) return false;

  char date[256];
  reader.FieldText(date, kRegValidTo, record);
  date[kRegDateChars] = '\0';
  char year[5] = {};
  std::memcpy(year, date, strnlen(date, 4));
  // A year before 1980 is taken to be in this century, so "19050101" becomes "20050101". A blank
  // date turns into "20" and blanks, reads as 20 and therefore counts as expired.
  if (std::atol(year) < 1980 && std::strlen(date) >= 2) {
    date[0] = '2';
    date[1] = '0';
  }
  long validTo = std::atol(date);
  std::tm now = Sys().LocalTime();
  // Makes a number in year-month-day order, for example 20240305 for 5 March 2024, so that plain
  // comparison follows the calendar. The last valid day itself still passes.
  long today = (now.tm_year + 1900L) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
  return validTo >= today;
}

}  // namespace

// Returns record, filled with the matching entry, or null; the caller's buffer is written only on
// success.
char* CheckMailLogin(const char* registerPath, const char* name, const char* password,
                     const char* kind, char* record, size_t recordSize) {
  if (!registerPath || !name || !password || !kind || !record) return nullptr;
  TDbfReader reader(registerPath);
  if (!reader.Valid()) return nullptr;
  // A record larger than the caller's buffer, or one that does not hold the
  // fields the check reads, refuses the login.
  if (reader.RecordLength() == 0 || reader.RecordLength() > recordSize) return nullptr;
  for (uint16_t field : {kRegName, kRegPassword, kRegKind, kRegValidTo})
    if (!reader.FieldFits(field)) return nullptr;

  std::string upperName = UpperLatin(name);
  std::string upperPassword = UpperLatin(password);
  std::vector<char> found(reader.RecordLength());
  const std::string& settings = Settings().settingsFile;
  std::string remembered =
      settings.empty() ? "0" : Sys().ProfileString(settings, "Q7WMail", "Record", "0");
  // Text that is not a number gives 0. The value is only a hint where to look first: if it is out
  // of date or past the end, the first attempt fails and the full scan below starts from record 0.
  uint32_t start = static_cast<uint32_t>(std::strtoul(remembered.substr(0, 13).c_str(), nullptr, 10));

  bool ok = false;
  if (reader.Find(kRegKind, kind, found.data(), found.size(), start) &&
      RecordPasses(reader, found.data(), upperName, upperPassword)) {
    ok = true;
  } else {
    for (char* hit = reader.Find(kRegKind, kind, found.data(), found.size(), 0); hit;
         hit = reader.FindNext(found.data(), found.size())) {
      if (RecordPasses(reader, hit, upperName, upperPassword)) {
        ok = true;
        // Stores the number of the record that passed, so that the next login can try it first.
        if (!settings.empty())
          Sys().WriteProfileString(settings, "Q7WMail", "Record",
                                   std::to_string(reader.FoundRecord()));
        break;
      }
    }
  }
  if (ok) std::memcpy(record, found.data(), found.size());
  Clear(found.data(), found.size());
  Clear(upperName);
  Clear(upperPassword);
  return ok ? record : nullptr;
}
