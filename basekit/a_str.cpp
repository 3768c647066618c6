/*
 * Holds a text as a length, a capacity and a zero-terminated buffer, and edits it in place. A
 * string starts on a shared empty text with capacity 0; Reserve gives it a buffer of its own and
 * is the one place where that buffer grows. Assigning, appending, inserting and unpacking call
 * Reserve before they change a byte, so a refused growth leaves the text intact. Edits that
 * shorten or recode stay in the existing buffer. Free functions hash, uppercase and invert plain C
 * texts.
 */
#include "a_str.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "a_internal.h"
#include "a_pack.h"

#define A_MODULE "A_STR"

namespace {

constexpr uint32_t kMaxLength = 0xFFFF;
// Shared by the strings whose capacity is 0, so it has to stay a lone terminator and must not
// reach free or realloc.
char emptyText[1] = "";  // the text of a string that has no buffer of its own yet

// In code page 1251 the lower-case letters 0xE0-0xFF lie 0x20 above the capitals 0xC0-0xDF, the
// same distance as in ASCII, so one subtraction serves both: 0xE4 becomes 0xC4 and 'd' becomes
// 'D'.
unsigned char UpperOf(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || c >= 0xE0) return static_cast<unsigned char>(c - 0x20);
  return c;
}
unsigned char LowerOf(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF)) return static_cast<unsigned char>(c + 0x20);
  return c;
}
// Code page 866 splits the letters around its box-drawing characters: 0xC0-0xEF goes to 0x80-0xAF
// and 0xF0-0xFF to 0xE0-0xEF, so 0xFF becomes 0xEF. WinOf reverses both steps.
unsigned char DosOf(unsigned char c) {
  if (c >= 0xC0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x40);
  if (c >= 0xF0) return static_cast<unsigned char>(c - 0x10);
  return c;
}
unsigned char WinOf(unsigned char c) {
  if (c >= 0x80 && c <= 0xAF) return static_cast<unsigned char>(c + 0x40);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c + 0x10);
  return c;
}

const char* OrEmpty(const char* s) { return s ? s : ""; }

}  // namespace

int32_t AString::Instances = 0;

AString::AString() : length(0), capacity(0), text(emptyText) {
  classId = kIdString;
  ++Instances;
}

AString::AString(const char* from) : AString() { *this = from; }

AString::AString(const AString& other) : AObject(other), length(0), capacity(0), text(emptyText) {
  ++Instances;
  Assign(other.text, other.length);
}

AString& AString::operator=(const char* from) {
  from = OrEmpty(from);
  size_t n = std::strlen(from);
  if (n > kMaxLength) {
    A_REPORT(A_MODULE, 2);
    return *this;
  }
  Assign(from, static_cast<uint32_t>(n));
  return *this;
}

AString& AString::operator=(const AString& other) {
  if (this != &other) Assign(other.text, other.length);
  return *this;
}

AString::~AString() {
  if (capacity) std::free(text);
  --Instances;
}

int AString::Reserve(uint32_t n) {
  if (n > kMaxLength) {
    A_REPORT(A_MODULE, 2);
    return 0;
  }
  // Strictly greater, because n characters need n + 1 bytes.
  if (capacity > n) return 1;
  // Some spare room, so that a run of small appends reallocates rarely.
  uint32_t wanted = n + 1 + (n + 1) / 2;
  // Rounded up to a multiple of 16: n = 20 gives 21 + 10 = 31, then 32. Near the limit the size is
  // capped at 65,536, which still holds n characters and the terminator.
  wanted = (wanted + 15) & ~15u;
  if (wanted > kMaxLength + 1) wanted = kMaxLength + 1;
  char* block = static_cast<char*>(AReallocate(capacity ? text : nullptr, wanted));
  if (!block) {
    A_REPORT(A_MODULE, 2);
    return 0;
  }
  if (!capacity) block[0] = '\0';
  text = block;
  capacity = wanted;
  return 1;
}

int AString::Assign(const char* from, uint32_t n) {
  // `from` may point into this text, which growth may move.
  bool inside = from >= text && from < text + length + 1;
  size_t offset = inside ? static_cast<size_t>(from - text) : 0;
  if (!Reserve(n)) return 0;
  if (inside) from = text + offset;
  std::memmove(text, from, n);
  text[n] = '\0';
  length = static_cast<uint16_t>(n);
  return 1;
}

// Works for a text appended to itself: `more` is turned into an offset before Reserve and back
// into a pointer afterwards, as the buffer may have moved in between.
int AString::Append(const char* more, uint32_t n) {
  bool inside = more >= text && more < text + length + 1;
  size_t offset = inside ? static_cast<size_t>(more - text) : 0;
  // Added in 32 bits, so 65,000 + 1,000 arrives as 66,000 and is refused instead of wrapping in
  // the 16-bit length.
  if (!Reserve(uint32_t(length) + n)) return 0;
  if (inside) more = text + offset;
  std::memmove(text + length, more, n);
  length = static_cast<uint16_t>(length + n);
  text[length] = '\0';
  return 1;
}

char AString::operator[](unsigned i) const {
  if (i >= length) {
    A_REPORT(A_MODULE, 10);
    return ' ';
  }
  return text[i];
}

AString& AString::operator+=(const char* more) {
  more = OrEmpty(more);
  size_t n = std::strlen(more);
  if (n > kMaxLength) {
    A_REPORT(A_MODULE, 2);
    return *this;
  }
  Append(more, static_cast<uint32_t>(n));
  return *this;
}

AString& AString::operator+=(const AString& more) {
  Append(more.text, more.length);
  return *this;
}

// The cast to int16_t wraps larger values: 40000 is appended as -25536.
AString& AString::operator+=(int number) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<int16_t>(number)));
  Append(digits, static_cast<uint32_t>(n));
  return *this;
}

AString& AString::operator+=(long number) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%lu",
                        static_cast<unsigned long>(static_cast<uint32_t>(number)));
  Append(digits, static_cast<uint32_t>(n));
  return *this;
}

void AString::Insert(unsigned pos, const char* s) {
  if (pos >= length) {
    *this += s;
    return;
  }
  std::string part(OrEmpty(s));  // a copy: `s` may lie inside this text
  uint64_t total = uint64_t(length) + part.size();
  if (!Reserve(total > kMaxLength ? kMaxLength + 1 : static_cast<uint32_t>(total))) return;
  // The tail moves first, with its terminator, or the new bytes would overwrite it: "cd" put into
  // "abef" at 2 moves 3 bytes from 2 to 4 and gives "abcdef".
  std::memmove(text + pos + part.size(), text + pos, length - pos + 1u);
  std::memcpy(text + pos, part.data(), part.size());
  length = static_cast<uint16_t>(length + part.size());
}

void AString::Remove(unsigned pos, unsigned count) {
  if (pos >= length) {
    A_REPORT(A_MODULE, 10);
    return;
  }
  // The 64-bit sum cannot wrap, so a huge count simply cuts the text at pos.
  if (uint64_t(pos) + count >= length) {
    length = static_cast<uint16_t>(pos);
  } else {
    std::memmove(text + pos, text + pos + count, length - pos - count);
    length = static_cast<uint16_t>(length - count);
  }
  text[length] = '\0';
}

void AString::Truncate(unsigned n) {
  if (n >= length) {
    A_REPORT(A_MODULE, 10);
    return;
  }
  length = static_cast<uint16_t>(n);
  text[length] = '\0';
}

void AString::LeftTrim() {
  unsigned blanks = 0;
  while (blanks < length && text[blanks] == ' ') ++blanks;
  if (!blanks) return;
  std::memmove(text, text + blanks, length - blanks + 1u);
  length = static_cast<uint16_t>(length - blanks);
}

void AString::RightTrim() {
  if (!capacity) return;
  while (length && text[length - 1] == ' ') --length;
  text[length] = '\0';
}

void AString::AllTrim() {
  LeftTrim();
  RightTrim();
}

void AString::Upper() {
  for (unsigned i = 0; i < length; ++i) text[i] = static_cast<char>(UpperOf(text[i]));
}
void AString::Lower() {
  for (unsigned i = 0; i < length; ++i) text[i] = static_cast<char>(LowerOf(text[i]));
}
void AString::WinToDos() {
  for (unsigned i = 0; i < length; ++i) text[i] = static_cast<char>(DosOf(text[i]));
}
void AString::DosToWin() {
  for (unsigned i = 0; i < length; ++i) text[i] = static_cast<char>(WinOf(text[i]));
}

// strcmp compares the bytes as unsigned char.
int AString::operator==(const AString& other) const {
  return length == other.length && std::memcmp(text, other.text, length) == 0;
}
int AString::operator==(const char* other) const { return std::strcmp(text, OrEmpty(other)) == 0; }
int AString::operator!=(const AString& other) const { return !(*this == other); }
int AString::operator!=(const char* other) const { return !(*this == other); }
int AString::operator<(const char* other) const { return std::strcmp(text, OrEmpty(other)) < 0; }
int AString::operator>(const char* other) const { return std::strcmp(text, OrEmpty(other)) > 0; }
int AString::operator<=(const char* other) const { return std::strcmp(text, OrEmpty(other)) <= 0; }
int AString::operator>=(const char* other) const { return std::strcmp(text, OrEmpty(other)) >= 0; }

int AString::Contains(const char* part) const { return std::strstr(text, OrEmpty(part)) != nullptr; }
int AString::Contains(const AString& part) const { return Contains(part.text); }

void AString::Pack(APack* pack) const {
  pack->WriteUINT(length);
  if (length) pack->Write(text, length);
}

void AString::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  unsigned char field[2];
  if (!pack->Read(field, 2)) {
    SetValid(0);
    return;
  }
  // Low byte first: 05 01 reads as 261.
  uint32_t n = uint32_t(field[0]) | uint32_t(field[1]) << 8;
  // Checked before the buffer is touched, so a length beyond the stream leaves the old text in
  // place.
  if (n > pack->Remaining()) {
    A_REPORT(A_MODULE, 3);
    SetValid(0);
    return;
  }
  if (!Reserve(n) || (n && !pack->Read(text, static_cast<long>(n)))) {
    SetValid(0);
    return;
  }
  // Writable even for n = 0, as Reserve has replaced the shared empty text by a real buffer.
  text[n] = '\0';
  // The length always matches the zero-terminated text, even when the bytes hold a zero.
  length = static_cast<uint16_t>(std::strlen(text));
}

// AUniqueIdent stores this value as an identifier word, so another formula would give other
// identifiers. "AB" gives 0x41, then 0x82 ^ 0x42 = 0xC0. The cast through signed char gives the
// same result whether plain char is signed or not: a byte 0xC0 enters as 0xFFFFFFC0.
extern "C" uint32_t HASH(const char* text) {
  uint32_t h = 0;
  for (const char* p = OrEmpty(text); *p; ++p)
    h = (h << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return h;
}

extern "C" char* STRUPPER(char* text) {
  if (!text) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(UpperOf(static_cast<unsigned char>(*p)));
  return text;
}

// Works in place: 'A' (65) becomes 221 and 'B' becomes 220, and a second call turns them back.
extern "C" int INVERTSTRING(char* text) {
  if (!text) return 0;
  // A byte of 30 becomes the terminator, and ends the text there.
  for (char* p = text; *p; ++p) {
    *p = static_cast<char>(30 - static_cast<unsigned char>(*p));
    if (!*p) break;
  }
  return 0;
}
