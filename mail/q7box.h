#pragma once
// The records of the box files in memory, their writers and readers, and the
// builders between them and envelopes. The layout on disk is in q7boxfmt.h.
// Texts stay in the code page they arrive in (866 for the post-office files).
#include <cstdint>
#include <string>
#include <vector>

#include "q7boxfmt.h"
#include "q7ml.h"
#include "q7stream.h"

namespace q7 {

struct UserBox {
  uint8_t kind = 0;
  uint8_t stampLength = box::kStampLength;  // 6 valid, 68 deleted, else damaged
  EmDate stamp = {};
  uint32_t position = 0;  // of the stored envelope
  uint8_t status = 0;
};

struct FileItem {
  char name[box::kFileNameChars + 1] = {};  // blank-padded, terminated
  char ext[box::kFileExtChars + 1] = {};
  char digits[box::kFileDigits] = {};  // of mNNNNNN.fil; zero bytes without a mail file
  uint8_t role = box::kRoleFile;
  uint8_t flags = 0;
  uint8_t mark = 0;  // 'S' once sent, else the file item's kind
};

struct AdressItem {
  char name[box::kNameLength + 1] = {};  // blank-padded, terminated
  char host[box::kHostLength + 1] = {};
  EmDate stamp = {};
  uint8_t state = 0;
};

struct ExtAdressItem {
  uint16_t reference = 0;  // 0 the sender, n the n-th address item
  std::string text;
  uint8_t status = 0;      // not stored
};

struct Q7ML_API MailBox {
  uint8_t kind = 0;
  EmDate stamp = {};
  char name[box::kNameLength + 1] = {};
  char host[box::kHostLength + 1] = {};
  uint32_t size = 0;
  int32_t position = 0;  // its own offset in the store file
  std::string subject;   // at most 250 characters
  uint8_t idLength = 0;  // at most 18
  char id[box::kIdentifierMax + 1] = {};
  std::vector<FileItem> files;
  std::vector<AdressItem> addresses;
  std::vector<ExtAdressItem> externals;
  // Bytes from the record's start to its first address item as read (a peer's identifier
  // may be longer than the 18 bytes kept); 0 in a record not read, placed by the layout.
  uint32_t addressesAt = 0;

  void Clear() { *this = MailBox(); }
  // Bytes the record takes on disk.
  size_t DiskSize() const;
};

// Writers: the stream's status after the record (0 when it was taken).
Q7ML_API uint16_t WriteUserBox(TFOstream& out, const UserBox& record);
Q7ML_API uint16_t WriteMailBox(TFOstream& out, const MailBox& record);
// The bytes the writers above put on disk.
Q7ML_API std::string UserBoxBytes(const UserBox& record);
Q7ML_API std::string MailBoxBytes(const MailBox& record);
// Reads 13 bytes as they stand; false when the stream ran out or failed.
Q7ML_API bool ReadUserBox(TFIstream& in, UserBox* record);
// Reads and checks one stored envelope. On a refusal the record is cleared (kind
// 0, no items), false is returned and the stream stays inside the bad record.
Q7ML_API bool ReadMailBox(TFIstream& in, MailBox* record);

// Offsets inside a stored envelope at position P, from the record as read.
Q7ML_API int32_t AddresseeStampOffset(int32_t position, const MailBox& record, size_t index);
inline int32_t KindOffset(int32_t position) { return position + box::kMailBoxKindAt; }

// Name and host of an address text NAME.HOST[\external]: before the first ".", at
// most 7, and after it up to a backslash, at most 3; Latin letters raised, blank-padded.
Q7ML_API void SplitAddress(const char* address, char (&name)[box::kNameLength + 1],
                           char (&host)[box::kHostLength + 1]);
// NAME.HOST from padded fields, trailing blanks removed, Latin letters raised.
Q7ML_API std::string AddressOf(const char* name, const char* host);

// The stored envelope of an envelope: kind 10, own position 0.
Q7ML_API MailBox MailBoxFromEnvelope(const EmEnvelope& envelope);
// An index record of the given kind with the envelope's stamp and status.
Q7ML_API UserBox UserBoxFromEnvelope(const EmEnvelope& envelope, uint8_t kind);
// The header envelope of an index record at indexPosition and its stored envelope,
// for the given box code and user type. Stored names are "m" + digits + ".fil".
Q7ML_API EmEnvelope* EnvelopeFromRecords(const UserBox& index, int32_t indexPosition,
                                         const MailBox& record, uint16_t box, int16_t userType);

// Why a caller's envelope cannot be taken (a 1251 line for the debug list), or
// empty: null arrays, items, file names or address texts, counts above capacities.
Q7ML_API std::string EnvelopeProblem(const EmEnvelope* envelope);

}  // namespace q7
