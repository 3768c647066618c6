// Two processes as two workstations on one post office: the lock, the mail
// program's window, the sharing modes of held files and appends during a merge.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "peerprocess.h"
#include "q7connect.h"
#include "q7platform.h"
#include "q7session.h"
#include "textbound.h"
#include "wintext.h"

namespace {

using q7test::Exists;
using q7test::FakePlatform;
using q7test::MailFixture;
using q7test::ReadAll;
using q7test::WriteAll;
using q7test::Peer;
using q7test::WaitForSignal;

// The test process is one workstation and each Peer is another, on the same mail folder. Peers
// report through signal files, and those that hold something stay until their stop file appears.
class TwoWorkstations : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    mail.Build("TWO");
    fake.winIni = mail.root + "\\win.ini";
    stop = mail.root + "\\STOP";
  }
  void TearDown() override {
    // Written even when a test has failed half way, so that a peer still waiting for it can end.
    WriteAll(stop, "");
    q7::ResetLibraryState();
  }
  std::string SignalFile(const char* name) const { return mail.root + "\\" + name; }
  bool Saw(const char* utf8) const {
    // The debug lines are held in code page 1251 and compared whole, so the leading blanks in the
    // expected text count.
    std::string line = cp::Cp1251FromUtf8(utf8);
    for (const std::string& seen : fake.lines)
      if (seen == line) return true;
    return false;
  }
  int16_t Start() { return EMLGlobalStart(nullptr, mail.settings.c_str(), 1, nullptr); }

  FakePlatform fake;
  MailFixture mail;
  std::string stop;
};

TEST_F(TwoWorkstations, TheLockIsRefusedThenTakenOverOnceItsHolderIsKilled) {
  Peer holder({"connect", mail.settings, SignalFile("HOLDER"), stop});
  ASSERT_TRUE(holder.Started());
  // The signal orders the two processes: the lock is already taken when this side tries to
  // connect.
  ASSERT_EQ(WaitForSignal(SignalFile("HOLDER")), "0");
  std::string lock = mail.InOffice("IVANOV.LOC");
  EXPECT_EQ(ReadAll(lock).substr(0, 8), "IVANOV  ") << "others can read the line";

  int16_t handle = Start();
  ASSERT_EQ(handle, 1);
  EXPECT_EQ(EMLConnect(handle, 0), 1);
  EXPECT_TRUE(Saw("    В системе два пользователя с одним именем"));
  EXPECT_EQ(EMLGetConnectionType(), PO_TYPE_OFFLINE);

  // Killing the peer closes its handle without any clean-up. What refused the second user was the
  // file being held, not its presence, so the same call now succeeds.
  holder.Kill();
  EXPECT_TRUE(Exists(lock)) << "a workstation that dies leaves its lock file";
  EXPECT_EQ(EMLConnect(handle, 0), 0);
  EXPECT_TRUE(q7::LockHeld());
  EXPECT_EQ(EMLDisconnect(handle), 0);
  EXPECT_FALSE(Exists(lock));
}

TEST_F(TwoWorkstations, TheMailProgramsWindowLetsTheSecondIn) {
  Peer holder({"connect", mail.settings, SignalFile("HOLDER"), stop});
  ASSERT_EQ(WaitForSignal(SignalFile("HOLDER")), "0");
  Peer program({"mdi", SignalFile("MDI"), stop});
  ASSERT_EQ(WaitForSignal(SignalFile("MDI")), "up");
  int16_t handle = Start();
  EXPECT_EQ(EMLConnect(handle, 0), 0);
  EXPECT_TRUE(Saw("    Доступ принадлежит программе Q7WMAIL"));
  EXPECT_FALSE(q7::LockHeld()) << "connected without holding the lock";
  // This session never owned the lock, so its disconnect must leave the file to the holder.
  EXPECT_EQ(EMLDisconnect(handle), 0);
  // The stop file comes before the waits, which would otherwise wait on peers that have no reason
  // to end.
  WriteAll(stop, "");
  EXPECT_EQ(program.Wait(), 0u);
  EXPECT_EQ(holder.Wait(), 0u);
  EXPECT_FALSE(Exists(mail.InOffice("IVANOV.LOC"))) << "the holder deleted its own";
}

TEST_F(TwoWorkstations, AHeldFileIsOpenOnlyAsItsSharingModeAllows) {
  struct Case {
    const char* name;
    int share;
    bool readable, writable;
  } cases[] = {{"deny write", q7::kShareDenyWR, true, false},
               {"deny read and write", q7::kShareDenyRW, false, false},
               {"deny none", q7::kShareDenyNone, true, true}};
  q7::Platform& sys = q7::DefaultPlatform();
  int round = 0;
  for (const Case& c : cases) {
    std::string path = mail.root + "\\HELD" + std::to_string(round);
    std::string signal = SignalFile(("SIGNAL" + std::to_string(round)).c_str());
    // The three names of a round share one number, so the increment comes last. A stop file stays
    // on disk, and a common one would end the later holders at once.
    std::string roundStop = stop + std::to_string(round++);
    WriteAll(path, "content");
    char share[8];
    // The mode travels as hexadecimal text; eight bytes hold up to seven digits and the
    // terminator.
    std::snprintf(share, sizeof share, "%x", c.share);
    Peer holder({"hold", path, "r+b", share, signal, roundStop});
    ASSERT_EQ(WaitForSignal(signal), "held") << c.name;
    int error = 0;
    std::FILE* reader = sys.Open(path, "rb", q7::kShareDenyNone, &error);
    EXPECT_EQ(reader != nullptr, c.readable) << c.name;
    if (reader) {
      char text[8] = {};
      EXPECT_EQ(std::fread(text, 1, 7, reader), 7u) << c.name;
      EXPECT_STREQ(text, "content");
      sys.Close(reader);
    } else {
      EXPECT_EQ(error, 13) << c.name;
    }
    std::FILE* writer = sys.Open(path, "r+b", q7::kShareDenyNone, &error);
    EXPECT_EQ(writer != nullptr, c.writable) << c.name;
    if (writer) sys.Close(writer);
    // Refused even under deny none, which opens the file to other readers and writers only.
    EXPECT_FALSE(sys.Remove(path)) << c.name << ": never deletable while held";
    EXPECT_FALSE(sys.Rename(path, path + ".NEW")) << c.name << ": never renamable while held";
    WriteAll(roundStop, "");
    // The holder must have ended, and its open handle with it, before the file can be deleted.
    EXPECT_EQ(holder.Wait(), 0u);
    EXPECT_TRUE(sys.Remove(path)) << c.name << ": deletable once let go";
  }
}

TEST_F(TwoWorkstations, AnAppendDuringTheMergeIsNotLost) {
  std::string box = mail.InOffice("IVANOV.BOX"), add = mail.InOffice("IVANOV.ADD");
  WriteAll(box, std::string(13, 'o'));
  WriteAll(add, std::string(13, 'a') + std::string(13, 'b'));
  std::unique_ptr<Peer> appender;
  std::string blocked;
  // While the merge holds NAME.ADD, another workstation tries to append to it.
  fake.openHook = [&](const std::string& path, const char* mode, int share, int* error) {
    // The appender starts on the first open of the box only, and the hook waits for its signal, so
    // the merge stands still while the append is tried.
    if (path == box && !appender) {
      appender = std::make_unique<Peer>(
          std::vector<std::string>{"append", add, std::string(13, 'c'), SignalFile("APPEND")});
      blocked = WaitForSignal(SignalFile("APPEND"));
    }
    return fake.real.Open(path, mode, share, error);
  };
  int16_t handle = Start();
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  ASSERT_TRUE(appender);
  EXPECT_EQ(blocked, "blocked");
  // The append goes through once the merge lets go of the file, so the peer ends with 0 and its
  // record lies in a new IVANOV.ADD, outside the 39 merged bytes.
  EXPECT_EQ(appender->Wait(), 0u);
  EXPECT_EQ(ReadAll(box), std::string(13, 'o') + std::string(13, 'a') + std::string(13, 'b'));
  EXPECT_EQ(ReadAll(add), std::string(13, 'c')) << "waits for the next connection";
}

}  // namespace
