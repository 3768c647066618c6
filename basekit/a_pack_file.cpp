// Saving packs to files and loading them back.
#include <cstdio>
#include <cstring>

#include "a_file16.h"
#include "a_internal.h"
#include "a_pack.h"
#include "a_pack_record.h"
#include "platform.h"

namespace {

void Store32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t Fetch32(const unsigned char* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Reads the bytes and discards them. The count must not exceed the 4 bytes of scratch.
bool Skip(AFile16* file, long bytes) {
  unsigned char scratch[4];
  return file->Get(scratch, bytes) == bytes;
}

// "Ошибочный блок размер: %lu, проверка: %lu." with caption "Внимание" (code page 1251).
void ShowDamagedBlock(uint32_t length, uint32_t limit) {
  char text[128];
  std::snprintf(text, sizeof text,
                "\xCE\xF8\xE8\xE1\xEE\xF7\xED\xFB\xE9 \xE1\xEB\xEE\xEA \xF0\xE0\xE7\xEC\xE5\xF0: "
                "%lu, \xEF\xF0\xEE\xE2\xE5\xF0\xEA\xE0: %lu.",
                static_cast<unsigned long>(length), static_cast<unsigned long>(limit));
  APlatform::Current().ShowMessage(text, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
}

}  // namespace

void AMemPack::Save(AFile16* file) const {
  if (!file) return;
  unsigned char head[8];
  // The length comes first, so Load knows the data size before reading it; a 5-byte pack fills 8 +
  // 5 + 4 = 17 bytes.
  Store32(head, writePos);
  Store32(head + 4, kPackCheckField);
  file->Put(head, 8);
  if (writePos > 0) file->Put(data, static_cast<long>(writePos));
  unsigned char tail[4];
  Store32(tail, kPackCheckField);
  file->Put(tail, 4);
}

// Keeps what it can of a damaged record: the length is cut to what is allowed and present, those
// bytes are read, and the pack is marked not valid. The length is cleared first, so an early
// return leaves an empty pack.
void AMemPack::Load(AFile16* file, long maxLength) {
  writePos = 0;
  if (!file) {
    SetValid(0);
    return;
  }
  unsigned char head[8];
  if (file->Get(head, 8) != 8) {
    SetValid(0);
    return;
  }
  uint32_t length = Fetch32(head);
  // A length is never trusted beyond the bytes the file still holds.
  long here = file->CurrentPos();
  long end = here < 0 ? -1 : file->Size(1);
  // An unknown position, or an end before it, counts as nothing left.
  uint32_t left = here < 0 || end < here ? 0 : static_cast<uint32_t>(end - here);
  bool negative = static_cast<int32_t>(length) < 0;
  // With 50 bytes left and no maximum, a length of 80 skips this branch and is cut to 50 by the
  // next one. With a maximum of 60 it is cut to 60 here, then to 50 by readable. A length with its
  // top bit set counts as damaged under any maximum.
  if ((maxLength > 0 && length > static_cast<uint32_t>(maxLength)) || negative) {
    SetValid(0);
    uint32_t limit = maxLength > 0 ? static_cast<uint32_t>(maxLength) : left;
    ShowDamagedBlock(length, limit);
    length = limit;
  } else if (length > left) {
    SetValid(0);
    ShowDamagedBlock(length, left);
    length = left;
  }
  // Even a maximum above what the file holds reads only what is there.
  uint32_t readable = length < left ? length : left;
  if (readable < length) SetValid(0);
  if (readable > 0) {
    if (!Resize(static_cast<long>(readable))) {
      SetValid(0);
      return;
    }
    long got = file->Get(data, static_cast<long>(readable));
    if (got < 0) got = 0;
    // The length follows the bytes really delivered, so a short read never exposes the unfilled
    // rest of the buffer.
    writePos = static_cast<uint32_t>(got);
    if (static_cast<uint32_t>(got) < readable) {
      SetValid(0);
      return;
    }
  }
  // Moves past the closing check field, so that after an intact record the file stands at whatever
  // follows.
  if (!Skip(file, 4)) SetValid(0);
}

void AObjectPack::Save(AFile16* file) const {
  if (!file) return;
  unsigned char id[2] = {static_cast<unsigned char>(packClassId & 0xFF),
                         static_cast<unsigned char>((packClassId >> 8) & 0xFF)};
  file->Put(id, 2);
  AMemPack::Save(file);
  unsigned char tail[4];
  Store32(tail, kPackCheckField);
  file->Put(tail, 4);
}

// The maximum applies to the data alone, not to the 18 bytes around it. A missing id empties the
// pack but keeps its former class id.
void AObjectPack::Load(AFile16* file, long maxLength) {
  if (!file) {
    writePos = 0;
    SetValid(0);
    return;
  }
  unsigned char id[2];
  if (file->Get(id, 2) != 2) {
    writePos = 0;
    SetValid(0);
    return;
  }
  packClassId = static_cast<int16_t>(id[0] | id[1] << 8);
  AMemPack::Load(file, maxLength);
  // The object record has a check field of its own after the one AMemPack::Load has passed.
  if (!Skip(file, 4)) SetValid(0);
}
