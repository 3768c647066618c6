/*
 * Checks how mail sessions connect to a post office and leave it, on a fake platform that records
 * debug lines and window messages. The first session to connect takes a lock file and merges
 * waiting records into the user's box; later sessions share that lock, and it goes when the last
 * connection is given up. Session state is global to the library, so the fixture resets it and
 * builds the mail folder anew, and handles then count from 1. The text of the lock line is also
 * checked by itself, without a session.
 */
#include "q7connect.h"

#include <gtest/gtest.h>

#include <set>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7config.h"
#include "q7session.h"
#include "q7text.h"
#include "textbound.h"

namespace {

using q7test::Exists;
using q7test::FakePlatform;
using q7test::MailFixture;
using q7test::ReadAll;
using q7test::WriteAll;

// Files named here cannot be deleted, as when another workstation holds them.
class PinningPlatform : public FakePlatform {
 public:
  std::set<std::string> pinned;
  // Refuses before touching the file, so a pinned lock keeps its contents. Paths are compared as
  // exact strings, so a test must pin the path in the form the library uses.
  bool Remove(const std::string& path) override {
    return pinned.count(path) ? false : FakePlatform::Remove(path);
  }
};

std::string Ru(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    mail.Build("CONNECT");
    fake.winIni = mail.root + "\\win.ini";
    // Years count from 1900 and months from 0, so this comes out as 21/12/26 09:05:07 in the lock
    // line.
    fake.today.tm_year = 126;
    fake.today.tm_mon = 11;
    fake.today.tm_mday = 21;
    fake.today.tm_hour = 9;
    fake.today.tm_min = 5;
    fake.today.tm_sec = 7;
  }
  void TearDown() override { q7::ResetLibraryState(); }

  int16_t Start(void* window = nullptr) {
    return EMLGlobalStart(window, mail.settings.c_str(), 1, nullptr);
  }
  std::string Lock() const { return mail.InOffice("IVANOV.LOC"); }
  bool Saw(const char* utf8) const {
    std::string line = Ru(utf8);
    for (const std::string& seen : fake.lines)
      if (seen == line) return true;
    return false;
  }
  size_t ConnectMessages(void* window) const {
    size_t count = 0;
    for (const FakePlatform::Sent& sent : fake.sent)
      if (sent.window == window && sent.message == UWM_EML_CONNECT && sent.wParam == 1 &&
          sent.lParam == 0)
        ++count;
    return count;
  }

  PinningPlatform fake;
  MailFixture mail;
  int windows[2] = {};
};

TEST(LockLine, ComesOutByteForByte) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 0;
  when.tm_mday = 3;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 1;
  EXPECT_EQ(q7::LockLine("IVANOV", q7::kWorkLocal, when),
            "IVANOV  " + q7::To866(Ru("ЛОКАЛЬНЫЙ ")) + "03/01/26 23:59:01 \r\n");
  when.tm_year = 99;
  long count = 42;
  // The blank inside "CO M1" is dropped, and 2 and 42 are right-aligned in their places. The date
  // follows the count without a blank.
  EXPECT_EQ(q7::LockLine("AB", q7::kWorkRemote, when, "CO M1", 2, &count),
            "AB      " + q7::To866(Ru("УДАЛЕННЫЙ Канал ")) + "COM1     [ 2]  42" +
                "03/01/99 23:59:01 \r\n");
  // Skips the eight places of the name. The next 17 bytes are 16 of text, one byte a letter in
  // 866, and the X.
  EXPECT_EQ(q7::LockLine("AB", q7::kWorkFax, when, "X", 0, nullptr).substr(8, 17),
            q7::To866(Ru("ФАКС      Канал ")) + "X");
}

TEST_F(Connection, TheFirstSessionTakesTheLockAndTheOthersJoinIt) {
  int16_t first = Start(&windows[0]), second = Start(&windows[1]);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_OFFLINE);
  EXPECT_EQ(EMLConnect(first, 0), 0);
  EXPECT_TRUE(Saw("=== Res => EMLConnect => Ok!"));
  EXPECT_TRUE(Saw("    User Type 1"));
  EXPECT_EQ(ReadAll(Lock()),
            "IVANOV  " + q7::To866(Ru("ЛОКАЛЬНЫЙ ")) + "21/12/26 09:05:07 \r\n");
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_LAN);
  EXPECT_TRUE(Saw("    Res => PO_TYPE_LAN"));
  EXPECT_EQ(EMLGetTaskConnectionType(first), 1);
  EXPECT_EQ(EMLGetTaskConnectionType(second), 0);

  // An open during the join fails the test. ADD_FAILURE only records the failure, so it can stand
  // in a lambda that has to return a value.
  fake.openHook = [](const std::string&, const char*, int, int* error) -> std::FILE* {
    *error = 13;
    ADD_FAILURE() << "a joining session takes no second lock";
    return nullptr;
  };
  EXPECT_EQ(EMLConnect(second, 0), 0);
  fake.openHook = nullptr;
  EXPECT_EQ(EMLGetTaskConnectionType(second), 1);
  EXPECT_EQ(ConnectMessages(&windows[0]), 1u);
  EXPECT_EQ(ConnectMessages(&windows[1]), 1u);

  // A repeated connect succeeds and sends the message again but adds no second connection: one
  // disconnect of this session below is enough to release the lock.
  EXPECT_EQ(EMLConnect(second, 0), 0) << "connecting again";
  EXPECT_TRUE(Saw("    Res => Попытка повторного подключения к узлу"));
  EXPECT_EQ(EMLGetTaskConnectionType(second), 1);
  EXPECT_EQ(ConnectMessages(&windows[1]), 2u);

  EXPECT_EQ(EMLDisconnect(first), 0);
  EXPECT_TRUE(Exists(Lock()));
  EXPECT_TRUE(q7::LockHeld());
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_LAN);
  EXPECT_EQ(EMLDisconnect(second), 0);
  EXPECT_FALSE(Exists(Lock()));
  EXPECT_FALSE(q7::LockHeld());
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_OFFLINE);
  EXPECT_EQ(EMLDisconnect(second), 1);
  EXPECT_TRUE(Saw("    Нет подключения к почтовому узлу"));
}

TEST_F(Connection, AStoppedConnectedSessionKeepsTheLockForTheOthers) {
  int16_t first = Start(), second = Start();
  ASSERT_EQ(EMLConnect(first, 0), 0);
  ASSERT_EQ(EMLConnect(second, 0), 0);
  // Stopping without a disconnect leaves the first session's connection counted. The second
  // session's disconnect takes away one of two, so the lock remains, and the stopped handle can no
  // longer give up the other.
  ASSERT_EQ(EMLGlobalStop(first), 0);
  EXPECT_EQ(EMLDisconnect(second), 0);
  EXPECT_TRUE(q7::LockHeld());
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_LAN);
  EXPECT_EQ(EMLDisconnect(first), 1);
  EXPECT_TRUE(Saw("    Недействительный handle почтовой сессии"));
}

TEST_F(Connection, AnotherWorkstationUnderTheNameIsRefusedUnlessTheMailProgramRuns) {
  WriteAll(Lock(), "PETROV  held elsewhere\r\n");
  // Pinning plays the part of a workstation that has the lock file open: the file cannot be
  // deleted, so it counts as held.
  fake.pinned.insert(Lock());
  int16_t handle = Start(&windows[0]);
  EXPECT_EQ(EMLConnect(handle, 0), 1);
  EXPECT_TRUE(Saw("    В системе два пользователя с одним именем"));
  EXPECT_TRUE(Saw("    Res => Error!"));
  EXPECT_EQ(EMLGetTaskConnectionType(handle), 0);
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_OFFLINE);
  EXPECT_EQ(ConnectMessages(&windows[0]), 0u);
  EXPECT_EQ(ReadAll(Lock()), "PETROV  held elsewhere\r\n");

  // The same held lock now lets the session in, because a window of this class is found. The
  // session still owns no lock, and its disconnect leaves the foreign file as it was.
  fake.windowClasses.push_back("Q7MailMDI");
  EXPECT_EQ(EMLConnect(handle, 0), 0);
  EXPECT_TRUE(Saw("    Доступ принадлежит программе Q7WMAIL"));
  EXPECT_FALSE(q7::LockHeld());
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_LAN);
  EXPECT_EQ(ConnectMessages(&windows[0]), 1u);
  EXPECT_EQ(EMLDisconnect(handle), 0);
  EXPECT_EQ(ReadAll(Lock()), "PETROV  held elsewhere\r\n");
}

TEST_F(Connection, TheLockRoutineResults) {
  ASSERT_EQ(Start(), 1);
  std::string office = mail.office + "\\";
  WriteAll(office + "MAIL.LOC", "");
  fake.pinned.insert(office + "MAIL.LOC");
  EXPECT_EQ(q7::MailEnter(office, "IVANOV"), q7::kLockMailProgram);
  // Unpinned, the same MAIL.LOC is only a leftover, so the routine gets past it and fails at
  // creating the user's own lock.
  fake.pinned.clear();
  WriteAll(Lock(), "left by a workstation that died\r\n");
  fake.openHook = [](const std::string&, const char*, int, int* error) -> std::FILE* {
    *error = 13;
    return nullptr;
  };
  EXPECT_EQ(q7::MailEnter(office, "IVANOV"), q7::kLockNotCreated);
  EXPECT_FALSE(Exists(office + "MAIL.LOC")) << "a MAIL.LOC nobody holds is deleted";
  fake.openHook = nullptr;
  // Written again so that a stale lock is there whatever the failed attempt did with the first
  // one.
  WriteAll(Lock(), "left by a workstation that died\r\n");
  EXPECT_EQ(q7::MailEnter(office, "IVANOV"), q7::kLockHeld) << "a stale lock is taken over";
  EXPECT_EQ(ReadAll(Lock()).substr(0, 8), "IVANOV  ");
  EXPECT_EQ(q7::MailEnter(office, "IVANOV"), q7::kLockAlready);
  q7::MailLeave();
  EXPECT_FALSE(Exists(Lock()));
}

TEST_F(Connection, RecordsLeftForTheUserAreMergedIntoTheBox) {
  // Records are 13 bytes: 30 bytes hold two with 4 left over, so 26 are merged, and 5 bytes hold
  // none. The remainder goes with the deleted file.
  struct Case {
    size_t addBytes;
    size_t merged;
  } cases[] = {{26, 26}, {30, 26}, {5, 0}, {0, 0}};
  for (const Case& c : cases) {
    q7::ResetLibraryState();
    mail.Build("CONNECT");
    std::string box = mail.InOffice("IVANOV.BOX"), add = mail.InOffice("IVANOV.ADD");
    std::string before = "0123456789ABC";  // one record already in the box
    std::string additions;
    for (size_t i = 0; i < c.addBytes; ++i) additions += static_cast<char>('a' + i % 26);
    WriteAll(box, before);
    WriteAll(add, additions);
    fake.lines.clear();
    int16_t handle = Start();
    ASSERT_EQ(EMLConnect(handle, 0), 0) << c.addBytes;
    EXPECT_EQ(ReadAll(box), before + additions.substr(0, c.merged)) << c.addBytes;
    EXPECT_FALSE(Exists(add)) << c.addBytes;
    bool dropped = false;
    for (const std::string& line : fake.lines)
      dropped |= line.find(Ru("после последней целой записи")) != std::string::npos;
    // Only 30 and 5 leave a remainder (4 and 5), so only those rounds may log the line about
    // dropped bytes.
    EXPECT_EQ(dropped, c.addBytes % 13 != 0) << c.addBytes;
  }
}

TEST_F(Connection, TheBoxIsCreatedWhenTheFirstRecordsArrive) {
  WriteAll(mail.InOffice("IVANOV.ADD"), std::string(13, 'r'));
  ASSERT_EQ(EMLConnect(Start(), 0), 0);
  EXPECT_EQ(ReadAll(mail.InOffice("IVANOV.BOX")), std::string(13, 'r'));
}

TEST_F(Connection, RefusalsWithoutAPostOfficeOrASession) {
  mail.Set("IsCnfDir", nullptr);
  // The session itself starts without the setting; the refusal comes only on connecting.
  int16_t handle = Start();
  ASSERT_EQ(handle, 1);
  EXPECT_EQ(EMLConnect(handle, 0), 1);
  EXPECT_TRUE(Saw("    Неизвестен путь к почтовому отделению"));
  q7::ResetLibraryState();
  mail.Build("CONNECT");
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(EMLConnect(9, 0), 1);
  EXPECT_TRUE(Saw("    Недействительный handle почтовой сессии"));
  EXPECT_FALSE(Exists(Lock()));
}

TEST_F(Connection, WhoAmICutsTheAddressToTheBuffer) {
  ASSERT_EQ(Start(), 1);
  // The length counts the terminator: 5 leaves four letters, and 11 is just enough for the ten of
  // IVANOV.MSK. With 0 not even a terminator is written.
  struct Case {
    uint16_t length;
    const char* result;
  } cases[] = {{5, "IVAN"}, {1, ""}, {11, "IVANOV.MSK"}, {64, "IVANOV.MSK"}, {0, "untouched"}};
  for (const Case& c : cases) {
    char buffer[64] = "untouched";
    EXPECT_EQ(EMLWhoAmI(buffer, c.length), 0);
    EXPECT_STREQ(buffer, c.result) << c.length;
  }
  EXPECT_EQ(EMLWhoAmI(nullptr, 10), 0);
  EXPECT_TRUE(Saw("==> EMLWhoAmI( Buff, 5 )"));
  EXPECT_TRUE(Saw("=== Res => EMLWhoAmI => Buff = IVAN"));
}

}  // namespace
