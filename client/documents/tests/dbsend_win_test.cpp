// A send through postkit and the mail transport into a post office of the test's folder:
// IVANOV sends here, and PETROV's workstation, the peer program, lists and receives.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "a_vector.h"
#include "dmfile.h"
#include "docs_fixture.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7session.h"
#include "vlinkfile.h"
#include "wintext.h"

namespace {

using namespace q7test;

std::vector<EmEnvelope*> headers;

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPKHeader) return DefWindowProcW(window, message, wParam, lParam);
  headers.push_back(CopyEnvelope(reinterpret_cast<EmEnvelope*>(lParam)));
  return 1;
}

void FreeHeaders() {
  for (EmEnvelope* e : headers) FreeEnvelopeCopy(e);
  headers.clear();
}

}  // namespace

class SendMailTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    q7::ResetLibraryState();
    mail.Build("KDSEND");
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    const uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX"}) WriteAll(mail.InOffice(box), "");
    root = AbsolutePath(mail.root);
    session = root + "\\IVANOVIN";
    peerSession = root + "\\PETROVIN";
    keep = root + "\\KEEP";
    for (const std::string& d : {session, peerSession, keep}) CreateDirectoryW(win::FileName(d).c_str(), nullptr);
    const std::string petrovFolder = root + "\\PETROVSET";
    q7::DefaultPlatform().MakeDirectory(petrovFolder);
    const std::string petrovSettings = petrovFolder + "\\q7wmail.ini";
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    peerWinIni = root + "\\peerwin.ini";
    WriteAll(peerWinIni, "[Q7WMail]\r\nMailINI=" + petrovFolder + "\r\n");
    // After the settings record: it would start a session of its own.
    fake.winIni = root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");
    settings->TempPath = (AbsolutePath("docwork\\temp") + "\\").c_str();
    settings->LinkPath = (AbsolutePath("docwork\\link") + "\\").c_str();

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SendMailClient";
    RegisterClassW(&windowClass);
    client = CreateWindowW(L"SendMailClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
    OpenBase();
  }
  void TearDown() override {
    DoneMail();
    FreeHeaders();
    q7::ResetLibraryState();
    DestroyWindow(client);
    DocsTest::TearDown();
  }

  // PETROV's workstation lists its box and receives everything: its report.
  std::string PeerReceives() {
    const std::string signal = root + "\\received.txt";
    DeleteFileW(win::FileName(signal).c_str());  // the last session's report would be read again
    wchar_t self[MAX_PATH];
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring command = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + L"docpeer.exe\"";
    for (const std::string& arg : {peerWinIni, peerSession, keep, signal})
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

  // A document "Заказ" whose route goes on to PETROV, with a file of the link folder.
  CDocument* Routed() {
    const std::string plan = std::string(settings->LinkPath.Val()) + "PLAN.TXT";
    WriteAll(plan, "the plan");
    VDocInfo document;
    AddField(document, "next", Address("Petrov", "PETROV.MSK"));
    AddPoint(document, "next", false);
    auto* link = new VLinkedFileInfo(VPoint(0, 0), VPoint(10, 10));
    link->Path = plan.c_str();
    document.Form->Page(0)->Elements.Add(link);
    return DBMan->CreateDocument("\xC7\xE0\xEA\xE0\xE7", Work(), &document);
  }
  // The files of each envelope the peer received, in order.
  std::vector<std::string> PeerFiles() {
    std::vector<std::string> files;
    const std::string report = PeerReceives();
    for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = report.substr(at, end - at);
      files.push_back(line.substr(line.find('|') + 1));
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  FakePlatform fake;
  MailFixture mail;
  std::string root, session, peerSession, keep, peerWinIni;
  HWND client = nullptr;
};

TEST_F(SendMailTest, RouteSendReachesTheAddresseesWorkstation) {
  CDocument* place = Routed();

  EXPECT_EQ(DBMan->SendDocument(place, 0, nullptr), kSendRouted);
  EXPECT_TRUE(host.boxes.empty());
  const std::string envelopeFile = std::string(settings->TempPath.Val()) + "KD_SEND.TMP";
  AMemPack record;
  ASSERT_TRUE(dm::LoadRecordFile(envelopeFile.c_str(), record));
  VDocInfo sent;
  sent.UnPack(&record);
  ASSERT_TRUE(sent.IsValid());
  EXPECT_EQ(sent.History.Count(), 1);
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(stored->State & 0xC000, 0xC000);
  EXPECT_EQ(stored->History.Count(), 0);

  // The document with its file at the addressee's, under its name in the DOS code page.
  EXPECT_EQ(PeerReceives(), "\x87\xA0\xAA\xA0\xA7|KD_SEND.TMP,PLAN.TXT\n");
  EXPECT_EQ(ReadAll(keep + "\\0.dat"), ReadAll(envelopeFile));

  // The receipt goes to the actors of the history: the sender himself.
  FreeHeaders();
  RequestEnvelopeHeaders(kPKBoxPostOffice);
  std::vector<std::string> firstFiles;
  for (EmEnvelope* e : headers) {
    AVector names;
    PKEnvelope(e).GetFiles(&names);
    if (names.Count()) firstFiles.push_back(static_cast<AString*>(names[0])->Val());
  }
  EXPECT_NE(std::find(firstFiles.begin(), firstFiles.end(), "RECEIPT.TMP"), firstFiles.end());
}

// A return goes back to the last other actor of the history, here PETROV, who as an actor
// also gets the receipt.
TEST_F(SendMailTest, ReturnReachesThePreviousActor) {
  VDocInfo document;
  auto* event = new VDocStoryEvent;
  event->Actor = Address("Petrov", "PETROV.MSK");
  document.History.Add(event);
  CDocument* place = DBMan->CreateDocument("Back", Work(), &document);
  host.markupAnswers = {6};
  EXPECT_EQ(DBMan->SendDocument(place, kSendReturn, nullptr), kSendRouted);
  EXPECT_EQ(PeerFiles(), (std::vector<std::string>{"KD_SEND.TMP", "RECEIPT.TMP"}));
  EXPECT_EQ(std::unique_ptr<VDocInfo>(DBMan->LoadDocument(place, 1))->History.Count(), 1);
}

// PETROV's next session, a new process on the same post office, gets only what came since.
TEST_F(SendMailTest, ALaterPeerSessionGetsOnlyTheNewEnvelopes) {
  EXPECT_EQ(DBMan->SendDocument(Routed(), 0, nullptr), kSendRouted);
  EXPECT_EQ(PeerFiles(), std::vector<std::string>{"KD_SEND.TMP,PLAN.TXT"});
  mail.Set("ServerAddress", "PETROV.MSK", "PostKit");
  mail.Set("ServerMode", "2", "PostKit");
  EXPECT_EQ(DBMan->SendDocument(Routed(), 0, nullptr), kSendRouted);
  EXPECT_EQ(PeerFiles(), (std::vector<std::string>{"ARD10.TMP,PLAN.TXT", "KD_SEND.TMP,PLAN.TXT"}));
}

// The document server's state as postkit's settings give it, PETROV being the server.
class SendServerTest : public SendMailTest,
                       public ::testing::WithParamInterface<std::pair<const char*, std::vector<std::string>>> {};

TEST_P(SendServerTest, ServerStateDecidesWhatTheServerAndTheAddresseeGet) {
  mail.Set("ServerAddress", "PETROV.MSK", "PostKit");
  mail.Set("ServerMode", GetParam().first, "PostKit");
  EXPECT_EQ(DBMan->SendDocument(Routed(), 0, nullptr), kSendRouted);
  EXPECT_EQ(PeerFiles(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SendServerTest,
    ::testing::Values(std::make_pair("0", std::vector<std::string>{"KD_SEND.TMP,PLAN.TXT"}),
                      std::make_pair("1", std::vector<std::string>{"ARD10.TMP,PLAN.TXT"}),
                      std::make_pair("2", std::vector<std::string>{"ARD10.TMP,PLAN.TXT",
                                                                   "KD_SEND.TMP,PLAN.TXT"})));
