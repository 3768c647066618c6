#pragma once
// Byte streams. Every value goes least significant byte first with no alignment or tags:
// int as 16 bits, long as 32 bits, char as one byte, whatever the compiler's widths.
//
//   memory pack in a stream:  uint32 length L, L bytes
//   object pack in a stream:  int16 class id, uint32 length L, L bytes   (6 + L)
#include <cstdint>

#include "a_object.h"

class BASEKIT_API APack : public AObject {
 public:
  APack();
  // Each returns 1 on success, 0 on failure; the base stream does nothing and answers 0.
  virtual int Write(const void* data, long length);
  virtual int Read(void* buffer, long length);
  virtual int ResetWrite();
  virtual int ResetRead();
  virtual int Reset();
  virtual long Size() const;
  // The typed forms always answer 0; a failed read leaves the target unchanged.
  virtual int WriteInt(int value);
  virtual int ReadInt(int& value);
  virtual int WriteUINT(unsigned value);
  virtual int ReadUINT(unsigned& value);
  virtual int WriteChar(char value);
  virtual int ReadChar(char& value);
  virtual int WriteLong(long value);
  virtual int ReadLong(long& value);

  uint32_t GetReadPos() const { return readPos; }
  uint32_t GetWritePos() const { return writePos; }
  // Bytes written and not yet read.
  uint32_t Remaining() const { return writePos > readPos ? writePos - readPos : 0; }

 protected:
  uint32_t readPos;
  uint32_t writePos;  // in a memory pack also the length of the data
};

class BASEKIT_API AMemPack : public APack {
 public:
  AMemPack();
  AMemPack(const AMemPack& other);
  AMemPack& operator=(const AMemPack& other);
  ~AMemPack() override;
  void Pack(APack* out) const override;
  // A stream that lacks the announced bytes leaves the content as it was and this pack
  // not valid.
  void UnPack(APack* in) override;
  int Write(const void* data, long length) override;
  int Read(void* buffer, long length) override;
  int ResetWrite() override;
  int ResetRead() override;
  long Size() const override;  // the size of its file record: length + 12
  // The file record at the file's current position. Load takes at most maxLength bytes
  // when maxLength > 0 and never more than the file holds; a damaged record leaves the
  // pack not valid.
  void Save(AFile16* file) const override;
  void Load(AFile16* file, long maxLength) override;

  const char* GetData() const { return data; }
  // Bytes written; the same as the write position.
  uint32_t Length() const { return writePos; }
  // Makes room for at least `length` bytes; 1, or 0 after AERROR code 2 with nothing changed.
  int Resize(long length);

  static int32_t Instances;

 protected:
  // Growth for an end given in 64 bits, so that an end past 32 bits fails instead of wrapping.
  int Grow(uint64_t end);
  // Reads the memory-pack form; 0, with the content unchanged, when the stream lacks it.
  int UnPackData(APack* in);

  char* data;
  uint32_t capacity;
};

class BASEKIT_API AObjectPack : public AMemPack {
 public:
  AObjectPack();
  AObjectPack(const AObjectPack& other);
  AObjectPack& operator=(const AObjectPack& other);
  ~AObjectPack() override;
  void Pack(APack* out) const override;
  void UnPack(APack* in) override;
  long Size() const override;  // length + 18
  void Save(AFile16* file) const override;
  void Load(AFile16* file, long maxLength) override;

  // The class id of the object whose data the pack holds; -1 when not set.
  int GetPackClassId() const { return packClassId; }
  void SetPackClassId(int id) { packClassId = static_cast<int16_t>(id); }

  static int32_t Instances;

 protected:
  int16_t packClassId;
};
