#pragma once
// Storage keys and the block scrambler.
//
// Packed key record, 15 bytes:  0  9 bytes  key text and zero, XOR-scrambled with the library key
//                               9  int16    mode (0 and 1 scramble, others leave data alone)
//                              11  int16    second word, carried unchanged
//                              13  int16    third word, carried unchanged
// The library key is a setting, read once at load: on Windows the key "PapyrixLibraryKey" of
// WIN.INI section "Q7Papyrix", natively the environment variable of that name; 8 lower-case
// Latin letters. Without a sound one, packing and unpacking a key record fail with AERROR and
// last error 60.
//
// CIPHER_DATA and DECIPHER_DATA are a legacy ECB cipher with a weak key rule (at most 8
// characters, 8 bits each): kept for outside callers; the store never uses them.
#include <cstdint>

#include "a_object.h"
#include "basekit_api.h"

class BASEKIT_API KeyInfo : public AObject {
 public:
  enum : int { kNoLibraryKey = 60 };

  KeyInfo();
  KeyInfo(const KeyInfo& other);
  KeyInfo& operator=(const KeyInfo& other);
  ~KeyInfo() override;
  void Pack(APack* pack) const override;
  // A record whose 9 bytes hold no zero reads as its first 8 characters.
  void UnPack(APack* pack) override;

  // Sets the key text, cut at 8 characters.
  void SetKey(const char* text);

  // Reads the library key setting again (done at load); true when it is sound.
  static bool LoadLibraryKey();
  static bool HasLibraryKey();

  char Key[9];
  int16_t Mode;
  int16_t Word2;
  int16_t Word3;
};

// The published cipher on one block of four words, for the tests of its vectors.
BASEKIT_API void AIdeaEncrypt(const uint16_t key[8], uint16_t block[4]);
BASEKIT_API void AIdeaDecrypt(const uint16_t key[8], uint16_t block[4]);

extern "C" {
BASEKIT_API int ENCRYPTDATA(char* data, long length, KeyInfo* key);
BASEKIT_API int DECRYPTDATA(char* data, long length, KeyInfo* key);
BASEKIT_API int CHECKKEY(KeyInfo* key, const char* text);
BASEKIT_API long CIPHER_DATA(char* input, char* output, long length, char* keyText);
BASEKIT_API long DECIPHER_DATA(unsigned* input, char* output, long length, char* keyText);
}
