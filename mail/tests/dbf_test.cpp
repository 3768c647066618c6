/*
 * Checks the login against a DBF register of users, and the reader for such files. Register builds
 * the bytes of a file, on demand with a damaged header; LoginWith writes them to freg.dbf and runs
 * CheckMailLogin over them. A successful login leaves the index of its record in q7wmail.ini,
 * where the next login looks first, so calls within one test can affect one another. The fixture
 * therefore empties that ini before each test, and it fixes the date at 31 December 2025.
 */
#include "q7dbf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fakeplatform.h"
#include "q7config.h"

namespace {

using q7test::FakePlatform;
using q7test::WriteAll;

// The defaults make a row that may log in: not deleted, of the kind LoginWith asks for and valid
// to the end of 2099. A test then changes only what it is about.
struct Row {
  char flag = ' ';
  std::string name, password, kind = "99", validTo = "20991231";
};

// A register with 15 fields: 1 name (7), 2 password (9), 3 (5), 4 kind (2),
// 5..14 one byte each, 15 validity (8).
struct Register {
  std::vector<Row> rows;
  uint32_t countOverride = UINT32_MAX;
  int recordLengthDelta = 0;
  uint32_t field15Offset = 0;  // 0: where it belongs
  bool cutHeader = false;

  // With the flag byte in front, the fields start at 1 (name), 8 (password), 17, 22 (kind), 24 to
  // 33 and 34 (validity), and a record takes 42 bytes.
  static constexpr uint8_t kLengths[15] = {7, 9, 5, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8};

  std::string Bytes() const {
    std::string header(32, '\0');
    header[0] = 3;
    uint16_t recordLength = 1;
    std::string fields;
    uint32_t offsets[15];
    for (int i = 0; i < 15; ++i) {
      offsets[i] = recordLength;
      recordLength = static_cast<uint16_t>(recordLength + kLengths[i]);
    }
    if (field15Offset) offsets[14] = field15Offset;
    for (int i = 0; i < 15; ++i) {
      std::string d(32, '\0');
      std::string name = "F" + std::to_string(i + 1);
      std::memcpy(&d[0], name.data(), name.size());
      d[11] = 'C';
      for (int b = 0; b < 4; ++b) d[12 + b] = static_cast<char>(offsets[i] >> (8 * b));
      d[16] = static_cast<char>(kLengths[i]);
      fields += d;
    }
    fields += '\x0D';
    // The 32 bytes in front, 15 descriptors of 32 and the closing byte make 513, or 0x0201, stored
    // low byte first as 01 02.
    uint16_t headerLength = static_cast<uint16_t>(32 + fields.size());
    uint16_t length = static_cast<uint16_t>(recordLength + recordLengthDelta);
    uint32_t count = countOverride != UINT32_MAX ? countOverride : static_cast<uint32_t>(rows.size());
    for (int b = 0; b < 4; ++b) header[4 + b] = static_cast<char>(count >> (8 * b));
    header[8] = static_cast<char>(headerLength);
    header[9] = static_cast<char>(headerLength >> 8);
    header[10] = static_cast<char>(length);
    header[11] = static_cast<char>(length >> 8);
    std::string bytes = header + fields;
    // Ends the file after 261 bytes, inside the eighth field descriptor, while the header still
    // announces 513.
    if (cutHeader) return bytes.substr(0, 32 + 32 * 7 + 5);
    for (const Row& row : rows) {
      std::string record(length, '\0');
      record[0] = row.flag;
      // Cuts or pads the text to the field's width. A field that would not fit in the record is
      // skipped, so a misplaced offset never makes the builder write outside its own buffer.
      auto put = [&record](uint32_t at, size_t size, const std::string& text) {
        std::string padded = text.substr(0, size);
        padded.resize(size, ' ');
        if (at + size <= record.size()) std::memcpy(&record[at], padded.data(), size);
      };
      put(offsets[0], 7, row.name);
      put(offsets[1], 9, row.password);
      put(offsets[3], 2, row.kind);
      put(offsets[14], 8, row.validTo);
      bytes += record;
    }
    return bytes;
  }
};

class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.today.tm_year = 2025 - 1900;
    fake.today.tm_mon = 11;
    fake.today.tm_mday = 31;
    WriteAll("q7wmail.ini", "");
    q7::Settings().settingsFile = "q7wmail.ini";
  }
  void TearDown() override { q7::Settings().settingsFile.clear(); }

  bool LoginWith(const Register& reg, const char* name, const char* password) {
    WriteAll("freg.dbf", reg.Bytes());
    char record[q7::kLoginRecordSize];
    return CheckMailLogin("freg.dbf", name, password, "99", record, sizeof record) != nullptr;
  }

  std::string Remembered() {
    return fake.real.ProfileString("q7wmail.ini", "Q7WMail", "Record", "none");
  }

  FakePlatform fake;
};

TEST_F(Login, HeaderAndFieldsAreRead) {
  Register reg;
  reg.rows.push_back({' ', "IVANOV", "SECRET"});
  WriteAll("freg.dbf", reg.Bytes());
  TDbfReader reader("freg.dbf");
  ASSERT_TRUE(reader.Valid());
  EXPECT_EQ(reader.RecordCount(), 1u);
  EXPECT_EQ(reader.FieldCount(), 15);
  EXPECT_EQ(reader.RecordLength(), 1 + 7 + 9 + 5 + 2 + 10 + 8);
  EXPECT_EQ(reader.HeaderLength(), 32 + 15 * 32 + 1);
  // Index 0 is the delete flag, so the register's own fields keep their numbers from 1, and 16 is
  // the first past the end.
  EXPECT_STREQ(reader.Field(0)->name, "FDELETE");
  EXPECT_STREQ(reader.Field(4)->name, "F4");
  EXPECT_EQ(reader.Field(4)->offset, 1u + 7 + 9 + 5);
  EXPECT_EQ(reader.Field(16), nullptr);
  char record[64];
  // The name is compared over its whole width of 7: the blank is needed here, six letters alone
  // find nothing below, and of the longer text only "IVANOV " counts.
  ASSERT_NE(reader.Find(q7::kRegName, "IVANOV ", record, sizeof record, 0), nullptr);
  char text[16];
  EXPECT_STREQ(reader.FieldText(text, q7::kRegPassword, record), "SECRET   ");
  EXPECT_EQ(reader.Find(q7::kRegName, "IVANOV", record, sizeof record, 0), nullptr);
  EXPECT_NE(reader.Find(q7::kRegName, "IVANOV  LONGER", record, sizeof record, 0), nullptr);
}

// A register made by the library: each user logs in with their own password only, and
// texts longer than their fields are cut to them.
TEST_F(Login, ANewRegisterLetsEachUserInWithTheirOwnPassword) {
  WriteAll("freg.dbf", q7::RegisterBytes({{"IVANOV", "SECRET"}, {"PETROV", "PETROV1"},
                                          {"LONGNAME9", "TOOLONGPASS"}, {"OLD", "X", "19990101"}}));
  {
    TDbfReader reader("freg.dbf");
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.RecordCount(), 4u);
    EXPECT_EQ(reader.RecordLength(), 1 + 7 + 9 + 5 + 2 + 10 + 8);
  }
  char record[q7::kLoginRecordSize];
  auto login = [&record](const char* name, const char* password) {
    return CheckMailLogin("freg.dbf", name, password, "99", record, sizeof record) != nullptr;
  };
  EXPECT_TRUE(login("IVANOV", "SECRET"));
  EXPECT_TRUE(login("PETROV", "PETROV1"));
  EXPECT_FALSE(login("PETROV", "SECRET"));
  EXPECT_FALSE(login("IVANOV", "PETROV1"));
  EXPECT_TRUE(login("LONGNAM", "TOOLONGPA"));
  EXPECT_FALSE(login("OLD", "X")) << "past its date";
}

TEST_F(Login, NamesAndPasswordsAsTheRegisterHoldsThem) {
  Register reg;
  // The stored password ends at its first blank, so "ab c" admits AB but not ABC. The name has to
  // match whole, as IVANO shows.
  reg.rows.push_back({' ', "IVANOV", "ab c"});
  EXPECT_TRUE(LoginWith(reg, "ivanov", "AB"));
  EXPECT_TRUE(LoginWith(reg, "IVANOV", "ab"));
  EXPECT_FALSE(LoginWith(reg, "IVANOV", "ABC"));
  EXPECT_FALSE(LoginWith(reg, "IVANO", "AB"));
  // Cyrillic letters of 866 match without regard to case: "пароль" against "ПАРОЛЬ".
  reg.rows[0].password = "\xAF\xA0\xE0\xAE\xAB\xEC";
  EXPECT_TRUE(LoginWith(reg, "IVANOV", "\x8F\x80\x90\x8E\x8B\x9C"));
  EXPECT_FALSE(LoginWith(reg, nullptr, "x"));
}

TEST_F(Login, ProtectedPasswordsCompareByCrc) {
  EXPECT_EQ(q7::Crc16("123456789", 9), 0x2189);  // the published check value
  // A stored form whose CRC equals that of the typed, padded password.
  std::string typed = "PW";
  // The checksum covers the full nine places: two capitals and seven blanks. That "pw" logs in
  // below shows that typed letters are raised to capitals first.
  std::string padded = typed + std::string(7, ' ');
  uint16_t want = q7::Crc16(padded.data(), 9);
  std::string stored;
  // Three printable bytes give 94 * 94 * 94 = 830584 candidates for 65536 checksums, so a match is
  // to be expected. The conditions end all three loops at the first one.
  for (int a = 33; a < 127 && stored.empty(); ++a)
    for (int b = 33; b < 127 && stored.empty(); ++b)
      for (int c = 33; c < 127 && stored.empty(); ++c) {
        std::string candidate = std::string("XY\x1B") + char(a) + char(b) + char(c) + "   ";
        if (q7::Crc16(candidate.data(), 9) == want) stored = candidate.substr(0, 6);
      }
  ASSERT_FALSE(stored.empty());
  Register reg;
  reg.rows.push_back({' ', "USER", stored});
  EXPECT_TRUE(LoginWith(reg, "USER", "pw"));
  EXPECT_FALSE(LoginWith(reg, "USER", "PX"));
  // Without the mark the same bytes are a plain password.
  reg.rows[0].password = "XY" + stored.substr(3);
  EXPECT_FALSE(LoginWith(reg, "USER", "pw"));
}

TEST_F(Login, ValidityDates) {
  struct Case { const char* validTo; bool ok; };
  // The last day itself is still valid. A year written 0025 passes as 2025, and a blank or
  // incomplete date refuses the login.
  for (Case c : {Case{"20251231", true}, Case{"20251230", false}, Case{"00251231", true},
                 Case{"00251230", false}, Case{"", false}, Case{"2099", false}}) {
    Register reg;
    reg.rows.push_back({' ', "A", "P", "99", c.validTo});
    EXPECT_EQ(LoginWith(reg, "A", "P"), c.ok) << c.validTo;
  }
}

TEST_F(Login, RowsThatMayNotLogIn) {
  Register reg;
  reg.rows.push_back({'*', "A", "P"});
  reg.rows.push_back({' ', "A", "P", "98"});
  EXPECT_FALSE(LoginWith(reg, "A", "P"));
  // A row with the right name and another password does not end the search; the fourth row
  // matches, and its index, counted from 0, is 3.
  reg.rows.push_back({' ', "A", "X"});
  reg.rows.push_back({' ', "A", "P"});
  EXPECT_TRUE(LoginWith(reg, "A", "P"));
  EXPECT_EQ(Remembered(), "3");
}

TEST_F(Login, RememberedRecordIsTriedFirstAndAStaleOneIgnored) {
  Register reg;
  reg.rows.push_back({' ', "B", "P"});
  reg.rows.push_back({' ', "A", "P"});
  reg.rows.push_back({' ', "A", "Q"});
  // Two rows are named A. Starting at row 2 finds Q at once; P is not there, so the login searches
  // the register and finds row 1.
  fake.real.WriteProfileString("q7wmail.ini", "Q7WMail", "Record", "2");
  EXPECT_TRUE(LoginWith(reg, "A", "Q"));
  EXPECT_EQ(Remembered(), "2");  // kept as it was
  EXPECT_TRUE(LoginWith(reg, "A", "P"));
  EXPECT_EQ(Remembered(), "1");
  fake.real.WriteProfileString("q7wmail.ini", "Q7WMail", "Record", "4000000000");
  EXPECT_TRUE(LoginWith(reg, "B", "P"));
  EXPECT_EQ(Remembered(), "0");
}

TEST_F(Login, CraftedHeadersRefuseTheLogin) {
  Register good;
  good.rows.push_back({' ', "A", "P"});
  ASSERT_TRUE(LoginWith(good, "A", "P"));

  Register cut = good;
  cut.cutHeader = true;
  EXPECT_FALSE(LoginWith(cut, "A", "P"));

  Register huge = good;  // records longer than the 300-byte buffer
  huge.recordLengthDelta = 400;
  EXPECT_FALSE(LoginWith(huge, "A", "P"));

  Register outside = good;  // field 15 past the end of the record
  // Records are 42 bytes, so 60 lies outside. The second value reads as -16 in signed 32-bit
  // arithmetic, which a signed upper bound alone would let through.
  outside.field15Offset = 60;
  EXPECT_FALSE(LoginWith(outside, "A", "P"));
  outside.field15Offset = 0xFFFFFFF0u;
  EXPECT_FALSE(LoginWith(outside, "A", "P"));

  Register promises = good;  // a count far beyond the records present
  promises.countOverride = 0xFFFFFFFFu;
  promises.rows[0].name = "B";
  EXPECT_FALSE(LoginWith(promises, "A", "P"));

  char record[q7::kLoginRecordSize];
  EXPECT_EQ(CheckMailLogin("missing.dbf", "A", "P", "99", record, sizeof record), nullptr);
}

TEST_F(Login, SecretsNeverReachTheDebugList) {
  Register reg;
  reg.rows.push_back({' ', "A", "TOPSECRET"});
  // An accepted and a refused login both leave their lines for the check. Parts of the passwords
  // are sought, so a line that holds only a piece of one is found too.
  EXPECT_TRUE(LoginWith(reg, "A", "topsecret"));
  EXPECT_FALSE(LoginWith(reg, "A", "WRONGPASS"));
  for (const std::string& line : fake.lines) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    EXPECT_EQ(line.find("WRONG"), std::string::npos) << line;
  }
}

}  // namespace
