/*
 * Buffered binary reading and writing over C FILE handles, with integers stored low byte first and
 * strings ended by a zero byte. The reader draws values through NextByte, which calls Fill when
 * the buffer is used up; the writer gathers bytes until Flush sends them out. Errors are kept in
 * status_: once it leaves kStreamGood, reads give zeros and writes do nothing, so a caller can
 * test once after a series. A failed flush, or a refill that gets no bytes, also closes the file.
 */
#include "q7stream.h"

#include <cstring>
#include <new>

#include "q7files.h"
#include "q7platform.h"

using namespace q7;

// The first block is read before the constructor returns, so an empty file already has
// kStreamEnded. A bufferSize of 0 ends as kStreamNoMemory, the same as a failed allocation.
TFIstream::TFIstream(const std::string& path, uint16_t bufferSize, int share) {
  file_ = OpenShared(path, "rb", share);
  if (!file_) {
    status_ = kStreamNotOpened;
    return;
  }
  buffer_ = bufferSize ? new (std::nothrow) uint8_t[bufferSize] : nullptr;
  if (!buffer_) {
    Sys().Close(file_);
    file_ = nullptr;
    status_ = kStreamNoMemory;
    return;
  }
  bufferSize_ = bufferSize;
  position_ = end_ = buffer_;
  Fill();
}

TFIstream::~TFIstream() {
  delete[] buffer_;
  if (file_) Sys().Close(file_);
}

void TFIstream::Release() {
  delete[] buffer_;
  buffer_ = position_ = end_ = nullptr;
  bufferSize_ = 0;
  if (file_) Sys().Close(file_);
  file_ = nullptr;
}

uint16_t TFIstream::Fill() {
  if (status_ != kStreamGood) return status_;
  if (!file_ || !buffer_) return status_ = kStreamEnded;
  count_ = static_cast<uint16_t>(std::fread(buffer_, 1, bufferSize_, file_));
  if (count_ > 0) {
    position_ = buffer_;
    end_ = buffer_ + count_;
    return status_ = kStreamGood;
  }
  // Not one byte came, at the end or through a read error. The file is closed, so Tell gives -1
  // and Seek can no longer go back.
  Release();
  return status_ = kStreamEnded;
}

bool TFIstream::NextByte(uint8_t* byte) {
  if (status_ != kStreamGood || !buffer_) return false;
  if (position_ == end_) {
    // A partly filled buffer means that the file ended in it. With a 512-byte buffer and a
    // 700-byte file the second fill brings 188 bytes, and asking for byte 701 gives
    // kStreamShortData; a 1024-byte file goes on to Fill and gives kStreamEnded.
    if (end_ < buffer_ + bufferSize_) {
      status_ = kStreamShortData;
      return false;
    }
    if (Fill() != kStreamGood) return false;
  }
  *byte = *position_++;
  return true;
}

uint32_t TFIstream::ReadValue(int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8_t byte;
    // Missing bytes stay zero: 34 12 reads as 0x1234, but a lone 34 at the end as 0x0034, and only
    // status_ tells that it was cut.
    if (!NextByte(&byte)) break;
    value |= static_cast<uint32_t>(byte) << (8 * i);
  }
  return value;
}

TFIstream& TFIstream::operator>>(uint8_t& value) { value = static_cast<uint8_t>(ReadValue(1)); return *this; }
TFIstream& TFIstream::operator>>(char& value) { value = static_cast<char>(ReadValue(1)); return *this; }
TFIstream& TFIstream::operator>>(uint16_t& value) { value = static_cast<uint16_t>(ReadValue(2)); return *this; }
TFIstream& TFIstream::operator>>(int16_t& value) { value = static_cast<int16_t>(ReadValue(2)); return *this; }
TFIstream& TFIstream::operator>>(uint32_t& value) { value = ReadValue(4); return *this; }
TFIstream& TFIstream::operator>>(int32_t& value) { value = static_cast<int32_t>(ReadValue(4)); return *this; }

TFIstream& TFIstream::ReadString(char* buffer, size_t size) {
  if (!buffer || size == 0) return *this;
  size_t length = 0;
  uint8_t byte = 0;
  bool cut = false;
  while (NextByte(&byte)) {
    if (byte == 0) break;
    // One place is kept for the closing zero, and bytes that do not fit are still read. With size
    // 4, "ABCDE" is stored as "ABC" and the stream stands after its terminator.
    if (length + 1 < size)
      buffer[length++] = static_cast<char>(byte);
    else
      cut = true;
  }
  buffer[length] = '\0';
  if (cut && status_ == kStreamGood) status_ = kStreamStringTooLong;
  return *this;
}

TFIstream& TFIstream::ReadBytes(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t i = 0;
  // Whole spans of the buffer at once; the byte rules hold at its edges.
  while (i < count && status_ == kStreamGood && buffer_) {
    size_t available = static_cast<size_t>(end_ - position_);
    if (available == 0) {
      uint8_t byte;
      if (!NextByte(&byte)) break;
      out[i++] = byte;
      continue;
    }
    size_t take = count - i < available ? count - i : available;
    std::memcpy(out + i, position_, take);
    position_ += take;
    i += take;
  }
  if (i < count) std::memset(out + i, 0, count - i);
  return *this;
}

uint16_t TFIstream::Seek(int32_t offset, int origin) {
  if (!file_) return status_;
  std::fseek(file_, offset, origin);
  return Fill();
}

int32_t TFIstream::Tell() const {
  if (!file_) return -1;
  // ftell stands at the end of the buffered block, so the unread part is taken off: ftell 700,
  // count_ 188 and 10 bytes used give 522.
  return static_cast<int32_t>(std::ftell(file_) - count_ + (position_ - buffer_));
}

TFOstream::TFOstream(const std::string& path, uint16_t openMode, uint16_t bufferSize, int share) {
  // kOutCreate wins if both bits are set and empties the file. kOutUpdate needs an existing file
  // and starts at its beginning; with neither, output is appended.
  const char* mode = (openMode & kOutCreate) ? "wb" : (openMode & kOutUpdate) ? "r+b" : "ab";
  file_ = OpenShared(path, mode, share);
  if (!file_) {
    status_ = kStreamNotOpened;
    return;
  }
  // C leaves open where an append stream stands before its first write, and Tell counts from that
  // position.
  if (!(openMode & (kOutCreate | kOutUpdate))) std::fseek(file_, 0, SEEK_END);
  buffer_ = bufferSize ? new (std::nothrow) uint8_t[bufferSize] : nullptr;
  if (!buffer_) {
    Sys().Close(file_);
    file_ = nullptr;
    status_ = kStreamNoMemory;
    return;
  }
  bufferSize_ = bufferSize;
  position_ = buffer_;
  end_ = buffer_ + bufferSize;
}

TFOstream::~TFOstream() {
  // A failed Flush has already released everything and left null pointers, which the next lines
  // tolerate. A caller who must know the outcome calls Flush beforehand.
  if (buffer_ && file_) Flush();
  delete[] buffer_;
  if (file_) Sys().Close(file_);
}

void TFOstream::Release() {
  delete[] buffer_;
  buffer_ = position_ = end_ = nullptr;
  bufferSize_ = 0;
  if (file_) Sys().Close(file_);
  file_ = nullptr;
}

uint16_t TFOstream::Flush() {
  if (!buffer_ || !file_) return status_ = kStreamWriteFailed;
  size_t written = count_ ? std::fwrite(buffer_, 1, count_, file_) : 0;
  if (written == count_ && std::fflush(file_) == 0) {
    count_ = 0;
    position_ = buffer_;
    return status_ = kStreamGood;
  }
  Release();
  return status_ = kStreamWriteFailed;
}

void TFOstream::PutByte(uint8_t byte) {
  if (position_ == end_ && Flush() != kStreamGood) return;
  *position_++ = byte;
  ++count_;
}

void TFOstream::WriteValue(uint32_t value, int bytes) {
  if (status_ != kStreamGood || !buffer_) return;
  for (int i = 0; i < bytes && status_ == kStreamGood; ++i)
    PutByte(static_cast<uint8_t>(value >> (8 * i)));
}

TFOstream& TFOstream::operator<<(uint8_t value) { WriteValue(value, 1); return *this; }
TFOstream& TFOstream::operator<<(char value) { WriteValue(static_cast<uint8_t>(value), 1); return *this; }
TFOstream& TFOstream::operator<<(uint16_t value) { WriteValue(value, 2); return *this; }
TFOstream& TFOstream::operator<<(int16_t value) { WriteValue(static_cast<uint16_t>(value), 2); return *this; }
TFOstream& TFOstream::operator<<(uint32_t value) { WriteValue(value, 4); return *this; }
TFOstream& TFOstream::operator<<(int32_t value) { WriteValue(static_cast<uint32_t>(value), 4); return *this; }

TFOstream& TFOstream::WriteString(const char* text) {
  if (!text) text = "";
  WriteBytes(text, std::strlen(text) + 1);
  return *this;
}

TFOstream& TFOstream::WriteBytes(const void* bytes, size_t count) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count && status_ == kStreamGood && buffer_;) {
    if (position_ == end_ && Flush() != kStreamGood) break;
    size_t room = static_cast<size_t>(end_ - position_);
    // With an empty 16-byte buffer, 40 bytes go as 16, 16 and 8, and the last 8 wait for the next
    // flush. count_ thus never passes bufferSize_.
    size_t take = count - i < room ? count - i : room;
    std::memcpy(position_, in + i, take);
    position_ += take;
    count_ = static_cast<uint16_t>(count_ + take);
    i += take;
  }
  return *this;
}

uint16_t TFOstream::Seek(int32_t offset, int origin) {
  // The buffered bytes belong to the old position, so they go out before the move. A failed flush
  // has closed the file, hence the test below.
  uint16_t status = Flush();
  if (file_) std::fseek(file_, offset, origin);
  return status;
}

int32_t TFOstream::Tell() const {
  if (!file_) return -1;
  return static_cast<int32_t>(std::ftell(file_) + (position_ - buffer_));
}
