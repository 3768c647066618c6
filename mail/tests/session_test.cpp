/*
 * Drives EMLGlobalStart and EMLGlobalStop against a mail tree the fixture builds on disk and a
 * fake platform that records message boxes, log lines and wait cursor changes. A test edits keys
 * in the settings file, starts a session, then checks the handle, the loaded q7::Settings(), the
 * texts shown and what was written back. Settings and session entries are shared by the whole
 * process, so they are reset around each test, and within one where a second start has to load
 * from scratch.
 */
#include "q7session.h"

#include <gtest/gtest.h>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7adrdict.h"
#include "q7config.h"
#include "q7strings.h"
#include "textbound.h"

namespace {

using q7test::Exists;
using q7test::FakePlatform;
using q7test::MailFixture;

class Sessions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the new tree is built: settings still marked as loaded would keep the start from
    // reading the new file, and open sessions would shift the expected handle numbers.
    q7::ResetLibraryState();
    mail.Build("SESSIONS");
    // Points the win.ini lookups into the test tree, so that MailINI can be set per test.
    fake.winIni = mail.root + "\\win.ini";
  }
  void TearDown() override { q7::ResetLibraryState(); }

  int16_t Start(int16_t userType = 1, const char* directory = nullptr) {
    return EMLGlobalStart(nullptr, mail.settings.c_str(), userType, directory);
  }
  // Maps the recorded boxes to text ids, in the order shown. A box with a text outside this list
  // adds nothing, so a test for another message must extend the list first.
  std::vector<unsigned> BoxTexts() const {
    std::vector<unsigned> ids;
    for (const q7::MessageBoxRequest& box : fake.boxes)
      for (unsigned id : {5102u, 5103u, 5104u, 5106u, 5110u, 5111u, 5112u, 5115u})
        if (box.text == q7::BuiltInText(id)) ids.push_back(id);
    return ids;
  }

  FakePlatform fake;
  MailFixture mail;
};

TEST_F(Sessions, HandlesAreHandedOutInTurnAndStoppedOnesReused) {
  for (int16_t expected = 1; expected <= 15; ++expected) ASSERT_EQ(Start(), expected);
  EXPECT_EQ(Start(), 0) << "fifteen sessions are open";
  EXPECT_EQ(EMLGlobalStop(7), 0);
  EXPECT_EQ(EMLGlobalStop(3), 0);
  // 7 was stopped before 3, yet 3 comes first: after 15 the search wraps to entry 1 and takes free
  // entries by number, not by the order of stopping.
  EXPECT_EQ(Start(), 3) << "the first free entry after the last one handed out";
  EXPECT_EQ(Start(), 7);
  EXPECT_EQ(Start(), 0);
  for (int16_t handle = 1; handle <= 15; ++handle) EMLGlobalStop(handle);
  // The last handle given was 7 and the refused start did not move that position, so the search
  // goes on at 8 although 1 is free too.
  EXPECT_EQ(Start(), 8);
  // Restarting mail again and again never runs out of handles.
  for (int round = 0; round < 40; ++round) {
    // Handle 8 is still open, so 40 rounds turn more than twice through the other 14 entries and
    // must step over it each time.
    int16_t handle = Start();
    ASSERT_NE(handle, 0) << "round " << round;
    ASSERT_EQ(EMLGlobalStop(handle), 0);
  }
}

TEST_F(Sessions, StopValidatesTheHandleOnce) {
  int16_t handle = Start(5, "C:\\MAIL\\");
  ASSERT_EQ(handle, 1);
  EXPECT_TRUE(q7::SessionValid(handle));
  EXPECT_EQ(q7::SessionUserType(handle), 5);
  EXPECT_EQ(EMLGlobalStop(handle), 0);
  // A second stop is refused, and the lookups below answer 0 or null for a stopped handle instead
  // of the old values.
  EXPECT_EQ(EMLGlobalStop(handle), 1);
  EXPECT_FALSE(q7::SessionValid(handle));
  EXPECT_EQ(q7::SessionUserType(handle), 0);
  EXPECT_EQ(q7::SessionDirectory(handle), nullptr);
  // Valid handles run from 1 to 15; these are the nearest values outside, and a negative one.
  EXPECT_EQ(EMLGlobalStop(0), 1);
  EXPECT_EQ(EMLGlobalStop(16), 1);
  EXPECT_EQ(EMLGlobalStop(-1), 1);
}

// Either slash counts as a separator. "C:\" keeps its own because "C:" alone would mean the
// current directory of the drive; "AB/" has the same length and is kept as well.
TEST_F(Sessions, DirectoryLosesItsLastSeparatorUnlessItIsARoot) {
  struct Case {
    const char* given;
    const char* kept;
  } cases[] = {{"C:\\MAIL\\", "C:\\MAIL"}, {"C:\\", "C:\\"}, {"D:/IN/", "D:/IN"},
               {"C:\\MAIL", "C:\\MAIL"}, {"AB/", "AB/"}, {"", ""}};
  for (const Case& c : cases) {
    int16_t handle = Start(1, c.given);
    ASSERT_NE(handle, 0);
    ASSERT_NE(q7::SessionDirectory(handle), nullptr) << c.given;
    EXPECT_STREQ(q7::SessionDirectory(handle), c.kept);
    EMLGlobalStop(handle);
  }
  // Null and an empty text stay distinct: "" above gives a non-null empty directory, null gives
  // none.
  int16_t handle = Start(1, nullptr);
  EXPECT_EQ(q7::SessionDirectory(handle), nullptr);
}

TEST_F(Sessions, AFailedLoadShowsItsMessagesWritesTheKeysAndLeavesNoSession) {
  mail.Set("Name", nullptr);
  mail.Set("Host", nullptr);
  mail.Set("IsCnfDir", nullptr);  // else the post office names the host
  fake.lines.clear();
  EXPECT_EQ(Start(), 0);
  // Both missing keys are reported by one load; the first does not end the checks.
  EXPECT_EQ(BoxTexts(), (std::vector<unsigned>{5110, 5111}));
  for (const q7::MessageBoxRequest& box : fake.boxes) {
    EXPECT_EQ(box.caption, q7::BuiltInText(q7::kStrInitCaption));
    // 0xF0 masks the icon bits of the Windows message box flags, and 0x10 among them is the error
    // icon.
    EXPECT_EQ(box.flags & 0xF0u, 0x10u);
    EXPECT_EQ(box.timeoutSeconds, 20);
  }
  EXPECT_EQ(mail.Get("Name"), "");  // written as a blank, read back trimmed
  EXPECT_EQ(mail.Get("Host"), "");
  EXPECT_NE(q7test::ReadAll(mail.settings).find("Name="), std::string::npos);
  EXPECT_FALSE(q7::SessionValid(1));
  EXPECT_EQ(EMLGlobalStop(1), 1);
  // Log lines are in code page 1251 while this source is UTF-8, hence the conversion.
  EXPECT_EQ(fake.lines.back(), cp::Cp1251FromUtf8("Проблемы..."));

  mail.Set("Name", "ivanov ");
  mail.Set("Host", "msk");
  // The failed start had used entry 1 and freed it, so the search continues at 2. No reset is
  // needed before it: a failed load is not remembered as loaded.
  EXPECT_EQ(Start(), 2) << "the next start loads the fixed settings";
  EXPECT_EQ(q7::Settings().userName, "IVANOV");
  EXPECT_TRUE(q7::Settings().loaded);
}

TEST_F(Sessions, EachMissingKeyHasItsMessage) {
  struct Case {
    const char* key;
    unsigned text;
  } cases[] = {{"LocalMailDir", 5102}, {"PName", 5112}};
  for (const Case& c : cases) {
    // Brings back the key the previous round removed, so that each round misses just one.
    mail.Build("SESSIONS");
    mail.Set(c.key, nullptr);
    fake.boxes.clear();
    EXPECT_EQ(Start(), 0) << c.key;
    EXPECT_EQ(BoxTexts(), std::vector<unsigned>{c.text}) << c.key;
    // Written as a blank where the profile writer keeps one; it reads back empty.
    EXPECT_NE(q7test::ReadAll(mail.settings).find(std::string(c.key) + "="), std::string::npos);
    EXPECT_EQ(mail.Get(c.key), "") << c.key;
  }
}

// Each case ends with a single message. The first two use the right password, so only tb64.cnf can
// be the cause; the malformed one lacks MAILDIR. The third has both lines, and the load gets as
// far as the login.
TEST_F(Sessions, ThePostOfficeConfigurationAndTheLoginDecide) {
  struct Case {
    const char* name;
    std::string cnf;  // empty: remove the file
    const char* password;
    std::vector<unsigned> texts;
  } cases[] = {
      {"no tb64.cnf", "", "SECRET", {5103}},
      {"malformed tb64.cnf", "IDMAIL=MSK\r\n", "SECRET", {5104}},
      {"wrong password", "IDMAIL=MSK\r\nMAILDIR=X\r\n", "WRONG", {5115}},
  };
  for (const Case& c : cases) {
    mail.Build("SESSIONS");
    if (c.cnf.empty())
      q7test::RemoveTree(mail.cnf + "\\tb64.cnf");
    else
      q7test::WriteAll(mail.cnf + "\\tb64.cnf", c.cnf);
    mail.Set("PName", c.password);
    fake.boxes.clear();
    EXPECT_EQ(Start(), 0) << c.name;
    EXPECT_EQ(BoxTexts(), c.texts) << c.name;
  }
}

// The name in tb64.cnf wins over the "abc" of the settings, in memory and in the file.
TEST_F(Sessions, TheHostIsThePostOfficesOwnAndIsWrittenBack) {
  mail.Set("Host", "abc");
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(q7::Settings().host, "MSK");
  EXPECT_EQ(mail.Get("Host"), "MSK");
  EXPECT_EQ(q7::Settings().postOfficeDir, mail.office);
  EXPECT_EQ(q7::Settings().postOfficeMailFileDir, mail.office + "\\MAILFIL");
}

// A missing IsCnfDir is no error, unlike a missing name or host: the start succeeds without a box,
// and with no post office read nothing replaces the host.
TEST_F(Sessions, WithoutAConfigurationDirectoryThePostOfficeStaysUnknown) {
  mail.Set("IsCnfDir", nullptr);
  ASSERT_EQ(Start(), 1);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(q7::Settings().postOfficeDir.empty());
  EXPECT_EQ(mail.Get("Host"), "MSK") << "kept as the settings give it";
  EXPECT_NE(q7test::ReadAll(mail.settings).find("IsCnfDir="), std::string::npos);
  EXPECT_EQ(mail.Get("IsCnfDir"), "");
}

TEST_F(Sessions, ThePasswordServesOnlyTheLogin) {
  fake.debugPresent = true;
  mail.Set("PName", "Secret");
  ASSERT_EQ(Start(), 1) << "the register holds it upper-cased";
  // The first session is still open; a start with loaded settings would not read the changed
  // password.
  q7::Settings().loaded = false;  // load again, failing this time
  mail.Set("PName", "Secre7");
  EXPECT_EQ(Start(), 0);
  // The fragment is common to both passwords, as written and upper-cased, so one search covers the
  // good and the failing login.
  for (const std::string& line : fake.lines) {
    EXPECT_EQ(line.find("ecre"), std::string::npos) << line;
    EXPECT_EQ(line.find("ECRE"), std::string::npos) << line;
  }
  for (const q7::MessageBoxRequest& box : fake.boxes)
    EXPECT_EQ(box.text.find("ECRE"), std::string::npos) << box.text;
  EXPECT_EQ(mail.Get("PName"), "Secre7") << "the key itself stays for the other programs";
  EXPECT_GT(fake.waitCursorShown, 0);
  // Each showing of the wait cursor is taken back, on the failing load too.
  EXPECT_EQ(fake.waitCursor, 0);
}

TEST_F(Sessions, TheLoadMakesTheDirectoriesTheBookAndThePackingParameters) {
  mail.Set("ARCMIN", "100", "ArcParam");
  mail.Set("ARCEXT", "zip;rar;", "ArcParam");
  mail.Set("DebugWindow", "1", "Debug");
  mail.Set("PACK", "tools\\pack.exe %s %s", "ArcParam");
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(q7::Settings().packCommand, "tools\\pack.exe %s %s");
  EXPECT_EQ(q7::Settings().unpackCommand, "q7unpack -o %s %s %s");
  for (const char* sub : {"", "\\MAILFIL", "\\WORK", "\\TMP"})
    EXPECT_TRUE(Exists(mail.local + sub)) << sub;
  EXPECT_EQ(q7::Settings().localMailFileDir, mail.local + "\\MAILFIL");
  ASSERT_NE(q7::Dictionary(), nullptr);
  EXPECT_EQ(q7::Dictionary()->Directory(), mail.local);
  EXPECT_EQ(q7::Settings().packMinimum, 128);
  EXPECT_EQ(q7::Settings().archiveExtensions, "ZIP;RAR;");
  EXPECT_EQ(q7::Settings().packing, 1);
  EXPECT_EQ(fake.debugListsOpened, std::vector<std::string>{mail.settings});

  // Without this the second start would keep the values of the first, and its handle would be 2.
  q7::ResetLibraryState();
  mail.Set("ARCMIN", nullptr);
  mail.Set("ARCEXT", nullptr);
  mail.Set("ARC", "0", "ArcParam");
  mail.Set("PACK", nullptr, "ArcParam");
  mail.Set("DebugWindow", "0", "Debug");
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(q7::Settings().packCommand, "q7pack -S -j %s %s");
  EXPECT_EQ(q7::Settings().packMinimum, 512);
  EXPECT_EQ(q7::Settings().archiveExtensions, "ARC;ARJ;ICE;LHA;LZH;ZIP;ZOO;HI;");
  EXPECT_EQ(q7::Settings().packing, 0);
  // The count spans both starts: the first opened the one list, DebugWindow=0 adds none.
  EXPECT_EQ(fake.debugListsOpened.size(), 1u);
}

// With a null path, MailINI in win.ini supplies a directory and q7wmail.ini is looked for in it.
// If that leads nowhere, or the key is blank, the start fails with text 5106 alone.
TEST_F(Sessions, WithoutASettingsPathWinIniNamesTheDirectory) {
  std::string directory = q7test::AbsolutePath(mail.root);
  fake.real.WriteProfileString(fake.winIni, "Q7WMail", "MailINI", directory);
  ASSERT_EQ(EMLGlobalStart(nullptr, nullptr, 1, nullptr), 1);
  EXPECT_EQ(q7::Settings().settingsFile, directory + "\\q7wmail.ini");

  q7::ResetLibraryState();
  std::string missing = directory + "\\NOWHERE";
  fake.real.WriteProfileString(fake.winIni, "Q7WMail", "MailINI", missing);
  EXPECT_EQ(EMLGlobalStart(nullptr, "NOSUCH.INI", 1, nullptr), 0);
  EXPECT_EQ(BoxTexts(), std::vector<unsigned>{5106});
  // The failed start leaves the key as it was, even though its directory does not exist.
  EXPECT_EQ(fake.real.ProfileString(fake.winIni, "Q7WMail", "MailINI", "<none>"), missing);

  q7::ResetLibraryState();
  fake.boxes.clear();
  fake.real.WriteProfileString(fake.winIni, "Q7WMail", "MailINI", "");
  EXPECT_EQ(EMLGlobalStart(nullptr, nullptr, 1, nullptr), 0);
  EXPECT_EQ(BoxTexts(), std::vector<unsigned>{5106});
}

}  // namespace
