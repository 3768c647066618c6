#pragma once
// Unique identifiers of forms and documents: six 32-bit words.
//   0 caller value, 1 HASH of a text, 2 calendar time (seconds since 1970), 3 tick count,
//   4 serial, 5 version
// Packed: the six words, 4 bytes each (24). Text: "%08lX %08lX %08lX %08lX-%08lX %08lX" (53).
#include <cstdint>

#include "a_object.h"
#include "basekit_api.h"

class BASEKIT_API AUniqueIdent : public AObject {
 public:
  static constexpr int kWords = 6;
  static constexpr int kTextLength = 53;

  AUniqueIdent();  // all words 0, to be filled by UnPack or fromString
  AUniqueIdent(long value, const char* text);  // a generator

  AUniqueIdent& next();         // serial + 1, version 0
  AUniqueIdent& nextVersion();  // version + 1
  // The number of words in which the two differ; 0 when equal.
  int compare(const AUniqueIdent* other) const;
  int operator==(const AUniqueIdent& other) const { return compare(&other) == 0; }
  void toString(AString& text) const;
  // Reads up to six hexadecimal tokens separated by blanks and hyphens; words without a
  // token keep their value. A token beyond 32 bits reads as 0xFFFFFFFF.
  void fromString(const AString& text);
  void fromString(const char* text);

  uint32_t Word(int i) const { return i >= 0 && i < kWords ? words[i] : 0; }
  void SetWord(int i, uint32_t value) {
    if (i >= 0 && i < kWords) words[i] = value;
  }

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

 private:
  uint32_t words[kWords];
};
