/*
 * Tests the lock file that reveals an unfinished session, and the warning and error reports.
 * Making a Trouble object writes the lock and Release deletes it, so a lock found at the start
 * means the last session ended without Release, and the user is asked what to do. A message box
 * blocks its caller, so a test arms Answer before the call that opens one. Cases that end the
 * process run as death tests and are judged by exit code and files.
 */
#include "trouble.h"

#include <gtest/gtest.h>

#include <string>

#include "box_test_util.h"
#include "shell_fixture.h"
#include "splashkit.h"

namespace {

// The length of 20 counts the 19 visible characters and the zero after them; without it the string
// would stop before the zero.
const std::string kLockBytes("TROUBLE Lock System\0", 20);
// "ВНИМАНИЕ !!!" and "Ошибка"
const std::string kQuestionCaption = "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 !!!";
const std::string kErrorCaption = "\xCE\xF8\xE8\xE1\xEA\xE0";

class TroubleTest : public ShellTest {
 protected:
  // A system folder deeper than the lock path's old 128 bytes.
  std::string Folder() override { return "trouble\\" + std::string(80, 'a') + "\\" + std::string(80, 'b'); }
  void SetUp() override {
    ShellTest::SetUp();
    lock = root + "system\\TROUBLE.DAT";
    ASSERT_GT(lock.size(), 200u);
    DeleteFileW(L"TROUBLE.LOG");
  }
  void TearDown() override {
    // Covers a test that stopped while holding the lock; calling it with no lock held is allowed.
    Trouble::Release();
    DeleteFileW(L"TROUBLE.LOG");
    ShellTest::TearDown();
  }
  // Answers the next box with the button, recording its caption.
  void Answer(int button) {
    // The handler runs while the box is open, so it sees whether the splash window is still there
    // at that moment.
    boxtest::OnNextBox([this, button](HWND box) {
      caption = win::GetText(box);
      splashOpen = FindWindowW(L"SplashkitWindow", nullptr) != nullptr;
      boxtest::Click(box, button);
    });
  }
  std::string lock, caption;
  // Starts as true, so the check for a closed splash fails if no box ever appeared.
  bool splashOpen = true;
};

TEST_F(TroubleTest, AFirstStartMakesTheLockAtTheWholePath) {
  TroubleLock = new Trouble;
  EXPECT_EQ(TroubleLock->path, lock);
  EXPECT_EQ(TroubleLock->WasNotClosed(), 0);
  EXPECT_EQ(ReadBytes(lock), kLockBytes);
  Trouble::Release();
  EXPECT_EQ(TroubleLock, nullptr);
  EXPECT_FALSE(FileThere(lock));
  WriteBytes(lock, "other");  // a later Release touches nothing
  Trouble::Release();
  EXPECT_TRUE(FileThere(lock));
}

TEST_F(TroubleTest, AnUnfinishedSessionAsksWithTheSplashClosed) {
  // Both answers let the program go on: No leaves WasNotClosed at 0, Yes makes it 1.
  const struct {
    int button;
    int16_t test;
  } answers[] = {{IDNO, 0}, {IDYES, 1}};
  for (const auto& a : answers) {
    WriteBytes(lock, "left by a crash");
    ASSERT_NE(OpenSplash(kSplashStartUp), nullptr);
    Answer(a.button);
    TroubleLock = new Trouble;
    EXPECT_EQ(caption, kQuestionCaption);
    EXPECT_FALSE(splashOpen);
    EXPECT_EQ(TroubleLock->WasNotClosed(), a.test);
    EXPECT_EQ(ReadBytes(lock), "left by a crash");  // the old file serves as the new lock
    Trouble::Release();
  }
}

TEST_F(TroubleTest, WarningsAreLoggedOnly) {
  // No answer is armed, so a box opened here would wait and hold up the test.
  InternalLogicWarning(kWarningMessage, 389, "CPLACE.CPP");
  InternalLogicWarning(kWarningMessage, 395, "CPLACE.CPP");
  std::string log = ReadBytes("TROUBLE.LOG");
  // Equal positions mean that the first "Code: " in the log begins this exact block, with the text
  // of the next message right after the separator.
  EXPECT_EQ(log.find("Code: CPLACE.CPP \\ 389\r\n\r\n- - - - - - - - - - - - - -\r\n\r\nInternal"),
            log.find("Code: "));
  EXPECT_NE(log.find("Code: CPLACE.CPP \\ 395\r\n\r\n- - - - - - - - - - - - - -\r\n\r\n"),
            std::string::npos);
}

TEST_F(TroubleTest, ShowWarningMessageIsAPlainBox) {
  Answer(IDOK);
  EXPECT_EQ(ShowWarningMessage("Application already running !"), IDOK);
  EXPECT_EQ(caption, "Message");
}

using TroubleExitTest = TroubleTest;

TEST_F(TroubleExitTest, CancelAtTheQuestionEndsWithMinusOneAndKeepsTheFile) {
  WriteBytes(lock, "left");
  // On Windows the statement runs in a new process that repeats the test from its beginning.
  // Changes to the fixture's members there are not visible here; the file on disk is.
  EXPECT_EXIT(
      {
        Answer(IDCANCEL);
        new Trouble;
      },
      ::testing::ExitedWithCode(-1), "");
  EXPECT_EQ(ReadBytes(lock), "left");
}

TEST_F(TroubleExitTest, ALockThatCannotBeMadeEndsAbnormally) {
  // The folder does not exist, so the lock cannot be created. The start shows a box and ends, and
  // the last check proves that the folder is not made on the way.
  settings->SystemFormsPath = (root + "missing\\").c_str();
  EXPECT_EXIT(
      {
        Answer(IDOK);
        new Trouble;
      },
      ::testing::ExitedWithCode(int(kAbnormalExit)), "");
  EXPECT_FALSE(FileThere(root + "missing"));
}

TEST_F(TroubleExitTest, InternalLogicErrorShowsLogsAndEndsLeavingTheLock) {
  EXPECT_EXIT(
      {
        TroubleLock = new Trouble;
        Answer(IDOK);
        InternalLogicError(kErrorMessage, 543, "DBMAN.CPP");
      },
      ::testing::ExitedWithCode(int(kAbnormalExit)), "");
  // The process ended without Release, so the lock stays and the next start will find it.
  EXPECT_EQ(ReadBytes(lock), kLockBytes);
  EXPECT_EQ(ReadBytes("TROUBLE.LOG"),
            "Internal logic error...\r\nProgram will be shut down.\r\n\r\nIf the problem persists, "
            "contact program vendor.\t\r\n\r\nCode: DBMAN.CPP \\ 543\r\n\r\n"
            "- - - - - - - - - - - - - -\r\n\r\n");
}

}  // namespace
