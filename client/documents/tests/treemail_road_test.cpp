// Mail checks of a real explorer over the real mail transport: another workstation's
// process posts one envelope of every kind, and the network build reads them from the post
// office, while the remote build hands the check to the outside mail program and reads
// its local mailbox once the program reports the end of its transfer.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dispatch.h"
#include "explorer_fixture.h"
#include "fakeplatform.h"
#include "hookman.h"
#include "kdbuild.h"
#include "mailfixture.h"
#include "movetexts.h"
#include "peer_fixture.h"
#include "postkit.h"
#include "q7session.h"
#include "receivetexts.h"
#include "vdoc.h"

using namespace q7test;

namespace {

// What the posting process prints when it has sent one envelope of each of the six kinds.
constexpr char kEveryKindPosted[] = "document 1\nform 1\nreceipt 1\nletter 1\ncommand 1\nserver 1\n";

// The test host that also runs `during` at each hook event.
class MailHost : public IconDocHost {
 public:
  int32_t Hook(int32_t event, intptr_t arg1, intptr_t arg2) override {
    // The base host records the event first, so during already finds it in hooks; whatever during
    // does, the answer stays the base's.
    const int32_t answer = IconDocHost::Hook(event, arg1, arg2);
    if (during) during(event);
    return answer;
  }
  std::function<void(int32_t)> during;
};

// The outside mail program on the settings file, running until it is closed.
class MailProgram {
 public:
  explicit MailProgram(const std::string& settings) {
    wchar_t self[MAX_PATH];
    // The call returns the length of the path, which sizes the string.
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    // The + 1 keeps the separator, so the program is looked for beside the test's own. The quotes
    // hold paths with spaces together.
    std::wstring line = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + L"q7wmail.exe\" \"" +
                        win::Wide(settings) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets a buffer that can be changed.
    // When it fails, process stays null and the destructor does nothing.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return;
    CloseHandle(info.hThread);
    process = info.hProcess;
  }
  ~MailProgram() {
    if (!process) return;
    // The program is asked to close first and gets ten seconds; only then is it ended by force, so
    // that it can't outlive the test.
    if (HWND window = FindWindowW(L"Q7MailMDI", nullptr)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 10000) == WAIT_TIMEOUT) TerminateProcess(process, 9);
    CloseHandle(process);
  }
  HANDLE process = nullptr;
};

}  // namespace

// Mail is set up in SetUp and started by OpenTree, after which a second process posts to this
// workstation and the tree receives. Hooks and boxes go to mailHost here and not to icons. A test
// for the other build has to switch it before OpenTree, because mail starts there.
class TreeMailRoad : public ExplorerTest {
 protected:
  void SetUp() override {
    // The base comes first, since the settings and Options filled in below are used right after
    // it.
    ExplorerTest::SetUp();
    SetClientBuild(KDBuild::Network);
    q7::ResetLibraryState();
    mail.Build("TMROAD");
    peer.Build(mail);
    const std::string mailRoot = AbsolutePath(mail.root);
    const std::string session = mailRoot + "\\IVANOVIN";
    CreateDirectoryW(win::FileName(session).c_str(), nullptr);
    fake.winIni = mailRoot + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + mailRoot + "\r\n");
    settings->MailTempPath = session.c_str();
    settings->TemplatePath = (std::string(settings->RootPath.Val()) + "temp\\").c_str();
    Options->ReceiveQ7Mail = 1;
    DocHost = &mailHost;
  }
  void TearDown() override {
    // Mail is ended before the explorer is taken down, and the build is set back because one test
    // changes it.
    DoneMail();
    SetClientBuild(KDBuild::Network);
    ExplorerTest::TearDown();
    q7::ResetLibraryState();
  }
  void OpenTree() {
    Open();
    ASSERT_EQ(MailStarted, 1) << "the view manager started mail on this workstation's settings";
    // Boxes shown while the explorer was starting are dropped.
    shown.clear();
  }
  // PETROV's process posts one envelope of every kind to this workstation.
  void PetrovPostsEveryKind() {
    ASSERT_EQ(peer.Run("receiptpeer.exe", {"IVANOV.MSK", AbsolutePath(mail.root) + "\\PETROVTMP"}),
              kEveryKindPosted);
  }
  CFolder* PetrovsFolder() {
    auto* folder = new CFolder("petrov", Work());
    Work()->SubFolders.Add(folder);
    // Ties the folder to PETROV's address, so what he sends is placed here.
    folder->Owners.Add("Petrov", "PETROV.MSK");
    PlaceTree.MakeHiWay();
    return folder;
  }
  std::vector<int32_t> Hooks() const {
    std::vector<int32_t> events;
    for (auto& [event, arg] : mailHost.hooks) events.push_back(event);
    return events;
  }

  MailHost mailHost;
  FakePlatform fake;
  MailFixture mail;
  PeerStation peer;
};

TEST_F(TreeMailRoad, TheNetworkBuildPlacesWhatCameWithOneNoticeAndOneFormsBox) {
  Options->IncomingMessage = 1;
  OpenTree();
  CFolder* petrov = PetrovsFolder();
  PetrovPostsEveryKind();
  // A second check while this one runs is refused and leaves its count of forms alone.
  std::vector<int> nested;
  mailHost.during = [&](int32_t event) {
    // The hook fires in the middle of a check, so the inner call must give 0. A -1 would mean that
    // the check wasn't marked as busy.
    if (event == kHookDocReceived) nested.push_back(CTreeWindow::MailBusy() ? tree->GetMail(kMailExplicit) : -1);
  };
  // Of the six envelopes only these two count; the form, the receipt, the command and the server
  // message do not.
  EXPECT_EQ(tree->Receive(), 2) << "a document and a letter";
  EXPECT_EQ(nested, (std::vector<int>{0, 0}));
  EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeReceive, kHookDocReceived, kHookDocReceived,
                                           kHookAfterReceive}));
  // The count 2 together with the bit 0x8000, while Receive itself gave back the plain 2.
  EXPECT_EQ(mailHost.hooks.back().second, 0x8002) << "hook 114 has the whole result";
  EXPECT_FALSE(CTreeWindow::MailBusy());
  EXPECT_TRUE(::IsWindowEnabled(*explorer));
  ASSERT_EQ(Names(petrov), (std::vector<std::string>{"Greeting", "Order"})) << "both from PETROV's address";
  std::unique_ptr<VDocInfo> order(DBMan->LoadDocument(PlaceTree.FindDocumentByName("Order"), 1));
  EXPECT_EQ(order->History.Count(), 1) << "its receipt found no sent copy";
  EXPECT_EQ(order->Form->GetScriptGrants(), 0u);
  EXPECT_EQ(tree->ReceivedHistory()->Count(), 2);
  // Exactly two boxes: one notice for both arrivals and one for the new form.
  ASSERT_EQ(mailHost.boxes.size(), 2u);
  EXPECT_EQ(mailHost.boxes[0].text, std::string(kIncomingHead) + "2" + kIncomingTail);
  EXPECT_EQ(mailHost.boxes[1].text, std::string("\xC2\xFB \xEF\xEE\xEB\xF3\xF7\xE8\xEB\xE8 \xED\xEE\xE2\xF3\xFE "
                                                "\xF4\xEE\xF0\xEC\xF3: Leave."));
  EXPECT_EQ(mailHost.boxes[1].caption, kAttentionCaption);
  EXPECT_EQ(mailHost.boxes[1].style, unsigned(MB_ICONINFORMATION));

  // Removed before the second check, so that no inner call mixes into it.
  mailHost.during = nullptr;
  EXPECT_EQ(tree->Receive(), 0);
  EXPECT_EQ(mailHost.boxes.back().text, kNothingNew) << "everything left the post office";
}

TEST_F(TreeMailRoad, TheRemoteBuildReadsWhatTheMailProgramFetchedOnceItReportsBack) {
  // Has to come before the explorer opens, because mail is started there.
  SetClientBuild(KDBuild::Remote);
  OpenTree();
  PetrovPostsEveryKind();
  // A local object, so the program is closed even when a failed assertion leaves the test early.
  MailProgram program(AbsolutePath(mail.settings));
  ASSERT_NE(program.process, nullptr);
  // The process may exist before its window does, so the test waits up to 20 seconds for it.
  ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"Q7MailMDI", nullptr) != nullptr; }, 20000));
  // Any number but 0 would do; the last check looks for it to be cleared.
  Options->TotalSendingCount = 4;
  EXPECT_EQ(tree->GetMail(kMailTimer), 1) << "handed to the mail program";
  EXPECT_TRUE(mailHost.hooks.empty()) << "nothing read yet";
  // The program's report needs a running message loop. The wait ends with the letter in Mail, or
  // after 30 seconds.
  ASSERT_TRUE(PumpUntil([&] { return PlaceTree.Mail->Documents.Count() > 0; }, 30000));
  EXPECT_EQ(mailHost.boxes.front().text, kTransferDone);
  EXPECT_EQ(mailHost.boxes.front().caption, mailHost.caption);
  EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeReceive, kHookDocReceived, kHookDocReceived,
                                           kHookAfterReceive}));
  // No folder is tied to PETROV in this test, so the document goes to InBox and the letter to
  // Mail.
  EXPECT_EQ(Names(PlaceTree.InBox), (std::vector<std::string>{"Order"}));
  EXPECT_EQ(Names(PlaceTree.Mail), (std::vector<std::string>{"Greeting"}));
  EXPECT_EQ(Options->TotalSendingCount, 0) << "a successful connection";
}
