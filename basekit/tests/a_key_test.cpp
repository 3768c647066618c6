// Key records, the block scrambler, the key check and the legacy block cipher.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DWH/a_key.h"
#include "a_file16.h"
#include "a_pack.h"
#include "platform_capture.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// The data comes in by value and is scrambled in place there, so the caller's bytes stay as they
// were and a result can be fed straight back in. The mode travels inside the key record, not as an
// argument of ENCRYPTDATA.
Bytes Scrambled(const char* key, int mode, Bytes data) {
  KeyInfo info;
  info.SetKey(key);
  info.Mode = static_cast<int16_t>(mode);
  ENCRYPTDATA(reinterpret_cast<char*>(data.data()), long(data.size()), &info);
  return data;
}

// The input is all zero bytes, so XOR leaves the bare mask in the output and the expected bytes
// can be worked out by hand. For "abc", position 4 takes D[4 % 3] = 62, and 62 ^ 04 gives 66. With
// an empty key only the position byte is left: 0, 1, 2, 3, 4.
TEST(Scrambler, Table) {
  struct Case {
    const char* key;
    Bytes expected;  // of zero bytes
  } cases[] = {
      // D = 63 62 63: repeats every three bytes, XORed with the position.
      {"abc", {0x63, 0x63, 0x61, 0x60, 0x66, 0x66, 0x65, 0x65}},
      // Differences wrap modulo 256: D = FF FF.
      {"zA", {0xFF, 0xFE, 0xFD, 0xFC}},
      {"", {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scrambled(c.key, 0, Bytes(c.expected.size(), 0)), c.expected) << c.key;
  // 300 bytes are needed to get past index 255, where a one-byte position starts again at 0.
  Bytes zeros(300, 0);
  Bytes plain = Scrambled("", 1, zeros);
  EXPECT_EQ(plain[255], 255);
  EXPECT_EQ(plain[256], 0) << "the position byte repeats every 256";
}

TEST(Scrambler, TwiceGivesBackAndOtherModesChangeNothing) {
  Bytes data;
  for (int i = 0; i < 1000; ++i) data.push_back(static_cast<unsigned char>(i * 7));
  // XOR with the same mask undoes itself, so one routine serves both directions. The inequality on
  // the next line keeps a scrambler that does nothing from passing.
  EXPECT_EQ(Scrambled("secret", 1, Scrambled("secret", 1, data)), data);
  EXPECT_NE(Scrambled("secret", 1, data), data);
  EXPECT_EQ(Scrambled("secret", 2, data), data);
  KeyInfo info;
  info.SetKey("abc");
  // Mode 5 is answered with 5 and not with the length 10, while mode 0 is answered with the
  // length, 300. A caller can't read the result as a byte count without knowing the mode.
  info.Mode = 5;
  EXPECT_EQ(ENCRYPTDATA(reinterpret_cast<char*>(data.data()), 10, &info), 5);
  info.Mode = 0;
  EXPECT_EQ(DECRYPTDATA(reinterpret_cast<char*>(data.data()), 300, &info), 300);
}

TEST(CheckKey, ComparesUpToTheFirstDifference) {
  KeyInfo info;
  info.SetKey("abc");
  // Both strings must end at the same place. "ab" fails because the record still holds 'c' where
  // the argument stops, and the empty text matches only an empty key.
  EXPECT_EQ(CHECKKEY(&info, "abc"), 1);
  EXPECT_EQ(CHECKKEY(&info, "ab"), 0);
  EXPECT_EQ(CHECKKEY(&info, "abcd"), 0) << "fails at the stored terminator";
  EXPECT_EQ(CHECKKEY(&info, ""), 0);
  KeyInfo empty;
  EXPECT_EQ(CHECKKEY(&empty, ""), 1);
  EXPECT_EQ(CHECKKEY(&empty, "a"), 0);
  KeyInfo eight;
  // Ten characters go in and the first eight are kept, followed by a terminator. The check
  // therefore passes with the eight-letter form.
  eight.SetKey("abcdefghij");
  EXPECT_STREQ(eight.Key, "abcdefgh");
  EXPECT_EQ(CHECKKEY(&eight, "abcdefgh"), 1);
}

// The library key is shared by the whole process and read from a platform setting. Each test
// installs its own setting through a capture platform, then calls LoadLibraryKey to make it count.
class KeyRecord : public ::testing::Test {
 protected:
  // The capture has to go first: while it is installed, LoadLibraryKey would read the test's
  // setting again and later tests would inherit it.
  void TearDown() override {
    capture.reset();
    KeyInfo::LoadLibraryKey();  // the process's own setting again
  }
  // The old capture is destroyed before the next one is built; a plain assignment would construct
  // the second while the first was still alive. A null value leaves the setting absent, which is a
  // different case from an empty string.
  void Setting(const char* value) {
    capture.reset();
    capture = std::make_unique<ACapturePlatform>();
    if (value) capture->settings["PapyrixLibraryKey"] = value;
  }
  std::unique_ptr<ACapturePlatform> capture;
};

TEST_F(KeyRecord, PackedFormIsFifteenBytes) {
  Setting("qwertyui");
  ASSERT_TRUE(KeyInfo::LoadLibraryKey());
  KeyInfo info;
  info.SetKey("pass");
  info.Mode = 1;
  info.Word2 = 0x1234;
  info.Word3 = -1;
  AMemPack pack;
  info.Pack(&pack);
  ASSERT_EQ(pack.Length(), 15u);
  // The key field is always nine bytes and is scrambled whole, so the five zeros after "pass" are
  // masked too and the length of the key doesn't show.
  Bytes text = Scrambled("qwertyui", 0, {'p', 'a', 's', 's', 0, 0, 0, 0, 0});
  Bytes expected = text;
  // The three 16-bit fields follow in the clear, low byte first: Mode 1 is 01 00, 0x1234 is 34 12
  // and -1 is FF FF. Nine plus six bytes make the fifteen.
  for (unsigned char b : {1, 0, 0x34, 0x12, 0xFF, 0xFF}) expected.push_back(b);
  EXPECT_EQ(Bytes(pack.GetData(), pack.GetData() + 15), expected);
  EXPECT_STREQ(info.Key, "pass") << "the record itself stays plain";

  KeyInfo back;
  pack.ResetRead();
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_STREQ(back.Key, "pass");
  EXPECT_EQ(back.Mode, 1);
  EXPECT_EQ(back.Word2, 0x1234);
  EXPECT_EQ(back.Word3, -1);

  // Nine bytes without a zero read as their first eight.
  AMemPack full;
  // Unscrambling gives back nine letters with no terminator among them. The ninth is dropped so
  // that the key still ends within its field.
  Bytes nine = Scrambled("qwertyui", 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'});
  full.Write(nine.data(), 9);
  // Six zeros stand for the three words and bring the record to its full fifteen bytes.
  full.Write("\0\0\0\0\0\0", 6);
  KeyInfo cut;
  cut.UnPack(&full);
  EXPECT_STREQ(cut.Key, "ABCDEFGH");

  AObjectPack objectPack;
  // The maker picks the class by this id, so it must be set before the call. The object it returns
  // is already filled from the pack.
  objectPack.SetPackClassId(kIdKeyInfo);
  info.Pack(&objectPack);
  objectPack.ResetRead();
  std::unique_ptr<AObject> made(DEFAULTOBJECTMAKER(&objectPack));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClassId(), 20);
  EXPECT_STREQ(static_cast<KeyInfo*>(made.get())->Key, "pass");
}

// The cases are an unset value, an empty one, seven letters, nine letters, and eight characters
// with a capital or a digit among them. Without a usable key, Pack writes nothing at all rather
// than a plain key.
TEST_F(KeyRecord, MissingOrMalformedLibraryKeyFails) {
  struct Case {
    const char* value;
    const char* why;
  } cases[] = {{nullptr, "missing"}, {"", "not 8"}, {"abcdefg", "not 8"}, {"abcdefghi", "not 8"},
               {"Abcdefgh", "not 8"}, {"abcd1fgh", "not 8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    Setting(c.value);
    EXPECT_FALSE(KeyInfo::LoadLibraryKey());
    // Clears the record so that the code 60 checked below can only come from Pack.
    RESETLASTERROR();
    KeyInfo info;
    info.SetKey("pass");
    AMemPack pack;
    info.Pack(&pack);
    EXPECT_EQ(pack.Length(), 0u) << "nothing of the key leaves unscrambled";
    EXPECT_EQ(GETLASTERRORCODE(), 60);
    EXPECT_NE(std::string(GETLASTERRORINFO()).find(c.why), std::string::npos) << GETLASTERRORINFO();
    EXPECT_EQ(capture->Codes(), std::vector<int>{60});
    AMemPack stored;
    // Nine letters and six zeros are one full record. UnPack must consume all fifteen bytes even
    // when it can't decode them, or whatever follows in the stream would be read from the wrong
    // place.
    stored.Write("abcdefghi\0\0\0\0\0\0", 15);
    KeyInfo back;
    back.UnPack(&stored);
    EXPECT_FALSE(back.IsValid());
    EXPECT_STREQ(back.Key, "");
    EXPECT_EQ(stored.Remaining(), 0u) << "the stream stays in step";
  }
}

TEST(LibrarySetting, ThePlatformReadsIt) {
#if defined(_WIN32)
  ASSERT_TRUE(WriteProfileStringW(L"Q7PapyrixTest", L"PapyrixSettingTest", L"xyzzy"));
  // A null value deletes the entry, so the second lookup finds nothing even if an earlier run left
  // one behind.
  ASSERT_TRUE(WriteProfileStringW(L"Q7PapyrixTest", L"PapyrixSettingUnset", nullptr));
#else
  // Here the setting comes from the environment under its own name; the section name passed to
  // ReadSetting has no part in it.
  setenv("PapyrixSettingTest", "xyzzy", 1);
  unsetenv("PapyrixSettingUnset");
#endif
  char value[16] = {};
  EXPECT_TRUE(APlatform::Current().ReadSetting("Q7PapyrixTest", "PapyrixSettingTest", value, sizeof value));
  EXPECT_STREQ(value, "xyzzy");
  EXPECT_FALSE(APlatform::Current().ReadSetting("Q7PapyrixTest", "PapyrixSettingUnset", value, sizeof value));
  // Room for two characters and the terminator: "xyzzy" becomes "xy", and the setting still counts
  // as found.
  char small[3];
  EXPECT_TRUE(APlatform::Current().ReadSetting("Q7PapyrixTest", "PapyrixSettingTest", small, sizeof small));
  EXPECT_STREQ(small, "xy") << "cut to fit";
}

// The published test vector of the cipher.
TEST(Idea, PublishedVector) {
  const uint16_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint16_t block[4] = {0, 1, 2, 3};
  AIdeaEncrypt(key, block);
  EXPECT_EQ(std::vector<uint16_t>(block, block + 4),
            (std::vector<uint16_t>{0x11FB, 0xED2B, 0x0198, 0x6DE5}));
  // Encryption worked in place, so the block now holds the cipher words. Decryption takes the same
  // eight key words, not a prepared inverse key.
  AIdeaDecrypt(key, block);
  EXPECT_EQ(std::vector<uint16_t>(block, block + 4), (std::vector<uint16_t>{0, 1, 2, 3}));
}

TEST(Idea, CipherDataByteOrdersAndKeyWords) {
  ACapturePlatform capture;
  // Each key character becomes the high byte of one 16-bit word, so 'a' (0x61) gives 0x6100, and
  // unused words stay zero. In the second case the word after a byte of 0x80 or more comes out as
  // 0xFFFF whatever letter stands there. Data written with such keys depends on this.
  struct Case {
    const char* text;
    uint16_t words[8];
  } cases[] = {
      {"ab", {0x6100, 0x6200}},
      {"\xE9" "b" "\x80" "c", {0xE900, 0xFFFF, 0x8000, 0xFFFF}},
      {"", {}},
  };
  unsigned char input[20];
  for (int i = 0; i < 20; ++i) input[i] = static_cast<unsigned char>(i * 13 + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned char output[20];
    std::memset(output, 0xAA, sizeof output);
    // The result counts whole 8-byte blocks: 20 bytes hold two, and the last four are left out.
    // The 0xAA filling shows that the output behind them isn't touched.
    EXPECT_EQ(CIPHER_DATA(reinterpret_cast<char*>(input), reinterpret_cast<char*>(output), 20,
                          const_cast<char*>(c.text)),
              2);
    for (int i = 16; i < 20; ++i) EXPECT_EQ(output[i], 0xAA) << "the rest is not written";
    for (int b = 0; b < 2; ++b) {
      uint16_t block[4];
      // Input words are read high byte first, so the first two bytes, 1 and 14, make 0x010E. The
      // output words are stored low byte first, as the checks below expect. Both orders are part
      // of the data format.
      for (int i = 0; i < 4; ++i) block[i] = uint16_t(input[8 * b + 2 * i] << 8 | input[8 * b + 2 * i + 1]);
      AIdeaEncrypt(c.words, block);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(output[8 * b + 2 * i], block[i] & 0xFF);
        EXPECT_EQ(output[8 * b + 2 * i + 1], block[i] >> 8);
      }
    }
    unsigned char back[20];
    std::memset(back, 0x55, sizeof back);
    EXPECT_EQ(DECIPHER_DATA(reinterpret_cast<unsigned*>(output), reinterpret_cast<char*>(back), 20,
                            const_cast<char*>(c.text)),
              2);
    // Only 16 bytes are compared, since the four bytes behind the last whole block were not
    // enciphered.
    EXPECT_EQ(0, std::memcmp(back, input, 16));
  }
  EXPECT_TRUE(capture.boxes.empty());
  unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out8[8], out9[8];
  CIPHER_DATA(reinterpret_cast<char*>(a), reinterpret_cast<char*>(out8), 8, const_cast<char*>("abcdefgh"));
  // A key of exactly eight characters passes silently; the longer one gives the same cipher bytes
  // but shows one box.
  CIPHER_DATA(reinterpret_cast<char*>(a), reinterpret_cast<char*>(out9), 8, const_cast<char*>("abcdefghXYZ"));
  EXPECT_EQ(0, std::memcmp(out8, out9, 8)) << "only the first 8 characters count";
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].caption, "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2\xE2\xEE\xE4\xE0 \xEA\xEB\xFE\xF7\xE0");
  // Seven bytes don't fill a block, so the count is 0.
  EXPECT_EQ(CIPHER_DATA(reinterpret_cast<char*>(a), reinterpret_cast<char*>(out8), 7, const_cast<char*>("a")), 0);
}

}  // namespace
