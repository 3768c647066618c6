// A receipt mailed by this workstation (IVANOV) reaches PETROV, whose program unpacks
// "RECEIPT.TMP"; a receipt whose file could not be written is not mailed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "vdecor.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "peer_fixture.h"
#include "platform_faults.h"
#include "postkit.h"
#include "q7session.h"
#include "receipt.h"
#include "shell_fixture.h"

using namespace q7test;

// Two stations use one mail folder: this process holds the session that sends, and peer.Run starts
// a second program that receives and hands back its report.
class ReceiptMail : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    q7::ResetLibraryState();
    DOCMODELEXTERNALREGISTER();
    mail.Build("RCROAD");
    peer.Build(mail);
    const std::string mailRoot = AbsolutePath(mail.root);
    session = mailRoot + "\\IVANOVIN";
    CreateDirectoryW(win::FileName(session).c_str(), nullptr);
    fake.winIni = mailRoot + "\\win.ini";
    // The mail library finds its folder through this entry, so the file has to be written before
    // InitMail runs.
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    ASSERT_EQ(InitMail(nullptr, session.c_str(), kPKReceiveMail), 1);
  }
  void TearDown() override {
    // The session is closed first, while the library state it uses still exists.
    DoneMail();
    q7::ResetLibraryState();
    ShellTest::TearDown();
  }
  std::string Folder() override { return "receiptmail"; }

  FakePlatform fake;
  MailFixture mail;
  PeerStation peer;
  std::string session;
};

TEST_F(ReceiptMail, TheReceiptReachesTheOtherWorkstationAndOneCutIsNotMailed) {
  VDocInfo document;
  auto* event = new VDocStoryEvent;
  // The actors of the history become the addressees, so this one event sends the receipt to PETROV
  // alone.
  event->Actor = PKAddress("PETROV.MSK");
  document.AddEvent(event);
  {
    // The braces confine the write fault to the first receipt; the second is written with only the
    // clock replaced.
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
  // The report is compared whole, so its single line also proves that the cut receipt did not
  // arrive. Kind 0 is followed by the deadline and the event time, both the same moment, and "-"
  // stands for the empty route.
  EXPECT_EQ(peer.Run("receiptpeer.exe"), std::string("RECEIPT.TMP 1 ") + ident.Val() + " 0 " + moment +
                                             " " + moment + " IVANOV.MSK -\n");
}
