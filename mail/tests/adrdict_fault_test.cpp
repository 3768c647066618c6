// Damaged address books and failing writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bookfixture.h"
#include "fakeplatform.h"
#include "q7adrdict.h"

namespace {

using namespace q7test;

// Clears what an earlier run left, so that an old .bak or .new cannot decide a test.
std::string Fresh(const std::string& name) {
  std::filesystem::remove_all(name);
  std::filesystem::create_directory(name);
  return name;
}

std::string In(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

TEST(BookFaults, CountsBeyondTheDataReadWhatIsThere) {
  // Declared before the books so that it outlives them: locals are destroyed in reverse order, and
  // a modified book still writes in its destructor.
  FakePlatform fake;
  std::string dir = Fresh("fault_counts");
  std::string bytes = BookBytes({{0, 1, "A", "A", "M"}, {1, 2, "G", "", ""}}, {{2, 1}}, 2,
                                0xFFFFFFFF, 0xFFFFFFFF);
  WriteAll(In(dir, "q7mail.dic"), bytes);
  TAdrDictionary book(dir);
  EXPECT_EQ(book.individuals->count, 1);
  EXPECT_EQ(book.groups->count, 1);
  // The membership bytes were read as a third record, cut short: nothing more.
  EXPECT_EQ(book.root->count, 2);
  // One whole 74-byte record after the 128-byte header, then 30 bytes of the second: the torn
  // group is left out, not taken half filled.
  WriteAll(In(dir, "q7mail.dic"), bytes.substr(0, 128 + 74 + 30));
  TAdrDictionary cut(dir);
  EXPECT_EQ(cut.individuals->count, 1);
  EXPECT_EQ(cut.groups->count, 0);
}

// Id 99 has no record. Reading the memberships stops there, so the valid pair {10, 2} behind it is
// lost too and G holds A alone.
TEST(BookFaults, UnknownMembersEndTheMemberships) {
  FakePlatform fake;
  std::string dir = Fresh("fault_members");
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {0, 2, "B", "B", "M"}, {1, 10, "G", "", ""}},
                     {{10, 1}, {10, 99}, {10, 2}}, 10));
  TAdrDictionary book(dir);
  EXPECT_EQ(book.MembersNode(book.FindById(book.groups, 10))->count, 1);
  EXPECT_EQ(book.root->count, 3);  // G and both individuals
}

TEST(BookFaults, MissingOrDamagedGatewayFiles) {
  FakePlatform fake;
  std::string dir = Fresh("fault_gateway");
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{2, 1, "Gate", "GW", "M"}, {2, 2, "Other", "OTHER", "M"}}, {}, 9));
  // The first external takes 4 + 4 + 1 + 2 + 1 + 49 = 61 bytes. Of the 90 kept after the header,
  // 29 belong to the second, which breaks off in its description and is dropped.
  WriteAll(In(dir, "@GW.dic"), GatewayBytes(1, {{5, "ok", "fine"}, {6, "cut", "d"}}, 1000).substr(0, 128 + 70 + 20));
  TAdrDictionary book(dir);
  ASSERT_EQ(book.externals->count, 1);
  EXPECT_STREQ(static_cast<TExtAddresse*>(book.externals->head)->external, "ok");
  EXPECT_EQ(book.FindNode(book.root, 2)->count, 0);  // no file: a gateway without externals
}

// The gateway's mail name becomes part of "@name.dic", so a name with a dot, blank, backslash,
// colon or control character is refused, and so are device names in upper or lower case.
TEST(BookFaults, GatewayNamesThatAreNoPlainFileNameGetNoFile) {
  FakePlatform fake;
  for (const char* bad : {"..", "A.B", "NUL", "com1", "A\\B", "C:X", "A B", "\x01"})
    EXPECT_FALSE(q7::PlainFileNamePart(bad)) << bad;
  EXPECT_TRUE(q7::PlainFileNamePart("GATE_1"));
  std::string dir = Fresh("fault_names");
  WriteAll(In(dir, "q7mail.dic"), BookBytes({{2, 1, "Gate", "A.B", "M"}, {2, 2, "N", "NUL", "M"}}, {}, 9));
  // This file would be found if the name were used as it stands. It must be neither read nor,
  // after the write, changed or backed up.
  WriteAll(In(dir, "@A.B.dic"), GatewayBytes(1, {{5, "hidden", ""}}));
  fake.lines.clear();
  {
    TAdrDictionary book(dir);
    EXPECT_EQ(book.externals->count, 0);
    EXPECT_EQ(std::count_if(fake.lines.begin(), fake.lines.end(),
                            [](const std::string& l) {
                              return l.find("is not a file name") != std::string::npos;
                            }),
              2);
    // The refused gateways do not make the write fail; only their own files are passed over.
    EXPECT_TRUE(book.Write("q7mail"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/@A.B.bak"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/@NUL.dic"));
  EXPECT_EQ(ReadAll(In(dir, "@A.B.dic")), GatewayBytes(1, {{5, "hidden", ""}}));
}

TEST(BookFaults, FailedWriteLeavesTheBookAsItWas) {
  FakePlatform fake;
  std::string dir = Fresh("fault_write");
  std::vector<BookRecord> records;
  for (uint32_t i = 1; i <= 100; ++i) records.push_back({0, i, "Person", "P" + std::to_string(i), "M"});
  std::string original = BookBytes(records, {}, 100);
  WriteAll(In(dir, "q7mail.dic"), original);
  WriteAll(In(dir, "q7mail.bak"), "previous");
  TAdrDictionary book(dir);
  // The file being written takes its first buffer and then no more.
  int writes = 0;
  fake.openHook = [&](const std::string& path, const char* mode, int share, int* error) {
    std::FILE* file = fake.real.Open(path, mode, share, error);
    // The real open comes first so that q7mail.new exists on disk; opened again for reading only,
    // it takes no bytes. The test can then see that a failed write also removes the new file.
    if (path.find("q7mail.new") != std::string::npos && file) {
      fake.real.Close(file);
      file = fake.real.Open(path, "rb", share, error);  // every write now fails
      ++writes;
    }
    return file;
  };
  EXPECT_FALSE(book.Write("q7mail"));
  fake.openHook = nullptr;
  // The new file was opened once: a failed write is not tried again.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(ReadAll(In(dir, "q7mail.dic")), original);
  EXPECT_EQ(ReadAll(In(dir, "q7mail.bak")), "previous");
  EXPECT_FALSE(std::filesystem::exists(dir + "/q7mail.new"));
  // With the flag down, the destructor has nothing to write when the test ends.
  book.modified = 0;
}

TEST(BookFaults, AFailedSaveStaysPendingUntilAWriteSucceeds) {
  FakePlatform fake;
  std::string dir = Fresh("fault_pending");
  WriteAll(In(dir, "q7mail.dic"), BookBytes({{0, 1, "A", "A", "M"}}, {}, 1));
  std::string original = ReadAll(In(dir, "q7mail.dic"));
  {
    TAdrDictionary book(dir);
    book.FindById(book.individuals, 1)->SetDescription("Changed");
    book.modified = 1;
    fake.openHook = [&](const std::string& path, const char* mode, int share, int* error) {
      if (path.find("q7mail.new") != std::string::npos) {
        *error = 13;
        return static_cast<std::FILE*>(nullptr);
      }
      return fake.real.Open(path, mode, share, error);
    };
    fake.lines.clear();
    EXPECT_FALSE(book.Save());
    EXPECT_EQ(book.modified, 1);
    ASSERT_FALSE(fake.lines.empty());
    EXPECT_EQ(fake.lines.back(), "Address book not written: kept for the next save");
    // The failed save is still pending, so the flag must stay up, or the change would be lost
    // without a word.
    book.ClearModified();  // as the next opening of the selection dialog does
    EXPECT_EQ(book.modified, 1);
    EXPECT_EQ(ReadAll(In(dir, "q7mail.dic")), original);
    fake.openHook = nullptr;
    EXPECT_TRUE(book.Save());
    EXPECT_EQ(book.modified, 0);
    // Now the last save succeeded and nothing is pending, so the same call does lower the flag.
    book.modified = 1;
    book.ClearModified();
    EXPECT_EQ(book.modified, 0);
    // Failing again, the book's end writes it.
    book.modified = 1;
    book.FindById(book.individuals, 1)->SetDescription("At the end");
    fake.openHook = [&](const std::string&, const char*, int, int* error) {
      *error = 13;
      return static_cast<std::FILE*>(nullptr);
    };
    EXPECT_FALSE(book.Save());
    // Opening works again before the scope ends, so the write in the destructor is the one that
    // succeeds.
    fake.openHook = nullptr;
  }
  TAdrDictionary again(dir);
  EXPECT_STREQ(again.FindById(again.individuals, 1)->description, "At the end");
}

// Three pairs go in and two come out, so the header must count the pairs really written. With m =
// 2 the size is 128 + 222 + 16 = 366.
TEST(BookFaults, MembershipCountIsWhatIsWritten) {
  FakePlatform fake;
  std::string dir = Fresh("fault_m");
  // The gateway as a group's member and as a "group" of memberships: the old
  // count formula would not match the records.
  WriteAll(In(dir, "q7mail.dic"),
           BookBytes({{0, 1, "A", "A", "M"}, {1, 10, "G", "", ""}, {2, 20, "Gate", "GW", "M"}},
                     {{10, 20}, {20, 1}, {10, 1}}, 20));
  {
    TAdrDictionary book(dir);
    ASSERT_TRUE(book.Write("q7mail"));
  }
  std::string bytes = ReadAll(In(dir, "q7mail.dic"));
  // The casts matter where char is signed: a byte of 0x80 or more would turn negative and spoil
  // the sum.
  uint32_t m = static_cast<uint8_t>(bytes[73]) | (static_cast<uint8_t>(bytes[74]) << 8);
  EXPECT_EQ(bytes.size(), 128 + 3 * 74 + m * 8);
  EXPECT_EQ(m, 2u);
}

}  // namespace
