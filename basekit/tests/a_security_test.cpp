// Changing a storage file's key: protected files open only with their key and read back as
// stored; a key change that fails or is killed leaves the old file and key.
#include <gtest/gtest.h>

#include <cstring>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

// An empty text gives the empty key, which takes the protection away when passed to SetSecurity.
KeyInfo Key(const char* text) {
  KeyInfo key;
  key.SetKey(text);
  return key;
}

// Each test starts from an unprotected p.dwh with two storages, four texts and the remains of one
// deleted object. ids[i] and texts[i] belong together, and the parity of i tells the storage.
class SecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body; TearDown still runs.
    ASSERT_TRUE(KeyInfo::HasLibraryKey()) << "the library key setting PapyrixLibraryKey";
    RemoveFile("p.dwh");
    faults.calendarTime = 1000000000;
    ADWH dwh("p.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
    ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
    for (int i = 0; i < 4; ++i) {
      std::string text = "plain text " + std::to_string(i) + std::string(i * 200, 'p');
      // Odd texts go to A and even ones to B, a rule ExpectReadable repeats. The lengths run from
      // 12 to 612 characters.
      ids.push_back(AddText(i % 2 ? a : b, text));
      texts.push_back(text);
    }
    // Leaves a freed block behind, so a key change also has to deal with bytes that belong to no
    // live object.
    long spare = AddText(a, "freed text");
    ASSERT_EQ(a->DeleteObject(spare), 0);
    ASSERT_EQ(dwh.Close(), 0);
  }
  void TearDown() override {
    RemoveFile("p.dwh");
    RemoveFile("p.dwh~");
  }

  // The file opens with `text`, and every object reads back.
  void ExpectReadable(const char* text, const std::string& where) {
    // A new object reads the file again, so the check covers what was stored and not what another
    // ADWH held in memory.
    ADWH dwh("p.dwh");
    ASSERT_EQ(dwh.Open(text), 0) << where;
    for (size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(TextOf(dwh.GetStorage(i % 2 ? "A" : "B")->GetAObject(ids[i])), texts[i]) << where;
    // Texts 1 and 3 only: the deleted object must not reappear.
    EXPECT_EQ(Walk(dwh.GetStorage("A")).size(), 2u) << where;
    EXPECT_EQ(dwh.Close(), 0) << where;
  }

  // Searches the raw bytes, bypassing the storage code, so a text that is stored readable anywhere
  // in the file is found.
  bool Contains(const std::string& text) {
    std::vector<uint8_t> bytes = ReadWhole("p.dwh");
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
  }

  // Returns the result of SetSecurity, or -1 if the file does not open. current moves on only
  // after a successful change, so the next call opens with the key in force.
  int Change(const char* to) {
    ADWH dwh("p.dwh");
    // The bit marks a protected file. It is tested before Open, so it must be known from
    // construction on.
    const char* from = (dwh.Flags & 0x01000000u) ? current.c_str() : "";
    if (dwh.Open(from)) return -1;
    KeyInfo key = Key(to);
    int result = dwh.SetSecurity(&key);
    dwh.Close();
    if (result == 0) current = to;
    return result;
  }

  ACapturePlatform capture;
  AFaultPlatform faults;
  std::vector<long> ids;
  std::vector<std::string> texts;
  std::string current;
};

TEST_F(SecurityTest, AKeyScramblesEveryChainedBlockAndOpensOnlyWithItsText) {
  // Shows that the search finds the text while it is plain; without this, its absence later would
  // prove nothing.
  ASSERT_TRUE(Contains("plain text 3"));
  ASSERT_EQ(Change("secret"), 0);
  EXPECT_EQ(ReadHeader("p.dwh").flags & 0x01000000u, 0x01000000u);
  EXPECT_FALSE(Contains("plain text")) << "object records are scrambled";
  EXPECT_FALSE(Contains("freed text")) << "so are the trash's blocks";
  EXPECT_FALSE(Contains("Trash")) << "and the storage records";
  EXPECT_FALSE(Contains("secret")) << "the key text is stored scrambled";
  ExpectReadable("secret", "secret");
  std::vector<uint8_t> before = ReadWhole("p.dwh");
  // Near misses: empty, one letter short, one too many, other case. After a refusal the object is
  // not open, so Close answers 101.
  for (const char* wrong : {"", "secre", "secret!", "Secret"}) {
    ADWH dwh("p.dwh");
    EXPECT_EQ(dwh.Open(wrong), 59) << wrong;
    EXPECT_FALSE(dwh.IsOpen());
    EXPECT_EQ(dwh.Close(), 101);
  }
  EXPECT_EQ(ReadWhole("p.dwh"), before) << "a refused open changes no byte";

  ASSERT_EQ(Change("other"), 0);
  ExpectReadable("other", "other");
  {
    ADWH dwh("p.dwh");
    EXPECT_EQ(dwh.Open("secret"), 59);
  }
  // Adding under a key writes scrambled records that read back.
  {
    ADWH dwh("p.dwh");
    ASSERT_EQ(dwh.Open("other"), 0);
    long id = AddText(dwh.GetStorage("B"), "added under the key");
    ASSERT_NE(id, 0);
    ASSERT_EQ(dwh.Close(), 0);
    EXPECT_FALSE(Contains("added under the key"));
    ADWH again("p.dwh");
    ASSERT_EQ(again.Open("other"), 0);
    EXPECT_EQ(TextOf(again.GetStorage("B")->GetAObject(id)), "added under the key");
    EXPECT_EQ(again.Close(), 0);
  }
  // The empty key unscrambles and clears the flag.
  ASSERT_EQ(Change(""), 0);
  EXPECT_EQ(ReadHeader("p.dwh").flags & 0x01000000u, 0u);
  EXPECT_TRUE(Contains("plain text 3"));
  ExpectReadable("", "empty");
  ExpectReadable("anything", "no key asked");
}

TEST_F(SecurityTest, NestedOpensNeedNoKey) {
  ASSERT_EQ(Change("secret"), 0);
  ADWH dwh("p.dwh");
  ASSERT_EQ(dwh.Open("secret"), 0);
  // The file is already open through this object, so no key is asked. Each Open is matched by its
  // own Close.
  EXPECT_EQ(dwh.Open(""), 0);
  EXPECT_EQ(dwh.Close(), 0);
  EXPECT_EQ(dwh.Close(), 0);
}

// Each file call of a key change fails or is cut short in turn: the change either took
// whole or left the old key, and the objects read back with the key in force.
TEST_F(SecurityTest, AFailedChangeLeavesTheOldKey) {
  ASSERT_EQ(Change("first"), 0);
  std::vector<uint8_t> protectedFile = ReadWhole("p.dwh");
  // kind picks one of six faults, n the call at which it strikes.
  for (int kind = 0; kind < 6; ++kind) {
    for (int n = 1;; ++n) {
      // Restores the same bytes each round, since the round before may have ended with the second
      // key.
      WriteWhole("p.dwh", protectedFile);
      current = "first";
      int result;
      bool hit;
      {
        ADWH dwh("p.dwh");
        ASSERT_EQ(dwh.Open("first"), 0);
        // Both storages are fetched before the counters are cleared, so n counts calls from the
        // key change alone.
        ASSERT_NE(dwh.GetStorage("A"), nullptr);
        ASSERT_NE(dwh.GetStorage("B"), nullptr);
        faults.ResetCounts();
        faults.replaces = 0;
        int* counters[6] = {&faults.failWrite, &faults.shortWrite, &faults.failRead,
                            &faults.shortRead, &faults.failSeek, &faults.failReplace};
        *counters[kind] = n;
        KeyInfo key = Key("second");
        result = dwh.SetSecurity(&key);
        // Failed and short writes share one counter, as do the two read faults. The order must
        // match that of counters.
        int seen[6] = {faults.writes, faults.writes, faults.reads, faults.reads, faults.seeks,
                       faults.replaces};
        // Taken before Close, so it tells whether the fault struck within SetSecurity. The fault
        // is then switched off so that Close can succeed.
        hit = seen[kind] >= n;
        *counters[kind] = 0;
        EXPECT_EQ(dwh.Close(), 0);
      }
      std::string where = "kind " + std::to_string(kind) + " call " + std::to_string(n) +
                          " result " + std::to_string(result);
      ExpectReadable(result ? "first" : "second", where);
      EXPECT_FALSE(AFile16::FileExists("p.dwh~")) << where;
      // Without a hit the change made fewer than n such calls, so a larger n would test nothing
      // new for this kind.
      if (!hit || HasFailure()) break;
    }
    if (HasFailure()) break;
  }
}

}  // namespace
