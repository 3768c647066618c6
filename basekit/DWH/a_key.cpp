/*
 * Scrambles data with short text keys, stores such keys, and separately runs the IDEA cipher over
 * caller buffers. A KeyInfo's text and mode drive the XOR routine behind ENCRYPTDATA and
 * DECRYPTDATA; Pack and UnPack put the key text itself through that routine under one library key
 * shared by the process, so LoadLibraryKey must have succeeded first. The IDEA half uses none of
 * that state: key words are expanded to 52 subkeys, inverted for decryption, and run through one
 * round function in both directions.
 */
#include "DWH/a_key.h"

#include <cstring>

#include "a_internal.h"
#include "a_pack.h"

namespace {

const char* const kModule = "DWH\\A_KEY";
const char* const kSettingSection = "Q7Papyrix";
const char* const kSettingKey = "PapyrixLibraryKey";

struct LibraryKey {
  bool sound = false;
  char text[9] = {};
  const char* why = "The library key setting PapyrixLibraryKey is not read";
} libraryKey;

// The scrambler's table from the key text.
int Table(const char* key, unsigned char* d) {
  int n = 0;
  while (n < 8 && key[n]) ++n;
  for (int i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(key[i]);
  // The loop works in place, so the later half mixes with bytes the earlier half has already
  // changed, and the order must stay ascending. For "ab" d starts as 61 62 hex: i = 0 has diff 01
  // and gives (61^01)|61 = 61, then i = 1 has diff 61-62 = FF and gives (62^FF)|62 = FF.
  for (int i = 0; i < n; ++i) {
    unsigned char diff = static_cast<unsigned char>(d[n - 1 - i] - d[i]);
    d[i] = static_cast<unsigned char>((d[i] ^ diff) | static_cast<unsigned char>(key[i]));
  }
  return n;
}

// XORs with the key table and the low byte of the position, so a second call with the same key and
// mode restores the data. A mode other than 0 or 1 comes back as the result.
int Scramble(char* data, long length, const char* key, int mode) {
  if (mode != 0 && mode != 1) return mode;
  if (!data || length <= 0) return 0;
  unsigned char d[8];
  int n = Table(key, d);
  for (long k = 0; k < length; ++k) {
    unsigned char x = static_cast<unsigned char>(k & 0xFF);
    // An empty key has no table bytes, and k % 0 must not be evaluated; the position byte is then
    // the whole mask.
    if (n) x ^= d[k % n];
    data[k] = static_cast<char>(static_cast<unsigned char>(data[k]) ^ x);
  }
  return static_cast<int16_t>(length);
}

bool LibraryKeyFails() {
  if (libraryKey.sound) return false;
  AERROR(kModule, __LINE__, KeyInfo::kNoLibraryKey);
  SETLASTERROR(KeyInfo::kNoLibraryKey, libraryKey.why);
  return true;
}

// --- IDEA: 16-bit words, multiplication modulo 65537 with 0 standing for 65536.

uint16_t Mul(uint16_t a, uint16_t b) {
  uint32_t x = a ? a : 0x10000u, y = b ? b : 0x10000u;
  // The product needs 64 bits: 0 times 0 means 65536 * 65536 = 2^32, which modulo 65537 is 1. A
  // result of 65536 narrows back to its code 0.
  return static_cast<uint16_t>((static_cast<uint64_t>(x) * y) % 0x10001u);
}

uint16_t MulInv(uint16_t a) {
  // a^(65537-2) mod 65537; 0 (65536) and 1 are their own inverses.
  uint64_t x = a ? a : 0x10000u, r = 1;
  for (uint32_t e = 0x10001u - 2; e; e >>= 1, x = x * x % 0x10001u)
    if (e & 1) r = r * x % 0x10001u;
  return static_cast<uint16_t>(r);
}

void Expand(const uint16_t key[8], uint16_t ek[52]) {
  uint64_t hi = 0, lo = 0;
  for (int i = 0; i < 4; ++i) hi = hi << 16 | key[i];
  for (int i = 4; i < 8; ++i) lo = lo << 16 | key[i];
  for (int j = 0; j < 52; j += 8) {
    for (int i = 0; i < 8 && j + i < 52; ++i)
      ek[j + i] = static_cast<uint16_t>(i < 4 ? hi >> (48 - 16 * i) : lo >> (48 - 16 * (i - 4)));
    // Rotates the 128-bit key left by 25 for the next eight subkeys; both halves need the other's
    // old value, hence h and l. Six passes give 48 words and the seventh stops at four.
    uint64_t h = hi << 25 | lo >> 39, l = lo << 25 | hi >> 39;
    hi = h;
    lo = l;
  }
}

// Each of the first eight groups joins the transform keys of one round to the mixing keys of the
// round before it: r = 0 takes ek[48..51], then ek[46] and ek[47]. The last group has just four
// keys, so r < 8 also keeps the writes inside dk[52].
void Invert(const uint16_t ek[52], uint16_t dk[52]) {
  for (int r = 0; r <= 8; ++r) {
    const uint16_t* e = ek + 6 * (8 - r);  // the round keys used in reverse
    uint16_t* d = dk + 6 * r;
    d[0] = MulInv(e[0]);
    d[3] = MulInv(e[3]);
    bool swap = r != 0 && r != 8;  // the additive keys swap except at both ends
    d[1] = static_cast<uint16_t>(-(swap ? e[2] : e[1]));
    d[2] = static_cast<uint16_t>(-(swap ? e[1] : e[2]));
    if (r < 8) {
      d[4] = ek[6 * (7 - r) + 4];
      d[5] = ek[6 * (7 - r) + 5];
    }
  }
}

void Crypt(uint16_t x[4], const uint16_t* k) {
  uint16_t x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
  for (int r = 0; r < 8; ++r, k += 6) {
    x1 = Mul(x1, k[0]);
    x2 = static_cast<uint16_t>(x2 + k[1]);
    x3 = static_cast<uint16_t>(x3 + k[2]);
    x4 = Mul(x4, k[3]);
    uint16_t t = Mul(static_cast<uint16_t>(x1 ^ x3), k[4]);
    uint16_t u = Mul(static_cast<uint16_t>(t + (x2 ^ x4)), k[5]);
    t = static_cast<uint16_t>(t + u);
    x1 ^= u;
    x4 ^= t;
    uint16_t s = static_cast<uint16_t>(x2 ^ t);
    x2 = static_cast<uint16_t>(x3 ^ u);
    x3 = s;
  }
  // k now points at subkey 48. Each round ends by exchanging the middle words; taking x3 before x2
  // undoes the exchange of the eighth.
  x[0] = Mul(x1, k[0]);
  x[1] = static_cast<uint16_t>(x3 + k[1]);
  x[2] = static_cast<uint16_t>(x2 + k[2]);
  x[3] = Mul(x4, k[3]);
}

// Key words from a key text: the character in the high byte, 0xFFFF after a character of
// 0x80 or above; at most 8, with a box when the text is longer.
void KeyWords(const char* text, uint16_t key[8]) {
  size_t len = text ? std::strlen(text) : 0;
  if (len > 8)
    APlatform::Current().ShowMessage(
        "\xC4\xEB\xE8\xED\xE0 \xEA\xEB\xFE\xF7\xE0 \xED\xE5 \xE4\xEE\xEB\xE6\xED\xE0 "
        "\xEF\xF0\xE5\xE2\xFB\xF8\xE0\xF2\xFC 8 \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2. "
        "\xC1\xF3\xE4\xF3\xF2 \xE8\xF1\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xED\xFB "
        "\xEF\xE5\xF0\xE2\xFB\xE5 8 \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2 \xE8\xE7 "
        "\xC2\xE0\xF8\xE5\xE3\xEE \xEA\xEB\xFE\xF7\xE0!",
        "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2\xE2\xEE\xE4\xE0 \xEA\xEB\xFE\xF7\xE0");
  // The test looks at the text byte before, not at the word made from it: bytes C0 41 42 give
  // C000, FFFF, 4200 and then zeros.
  for (size_t i = 0; i < 8; ++i) {
    if (i >= len) {
      key[i] = 0;
    } else if (i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80) {
      key[i] = 0xFFFF;
    } else {
      key[i] = static_cast<uint16_t>(static_cast<unsigned char>(text[i]) << 8);
    }
  }
}

}  // namespace

void AIdeaEncrypt(const uint16_t key[8], uint16_t block[4]) {
  uint16_t ek[52];
  Expand(key, ek);
  Crypt(block, ek);
}
void AIdeaDecrypt(const uint16_t key[8], uint16_t block[4]) {
  uint16_t ek[52], dk[52];
  Expand(key, ek);
  Invert(ek, dk);
  Crypt(block, dk);
}

KeyInfo::KeyInfo() : Key{}, Mode(0), Word2(0), Word3(0) { SetClassId(kIdKeyInfo); }

KeyInfo::KeyInfo(const KeyInfo& other) : AObject(other), Key{}, Mode(0), Word2(0), Word3(0) {
  *this = other;
}

KeyInfo& KeyInfo::operator=(const KeyInfo& other) {
  if (this == &other) return *this;
  SetClassId(other.GetClassId());
  std::memset(Key, 0, sizeof Key);
  for (int i = 0; i < 8 && other.Key[i]; ++i) Key[i] = other.Key[i];
  Mode = other.Mode;
  Word2 = other.Word2;
  Word3 = other.Word3;
  return *this;
}

KeyInfo::~KeyInfo() = default;

// A null text leaves the key empty. The text must not point into Key, which is cleared before the
// copy.
void KeyInfo::SetKey(const char* text) {
  std::memset(Key, 0, sizeof Key);
  for (int i = 0; text && i < 8 && text[i]; ++i) Key[i] = text[i];
}

void KeyInfo::Pack(APack* pack) const {
  if (!pack || LibraryKeyFails()) return;
  char buffer[9];
  std::memcpy(buffer, Key, sizeof buffer);
  Scramble(buffer, sizeof buffer, libraryKey.text, 0);
  pack->Write(buffer, sizeof buffer);
  pack->WriteInt(Mode);
  pack->WriteInt(Word2);
  pack->WriteInt(Word3);
}

void KeyInfo::UnPack(APack* pack) {
  if (!pack) return;
  char buffer[9] = {};
  // The whole record is read before the library key is asked for, so the pack stands past it even
  // when the object is then marked invalid.
  pack->Read(buffer, sizeof buffer);
  int mode = 0, word2 = 0, word3 = 0;
  pack->ReadInt(mode);
  pack->ReadInt(word2);
  pack->ReadInt(word3);
  if (LibraryKeyFails()) {
    SetValid(0);
    return;
  }
  Scramble(buffer, sizeof buffer, libraryKey.text, 0);
  buffer[8] = 0;
  std::memcpy(Key, buffer, sizeof Key);
  Mode = static_cast<int16_t>(mode);
  Word2 = static_cast<int16_t>(word2);
  Word3 = static_cast<int16_t>(word3);
}

bool KeyInfo::LoadLibraryKey() {
  char text[64] = {};
  // Forgotten first, so a failed reload leaves no earlier key in use.
  libraryKey = LibraryKey();
  if (!APlatform::Current().ReadSetting(kSettingSection, kSettingKey, text, sizeof text)) {
    libraryKey.why = "The library key setting PapyrixLibraryKey is missing";
    return false;
  }
  bool sound = std::strlen(text) == 8;
  for (int i = 0; sound && i < 8; ++i) sound = text[i] >= 'a' && text[i] <= 'z';
  if (!sound) {
    libraryKey.why = "The library key setting PapyrixLibraryKey is not 8 lower-case Latin letters";
    return false;
  }
  std::memcpy(libraryKey.text, text, 9);
  libraryKey.sound = true;
  return true;
}

bool KeyInfo::HasLibraryKey() { return libraryKey.sound; }

extern "C" int ENCRYPTDATA(char* data, long length, KeyInfo* key) {
  if (!key) return 0;
  return Scramble(data, length, key->Key, key->Mode);
}

extern "C" int DECRYPTDATA(char* data, long length, KeyInfo* key) {
  return ENCRYPTDATA(data, length, key);
}

// 1 means equal, ending zero included: "abc" against "abcd" fails at i = 3, and a text over 8
// characters fails at the latest at i = 8, on the zero in Key[8].
extern "C" int CHECKKEY(KeyInfo* key, const char* text) {
  if (!key) return 0;
  if (!text) text = "";
  for (int i = 0; i < 9; ++i) {
    if (key->Key[i] != text[i]) return 0;
    if (!text[i]) return 1;
  }
  return 0;
}

// Returns blocks, not bytes, and leaves a tail shorter than 8 unwritten: length 20 gives 2 and 16
// output bytes.
extern "C" long CIPHER_DATA(char* input, char* output, long length, char* keyText) {
  if (!input || !output || length < 8) return 0;
  uint16_t key[8], ek[52];
  KeyWords(keyText, key);
  Expand(key, ek);
  long blocks = length / 8;
  for (long b = 0; b < blocks; ++b) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(input) + 8 * b;
    unsigned char* out = reinterpret_cast<unsigned char*>(output) + 8 * b;
    uint16_t x[4];
    // Words are read high byte first and written low byte first; DECIPHER_DATA does the reverse,
    // so the pair restores the bytes. A block is loaded whole before it is written, so output may
    // be the input buffer.
    for (int i = 0; i < 4; ++i) x[i] = static_cast<uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
    Crypt(x, ek);
    for (int i = 0; i < 4; ++i) {
      out[2 * i] = static_cast<unsigned char>(x[i]);
      out[2 * i + 1] = static_cast<unsigned char>(x[i] >> 8);
    }
  }
  return blocks;
}

extern "C" long DECIPHER_DATA(unsigned* input, char* output, long length, char* keyText) {
  if (!input || !output || length < 8) return 0;
  uint16_t key[8], ek[52], dk[52];
  KeyWords(keyText, key);
  Expand(key, ek);
  Invert(ek, dk);
  long blocks = length / 8;
  for (long b = 0; b < blocks; ++b) {
    // Read as bytes: the words are 16-bit little-endian whatever `unsigned` is.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(input) + 8 * b;
    unsigned char* out = reinterpret_cast<unsigned char*>(output) + 8 * b;
    uint16_t x[4];
    for (int i = 0; i < 4; ++i) x[i] = static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8);
    Crypt(x, dk);
    for (int i = 0; i < 4; ++i) {
      out[2 * i] = static_cast<unsigned char>(x[i] >> 8);
      out[2 * i + 1] = static_cast<unsigned char>(x[i]);
    }
  }
  return blocks;
}
