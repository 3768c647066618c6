// The data model's mail road: PETROV sends documents, a server message, a command and a
// letter with the peer program; IVANOV receives each through postkit in this process
// and rebuilds it, with copies of the files in his link folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "a_vector.h"
#include "dmboxes.h"
#include "dmfile.h"
#include "envcopy.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "mailforms.h"
#include "postkit.h"
#include "q7session.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vmail.h"
#include "vreceive.h"
#include "vservermsg.h"
#include "wintext.h"

namespace {

using namespace q7test;

// What IVANOV rebuilt from one delivered envelope.
struct Rebuilt {
  // A letter fills document as well; the other kinds fill the member of their own name.
  std::string kind;  // document, message, command, letter
  std::unique_ptr<VDocInfo> document;
  std::unique_ptr<VServerMsg> message;
  std::unique_ptr<VClientServerCommand> command;
  // 1 when the rebuilding succeeded.
  int result = 0;
};
// Global because the window procedure that fills it is a plain function. The fixture clears it
// before and after a test.
std::vector<Rebuilt> rebuilt;

// Gives the file name in capitals, so that names compare without regard to case:
// "c:\in\kd_send.tmp" becomes "KD_SEND.TMP". A null path gives an empty string. Without a
// backslash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole text.
std::string UpperName(const AString* path) {
  AString upper(path ? path->Val() : "");
  upper.Upper();
  const std::string text = upper.Val();
  return text.substr(text.find_last_of('\\') + 1);
}

// The client's dispatch of a delivered envelope, by its first file.
void Dispatch(const EmEnvelope* delivered) {
  PKEnvelope envelope(delivered);
  AVector files;
  envelope.GetFiles(&files);
  Rebuilt item;
  // Nothing is recorded for an envelope without files, so it shows up in the test as a missing
  // item.
  if (files.Count() == 0) return;
  // An entry that is not an AString casts to null, gets an empty name and ends in the command
  // branch.
  const std::string first = UpperName(dynamic_cast<AString*>(files[0]));
  if (first == "Q7MAIL.TXT") {
    item.kind = "letter";
    item.document = std::make_unique<VDocInfo>();
    CREATEMAILDOCUMENT(item.document.get(), envelope);
    // No result of the call is looked at here; the test judges a letter by its fields.
    item.result = 1;
  } else if (first == "KD_SEND.TMP") {
    item.kind = "document";
    item.document.reset(RECEIVEDOCUMENT(&files));
    // A null document gives 0 without calling AfterReceive; any nonzero answer of AfterReceive
    // becomes 1.
    item.result = item.document && item.document->AfterReceive();
  } else if (first == "ARD10.TMP") {
    item.kind = "message";
    item.message = std::make_unique<VServerMsg>();
    item.result = item.message->LoadFromFile(&envelope);
  } else {
    // Any other first file counts as a command, since its name is not one of the fixed ones above.
    item.kind = "command";
    item.command = std::make_unique<VClientServerCommand>();
    item.result = item.command->LoadFromFile(&envelope);
  }
  // The item holds unique_ptrs and cannot be copied, so it has to be moved.
  rebuilt.push_back(std::move(item));
}

// Copies made in ClientProc, kept because the test passes them to ReceiveEnvelope after the header
// message has ended. TearDown frees them with FreeEnvelopeCopy.
std::vector<EmEnvelope*> headers;

// Receives the mail library's messages, with the envelope in lParam. The test runs no message loop
// of its own, so headers and rebuilt must be filled by the time the library calls return.
LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  switch (message) {
    case kPKHeader:
      headers.push_back(CopyEnvelope(e));
      return 1;
    case kPKReceived:
      // The item is rebuilt while the message is being handled, so the envelope is not needed
      // afterwards.
      Dispatch(e);
      return 1;
    case kPKSent:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Lists the paths page by page in element order, so files linked first come first: scan.txt before
// note.txt for the peer's document.
std::vector<std::string> LinkPaths(VDocInfo& document) {
  std::vector<std::string> paths;
  for (int p = 0; p < document.Form->PageCount(); ++p) {
    VFormPage* page = document.Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i)
      if (auto* link = dynamic_cast<VLinkedFileInfo*>(page->Elem(i))) paths.push_back(link->Path.Val());
  }
  return paths;
}

std::string Text(VFormInfo* form, const char* name) {
  auto* edit = dynamic_cast<VEditElemInfo*>(form->FindElem(name, 0));
  return edit ? edit->Text.Val() : "<none>";
}

// Answers every mark-up box with OK, so that none waits for a user.
int NoBoxes(const char*, const char*, unsigned) { return kBoxAnswerOk; }

class MailRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    rebuilt.clear();
    mail.Build("DMROAD");
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    // Bytes 10 and 11 of a DBF header hold the record length, low byte first. The casts stop a
    // char of 0x80 or more from being sign-extended into the upper byte.
    uint16_t length = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    // Byte 4 is the low byte of the record count. It becomes 2 because PETROV's record, the last
    // bytes of his own table, is appended to IVANOV's table below.
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - length));
    WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX"}) WriteAll(mail.InOffice(box), "");
    root = AbsolutePath(mail.root);
    session = root + "\\IVANOVIN";
    mine = root + "\\IVANOV\\";
    peerWork = root + "\\PETROV";
    // CreateDirectoryW makes one level at a time, so mine has to come before its link, temp and
    // forms folders.
    for (const std::string& d : {session, root + "\\PETROVIN", mine, peerWork, mine + "link",
                                 mine + "temp", mine + "forms"})
      CreateDirectoryW(win::FileName(d).c_str(), nullptr);
    const std::string petrovFolder = root + "\\PETROVSET";
    q7::DefaultPlatform().MakeDirectory(petrovFolder);
    const std::string petrovSettings = petrovFolder + "\\q7wmail.ini";
    // The settings are found in two steps: WIN.INI names a folder, and q7wmail.ini in that folder
    // names the user. This is how the two processes act as different users of one office.
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    peerWinIni = root + "\\peerwin.ini";
    WriteAll(peerWinIni, "[Q7WMail]\r\nMailINI=" + petrovFolder + "\r\n");
    fake.winIni = root + "\\win.ini";
    WriteAll(fake.winIni, "[Q7WMail]\r\nMailINI=" + AbsolutePath(mail.root) + "\r\n");

    // The old hook is kept, so that TearDown can put it back.
    previousBox = SetMarkupBoxHook(&NoBoxes);
    SETGLOBAL(new VGlobal("kd.exe"));
    settings = GETGLOBAL();
    settings->LinkPath = (mine + "link\\").c_str();
    settings->TempPath = (mine + "temp\\").c_str();
    settings->SystemFormsPath = (mine + "forms\\").c_str();
    // A failed assertion here skips the test body, but TearDown still runs and has to cope with a
    // half-built fixture.
    ASSERT_EQ(WriteMailForms(settings->SystemFormsPath.Val()), 0);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DMRoadClient";
    RegisterClassW(&windowClass);
    // A message-only window is never shown and gets no broadcasts, but takes messages sent
    // straight to it.
    client = CreateWindowW(L"DMRoadClient", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    // The rebuilt objects go first, while the session and the settings still exist. The window
    // goes last, after DoneMail has ended the session that was given its handle.
    rebuilt.clear();
    for (EmEnvelope* e : headers) FreeEnvelopeCopy(e);
    headers.clear();
    DoneMail();
    DELETEGLOBAL();
    SetMarkupBoxHook(previousBox);
    q7::ResetLibraryState();
    DestroyWindow(client);
  }

  // Runs dmpeer.exe from the test program's own folder and returns its report. The five arguments
  // follow the order in which the peer reads them; with the program name they make the six it
  // insists on.
  std::string PeerSends() {
    const std::string signal = root + "\\sent.txt";
    DeleteFileW(win::FileName(signal).c_str());  // the last session's report would be read again
    wchar_t self[MAX_PATH];
    // The returned length cuts the path to the characters really written into the buffer.
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring command = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + L"dmpeer.exe\"";
    // Each argument is quoted because a path may hold spaces. None may end in a backslash, since a
    // backslash before the closing quote would make that quote part of the argument; the peer adds
    // the one behind its work folder itself.
    for (const std::string& arg : {peerWinIni, root + "\\PETROVIN", peerWork,
                                   std::string("IVANOV.MSK"), signal})
      command += L" \"" + win::Wide(arg) + L"\"";
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
      return "not started";
    // Waits at most a minute, so a hanging peer cannot block the test run for good.
    WaitForSingleObject(info.hProcess, 60000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return ReadAll(signal);
  }

  FakePlatform fake;
  MailFixture mail;
  std::string root, session, mine, peerWork, peerWinIni;
  // Not owned here: it is the global settings object, ended by DELETEGLOBAL.
  VGlobal* settings = nullptr;
  VMarkupBoxHook previousBox = nullptr;
  HWND client = nullptr;
};

TEST_F(MailRoad, EachItemIsReceivedAndRebuiltWithItsFiles) {
  // The peer must have finished sending before IVANOV's session asks for headers. A 1 means that
  // the item was sent.
  ASSERT_EQ(PeerSends(), "document 1\ncopy 1\nmessage 1\ncommand 1\nletter 1\n");
  ASSERT_EQ(InitMail(client, session.c_str(), kPKReceiveMail), 1);
  RequestEnvelopeHeaders(kPKBoxPostOffice);
  // Five, because the copy travels in an envelope of its own.
  ASSERT_EQ(headers.size(), 5u);
  // Success is 0 here, unlike the 1 of InitMail. Each call leads to Dispatch through kPKReceived,
  // which adds one entry to rebuilt.
  for (EmEnvelope* e : headers) EXPECT_EQ(ReceiveEnvelope(e, 1), 0);
  ASSERT_EQ(rebuilt.size(), 5u);

  const std::string link = mine + "link\\";
  int documents = 0;
  // Items are told apart by kind and not by position. Only the two documents depend on order: the
  // original has to arrive before its copy.
  for (Rebuilt& item : rebuilt) {
    EXPECT_EQ(item.result, 1) << item.kind;
    if (item.kind == "document") {
      ASSERT_NE(item.document, nullptr);
      VDocInfo& document = *item.document;
      EXPECT_EQ(document.Name, "Contract");
      EXPECT_EQ(Text(document.Form, "sum"), "125");
      const std::vector<std::string> paths = LinkPaths(document);
      ASSERT_EQ(paths.size(), 2u);
      // The first document takes the plain names, the copy the next uniN folder.
      const std::string place = documents == 0 ? link : link + "uni0\\";
      // The original found the link folder free, so its files keep their plain names; the copy
      // brings the same names and is moved to uni0.
      EXPECT_EQ(paths[0], place + "scan.txt");
      EXPECT_EQ(paths[1], place + "note.txt");
      EXPECT_EQ(ReadAll(paths[0]), "content of scan.txt");
      EXPECT_EQ(document.State, documents == 0 ? 0 : 0x8000) << "the second is the copy";
      ++documents;
    } else if (item.kind == "message") {
      ASSERT_NE(item.message->Document, nullptr);
      EXPECT_EQ(item.message->Document->Name, "Contract");
      PKAddressInfo sender;
      item.message->Sender.GetInfo(&sender, 0);
      EXPECT_EQ(sender.Address, "PETROV.MSK");
      const std::vector<std::string> paths = LinkPaths(*item.message->Document);
      ASSERT_EQ(paths.size(), 2u);
      EXPECT_EQ(ReadAll(paths[1]), "content of note.txt");
      // rfind from position 0 tests for a prefix: the file must lie somewhere below the link
      // folder, in whatever subfolder was free.
      EXPECT_EQ(paths[1].rfind(link, 0), 0u);
      EXPECT_EQ(item.message->Document->GetRPCount(1), 1) << "IVANOV's point is passed";
    } else if (item.kind == "command") {
      EXPECT_EQ(item.command->Command, "LIST 5");
      PKAddressInfo sender;
      item.command->Address.GetInfo(&sender, 0);
      EXPECT_EQ(sender.Address, "PETROV.MSK");
      // Stops the test here on a wrong count, since the next lines index both entries.
      ASSERT_EQ(item.command->Files.Count(), 2);
      EXPECT_EQ(ReadAll(item.command->Files[0].Val()), "content of one.dat");
      EXPECT_EQ(ReadAll(item.command->Files[1].Val()), "content of two.dat");
    } else {
      VDocInfo& letter = *item.document;
      // The name comes from the Subject field; the peer's form itself was called "letter".
      EXPECT_EQ(letter.Name, "\xCF\xF0\xE8\xE2\xE5\xF2");
      EXPECT_EQ(Text(letter.Form, "Message"), "\xD2\xE5\xEA\xF1\xF2 \xEF\xE8\xF1\xFC\xEC\xE0");
      EXPECT_EQ(Text(letter.Form, "Sender"), "PETROV.MSK");
      const std::vector<std::string> paths = LinkPaths(letter);
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(ReadAll(paths[0]), "content of attach.txt");

      // The caller owns the reply, and the letter must still exist while it is made.
      std::unique_ptr<VDocInfo> reply(CREATEREPLY(&letter));
      // The reply's subject is a fixed prefix followed by the letter's subject in quotes.
      EXPECT_EQ(Text(reply->Form, "Subject"),
                "\xCE\xF2\xE2\xE5\xF2 \xED\xE0: \"\xCF\xF0\xE8\xE2\xE5\xF2\"");
      PKAddress back;
      // Fills back with the address of the first stop on the reply's route, which is where it
      // would be sent.
      reply->GetFirstRouteOrder(back);
      PKAddressInfo to;
      back.GetInfo(&to, 0);
      EXPECT_EQ(to.Address, "PETROV.MSK") << "the reply goes back to the letter's sender";
    }
  }
  // Without this count a document taken for another kind would skip its checks unnoticed.
  EXPECT_EQ(documents, 2);

  // A received command's copies go with it.
  std::string commandCopy;
  for (Rebuilt& item : rebuilt)
    if (item.kind == "command") {
      // The path is copied out before the reset, because the string belongs to the command. The
      // file was read above, so its absence below is the command's doing.
      commandCopy = item.command->Files[0].Val();
      item.command.reset();
    }
  EXPECT_FALSE(Exists(commandCopy));
}

}  // namespace
