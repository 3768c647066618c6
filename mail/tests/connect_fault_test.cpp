// Merges that fail part of the way: the records left for the user must survive
// in exactly one place.
#include <gtest/gtest.h>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7connect.h"
#include "q7session.h"

namespace {

using q7test::Exists;
using q7test::FakePlatform;
using q7test::MailFixture;
using q7test::ReadAll;
using q7test::WriteAll;

// Each test starts with one 13-byte record in IVANOV.BOX, two in IVANOV.ADD and a session that is
// not connected yet. The fault goes into a hook before EMLConnect runs the merge.
class MergeFault : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    mail.Build("MERGEFAULT");
    fake.winIni = mail.root + "\\win.ini";
    box = mail.InOffice("IVANOV.BOX");
    add = mail.InOffice("IVANOV.ADD");
    WriteAll(box, kBefore);
    WriteAll(add, kRecords);
    handle = EMLGlobalStart(nullptr, mail.settings.c_str(), 1, nullptr);
    ASSERT_EQ(handle, 1);
  }
  void TearDown() override { q7::ResetLibraryState(); }

  // Reconnects without faults: the records kept arrive once.
  void ExpectMergedOnceLater() {
    // The hooks go first, since the disconnect and the second connect must reach the real files.
    // The session is still connected after the failed merge, so it has to leave before connecting
    // can start a new one.
    fake.openHook = nullptr;
    fake.removeHeldHook = nullptr;
    ASSERT_EQ(EMLDisconnect(handle), 0);
    ASSERT_EQ(EMLConnect(handle, 0), 0);
    EXPECT_EQ(ReadAll(box), kBefore + kRecords);
    EXPECT_FALSE(Exists(add));
  }

  const std::string kBefore = std::string(13, 'o');
  const std::string kRecords = std::string(13, 'a') + std::string(13, 'b');
  FakePlatform fake;
  MailFixture mail;
  std::string box, add;
  int16_t handle = 0;
};

TEST_F(MergeFault, AFailedBoxWriteLosesNoRecord) {
  // The box opens but takes no byte.
  fake.openHook = [this](const std::string& path, const char* mode, int share, int* error) {
    // Read mode in place of the mode asked for gives a valid stream whose writes fail. It works
    // because SetUp has already created the box.
    if (path == box) return fake.real.Open(path, "rb", share, error);
    return fake.real.Open(path, mode, share, error);
  };
  EXPECT_EQ(EMLConnect(handle, 0), 0) << "the lock is held all the same";
  EXPECT_EQ(ReadAll(box), kBefore);
  EXPECT_EQ(ReadAll(add), kRecords);
  ExpectMergedOnceLater();
}

TEST_F(MergeFault, ABoxThatCannotBeOpenedKeepsTheRecordsWaiting) {
  fake.openHook = [this](const std::string& path, const char* mode, int share,
                         int* error) -> std::FILE* {
    if (path == box) {
      *error = 13;
      return nullptr;
    }
    return fake.real.Open(path, mode, share, error);
  };
  EXPECT_EQ(EMLConnect(handle, 0), 0);
  EXPECT_EQ(ReadAll(add), kRecords);
  ExpectMergedOnceLater();
}

TEST_F(MergeFault, WhenTheAdditionsCannotBeDeletedTheBoxIsCutBack) {
  // The stream is closed here, yet the file stays on disk and the caller is told so.
  fake.removeHeldHook = [this](std::FILE* file) {
    fake.real.Close(file);
    return false;
  };
  EXPECT_EQ(EMLConnect(handle, 0), 0);
  // A finished merge makes the box 13 + 26 = 39 bytes. If that stayed while the additions
  // remained, the next merge would make it 65.
  EXPECT_EQ(ReadAll(box), kBefore) << "not merged twice at the next connection";
  EXPECT_EQ(ReadAll(add), kRecords);
  ExpectMergedOnceLater();
}

}  // namespace
