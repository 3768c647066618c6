#pragma once
// Buffered sequential binary files. Values are little-endian, byte by byte, with no
// padding and no header of the stream's own. A status other than 0 sticks: reads
// then deliver zeros and writes are ignored, so callers test it after the steps
// that matter. Both classes open through the retrying shared open.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "q7ml.h"

namespace q7 {

enum : uint16_t {
  kStreamGood = 0,
  kStreamNotOpened = 1,
  kStreamEnded = 2,        // a fill read nothing; buffer released, file closed
  kStreamWriteFailed = 3,  // the file took fewer bytes than buffered; released, closed
  kStreamNoMemory = 4,
  kStreamShortData = 5,    // a read ran past the data of a short last fill
  kStreamStringTooLong = 6,  // a string did not fit the caller's buffer; it was cut
};

// Open modes of TFOstream.
enum : uint16_t {
  kOutAppend = 0x0000,
  kOutUpdate = 0x0002,   // an existing file from its start, not shortened
  kOutCreate = 0x1000,   // created or emptied
};

}  // namespace q7

class Q7ML_API TFIstream {
 public:
  TFIstream(const std::string& path, uint16_t bufferSize, int share);
  ~TFIstream();
  TFIstream(const TFIstream&) = delete;
  TFIstream& operator=(const TFIstream&) = delete;

  TFIstream& operator>>(uint8_t& value);
  TFIstream& operator>>(char& value);
  TFIstream& operator>>(uint16_t& value);
  TFIstream& operator>>(int16_t& value);
  TFIstream& operator>>(uint32_t& value);
  TFIstream& operator>>(int32_t& value);
  // Reads up to and including the zero byte into a buffer of size bytes. A longer
  // string is cut at size - 1, terminated, and the rest of it skipped: status 6.
  TFIstream& ReadString(char* buffer, size_t size);
  // Reads count bytes (zeros past the data).
  TFIstream& ReadBytes(void* buffer, size_t count);

  uint16_t Seek(int32_t offset, int origin);
  int32_t Tell() const;
  uint16_t Status() const { return status_; }

 private:
  uint16_t Fill();
  bool NextByte(uint8_t* byte);
  uint32_t ReadValue(int bytes);
  void Release();

  uint8_t* buffer_ = nullptr;
  uint8_t* position_ = nullptr;
  uint8_t* end_ = nullptr;
  uint16_t bufferSize_ = 0;
  uint16_t count_ = 0;
  std::FILE* file_ = nullptr;
  uint16_t status_ = q7::kStreamGood;
};

class Q7ML_API TFOstream {
 public:
  TFOstream(const std::string& path, uint16_t openMode, uint16_t bufferSize, int share);
  ~TFOstream();
  TFOstream(const TFOstream&) = delete;
  TFOstream& operator=(const TFOstream&) = delete;

  TFOstream& operator<<(uint8_t value);
  TFOstream& operator<<(char value);
  TFOstream& operator<<(uint16_t value);
  TFOstream& operator<<(int16_t value);
  TFOstream& operator<<(uint32_t value);
  TFOstream& operator<<(int32_t value);
  // Writes the text and its zero byte.
  TFOstream& WriteString(const char* text);
  TFOstream& WriteBytes(const void* bytes, size_t count);

  uint16_t Flush();
  uint16_t Seek(int32_t offset, int origin);
  int32_t Tell() const;
  uint16_t Status() const { return status_; }

 private:
  void PutByte(uint8_t byte);
  void WriteValue(uint32_t value, int bytes);
  void Release();

  uint8_t* buffer_ = nullptr;
  uint8_t* position_ = nullptr;
  uint8_t* end_ = nullptr;
  uint16_t bufferSize_ = 0;
  uint16_t count_ = 0;
  std::FILE* file_ = nullptr;
  uint16_t status_ = q7::kStreamGood;
};
