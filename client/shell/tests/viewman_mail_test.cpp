// Mail through the real postkit and transport: this workstation mails envelopes of several
// kinds to itself, and another workstation's process posts one of every kind; the view
// manager lists, receives and dispatches them to a recording tree window, and counts what
// was kept.
#include "viewman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "coptions.h"
#include "dispatch.h"
#include "dmfile.h"
#include "fakeplatform.h"
#include "formstore.h"
#include "hookman.h"
#include "kdbuild.h"
#include "kdini.h"
#include "mailfixture.h"
#include "mailtexts.h"
#include "mainwin.h"
#include "peer_fixture.h"
#include "plug_fixture.h"
#include "plugman.h"
#include "postkit.h"
#include "q7session.h"
#include "receipt.h"
#include "statbar.h"
#include "vbars.h"
#include "vdecor.h"
#include "vdoc.h"
#include "vform.h"
#include "vglobal.h"

using namespace q7test;

namespace {

// What the recording window was given, in order of arrival. It outlives a single test, so SetUp
// clears it.
std::vector<std::string> placed;

// Stands in for the explorer's tree window. The nonzero answer to KD_DocumentReceived matters:
// WindowHost::PlaceDocument takes it as "placed", and zero would mean the document was not kept.
LRESULT CALLBACK RecordingTree(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == KD_DocumentReceived) {
    auto* record = reinterpret_cast<KDReceivedDocument*>(l);
    placed.push_back(std::string(w ? "letter " : "document ") + record->document->Name.Val() + " from " +
                     record->sender.Val());
    return 1;
  }
  if (msg == KD_ReceiptReceived) {
    // The receipt belongs to whoever gets the message: WindowHost::PlaceReceipt deletes it itself
    // only when there is no tree window.
    delete reinterpret_cast<VDocReceipt*>(l);
    placed.push_back("receipt");
    return 1;
  }
  return DefWindowProcW(h, msg, w, l);
}
HWND recordingTree = nullptr;

}  // namespace

// Builds a post office, a workstation session and a main window with a live view manager for each
// test. The order in SetUp matters: settings, hooks and Options must be in place before the main
// window is created, because mail starts while the view manager's window is set up.
class ViewManMail : public PlugTest {
 protected:
  static void SetUpTestSuite() {
    // One application object serves the whole process, so it is made only when no earlier suite
    // has made it.
    if (!GetApplicationObject()) new TApplication("viewman_mail_test");
  }
  void SetUp() override {
    PlugTest::SetUp();
    placed.clear();
    FormsReceived = 0;  // the tree window's count of one mail check
    q7::ResetLibraryState();
    DOCMODELEXTERNALREGISTER();
    mail.Build("VMROAD");  // a post office of its own for each test
    peer.Build(mail);
    const std::string mailRoot = AbsolutePath(mail.root);
    session = mailRoot + "\\IVANOVIN";
    // The session folder is given to InitMail through MailTempPath, so it is made before the
    // window starts mail.
    CreateDirectoryW(win::FileName(session).c_str(), nullptr);
    fake.winIni = mailRoot + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    settings->MailTempPath = session.c_str();
    settings->RootPath = root.c_str();
    settings->TemplatePath = (root + "temp\\").c_str();
    WNDCLASSW cls{0, RecordingTree, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr, nullptr, nullptr,
                  L"KdMailTree"};
    RegisterClassW(&cls);
    // A message-only window is never shown but still answers SendMessage, which is what the
    // dispatch uses to place documents and receipts.
    recordingTree = CreateWindowW(L"KdMailTree", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ViewManHooks hooks;
    // Whatever explorer is asked about, the answer is the recording window, so dispatched mail
    // ends up in placed.
    hooks.treeWindow = [](TWindow*) { return recordingTree; };
    // A plain TWindow is enough as an explorer: GetActiveTreeWindow needs a child frame with a
    // client window before it asks the treeWindow hook.
    hooks.make = [](CViewMan& viewman, void*, const TRect&) -> TWindow* { return new TWindow(&viewman, ""); };
    SetViewManHooks(hooks);
    SetClientBuild(KDBuild::Network);
    WriteIniString(settings->ClientIniPath.Val(), "options", "CONTROLBAR", "");
    Options = new COptions;
    // Makes StartMail pass kPKReceiveMail instead of kPKLeaveMail, so it must be set before
    // Create.
    Options->ReceiveQ7Mail = 1;
    PlugManager = new PlugMan(plugins.c_str(), [](intptr_t, intptr_t, intptr_t) -> intptr_t { return 0; });
    HookManager = new HookMan(*PlugManager);
    viewman = new CViewMan();
    main = new VMainWindow("KD", MAKEINTRESOURCEW(kMainMenu), *viewman);
    ASSERT_TRUE(main->Create());
    // Without this child GetActiveTreeWindow would find no client and answer null, and documents
    // would not be placed.
    viewman->OpenExplorer(nullptr);  // the tree window of its MDI child records
  }
  void TearDown() override {
    // The window goes first, while Options, HookManager and the hooks it may still use exist.
    // PlugManager is not deleted here because CViewMan's destructor deletes it and clears the
    // pointer.
    main->Destroy();
    delete main;
    DoneMail();
    q7::ResetLibraryState();
    delete Options;
    Options = nullptr;
    delete HookManager;
    HookManager = nullptr;
    DestroyWindow(recordingTree);
    SetViewManHooks(ViewManHooks());
    // Startup runs once per process as long as this flag is set, so it is cleared for the next
    // test's view manager.
    PreparationDone = 0;
    PlugTest::TearDown();
  }
  std::string Folder() override { return "viewmanmail"; }

  // Mails the file (a record of the object) to this workstation.
  void MailToSelf(const std::string& name, const AObject& object) {
    // Packs the object into a record, saves it under temp and sends that file as the one
    // attachment of an envelope to OwnAddress. The callers give each kind its own file name:
    // KD_SEND.TMP for a document, NEWSS.FRM for a form, RECEIPT.TMP for a receipt.
    AMemPack record;
    object.Pack(&record);
    const std::string path = root + "temp\\" + name;
    ASSERT_TRUE(dm::SaveRecordFile(path.c_str(), record));
    AVector files;
    files.Add(new AString(path.c_str()));
    // OwnAddress is dereferenced in the next step, so a session without an address must stop here.
    ASSERT_NE(OwnAddress, nullptr);
    ASSERT_EQ(PKEnvelope(files, *OwnAddress, 2, nullptr).Send(), 1) << name;
  }

  FakePlatform fake;
  MailFixture mail;
  PeerStation peer;
  std::string session;
  CViewMan* viewman = nullptr;
  VMainWindow* main = nullptr;
};

TEST_F(ViewManMail, EveryKindIsReceivedDispatchedAndCounted) {
  ASSERT_EQ(MailStarted, 1) << "the view manager started mail with its window";
  ASSERT_EQ(viewman->GetActiveTreeWindow(), recordingTree);
  VDocInfo document;
  document.Name = "Order";
  MailToSelf("KD_SEND.TMP", document);
  VFormInfo form;
  form.Name = "Leave";
  MailToSelf("NEWSS.FRM", form);
  VDocReceipt receipt(document, kReceiptReceived);
  MailToSelf("RECEIPT.TMP", receipt);
  ASSERT_EQ(viewman->CheckIncoming(), 3);
  // GetMail works through the headers CheckIncoming has just listed, so the two calls belong in
  // this order. The document makes the low 15 bits 1, and anything kept adds 0x8000, giving
  // 0x8001.
  EXPECT_EQ(viewman->GetMail(false), 0x8001) << "one document; a form and a receipt set the flag";
  EXPECT_EQ(viewman->IncomingCount(), 0u);
  // Mail from this workstation to itself arrives with an empty sender, so the text ends after
  // "from ". The form is missing because it goes to the forms' own path, counted by FormsReceived.
  EXPECT_EQ(placed, (std::vector<std::string>{"document Order from ", "receipt"}));
  EXPECT_EQ(FormsReceived, 1);
  EXPECT_EQ(std::string(LastFormName.Val()), "Leave");
  EXPECT_EQ(viewman->CheckIncoming(), 0) << "what was kept has left the mailbox";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewManMail, WhatTheTreeWindowCouldNotPlaceStaysForTheNextCheck) {
  // Works on a copy of the hooks, changes one and sets them again; TearDown puts back empty hooks.
  ViewManHooks hooks = GetViewManHooks();
  hooks.treeWindow = [](TWindow*) -> HWND { return nullptr; };  // no tree window to place it
  SetViewManHooks(hooks);
  VDocInfo document;
  document.Name = "Order";
  MailToSelf("KD_SEND.TMP", document);
  ASSERT_EQ(viewman->CheckIncoming(), 1);
  // PlaceDocument answers 0 without a tree window, so the result is not marked kept and neither
  // the count nor the flag is set.
  EXPECT_EQ(viewman->GetMail(false), 0) << "nothing was kept, nothing is counted";
  // The first header has already been dropped from the view manager's list, so this 1 comes from a
  // fresh request to the transport.
  EXPECT_EQ(viewman->CheckIncoming(), 1) << "the transport kept its copy";
}

// PETROV's process posts one envelope of every kind; each reaches its place here, and
// what is dropped still leaves the mailbox.
TEST_F(ViewManMail, EveryKindPostedByAnotherWorkstationReachesItsPlace) {
  ASSERT_EQ(peer.Run("receiptpeer.exe", {"IVANOV.MSK", AbsolutePath(mail.root) + "\\PETROVTMP"}),
            "document 1\nform 1\nreceipt 1\nletter 1\ncommand 1\nserver 1\n");
  ASSERT_EQ(viewman->CheckIncoming(), 6);
  EXPECT_EQ(viewman->GetMail(false), 0x8002) << "a document and a letter; the flag";
  EXPECT_EQ(viewman->CheckIncoming(), 0) << "every envelope was kept or dropped";
  // Sorted so that the comparison does not depend on the order in which the envelopes are
  // received.
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(placed, (std::vector<std::string>{"document Order from PETROV.MSK",
                                              "letter Greeting from PETROV.MSK", "receipt"}))
      << "the command and the server message reach no tree window";
  EXPECT_EQ(FormsReceived, 1);
  EXPECT_EQ(std::string(LastFormName.Val()), "Leave");
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string(kCaptionError) + ":"}))
      << "the directory update was read, and its file is no directory";
  // The received document's receipt went back to its last actor.
  const std::string back = peer.Run("receiptpeer.exe");
  std::istringstream line(back);
  std::vector<std::string> words;  // file, valid, the identifier's words, kind, two times, actor, route
  for (std::string word; line >> word;) words.push_back(word);
  // Two words in front, at least one for the identifier and five behind make 8.
  ASSERT_GE(words.size(), 8u) << back;
  const size_t n = words.size();
  // The identifier may take several words, so the later fields are counted from the end: with n
  // words the kind is at n - 5, the two times at n - 4 and n - 3, the actor at n - 2 and the route
  // at n - 1.
  EXPECT_EQ(words[0] + " " + words[1] + " " + words[n - 5] + " " + words[n - 2], "RECEIPT.TMP 1 1 IVANOV.MSK")
      << back;
  // One line of output means that exactly one receipt came back.
  EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 1) << back;
}

// The working folder and the mail settings are WIN.INI's at the start: once the client
// runs, both keys may name other folders, and its folders, mail session and server stay.
TEST_F(ViewManMail, TheWinIniKeysChangedWhileRunningChangeNothing) {
  ASSERT_EQ(MailStarted, 1);
  const std::string petrovSettings = AbsolutePath(mail.root) + "\\PETROVSET";
  mail.Set("ServerAddress", "DOCSRV.MSK", "PostKit");
  // The section is a list of zero-terminated entries closed by one more zero, which the literal's
  // own terminator supplies.
  WritePrivateProfileSectionW(L"PostKit", L"ServerAddress=OTHER.MSK\0ServerMode=2\0",
                              win::FileName(petrovSettings + "\\q7wmail.ini").c_str());
  // Taken before the keys change, to compare with the settings at the end.
  const std::string rootAtStart = settings->RootPath.Val(), storageAtStart = settings->StoragePath.Val();
  const std::string elsewhere = root + "elsewhere\\";
  WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + petrovSettings + "\r\n");
  WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", win::Wide(elsewhere).c_str());
  struct Restore {
    // A null value deletes the key. The destructor does it because a failed ASSERT returns from
    // the test early, and the profile entry would outlive the process.
    ~Restore() { WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr); }
  } restore;

  PKAddress server;
  GetServerAddress(&server);
  PKAddressInfo info;
  ASSERT_EQ(server.Count(), 1);
  server.GetInfo(&info, 0);
  EXPECT_EQ(std::string(info.Address.Val()), "DOCSRV.MSK") << "the settings file of the start";
  // The other settings file says ServerMode=2, and that must not show through here.
  EXPECT_EQ(std::string(GetServerMode().Val()), "\xCD\xE5\xF2");
  VDocInfo document;
  document.Name = "Order";
  MailToSelf("KD_SEND.TMP", document);
  ASSERT_EQ(viewman->CheckIncoming(), 1) << "the session of the start, on its post office";
  EXPECT_EQ(viewman->GetMail(false), 0x8001) << "one document kept";
  EXPECT_EQ(placed, (std::vector<std::string>{"document Order from "}));
  ASSERT_NE(OwnAddress, nullptr);
  OwnAddress->GetInfo(&info, 0);
  EXPECT_EQ(std::string(info.Address.Val()), "IVANOV.MSK");
  // Opens another explorer after the keys have changed, so the paths compared next would show any
  // folder taken from the new values.
  viewman->OpenExplorer(nullptr);
  EXPECT_EQ(std::string(GETGLOBAL()->RootPath.Val()), rootAtStart);
  EXPECT_EQ(std::string(GETGLOBAL()->StoragePath.Val()), storageAtStart);
  EXPECT_FALSE(FileThere(elsewhere)) << "nothing was made in the folder named later";
  EXPECT_TRUE(boxes.empty());
}
