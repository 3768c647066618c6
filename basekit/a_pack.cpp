/*
 * Turns integers and byte blocks into a little-endian stream and back, held in a growing memory
 * buffer. The typed reads and writes go through the virtual Write and Read, so a derived stream
 * gains the integer forms by supplying those two. A memory pack appends at writePos and consumes
 * at readPos; writePos is also the data length, and a read may not pass it. Buffers are enlarged
 * by Grow, except that UnPackData sizes a fresh one itself. An object pack adds a class id in
 * front of the data, from which a maker can pick the class to rebuild.
 */
#include "a_pack.h"

#include <cstdlib>
#include <cstring>

#include "a_internal.h"

#define A_MODULE "A_PACK"

namespace {

// Little-endian forms of the stream's integers, independent of the host's widths.
void Put16(unsigned char* out, uint16_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
}
uint16_t Get16(const unsigned char* in) { return static_cast<uint16_t>(in[0] | in[1] << 8); }
void Put32(unsigned char* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
// Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more would not
// fit a signed int.
uint32_t Get32(const unsigned char* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// Added to each growth so that a run of small writes reallocates about once per 10 KB, not once
// per write.
constexpr uint32_t kGrowthSlack = 10240;
constexpr uint32_t kReadSlack = 16;  // zeros behind the data of a pack read whole

}  // namespace

// --- APack: the abstract stream does nothing

APack::APack() : readPos(0), writePos(0) {}
int APack::Write(const void*, long) { return 0; }
int APack::Read(void*, long) { return 0; }
int APack::ResetWrite() { return 0; }
int APack::ResetRead() { return 0; }
int APack::Reset() {
  if (int result = ResetRead()) return result;
  return ResetWrite();
}
long APack::Size() const { return 0; }

// Only the low 16 bits travel: 70000 is written as 4464.
int APack::WriteInt(int value) {
  unsigned char bytes[2];
  Put16(bytes, static_cast<uint16_t>(value));
  Write(bytes, 2);
  return 0;
}
// The cast through int16_t restores the sign, so FF FF reads as -1; ReadUINT answers 65535 for the
// same bytes.
int APack::ReadInt(int& value) {
  unsigned char bytes[2];
  if (Read(bytes, 2)) value = static_cast<int16_t>(Get16(bytes));
  return 0;
}
int APack::WriteUINT(unsigned value) {
  unsigned char bytes[2];
  Put16(bytes, static_cast<uint16_t>(value));
  Write(bytes, 2);
  return 0;
}
int APack::ReadUINT(unsigned& value) {
  unsigned char bytes[2];
  if (Read(bytes, 2)) value = Get16(bytes);
  return 0;
}
int APack::WriteChar(char value) {
  Write(&value, 1);
  return 0;
}
int APack::ReadChar(char& value) {
  char byte;
  if (Read(&byte, 1)) value = byte;
  return 0;
}
int APack::WriteLong(long value) {
  unsigned char bytes[4];
  Put32(bytes, static_cast<uint32_t>(value));
  Write(bytes, 4);
  return 0;
}
int APack::ReadLong(long& value) {
  unsigned char bytes[4];
  if (Read(bytes, 4)) value = static_cast<int32_t>(Get32(bytes));
  return 0;
}

// --- AMemPack

int32_t AMemPack::Instances = 0;

AMemPack::AMemPack() : data(nullptr), capacity(0) {
  classId = kIdMemPack;
  ++Instances;
}

// The positions go back to zero before Grow, so a refused allocation leaves an empty pack and not
// one that claims bytes it lacks.
AMemPack::AMemPack(const AMemPack& other) : APack(other), data(nullptr), capacity(0) {
  ++Instances;
  readPos = writePos = 0;
  if (other.writePos && Grow(other.writePos)) {
    std::memcpy(data, other.data, other.writePos);
    writePos = other.writePos;
    readPos = other.readPos;
  }
}

AMemPack& AMemPack::operator=(const AMemPack& other) {
  if (this == &other) return *this;
  // Room is made before anything is copied, so a refused growth leaves this pack as it was.
  if (other.writePos > capacity && !Grow(other.writePos)) return *this;
  APack::operator=(other);
  if (other.writePos) std::memcpy(data, other.data, other.writePos);
  readPos = other.readPos;
  writePos = other.writePos;
  return *this;
}

AMemPack::~AMemPack() {
  std::free(data);
  --Instances;
}

// Answers 1 at once only while capacity is strictly greater than end. A first write of 100 bytes
// allocates 10340, and the block is next enlarged when the end reaches 10340. A fresh block is
// zeroed whole, but bytes gained by enlarging an existing one are not.
int AMemPack::Grow(uint64_t end) {
  if (capacity > end) return 1;
  if (end > UINT32_MAX) {
    A_REPORT(A_MODULE, 2);
    return 0;
  }
  uint64_t wanted = end + kGrowthSlack;
  uint32_t newCapacity = wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted);
  if (!data) {
    char* block = static_cast<char*>(AReallocate(nullptr, newCapacity));
    if (!block) {
      APlatform::Current().ShowMessage(
          "System memory damage detected. Restart programm before continue !", "Attention");
      A_REPORT(A_MODULE, 2);
      return 0;
    }
    std::memset(block, 0, newCapacity);
    data = block;
  } else {
    // The result is held apart from data until it is known to be non-null; otherwise a refusal
    // would lose the old block and its content.
    char* block = static_cast<char*>(AReallocate(data, newCapacity));
    if (!block) {
      A_REPORT(A_MODULE, 2);
      return 0;
    }
    data = block;
  }
  capacity = newCapacity;
  return 1;
}

int AMemPack::Resize(long length) {
  if (length < 0) {
    A_REPORT(A_MODULE, 2);
    return 0;
  }
  return Grow(static_cast<uint64_t>(length));
}

// A length of zero succeeds without allocating. The source must not lie in this pack's own buffer,
// since Grow may move that before the copy.
int AMemPack::Write(const void* bytes, long length) {
  if (length < 0) return 0;
  if (length == 0) return 1;
  uint64_t end = uint64_t(writePos) + uint64_t(length);
  if (!Grow(end)) return 0;
  std::memcpy(data + writePos, bytes, static_cast<size_t>(length));
  writePos = static_cast<uint32_t>(end);
  return 1;
}

// All or nothing: with 10 bytes written and 8 read, asking for 4 reports code 3 and moves neither
// data nor readPos. The sum is taken in 64 bits so it cannot wrap past the check.
int AMemPack::Read(void* buffer, long length) {
  if (length < 0 || uint64_t(readPos) + uint64_t(length) > writePos) {
    A_REPORT(A_MODULE, 3);
    return 0;
  }
  if (length) std::memcpy(buffer, data + readPos, static_cast<size_t>(length));
  readPos += static_cast<uint32_t>(length);
  return 1;
}

// Keeps the block for reuse and leaves readPos alone; until ResetRead, a read position beyond the
// new data makes Remaining answer 0.
int AMemPack::ResetWrite() {
  writePos = 0;
  return 1;
}

int AMemPack::ResetRead() {
  readPos = 0;
  return 1;
}

long AMemPack::Size() const { return static_cast<long>(writePos) + 12; }

// Writes the data from its start, however much of it has already been read.
void AMemPack::Pack(APack* out) const {
  unsigned char length[4];
  Put32(length, writePos);
  out->Write(length, 4);
  if (writePos) out->Write(data, writePos);
}

void AMemPack::UnPack(APack* in) {
  if (!in || !in->IsValid() || !UnPackData(in)) SetValid(0);
}

int AMemPack::UnPackData(APack* in) {
  unsigned char field[4];
  if (!in->Read(field, 4)) return 0;
  uint32_t length = Get32(field);
  // Check the announced length against the stream before growing for it.
  if (length > in->Remaining()) {
    A_REPORT(A_MODULE, 3);
    return 0;
  }
  // A pack read whole is seldom written to again: a fresh one gets room for its data and a
  // few zeros behind it, not the growth slack of a pack being written, zeroed whole.
  if (length && !data && length <= UINT32_MAX - kReadSlack) {
    // For 100 bytes this reserves 116, which lets the Grow below return at once. If the allocation
    // is refused, data stays null and Grow tries again, reporting its own failure.
    if (auto* block = static_cast<char*>(AReallocate(nullptr, length + kReadSlack))) {
      std::memset(block + length, 0, kReadSlack);
      data = block;
      capacity = length + kReadSlack;
    }
  }
  if (length && (!Grow(length) || !in->Read(data, length))) return 0;
  // The positions change only after the bytes have arrived; a length of zero gets here without
  // touching the buffer.
  readPos = 0;
  writePos = length;
  return 1;
}

// --- AObjectPack

int32_t AObjectPack::Instances = 0;

AObjectPack::AObjectPack() : packClassId(-1) {
  classId = kIdObjectPack;
  ++Instances;
}

AObjectPack::AObjectPack(const AObjectPack& other) : AMemPack(other), packClassId(other.packClassId) {
  ++Instances;
}

AObjectPack& AObjectPack::operator=(const AObjectPack& other) {
  AMemPack::operator=(other);
  packClassId = other.packClassId;
  return *this;
}

AObjectPack::~AObjectPack() { --Instances; }

void AObjectPack::Pack(APack* out) const {
  // Data without a real class id is reported but still written, unless the report throws.
  if ((packClassId == -1 || packClassId == 0) && writePos != 0) A_REPORT(A_MODULE, 7);
  unsigned char id[2];
  Put16(id, static_cast<uint16_t>(packClassId));
  out->Write(id, 2);
  AMemPack::Pack(out);
}

void AObjectPack::UnPack(APack* in) {
  if (!in || !in->IsValid()) return;
  unsigned char id[2];
  if (!in->Read(id, 2) || !UnPackData(in)) {
    SetValid(0);
    return;
  }
  // Set last, so a stream that ends early leaves the former class id in place.
  packClassId = static_cast<int16_t>(Get16(id));
}

// Counts the file record, not the stream form, which takes 6 bytes beyond the data.
long AObjectPack::Size() const { return static_cast<long>(writePos) + 18; }
