#pragma once
// Counted strings in code page 1251. Packed form: uint16 length, then the bytes without
// terminator. A text never passes 65,535 characters: an operation that would make it
// longer reports AERROR code 2, as a failed growth does, and leaves the text as it was.
#include <cstdint>

#include "a_object.h"

class BASEKIT_API AString : public AObject {
 public:
  AString();
  AString(const char* text);
  AString(const AString& other);
  AString& operator=(const char* text);
  AString& operator=(const AString& other);
  ~AString() override;

  unsigned Len() const { return length; }
  // Valid until the next change of the string.
  const char* Val() const { return text; }
  // A blank, after AERROR code 10, for a position not below the length.
  char operator[](unsigned i) const;

  AString& operator+=(const char* more);
  AString& operator+=(const AString& more);
  AString& operator+=(int number);   // "%d" of the 16-bit value
  AString& operator+=(long number);  // "%lu" of the 32-bit value: -1 gives 4294967295

  void Insert(unsigned pos, const char* s);
  void Remove(unsigned pos, unsigned count);
  void Truncate(unsigned n);
  // Only the blank (0x20) is trimmed.
  void LeftTrim();
  void RightTrim();
  void AllTrim();
  // Latin letters and the 64 basic Cyrillic letters only; Ё and ё stay.
  void Upper();
  void Lower();
  // Between code pages 1251 and 866, for the 64 basic Cyrillic letters only.
  void WinToDos();
  void DosToWin();

  // Byte by byte, bytes unsigned; a null text compares as the empty one.
  int operator==(const AString& other) const;
  int operator==(const char* other) const;
  int operator!=(const AString& other) const;
  int operator!=(const char* other) const;
  int operator<(const char* other) const;
  int operator>(const char* other) const;
  int operator<=(const char* other) const;
  int operator>=(const char* other) const;
  int Contains(const char* part) const;
  int Contains(const AString& part) const;

  void Pack(APack* pack) const override;
  // A stream that is not valid, or lacks the announced bytes, leaves the text as it was
  // and this string not valid.
  void UnPack(APack* pack) override;

  static int32_t Instances;

 private:
  // Room for n characters and the terminator; 0 after AERROR code 2, nothing changed.
  int Reserve(uint32_t n);
  // Replaces the text by n bytes from `from` (which may lie inside it).
  int Assign(const char* from, uint32_t n);
  int Append(const char* more, uint32_t n);

  uint16_t length;
  uint32_t capacity;  // up to 65,536: the longest text and its terminator
  char* text;
};

extern "C" {
// Each byte, sign-extended, XORed into the hash shifted left by one.
BASEKIT_API uint32_t HASH(const char* text);
BASEKIT_API char* STRUPPER(char* text);
// Every byte c becomes (30 - c) mod 256, so inverted keys sort in reverse.
BASEKIT_API int INVERTSTRING(char* text);
}
