// Unique identifiers.
#include "a_uid.h"

#include <cstdio>

#include "a_pack.h"
#include "a_str.h"
#include "platform.h"

AUniqueIdent::AUniqueIdent() : words{} { SetClassId(kIdUniqueIdent); }

// Words 4 and 5 start at 0, so the first next() yields serial 1.
AUniqueIdent::AUniqueIdent(long value, const char* text) : words{} {
  SetClassId(kIdUniqueIdent);
  APlatform& platform = APlatform::Current();
  words[0] = static_cast<uint32_t>(value);
  words[1] = HASH(text ? text : "");
  words[2] = static_cast<uint32_t>(platform.CalendarTime());
  words[3] = platform.TickCount();
}

// Changes this object in place and returns it; copy the result to keep one identifier while
// generating the next.
AUniqueIdent& AUniqueIdent::next() {
  ++words[4];
  words[5] = 0;
  return *this;
}

AUniqueIdent& AUniqueIdent::nextVersion() {
  ++words[5];
  return *this;
}

int AUniqueIdent::compare(const AUniqueIdent* other) const {
  // A missing identifier counts as different in all six words.
  if (!other) return kWords;
  int differ = 0;
  for (int i = 0; i < kWords; ++i)
    if (words[i] != other->words[i]) ++differ;
  return differ;
}

void AUniqueIdent::toString(AString& text) const {
  // Six words of 8 digits and five separators make 53 characters, plus the terminator.
  char line[kTextLength + 1];
  std::snprintf(line, sizeof line, "%08lX %08lX %08lX %08lX-%08lX %08lX",
                static_cast<unsigned long>(words[0]), static_cast<unsigned long>(words[1]),
                static_cast<unsigned long>(words[2]), static_cast<unsigned long>(words[3]),
                static_cast<unsigned long>(words[4]), static_cast<unsigned long>(words[5]));
  text = line;
}

void AUniqueIdent::fromString(const AString& text) { fromString(text.Val()); }

// Words are filled in order, and those parsed before the text ends stay stored. A token without a
// leading hexadecimal digit gives 0; "12G4" gives 0x12, the rest being skipped.
void AUniqueIdent::fromString(const char* text) {
  if (!text) return;
  const char* p = text;
  for (int word = 0; word < kWords; ++word) {
    while (*p == ' ' || *p == '-') ++p;
    if (!*p) return;
    // Hexadecimal digits up to the first other character; saturates past 32 bits.
    uint64_t value = 0;
    for (;; ++p) {
      int digit;
      if (*p >= '0' && *p <= '9')
        digit = *p - '0';
      else if (*p >= 'a' && *p <= 'f')
        digit = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'F')
        digit = *p - 'A' + 10;
      else
        break;
      value = value * 16 + digit;
      // Pinned just above 32 bits: a further digit multiplies it by 16 and pins it again, so the
      // 64-bit value cannot overflow however long the token is.
      if (value > 0xFFFFFFFFu) value = 0x100000000u;
    }
    words[word] = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    // The rest of the token, up to the next separator, is not read.
    while (*p && *p != ' ' && *p != '-') ++p;
  }
}

void AUniqueIdent::Pack(APack* pack) const {
  if (!pack) return;
  // Goes through int32_t so that the value fits a long of 32 or 64 bits: 0xFFFFFFFF is written as
  // -1, and the cast in UnPack restores it.
  for (uint32_t word : words) pack->WriteLong(static_cast<long>(static_cast<int32_t>(word)));
}

void AUniqueIdent::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  for (uint32_t& word : words) {
    long value = static_cast<int32_t>(word);
    pack->ReadLong(value);
    word = static_cast<uint32_t>(value);
  }
}
