#pragma once
// The user register "freg.dbf" (dBASE III layout as read here) and the mail login.
//
//   header    off  size
//             0    1    version (not used)
//             1    3    date of the last update (not used)
//             4    4    record count
//             8    2    header length (offset of the first record)
//             10   2    record length, the deletion flag byte included
//             32   32*n field descriptors, ended by 0x0D
//   field     0    11   name, zero-padded
//             11   1    type
//             12   4    offset of the field in the record
//             16   1    length
//             17   1    decimal count
//   record    0    1    "*" deleted, " " otherwise; the fields follow
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "q7ml.h"

namespace q7 {

inline constexpr char kRegisterName[] = "freg.dbf";
inline constexpr size_t kDbfRecordCountAt = 4;
inline constexpr size_t kDbfFieldsAt = 32;
inline constexpr size_t kDbfDescriptorSize = 32;
inline constexpr size_t kDbfNameSize = 11;
inline constexpr uint8_t kDbfFieldsEnd = 0x0D;
inline constexpr size_t kDbfMaxFields = 255;
inline constexpr char kDbfDeleted = '*';

// The fields the mail login reads, by number, and the lengths it relies on.
enum : uint16_t { kRegName = 1, kRegPassword = 2, kRegKind = 4, kRegValidTo = 15 };
inline constexpr size_t kRegNameChars = 7, kRegPasswordChars = 9, kRegDateChars = 8;
inline constexpr char kRegLoginKind[] = "99";
inline constexpr char kProtectedMark = 27;  // third byte of a protected password
inline constexpr size_t kLoginRecordSize = 300;

struct DbfField {
  char name[kDbfNameSize + 1] = {};
  char type = 0;
  uint32_t offset = 0;
  uint8_t length = 0;
  uint8_t decimals = 0;
};

// CRC-16/KERMIT: reflected 0x1021, initial 0, no final XOR.
Q7ML_API uint16_t Crc16(const void* bytes, size_t count);

// One row of a new register: a user who may log in (kind "99") until the date, YYYYMMDD.
struct RegisterUser {
  std::string name, password, validTo = "20991231";
};
// A new register of the fifteen character fields the login reads (1 name 7, 2 password 9,
// 3 of 5, 4 kind 2, 5 to 14 one byte each, 15 valid-to 8), one row per user, texts cut
// and blank-padded to their fields.
Q7ML_API std::string RegisterBytes(const std::vector<RegisterUser>& users);

}  // namespace q7

// One open register, read-only and shared with everyone.
class Q7ML_API TDbfReader {
 public:
  explicit TDbfReader(const std::string& path);
  ~TDbfReader();
  TDbfReader(const TDbfReader&) = delete;
  TDbfReader& operator=(const TDbfReader&) = delete;

  bool Valid() const { return valid_; }
  uint32_t RecordCount() const { return recordCount_; }
  uint16_t HeaderLength() const { return headerLength_; }
  uint16_t RecordLength() const { return recordLength_; }
  uint16_t FieldCount() const { return fieldCount_; }
  // Field 0 is the deletion flag "FDELETE"; null past the field count.
  const q7::DbfField* Field(uint16_t number) const;
  // Whether the field lies inside the record.
  bool FieldFits(uint16_t number) const;

  // The first record from the given one (counted from 0) whose field equals the
  // key over the field's length, copied into record; null when there is none or
  // a record does not fit size bytes.
  char* Find(uint16_t field, const char* key, char* record, size_t size, uint32_t first);
  char* FindNext(char* record, size_t size);
  // Number of the record the last find returned.
  uint32_t FoundRecord() const { return next_ - 1; }
  // The field's bytes and a zero byte; text must hold the field's length + 1.
  char* FieldText(char* text, uint16_t field, const char* record) const;

 private:
  bool Matches(const char* record) const;

  std::FILE* file_ = nullptr;
  uint32_t recordCount_ = 0;
  uint16_t headerLength_ = 0;
  uint16_t recordLength_ = 0;
  uint16_t fieldCount_ = 0;
  std::vector<q7::DbfField> fields_;
  bool valid_ = false;
  uint16_t searchField_ = 0;
  std::string key_;
  uint32_t next_ = 0;
};

// The login of a mail name and password against the register: record on success,
// null on failure. Texts and the record never reach the debug list.
Q7ML_API char* CheckMailLogin(const char* registerPath, const char* name, const char* password,
                              const char* kind, char* record, size_t recordSize);
