// A receipt mailed by this workstation (IVANOV) reaches PETROV, whose program unpacks
// "RECEIPT.TMP"; a receipt whose file could not be written is not mailed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "vdecor.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "platform_faults.h"
#include "postkit.h"
#include "q7session.h"
#include "receipt.h"
#include "shell_fixture.h"

using namespace q7test;

class ReceiptMail : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    q7::ResetLibraryState();
    DOCMODELEXTERNALREGISTER();
    mail.Build("RCROAD");
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX"}) WriteAll(mail.InOffice(box), "");
    const std::string mailRoot = AbsolutePath(mail.root);
    session = mailRoot + "\\IVANOVIN";
    peerSession = mailRoot + "\\PETROVIN";
    for (const std::string& d : {session, peerSession})
      CreateDirectoryW(win::FileName(d).c_str(), nullptr);
    const std::string petrovFolder = mailRoot + "\\PETROVSET";
    q7::DefaultPlatform().MakeDirectory(petrovFolder);
    const std::string petrovSettings = petrovFolder + "\\q7wmail.ini";
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    peerWinIni = mailRoot + "\\peerwin.ini";
    WriteAll(peerWinIni, "[Q7WMail]\r\nMailINI=" + petrovFolder + "\r\n");
    fake.winIni = mailRoot + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    ASSERT_EQ(InitMail(nullptr, session.c_str(), kPKReceiveMail), 1);
  }
  void TearDown() override {
    DoneMail();
    q7::ResetLibraryState();
    ShellTest::TearDown();
  }
  std::string Folder() override { return "receiptmail"; }

  // PETROV's program receives everything and reports the receipts it unpacked.
  std::string PeerReceives() {
    const std::string signal = AbsolutePath(mail.root) + "\\received.txt";
    DeleteFileW(win::FileName(signal).c_str());  // the last session's report would be read again
    wchar_t self[MAX_PATH];
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring command = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + L"receiptpeer.exe\"";
    for (const std::string& arg : {peerWinIni, peerSession, signal})
      command += L" \"" + win::Wide(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return "not started";
    WaitForSingleObject(info.hProcess, 60000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return ReadAll(signal);
  }

  FakePlatform fake;
  MailFixture mail;
  std::string session, peerSession, peerWinIni;
};

TEST_F(ReceiptMail, TheReceiptReachesTheOtherWorkstationAndOneCutIsNotMailed) {
  VDocInfo document;
  auto* event = new VDocStoryEvent;
  event->Actor = PKAddress("PETROV.MSK");
  document.AddEvent(event);
  {
    AFaultPlatform faults;
    faults.failWrite = 2;  // the record's data
    VDocReceipt cut(document, kReceiptReceived);
    EXPECT_EQ(cut.Send(), 0);
  }
  AFaultPlatform clock;
  clock.calendarTime = 1700000000;
  VDocReceipt receipt(document, kReceiptSent);
  ASSERT_EQ(receipt.Count(), 1);
  EXPECT_EQ(receipt.Send(), 1);

  AString ident;
  document.Id.toString(ident);
  const std::string moment = std::to_string(receipt.Event.EventTime.Seconds());
  EXPECT_EQ(PeerReceives(), std::string("RECEIPT.TMP 1 ") + ident.Val() + " 0 " + moment + " " +
                                moment + " IVANOV.MSK -\n");
}
