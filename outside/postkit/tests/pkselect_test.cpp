// The address-book choice of a running session, driven as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "bookfixture.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "postkit.h"
#include "q7adrdlg.h"
#include "q7session.h"

namespace {

using namespace q7test;

// The book holds Ivanov (866 in the file) as I.MSK and Beta as B.MSK.
class PKSelect : public ::testing::Test {
 protected:
  // The session's book goes to LOCAL\q7mail.dic before any InitMail, and the fake win.ini names
  // the folder where the settings are found. Both must be in place before a test starts its
  // session.
  void SetUp() override {
    q7::ResetLibraryState();
    mail.Build("PKSELECT");
    CreateDirectoryW(L"PKSELECT\\LOCAL", nullptr);
    WriteAll(mail.local + "\\q7mail.dic",
             BookBytes({{0, 1, "\x88\xA2\xA0\xAD\xAE\xA2", "I", "MSK"}, {0, 2, "Beta", "B", "MSK"}},
                       {}, 2));
    fake.winIni = mail.root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
  }
  void TearDown() override {
    DoneMail();
    q7::ResetLibraryState();
  }
  // Steps are queued on the driver first, then played while the modal dialog runs inside Run. The
  // -1 is neither of the tested answers, so a Select that never returned shows up. The fresh
  // driver keeps leftover steps out of the next call.
  int Select(PKAddress& list) {
    int result = -1;
    driver.Run([&] { result = list.Select(nullptr, 0, nullptr); });
    driver = DialogDriver();
    return result;
  }

  FakePlatform fake;
  MailFixture mail;
  DialogDriver driver;
};

TEST_F(PKSelect, ConfirmedReplacesTheListAndCancelLeavesIt) {
  PKAddress list("OLD.MSK");
  // Called without the driver, since no dialog may open here: the answer is 0 and OLD.MSK stays.
  EXPECT_EQ(list.Select(nullptr, 0, nullptr), 0) << "no session, no dialog";
  EXPECT_EQ(list.Count(), 1);

  ASSERT_EQ(InitMail(nullptr, AbsolutePath(mail.root).c_str(), kPKReceiveMail), 1);
  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  EXPECT_EQ(Select(list), 0);
  PKAddressInfo info;
  list.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "OLD.MSK");

  // Two steps for the same dialog, in order: the first moves addressee 0 into the choice, the
  // second confirms it. OLD.MSK is replaced, not joined, so the count stays 1.
  driver.On(7200, [](HWND d) {
    Choose(d, q7::kListAddressees, 0);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) { Click(d, IDOK); });
  EXPECT_EQ(Select(list), 1);
  ASSERT_EQ(list.Count(), 1);
  list.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "I.MSK");
  // The first letter, 0x88 in the book file, comes back as 0xC8.
  EXPECT_EQ(info.Name, "\xC8\xE2\xE0\xED\xEE\xE2") << "1251 for the client";
}

// The client's own book at a path of its own: chosen from while open, read again on a
// reload, the session's book again once closed.
TEST_F(PKSelect, TheOpenedBookIsChosenFromAndReloaded) {
  CreateDirectoryW(L"PKSELECT\\addrbook", nullptr);
  std::string path = AbsolutePath(mail.root) + "\\addrbook\\addrbook.dhd";
  EXPECT_EQ(OpenAddressBook(path.c_str()), 0) << "no file";
  WriteAll(path, BookBytes({{0, 5, "Gamma", "G", "MSK"}}, {}, 5));
  ASSERT_EQ(InitMail(nullptr, AbsolutePath(mail.root).c_str(), kPKReceiveMail), 1);
  ASSERT_EQ(OpenAddressBook(path.c_str()), 1);
  // Queues the two steps of one confirmed choice; it has to run again before every Select, which
  // drops the old driver.
  auto chooseFirst = [this] {
    driver.On(7200, [](HWND d) {
      Choose(d, q7::kListAddressees, 0);
      Click(d, q7::kButtonSelect);
    });
    driver.On(7200, [](HWND d) { Click(d, IDOK); });
  };
  auto chosen = [](const PKAddress& list) {
    PKAddressInfo info;
    list.GetInfo(&info, 0);
    return std::string(info.Address.Val());
  };
  PKAddress list;
  chooseFirst();
  EXPECT_EQ(Select(list), 1);
  EXPECT_EQ(chosen(list), "G.MSK");

  // Same path, other content: the open book takes up the new file through ReloadAddressBook, so
  // the first addressee turns from G.MSK into D.MSK.
  WriteAll(path, BookBytes({{0, 6, "Delta", "D", "MSK"}}, {}, 6));
  ASSERT_EQ(ReloadAddressBook(path.c_str()), 1);
  chooseFirst();
  EXPECT_EQ(Select(list), 1);
  EXPECT_EQ(chosen(list), "D.MSK");

  CloseAddressBook();
  chooseFirst();
  EXPECT_EQ(Select(list), 1);
  EXPECT_EQ(chosen(list), "I.MSK");
}

}  // namespace
