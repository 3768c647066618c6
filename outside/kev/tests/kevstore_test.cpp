/*
 * Checks that an update is merged into the storage file by table name, and that a refused or
 * failed update leaves the file byte for byte as it was. The tests write an update file, call
 * ApplyKevUpdate, and then look at the storage either through LoadKevStorage or as raw bytes. Both
 * files have fixed names in the current directory, so these tests can't run side by side there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DWH/a_dwh.h"
#include "kevfixture.h"
#include "platform_faults.h"

using namespace kevtest;

namespace {

const char kStore[] = "pubkev.dwh";
const char kUpdate[] = "update.kev";

// Sorted, so the tests don't depend on the order in which the store keeps its objects.
std::vector<std::string> Names(const VKev& kev) {
  std::vector<std::string> names;
  for (const VKevTable& t : kev.Tables) names.push_back(t.Descriptor.Name);
  std::sort(names.begin(), names.end());
  return names;
}

VKev Stored() {
  VKev kev;
  EXPECT_EQ(LoadKevStorage(kStore, kev), kKevOk);
  return kev;
}

class KevStore : public ::testing::Test {
 protected:
  // Removes the storage and the working copy, either of which a broken run may have left behind.
  void SetUp() override {
    AFile16::DeleteFile(kStore);
    AFile16::DeleteFile((std::string(kStore) + ".upd").c_str());
  }
  // The storage holds City and Unit.
  void Seed() {
    WriteUpdate(kUpdate, Set({Table("City", {"Code", "Name"}, {{"1", "Moscow"}}),
                              Table("Unit", {"Name"}, {{"kg"}, {"m"}})}));
    ASSERT_EQ(ApplyKevUpdate(kUpdate, kStore), kKevOk);
  }
};

TEST_F(KevStore, AMissingStorageIsMadeAndReadBack) {
  // A storage that doesn't exist yet reads as an empty set, not as an error.
  VKev none;
  EXPECT_EQ(LoadKevStorage(kStore, none), kKevOk);
  EXPECT_TRUE(none.Tables.empty());
  Seed();
  VKev kev = Stored();
  EXPECT_EQ(Names(kev), (std::vector<std::string>{"City", "Unit"}));
  EXPECT_EQ(kev.Find("unit")->Text(2, 0), "m");
  EXPECT_FALSE(AFile16::FileExists("pubkev.dwh.upd"));
}

TEST_F(KevStore, ATableReplacesTheStoredOneOfItsNameAndOthersAreAdded) {
  Seed();
  WriteUpdate(kUpdate, Set({Table("CITY", {"Code", "Name"}, {{"2", "Tver"}, {"3", "Omsk"}}),
                            Table("Bank", {"Bic"}, {{"044"}})}));
  ASSERT_EQ(ApplyKevUpdate(kUpdate, kStore), kKevOk);
  VKev kev = Stored();
  // "CITY" matches the stored "City" without case and replaces it whole, including the spelling of
  // its name. "Unit" isn't in the update and stays.
  EXPECT_EQ(Names(kev), (std::vector<std::string>{"Bank", "CITY", "Unit"}));
  EXPECT_EQ(kev.Find("City")->Rows.size(), 2u);
  EXPECT_EQ(kev.Find("City")->Text(2, 1), "Omsk");
  EXPECT_EQ(kev.Find("Unit")->Rows.size(), 2u);
}

TEST_F(KevStore, BadUpdatesLeaveTheStorageUntouched) {
  Seed();
  std::string before = ReadBytes(kStore);
  WriteUpdate(kUpdate, Set({Table("New", {"A"}, {{"x"}})}));
  std::string good = ReadBytes(kUpdate);
  // The extra byte goes in before the four bytes that close the record, so it becomes the last
  // data byte. The length at the front grows with it, from 29 to 30, which gets the record past
  // the length check; the tables then end one byte early and the leftover is refused.
  std::string trailing = good;
  trailing.insert(trailing.size() - 4, "!");
  trailing[0] = static_cast<char>(trailing[0] + 1);  // the record's length agrees, the tables do not
  struct Case {
    const char* what;
    std::string bytes;
    int answer;
  } cases[] = {
      {"empty", "", kKevBadUpdate},
      {"cut record", good.substr(0, good.size() - 1), kKevBadUpdate},
      {"longer file", good + "x", kKevBadUpdate},
      {"bytes after the tables", trailing, kKevBadUpdate},
      {"not tables", std::string("\x04\0\0\0\xFF\xFF\xFF\xFF" "abcd\xFF\xFF\xFF\xFF", 16), kKevBadUpdate},
  };
  for (const Case& c : cases) {
    WriteBytes(kUpdate, c.bytes);
    EXPECT_EQ(ApplyKevUpdate(kUpdate, kStore), c.answer) << c.what;
    EXPECT_EQ(ReadBytes(kStore), before) << c.what;
  }
  // An update file that can't be read has its own answer, apart from one with bad contents.
  EXPECT_EQ(ApplyKevUpdate("no such update", kStore), kKevNoUpdate);
  EXPECT_EQ(ReadBytes(kStore), before);
}

TEST_F(KevStore, AProtectedOrForeignStorageIsRefusedUnchanged) {
  {
    // The block closes the storage before its bytes are read for comparison.
    ADWH dwh(kStore);
    ASSERT_EQ(dwh.Open(""), 0);
    KeyInfo key;
    key.SetKey("secret");
    ASSERT_EQ(dwh.SetSecurity(&key), 0);
    dwh.Close();
  }
  std::string before = ReadBytes(kStore);
  WriteUpdate(kUpdate, Set({Table("New", {"A"}, {{"x"}})}));
  EXPECT_EQ(ApplyKevUpdate(kUpdate, kStore), kKevBadStorage);
  EXPECT_EQ(ReadBytes(kStore), before);

  // The file exists, so a failed open in the merge means a bad storage and not a failed write.
  WriteBytes(kStore, "not a storage file");
  EXPECT_EQ(ApplyKevUpdate(kUpdate, kStore), kKevBadStorage);
  EXPECT_EQ(ReadBytes(kStore), "not a storage file");
}

// Each file call of the merge fails in turn: the storage keeps every byte until the
// merge goes through whole, and no copy is left behind.
TEST_F(KevStore, EveryFailedCallLeavesTheFileAsItWas) {
  QuietPlatform quiet;  // the store's own boxes about failed reads
  Seed();
  std::string before = ReadBytes(kStore);
  WriteUpdate(kUpdate, Set({Table("City", {"Code", "Name"}, {{"2", "Tver"}}), Table("Bank", {"Bic"}, {{"044"}})}));
  for (int kind = 0; kind < 6; ++kind) {
    bool done = false;
    // Call n of the chosen kind fails, with n rising until the update succeeds, which means n has
    // passed the last such call. The limit of 400 ends the loop if that point isn't reached.
    for (int n = 1; n < 400 && !done; ++n) {
      int answer;
      {
        // The faults end with this block, so the checks below use working file calls.
        AFaultPlatform faults;
        switch (kind) {
          case 0: faults.failWrite = n; break;
          case 1: faults.shortWrite = n; break;
          case 2: faults.failOpen = n; break;
          case 3: faults.failRead = n; break;
          case 4: faults.failSeek = n; break;
          case 5: faults.failReplace = n; break;
        }
        answer = ApplyKevUpdate(kUpdate, kStore);
      }
      EXPECT_FALSE(AFile16::FileExists("pubkev.dwh.upd")) << kind << " " << n;
      if (answer == kKevOk) {
        done = true;
        EXPECT_EQ(Stored().Find("City")->Text(1, 1), "Tver") << kind << " " << n;
        EXPECT_NE(Stored().Find("Bank"), nullptr);
        // Puts the seeded storage back, because the next kind compares with the same bytes.
        WriteBytes(kStore, before);
      } else {
        // Stops the test at once, as later rounds would start from a changed file.
        ASSERT_EQ(ReadBytes(kStore), before) << kind << " " << n;
      }
    }
    EXPECT_TRUE(done) << kind;
  }
}

}  // namespace
