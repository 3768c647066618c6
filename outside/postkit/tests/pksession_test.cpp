// Two processes on one post office: PETROV sends with postkit in the peer program,
// IVANOV lists, classifies and receives in this one through a client window, and
// cleans its receipts and sent copies.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "a_vector.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "postkit.h"
#include "q7session.h"
#include "wintext.h"

namespace {

using namespace q7test;

// The client: keeps a copy of every header, reads a delivered envelope's files and
// answers it as told.
struct Delivery {
  // The contents are read while the message is being handled, because the delivered files are gone
  // once the hand-over is finished.
  std::string subject;
  uint16_t box;
  int plain;
  std::vector<std::string> paths, contents;
};
// These copies belong to the test and are released with FreeEnvelopeCopy; whoever takes them out
// of the vector takes over that duty.
std::vector<EmEnvelope*> headers;
std::vector<Delivery> deliveries;
// What the client returns to a delivery: 1 accepts the envelope, 0 declines it, and a declined one
// can be received again from the local box.
int answer = 1;
int sentNotices = 0;
int otherMessages = 0;

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cast is made for any message, but the pointer is used just in the header and delivery
  // cases, where lParam carries an envelope.
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  switch (message) {
    case kPKHeader:
      headers.push_back(CopyEnvelope(e));
      return 1;
    case kPKReceived: {
      // A null subject becomes an empty string, and the plain test is reduced to 0 or 1, so tests
      // may compare it with 1 exactly.
      Delivery d{e->subject ? e->subject : "", e->box, IsPlainMail(e) != 0, {}, {}};
      AVector files;
      PKEnvelope(e).GetFiles(&files);
      for (int i = 0; i < files.Count(); ++i) {
        d.paths.push_back(static_cast<AString*>(files[static_cast<short>(i)])->Val());
        d.contents.push_back(ReadAll(d.paths.back()));
      }
      deliveries.push_back(d);
      return answer;
    }
    case kPKSent:
      ++sentNotices;
      return 1;
    default:
      // Counts messages in the private range that the client doesn't know. The long scenario
      // expects none by its end.
      if (message >= WM_USER) ++otherMessages;
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Pointers got from Header() or headers dangle after this. Clearing the vector keeps a second call
// from freeing them twice.
void FreeHeaders() {
  for (EmEnvelope* e : headers) FreeEnvelopeCopy(e);
  headers.clear();
}

std::string Subject(const EmEnvelope* e) { return e->subject ? e->subject : ""; }

class PKSession : public ::testing::Test {
 protected:
  // Builds one post office with two registered users and gives each user a session folder, a
  // settings folder and a win.ini of its own, so that the two processes share nothing but the
  // office and its configuration.
  void SetUp() override {
    q7::ResetLibraryState();
    FreeHeaders();
    deliveries.clear();
    answer = 1;
    sentNotices = otherMessages = 0;
    mail.Build("PKROAD");
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    // Bytes 10 and 11 of a dbf header hold the record length, low byte first: 0x20 and 0x01 would
    // give 0x0120, or 288. The casts stop a byte above 0x7F from being sign-extended.
    uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    // Byte 4 is the low byte of the dbf record count. It is raised to 2 because the last record of
    // PETROV's register is appended to IVANOV's file below; without it the second user would not
    // be counted.
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX"}) WriteAll(mail.InOffice(box), "");
    std::string root = AbsolutePath(mail.root);
    session = root + "\\IVANOVIN";
    peerSession = root + "\\PETROVIN";
    docs = root + "\\DOCS";
    for (const std::string& d : {session, peerSession, docs}) CreateDirectoryW(win::FileName(d).c_str(), nullptr);
    const std::string petrovFolder = root + "\\PETROVSET";
    q7::DefaultPlatform().MakeDirectory(petrovFolder);
    std::string petrovSettings = petrovFolder + "\\q7wmail.ini";
    // LOCAL2 keeps the peer's local boxes apart from those of the session in this process, while
    // IsCnfDir points both at the same configuration.
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    peerWinIni = root + "\\peerwin.ini";
    WriteAll(peerWinIni, "[Q7WMail]\r\nMailINI=" + petrovFolder + "\r\n");
    fake.winIni = root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");

    // The class stays registered for the life of the process, so in later tests the registration
    // fails and the window is created from the class already there.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PKSessionClient";
    RegisterClassW(&windowClass);
    // A message-only window: it is never shown, yet ClientProc gets what is sent to it.
    client = CreateWindowW(L"PKSessionClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The session ends before its client window is destroyed, as it was given that handle to
    // notify.
    DoneMail();
    FreeHeaders();
    q7::ResetLibraryState();
    DestroyWindow(client);
  }

  // PETROV sends: kind|subject|address|NAME,NAME with files of the docs folder.
  std::string PeerSends(const std::vector<std::string>& lines) {
    std::string list;
    for (std::string line : lines) {
      // The last bar parts the file names from the rest: "1|Letter|IVANOV.MSK|LETTER.TXT" gives
      // the name LETTER.TXT and leaves "1|Letter|IVANOV.MSK" for the file's content.
      size_t bar = line.rfind('|');
      std::string names = line.substr(bar + 1), paths;
      // For "A,B" the position goes 0, 2, 4 and the loop ends, as 4 is past the size of 3. The
      // last name has no comma, so the end of the text stands in for it.
      for (size_t at = 0; at <= names.size();) {
        size_t comma = names.find(',', at);
        if (comma == std::string::npos) comma = names.size();
        std::string name = names.substr(at, comma - at);
        WriteAll(docs + "\\" + name, "content of " + name + " in " + line.substr(0, bar));
        paths += (paths.empty() ? "" : ",") + docs + "\\" + name;
        at = comma + 1;
      }
      list += line.substr(0, bar + 1) + paths + "\n";
    }
    std::string listFile = docs + "\\list.txt", signal = docs + "\\sent.txt";
    WriteAll(listFile, list);
    // An answer of an earlier call must not be read as this one's if the peer writes nothing.
    DeleteFileW(win::FileName(signal).c_str());
    wchar_t self[MAX_PATH];
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    // The peer program is looked for beside the running test program. Its arguments are quoted, so
    // paths with spaces stay whole, and their order is win.ini, session folder, list, signal file.
    std::wstring command = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + L"pkpeer.exe\"";
    for (const std::string& arg : {peerWinIni, peerSession, listFile, signal})
      command += L" \"" + win::Wide(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line, hence the mutable buffer of the string.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return "not started";
    WaitForSingleObject(info.hProcess, 60000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return ReadAll(signal);
  }

  // ClientProc fills headers while RequestEnvelopeHeaders runs, so the subjects can be read right
  // after it. Each call frees the previous list: a header needed later must be looked up again or
  // taken out first.
  std::vector<std::string> Listed(int box) {
    FreeHeaders();
    RequestEnvelopeHeaders(box);
    std::vector<std::string> subjects;
    for (EmEnvelope* e : headers) subjects.push_back(Subject(e));
    return subjects;
  }
  // Gives the first header with that subject, or null when the list has none. The pointer stays
  // owned by headers.
  EmEnvelope* Header(const std::string& subject) {
    for (EmEnvelope* e : headers)
      if (Subject(e) == subject) return e;
    return nullptr;
  }
  // Must build the same text as PeerSends writes into a file; the line here is the envelope's line
  // without its file names.
  std::string Original(const std::string& name, const std::string& line) {
    return "content of " + name + " in " + line;
  }

  FakePlatform fake;
  MailFixture mail;
  std::string session, peerSession, docs, peerWinIni;
  HWND client = nullptr;
};

// The leading digit is the kind: envelopes sent as 2 are not plain mail, those sent as 1 are. The
// tests rely on the subjects being distinct.
const std::vector<std::string> kMail = {
    "2|Doc|IVANOV.MSK|KD_SEND.TMP,SCAN.TXT,NOTE.TXT",
    "1|Letter|IVANOV.MSK|LETTER.TXT",
    "2|Receipt|IVANOV.MSK|RECEIPT.TMP",
};

TEST_F(PKSession, ListClassifyReceiveAnswerAndClean) {
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  ASSERT_NE(OwnAddress, nullptr);
  PKAddressInfo own;
  OwnAddress->GetInfo(&own, 0);
  EXPECT_EQ(own.Address, "IVANOV.MSK");
  ASSERT_EQ(PeerSends(kMail), "Doc 1\nLetter 1\nReceipt 1\n");

  // Nothing is in the local box yet: what the peer sent is still in the post office and is listed
  // there in the order of sending.
  EXPECT_EQ(Listed(kPKBoxReceived), std::vector<std::string>{});
  ASSERT_EQ(Listed(kPKBoxPostOffice), (std::vector<std::string>{"Doc", "Letter", "Receipt"}));
  EXPECT_EQ(IsPlainMail(Header("Doc")), 0);
  EXPECT_NE(IsPlainMail(Header("Letter")), 0);
  EXPECT_EQ(IsPlainMail(Header("Receipt")), 0);
  EXPECT_EQ(IsForeignEnvelope(Header("Letter")), 0);
  EXPECT_EQ(std::string(Header("Doc")->sender.address), "PETROV.MSK");
  // One side is made a std::string so that the ids are compared by text, not by pointer.
  EXPECT_NE(GetEnvelopeId(Header("Doc")).Val(), std::string(GetEnvelopeId(Header("Letter")).Val()));
  AVector names;
  // Before it is received, an envelope names its files without a path; the delivered one gives
  // full paths, as checked further down.
  PKEnvelope(Header("Receipt")).GetFiles(&names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(std::string(static_cast<AString*>(names[0])->Val()), "RECEIPT.TMP");

  // Answered 0: the envelope comes again, from the local box; then 1: gone.
  answer = 0;
  // The return is 0 although the client declined: it tells that the envelope was handled, not what
  // the client answered.
  EXPECT_EQ(ReceiveEnvelope(Header("Doc"), 1), 0);
  ASSERT_EQ(deliveries.size(), 1u);
  const Delivery& first = deliveries[0];
  ASSERT_EQ(first.paths.size(), 3u);
  const char* const names3[] = {"KD_SEND.TMP", "SCAN.TXT", "NOTE.TXT"};
  for (int i = 0; i < 3; ++i) {
    // rfind from position 0 finds a match at the very start or not at all, so this checks that the
    // path begins with the session folder and PK. The next check compares the tail with the sent
    // name.
    EXPECT_EQ(first.paths[i].rfind(session + "\\PK", 0), 0u) << first.paths[i];
    EXPECT_EQ(first.paths[i].substr(first.paths[i].size() - std::strlen(names3[i])), names3[i]);
    EXPECT_EQ(first.contents[i], Original(names3[i], kMail[0].substr(0, kMail[0].rfind('|'))))
        << "overwritten after Send, yet the sent bytes arrive";
    EXPECT_FALSE(Exists(first.paths[i])) << "removed after the hand-over";
  }
  // The declined envelope has left the post office and waits in the local box, from where the
  // accepted second delivery removes it.
  EXPECT_EQ(Listed(kPKBoxPostOffice), (std::vector<std::string>{"Letter", "Receipt"}));
  ASSERT_EQ(Listed(kPKBoxReceived), std::vector<std::string>{"Doc"});
  answer = 1;
  EXPECT_EQ(ReceiveEnvelope(Header("Doc"), 1), 0);
  EXPECT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(Listed(kPKBoxReceived), std::vector<std::string>{});

  // The rest, then nothing is left anywhere.
  Listed(kPKBoxPostOffice);
  // The pointers are moved out of headers without being freed, so that a later Listed can't
  // release them; the loop frees each one after receiving it.
  std::vector<EmEnvelope*> rest = headers;
  headers.clear();
  for (EmEnvelope* e : rest) {
    EXPECT_EQ(ReceiveEnvelope(e, 1), 0) << Subject(e);
    FreeEnvelopeCopy(e);
  }
  // Doc was delivered twice, Letter and Receipt once each.
  EXPECT_EQ(deliveries.size(), 4u);
  EXPECT_EQ(Listed(kPKBoxPostOffice), std::vector<std::string>{});
  EXPECT_EQ(Listed(kPKBoxReceived), std::vector<std::string>{});

  // IVANOV sends back; the sent copy and the receipt record are cleaned.
  AVector files;
  WriteAll(docs + "\\KD_SEND.TMP", "reply");
  files.Add(new AString((docs + "\\KD_SEND.TMP").c_str()));
  PKAddress petrov("PETROV.MSK");
  // A kind 2 envelope leaves a copy in the outbox even without kPKKeepMailCopy; a plain letter
  // needs that flag.
  EXPECT_EQ(PKEnvelope(files, petrov, 2, "Reply").Send(), 1);
  EXPECT_EQ(sentNotices, 1);
  ASSERT_EQ(Listed(kPKBoxOutbox), std::vector<std::string>{"Reply"});
  // On an outbox header this call cleans away the sent copy, and on a receipts header the record.
  // Listing the receipts frees the outbox header, so headers[0] is a different envelope in the
  // second call.
  EXPECT_EQ(ReceiveEnvelope(headers[0], 1), 0);
  EXPECT_EQ(Listed(kPKBoxOutbox), std::vector<std::string>{});
  ASSERT_EQ(Listed(kPKBoxReceipts), std::vector<std::string>{"Reply"});
  EXPECT_EQ(ReceiveEnvelope(headers[0], 1), 0);
  EXPECT_EQ(Listed(kPKBoxReceipts), std::vector<std::string>{});

  // Ending the session also takes away the own address, and a header request is then refused with
  // a non-zero answer.
  DoneMail();
  EXPECT_EQ(OwnAddress, nullptr);
  EXPECT_NE(RequestEnvelopeHeaders(kPKBoxOutbox), 0) << "no session";
  EXPECT_EQ(otherMessages, 0);
}

// The kind given to Send survives the fetch from the post office and the hand-over,
// and again when a declined envelope comes from the local box.
TEST_F(PKSession, DeliveredEnvelopesKeepTheKindOfSend) {
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  ASSERT_EQ(PeerSends({"2|Doc|IVANOV.MSK|KD_SEND.TMP", "1|Letter|IVANOV.MSK|LETTER.TXT"}),
            "Doc 1\nLetter 1\n");
  // The first round declines both envelopes, which moves them from the post office to the local
  // box. The answer is switched to 1 at the end of that round, so the second round takes them from
  // there for good.
  answer = 0;
  for (int box : {kPKBoxPostOffice, kPKBoxReceived}) {
    ASSERT_EQ(Listed(box), (std::vector<std::string>{"Doc", "Letter"})) << box;
    EXPECT_EQ(IsPlainMail(Header("Doc")), 0) << box;
    EXPECT_NE(IsPlainMail(Header("Letter")), 0) << box;
    // Each round must count its own two deliveries, so those of the round before are dropped.
    deliveries.clear();
    for (const char* subject : {"Doc", "Letter"}) EXPECT_EQ(ReceiveEnvelope(Header(subject), 1), 0);
    ASSERT_EQ(deliveries.size(), 2u) << box;
    EXPECT_EQ(deliveries[0].subject, "Doc");
    EXPECT_EQ(deliveries[0].plain, 0) << box;
    EXPECT_EQ(deliveries[1].subject, "Letter");
    EXPECT_EQ(deliveries[1].plain, 1) << box;
    answer = 1;
  }
  EXPECT_EQ(Listed(kPKBoxReceived), std::vector<std::string>{});
}

// No envelope is received inside the loop, so each started session finds all three still in the
// post office. A plain letter counts as foreign when the session was started with kPKLeaveMail;
// the kind 2 Doc never does.
TEST_F(PKSession, StartFlags) {
  ASSERT_EQ(PeerSends(kMail), "Doc 1\nLetter 1\nReceipt 1\n");
  struct Case {
    int flags;
    int started;
    int letterForeign;
  } const cases[] = {
      {kPKReceiveMail, 1, 0}, {kPKLeaveMail, 1, 1}, {kPKLeaveMail | kPKKeepMailCopy, 1, 1},
      {kPKReceiveMail | kPKMailOff, 0, 0},
  };
  for (const Case& c : cases) {
    // Started over the session of the case before, without DoneMail. With kPKMailOff the start is
    // refused and OwnAddress is null, so the earlier session doesn't live on.
    EXPECT_EQ(InitMail(client, session.c_str(), c.flags), c.started) << c.flags;
    EXPECT_EQ(OwnAddress != nullptr, c.started != 0) << c.flags;
    if (!c.started) continue;
    Listed(kPKBoxPostOffice);
    // Stops the test here if a header is missing, since Header would then give null to the calls
    // below.
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(IsForeignEnvelope(Header("Letter")) != 0, c.letterForeign != 0) << c.flags;
    EXPECT_EQ(IsForeignEnvelope(Header("Doc")), 0) << c.flags;
  }
  // Mode 2 leaves a plain letter alone.
  ASSERT_EQ(InitMail(client, session.c_str(), kPKLeaveMail), 1);
  // A list is needed again: the last case left no session running, and the new one has requested
  // no headers so far.
  Listed(kPKBoxPostOffice);
  // Refused with a non-zero answer and no delivery, whereas the Doc passes in the same mode.
  EXPECT_NE(ReceiveEnvelope(Header("Letter"), 2), 0);
  EXPECT_TRUE(deliveries.empty());
  EXPECT_EQ(ReceiveEnvelope(Header("Doc"), 2), 0);
  EXPECT_EQ(deliveries.size(), 1u);
}

// Every restart stops the session it replaces, so the transport's 15 never run out.
TEST_F(PKSession, TwentyRestartsThenStillReceives) {
  ASSERT_EQ(PeerSends({kMail[0]}), "Doc 1\n");
  // Twenty is more than the fifteen sessions, so if a restart left the old one open, the sixteenth
  // start would fail.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1) << i;
  ASSERT_EQ(Listed(kPKBoxPostOffice), std::vector<std::string>{"Doc"});
  EXPECT_EQ(ReceiveEnvelope(headers[0], 1), 0);
  EXPECT_EQ(deliveries.size(), 1u);
}

// A later session lists only what came after the last one was received.
TEST_F(PKSession, ALaterSessionListsOnlyTheNewEnvelopes) {
  ASSERT_EQ(PeerSends({"2|A|IVANOV.MSK|A.TMP"}), "A 1\n");
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  ASSERT_EQ(Listed(kPKBoxPostOffice), std::vector<std::string>{"A"});
  EXPECT_EQ(ReceiveEnvelope(headers[0], 1), 0);
  // What was already received has to be remembered outside the session, as A must not show up
  // again after this end and the new start.
  DoneMail();
  ASSERT_EQ(PeerSends({"2|B|IVANOV.MSK|B.TMP", "2|C|IVANOV.MSK|C.TMP"}), "B 1\nC 1\n");
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  EXPECT_EQ(Listed(kPKBoxPostOffice), (std::vector<std::string>{"B", "C"}));
}

TEST_F(PKSession, PlainLetterCopyKeptOnlyWithTheFlag) {
  struct Case {
    // Copies of a plain letter expected in the outbox after one Send.
    int flags;
    size_t copies;
  } const cases[] = {{kPKReceiveMail, 0}, {kPKReceiveMail | kPKKeepMailCopy, 1}};
  for (const Case& c : cases) {
    ASSERT_EQ(InitMail(client, session.c_str(), c.flags), 1);
    WriteAll(docs + "\\LETTER.TXT", "hello");
    AVector files;
    files.Add(new AString((docs + "\\LETTER.TXT").c_str()));
    EXPECT_EQ(PKEnvelope(files, PKAddress("PETROV.MSK"), 1, "Plain").Send(), 1);
    EXPECT_EQ(Listed(kPKBoxOutbox).size(), c.copies) << c.flags;
    // Cleans the outbox, so that a copy from one case can't be counted in another. Without a copy
    // the list is empty and nothing is done.
    for (EmEnvelope* e : headers) ReceiveEnvelope(e, 1);
  }
}

TEST_F(PKSession, RemoteWorkstationNeverEntersThePostOffice) {
  // Set before InitMail, so the session starts as a remote one. Doc lies in the post office, yet
  // both the office and the receipts are listed as empty.
  mail.Set("Workstation", "Remote", "PostKit");
  ASSERT_EQ(PeerSends({kMail[0]}), "Doc 1\n");
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  EXPECT_EQ(Listed(kPKBoxPostOffice), std::vector<std::string>{});
  EXPECT_EQ(Listed(kPKBoxReceipts), std::vector<std::string>{});
  AVector files;
  WriteAll(docs + "\\KD_SEND.TMP", "waits");
  files.Add(new AString((docs + "\\KD_SEND.TMP").c_str()));
  // Send answers 1 although nothing goes out: the envelope is kept in the outbox and the client
  // gets no kPKSent notice.
  EXPECT_EQ(PKEnvelope(files, PKAddress("PETROV.MSK"), 2, "Waits").Send(), 1);
  ASSERT_EQ(Listed(kPKBoxOutbox), std::vector<std::string>{"Waits"});
  EXPECT_EQ(headers[0]->status, 17);
  EXPECT_EQ(sentNotices, 0);
}

// No session is started here. The settings are read at each call, so a changed value shows in the
// next answer without a restart.
TEST_F(PKSession, ServerSettings) {
  PKAddress server("OLD.SRV");
  // The list is emptied even when no server address is set, so OLD.SRV doesn't survive.
  GetServerAddress(&server);
  EXPECT_EQ(server.Count(), 0);
  EXPECT_EQ(std::string(GetServerMode().Val()), "\xCD\xE5\xF2");
  mail.Set("ServerAddress", "DOCSRV.MSK", "PostKit");
  mail.Set("ServerMode", "1", "PostKit");
  GetServerAddress(&server);
  ASSERT_EQ(server.Count(), 1);
  PKAddressInfo info;
  server.GetInfo(&info, 0);
  EXPECT_EQ(info.Address, "DOCSRV.MSK");
  EXPECT_EQ(std::string(GetServerMode().Val()), "\xC0\xEA\xF2\xE8\xE2\xED\xFB\xE9");
  mail.Set("ServerMode", "2", "PostKit");
  EXPECT_EQ(std::string(GetServerMode().Val()), "\xCF\xE0\xF1\xF1\xE8\xE2\xED\xFB\xE9");
}

// The calls the client reaches by ordinal.
TEST(PKExports, OrdinalsNameTheCalls) {
  // Gives the handle of the library already loaded into the test, without adding a reference to
  // release.
  HMODULE module = GetModuleHandleW(L"postkit.dll");
  ASSERT_NE(module, nullptr);
  struct Case {
    int ordinal;
    const void* address;
  } const cases[] = {
      {2, reinterpret_cast<const void*>(&ReloadAddressBook)},
      {24, reinterpret_cast<const void*>(&GetServerAddress)},
      {36, &OwnAddress},
      {43, reinterpret_cast<const void*>(&InitMail)},
      {44, reinterpret_cast<const void*>(&DoneMail)},
      {52, reinterpret_cast<const void*>(&GetEnvelopeId)},
      {53, reinterpret_cast<const void*>(&IsPlainMail)},
      {55, reinterpret_cast<const void*>(&IsForeignEnvelope)},
      {58, reinterpret_cast<const void*>(&RequestEnvelopeHeaders)},
      {59, reinterpret_cast<const void*>(&ReceiveEnvelope)},
  };
  // MAKEINTRESOURCEA passes the number where a name is expected, which makes GetProcAddress look
  // up by ordinal.
  for (const Case& c : cases)
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(module, MAKEINTRESOURCEA(c.ordinal))),
              c.address)
        << c.ordinal;
}

}  // namespace
