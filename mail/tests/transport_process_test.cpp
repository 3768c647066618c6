// Two processes as two workstations on one post office: IVANOV sends from this
// process, PETROV receives in the peer program. Envelopes with packed and copied
// files go to PETROV and to a gateway; PETROV receives two and refuses one; IVANOV
// fetches the receipts; an envelope saved off line is delivered later.
// A later session of PETROV lists only the envelopes that came since.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "peerprocess.h"
#include "q7box.h"
#include "q7files.h"
#include "q7items.h"
#include "q7send.h"
#include "q7session.h"
#include "q7stream.h"

namespace {

using namespace q7test;

// The sender's window: frees its sent notices, keeps the headers it is given and
// notes the receipts handed over.
std::vector<EmEnvelope*> headers;
std::vector<std::pair<std::string, uint8_t>> receipts;  // subject, status
int sentNotices = 0;

LRESULT CALLBACK SenderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UWM_EML_SENT:
      ++sentNotices;
      delete reinterpret_cast<EmSendNotice*>(lParam);
      return 1;
    case UWM_EML_HEADER:
      if (lParam) headers.push_back(reinterpret_cast<EmEnvelope*>(lParam));
      return 1;
    case UWM_EML_RECEIVED: {
      auto* e = reinterpret_cast<EmEnvelope*>(lParam);
      receipts.emplace_back(e->subject ? e->subject : "", e->status);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

std::string Content(size_t size, const std::string& seed) {
  std::string text;
  while (text.size() < size) text += seed + " " + std::to_string(text.size()) + "; ";
  text.resize(size);
  return text;
}

class MailRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    headers.clear();
    receipts.clear();
    sentNotices = 0;
    mail.Build("ROAD");
    fake.winIni = mail.root + "\\win.ini";
    // Both users in the register; a gateway SPB; PETROV's settings beside IVANOV's.
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    WriteAll(mail.cnf + "\\tb64.cnf",
             "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\nCONNECTMAIL=SPB\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX", "SPB.BOX"}) WriteAll(mail.InOffice(box), "");
    petrovSettings = mail.root + "\\petrov.ini";
    petrovSession = AbsolutePath(mail.root) + "\\PETROVIN";
    q7::MakeDirectoryTree(petrovSession);
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    docs = AbsolutePath(mail.root) + "\\DOCS";
    q7::MakeDirectoryTree(docs);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = SenderProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Q7RoadSender";
    RegisterClassW(&windowClass);
    window = CreateWindowW(L"Q7RoadSender", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    handle = EMLGlobalStart(window, mail.settings.c_str(), 1, nullptr);
    ASSERT_NE(handle, 0);
  }
  void TearDown() override {
    for (EmEnvelope* e : headers) EMLFreeEnvelope(e);
    headers.clear();
    q7::ResetLibraryState();
    DestroyWindow(window);
  }

  // Sends an envelope from IVANOV.MSK with files NAME=size.
  int16_t Send(const std::string& subject, const std::vector<std::pair<std::string, size_t>>& files,
               const std::vector<const char*>& to) {
    EmEnvelope* e = EmNewEnvelope();
    e->status = 16;
    e->sender.address = q7::CopyText("IVANOV.MSK");
    e->subject = q7::CopyText(subject.c_str());
    for (const auto& [name, size] : files) {
      std::string path = docs + "\\" + name;
      originals[name] = Content(size, subject + name);
      WriteAll(path, originals[name]);
      EmAddFileItem(e->files, EmMakeFileItem(path.c_str(), nullptr, 0, 0));
    }
    for (const char* address : to) EmAddItem(e->addresses, EmMakeItem(address, address, kEmItemIndividual));
    int16_t result = EMLSendEnvelope(handle, e);
    EMLFreeEnvelope(e);
    return result;
  }

  // PETROV's workstation lists, refuses the subject given and receives the rest.
  std::string Receive(const std::string& refuse, const char* signal) {
    Peer peer({"receive", petrovSettings, petrovSession, refuse, mail.root + "\\" + signal});
    EXPECT_TRUE(peer.Started());
    EXPECT_EQ(peer.Wait(60000), 0u);
    return ReadAll(mail.root + "\\" + signal);
  }

  // The stored envelopes of MAIL.BOX and the index records of a box, in file order.
  std::vector<q7::MailBox> Stored() {
    std::vector<q7::MailBox> records;
    TFIstream in(mail.InOffice("MAIL.BOX"), 512, q7::kShareDenyNone);
    q7::MailBox record;
    while (q7::ReadMailBox(in, &record)) records.push_back(record);
    return records;
  }
  std::vector<q7::UserBox> Index(const std::string& path) {
    std::vector<q7::UserBox> records;
    TFIstream in(path, 64, q7::kShareDenyNone);
    q7::UserBox record;
    while (q7::ReadUserBox(in, &record)) records.push_back(record);
    return records;
  }
  std::vector<uint8_t> Statuses(const std::string& path) {
    std::vector<uint8_t> statuses;
    for (const q7::UserBox& r : Index(path)) statuses.push_back(r.status);
    return statuses;
  }
  std::vector<uint8_t> Kinds() {
    std::vector<uint8_t> kinds;
    for (const q7::MailBox& r : Stored()) kinds.push_back(r.kind);
    return kinds;
  }
  // Checks the files PETROV's report names against what was sent.
  void ExpectDelivered(const std::string& report, const std::string& subject,
                       const std::vector<std::string>& names) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("received " + subject + " box 16 status 7", 0) != 0) continue;
      std::vector<std::string> parts;
      std::istringstream fields(line);
      std::string part;
      while (std::getline(fields, part, '|')) parts.push_back(part);
      ASSERT_EQ(parts.size(), names.size() + 1) << line;
      for (size_t i = 0; i < names.size(); ++i) {
        size_t equals = parts[i + 1].find('=');
        EXPECT_EQ(parts[i + 1].substr(0, equals), names[i]);
        std::string stored = parts[i + 1].substr(equals + 1);
        EXPECT_EQ(stored.rfind(petrovSession + "\\M", 0), 0u) << stored;
        EXPECT_EQ(ReadAll(stored), originals[names[i]]) << names[i];
      }
      return;
    }
    ADD_FAILURE() << subject << " was not received:\n" << report;
  }
  void FetchReceipts() {
    for (EmEnvelope* e : headers) EMLFreeEnvelope(e);
    headers.clear();
    ASSERT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxReceipts, 0), 0);
    std::vector<EmEnvelope*> got = headers;
    for (EmEnvelope* e : got) EXPECT_EQ(EMLReceiveEnvelope(handle, e), 0) << e->subject;
  }

  std::vector<std::string> Files(const std::string& directory) {
    std::vector<std::string> names;
    for (const q7::FoundFile& f : q7::DefaultPlatform().Find(directory + "\\*"))
      if (!f.directory) names.push_back(f.name);
    return names;
  }

  FakePlatform fake;
  MailFixture mail;
  std::string petrovSettings, petrovSession, docs;
  std::map<std::string, std::string> originals;
  HWND window = nullptr;
  int16_t handle = 0;
};

TEST_F(MailRoad, SentReceivedRefusedAndTheReceiptsClosed) {
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  // Packed where it pays (REPORT.TXT); an archive and a small file are copied.
  EXPECT_EQ(Send("Both", {{"REPORT.TXT", 3000}, {"SCAN.ZIP", 2000}, {"NOTE.TXT", 100}},
                 {"PETROV.MSK", "KUZMIN.SPB"}), 0);
  EXPECT_EQ(Send("Plain", {{"PLAN.TXT", 900}, {"LIST.TXT", 50}}, {"PETROV.MSK"}), 0);
  EXPECT_EQ(Send("Refuse me", {{"JUNK.TXT", 700}}, {"PETROV.MSK"}), 0);
  EXPECT_EQ(sentNotices, 3);
  std::vector<q7::MailBox> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 11, 11}));
  EXPECT_EQ(stored[0].files[0].flags, 1) << "packed";
  EXPECT_EQ(stored[0].files[1].flags, 0) << "an archive is copied";
  EXPECT_EQ(stored[0].files[2].flags, 0) << "too small to pack";
  EXPECT_EQ(stored[0].addresses[0].state, 2);
  EXPECT_EQ(stored[0].addresses[1].state, 1) << "the gateway's box took it";
  EXPECT_EQ(Statuses(mail.InOffice("PETROV.BOX")), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(Index(mail.InOffice("SPB.BOX")).size(), 1u);
  EXPECT_EQ(Statuses(mail.InOffice("IVANOV.BOX")), (std::vector<uint8_t>{11, 11, 11}));
  EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 6u);

  // Off line an envelope only goes into the outbox.
  ASSERT_EQ(EMLDisconnect(handle), 0);
  EXPECT_EQ(Send("Later", {{"LATE.TXT", 800}}, {"PETROV.MSK"}), 1);
  std::vector<q7::UserBox> outbox = Index(mail.local + "\\LOCAL.BOX");
  ASSERT_EQ(outbox.size(), 4u);
  EXPECT_EQ(outbox[3].kind, 17);
  EXPECT_EQ(outbox[3].status, 17);
  EXPECT_EQ(Stored().size(), 3u);

  // PETROV receives two and refuses one.
  std::string report = Receive("Refuse me", "FIRST");
  EXPECT_NE(report.find("listed 0"), std::string::npos) << report;
  ExpectDelivered(report, "Both", {"REPORT.TXT", "SCAN.ZIP", "NOTE.TXT"});
  ExpectDelivered(report, "Plain", {"PLAN.TXT", "LIST.TXT"});
  EXPECT_NE(report.find("refused Refuse me"), std::string::npos) << report;
  EXPECT_NE(report.find("result Refuse me 0"), std::string::npos) << report;
  EXPECT_EQ(Statuses(mail.InOffice("PETROV.BOX")), (std::vector<uint8_t>{7, 7, 6}));
  // The gateway still holds KUZMIN's copy; the others are finished here.
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 13, 14}));
  stored = Stored();
  EXPECT_EQ(stored[0].addresses[0].state, 7);
  EXPECT_EQ(stored[2].addresses[0].state, 6);
  EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 3u) << "only the gateway's envelope keeps files";
  for (const q7::UserBox& r : Index(mail.root + "\\LOCAL2\\LOCAL.BOX"))
    EXPECT_EQ(r.stampLength, q7::box::kDeletedMark) << "accepted: no local copy left";

  // IVANOV fetches the receipts: each is closed, the finished envelopes become 14.
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  FetchReceipts();
  ASSERT_EQ(receipts.size(), 3u);
  for (const auto& [subject, status] : receipts) EXPECT_EQ(status, 32) << subject;
  EXPECT_EQ(Statuses(mail.InOffice("IVANOV.BOX")), (std::vector<uint8_t>{13, 13, 13}));
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 14, 14}));

  // The envelope saved off line is delivered from the outbox at status 17.
  for (EmEnvelope* e : headers) EMLFreeEnvelope(e);
  headers.clear();
  ASSERT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxOutgoing, 0), 0);
  EmEnvelope* later = nullptr;
  for (EmEnvelope* e : headers)
    if (e->subject && std::strcmp(e->subject, "Later") == 0) later = e;
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->status, 17);
  EXPECT_EQ(EMLSendEnvelope(handle, later), 0);
  outbox = Index(mail.local + "\\LOCAL.BOX");
  EXPECT_EQ(outbox.size(), 4u) << "rewritten in place";
  EXPECT_EQ(outbox[3].status, 19);
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 14, 14, 11}));
  report = Receive("", "SECOND");
  ExpectDelivered(report, "Later", {"LATE.TXT"});
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 14, 14, 13}));
  receipts.clear();
  FetchReceipts();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{11, 14, 14, 14}));
  EXPECT_EQ(Statuses(mail.InOffice("IVANOV.BOX")), (std::vector<uint8_t>{13, 13, 13, 13}));
}

}  // namespace

// PETROV's next session, a new process, lists only what came after the last one. IVANOV
// enters the post office only around each send, as the client does.
TEST_F(MailRoad, ALaterSessionListsOnlyTheNewEnvelopes) {
  auto sendOnce = [this](const std::string& subject) {
    ASSERT_EQ(EMLConnect(handle, 0), 0);
    EXPECT_EQ(Send(subject, {{subject + ".TXT", 300}}, {"PETROV.MSK"}), 0);
    ASSERT_EQ(EMLDisconnect(handle), 0);
  };
  sendOnce("A");
  std::string report = Receive("", "FIRST");
  ExpectDelivered(report, "A", {"A.TXT"});
  sendOnce("B");
  sendOnce("C");
  report = Receive("", "SECOND");
  EXPECT_EQ(report.find("result A "), std::string::npos) << report;
  ExpectDelivered(report, "B", {"B.TXT"});
  ExpectDelivered(report, "C", {"C.TXT"});
  EXPECT_EQ(Statuses(mail.InOffice("PETROV.BOX")), (std::vector<uint8_t>{7, 7, 7}));
}
