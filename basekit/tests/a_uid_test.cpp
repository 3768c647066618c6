// Unique identifiers: words, text form, packing and generation.
#include <gtest/gtest.h>

#include "a_pack.h"
#include "a_str.h"
#include "a_uid.h"
#include "platform_faults.h"
#include "test_bytes.h"

namespace {

// Sets words from index 0 in list order.
AUniqueIdent Make(std::initializer_list<uint32_t> words) {
  AUniqueIdent id;
  int i = 0;
  for (uint32_t w : words) id.SetWord(i++, w);
  return id;
}

std::vector<uint32_t> Words(const AUniqueIdent& id) {
  std::vector<uint32_t> words;
  for (int i = 0; i < AUniqueIdent::kWords; ++i) words.push_back(id.Word(i));
  return words;
}

TEST(UniqueIdent, TextFormRoundTrips) {
  // Six words of eight capital hex digits and five separators make 53 characters; the hyphen
  // stands before the fifth word.
  AUniqueIdent id = Make({1, 2, 3, 0x10, 0xABCDEF01, 0});
  AString text;
  id.toString(text);
  EXPECT_STREQ(text.Val(), "00000001 00000002 00000003 00000010-ABCDEF01 00000000");
  EXPECT_EQ(text.Len(), 53u);
  AUniqueIdent back = Make({9, 9, 9, 9, 9, 9});
  back.fromString(text);
  EXPECT_EQ(back.compare(&id), 0);
  EXPECT_TRUE(back == id);
}

// Blanks and hyphens separate words, a tab does not. A word ends its value at the first character
// that is no hex digit, so 12x4 gives 0x12 and zz gives 0. A value beyond 32 bits becomes
// FFFFFFFF, and words after the sixth are ignored.
TEST(UniqueIdent, FromStringReadsWhatIsThere) {
  struct Case {
    const char* text;
    std::vector<uint32_t> words;  // from 7 7 7 7 7 7
  } cases[] = {
      {"1 2 3", {1, 2, 3, 7, 7, 7}},
      {"  --a-B  c", {0xA, 0xB, 0xC, 7, 7, 7}},
      {"", {7, 7, 7, 7, 7, 7}},
      {"ff zz 12x4 -", {0xFF, 0, 0x12, 7, 7, 7}},
      {"123456789 FFFFFFFF 100000000", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 7, 7, 7}},
      {"00000000000000000001", {1, 7, 7, 7, 7, 7}},
      {"0x10", {0, 7, 7, 7, 7, 7}},
      {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6}},
      {"1\t2", {1, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    // The sevens show which words the text did not reach.
    AUniqueIdent id = Make({7, 7, 7, 7, 7, 7});
    id.fromString(AString(c.text));
    EXPECT_EQ(Words(id), c.words) << "'" << c.text << "'";
  }
  // A text of any length is read without going past its end.
  std::string digits(100000, 'F');
  AUniqueIdent id;
  id.fromString(digits.c_str());
  EXPECT_EQ(id.Word(0), 0xFFFFFFFFu);
  EXPECT_EQ(id.Word(1), 0u);
}

TEST(UniqueIdent, NextAndVersions) {
  AUniqueIdent id = Make({1, 2, 3, 4, 10, 4});
  AUniqueIdent copy = id;
  // Raises word 4 and sets the version in word 5 back to 0; nextVersion raises word 5 alone.
  id.next();
  EXPECT_EQ(id.Word(4), 11u);
  EXPECT_EQ(id.Word(5), 0u);
  EXPECT_EQ(&id.nextVersion(), &id);
  EXPECT_EQ(id.Word(5), 1u);
  // The result matches the number of differing words, here 4 and 5. Null counts as six.
  EXPECT_EQ(id.compare(&copy), 2);
  EXPECT_FALSE(id == copy) << "another version is another identifier";
  EXPECT_EQ(id.compare(nullptr), 6);
}

TEST(UniqueIdent, GeneratorTakesClockTickAndHash) {
  AFaultPlatform platform;
  platform.calendarTime = 1000000000;
  platform.tickCount = 123456;
  AUniqueIdent a(-1L, "abc");
  // In order: the given long, the HASH of the text, the clock and the tick count. The last two
  // words start at 0.
  EXPECT_EQ(Words(a), std::vector<uint32_t>({0xFFFFFFFF, 0x123, 1000000000, 123456, 0, 0}));
  EXPECT_EQ(a.GetClassId(), 13);
  platform.tickCount = 123457;
  AUniqueIdent b(-1L, "abc");
  EXPECT_EQ(a.compare(&b), 1) << "same second, another tick";
}

TEST(UniqueIdent, Packing) {
  AUniqueIdent id = Make({1, 0x02030405, 0, 0, 0xFFFFFFFF, 6});
  AMemPack pack;
  // The words go out low byte first, with no length or class id in front, hence 6 * 4 = 24 bytes.
  id.Pack(&pack);
  EXPECT_EQ(pack.Length(), 24u);
  EXPECT_EQ(Contents(pack), Bytes({1, 0, 0, 0, 5, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0}));
  AUniqueIdent back;
  back.UnPack(&pack);
  EXPECT_EQ(back.compare(&id), 0);
}

}  // namespace
