// Two workstations on one post office: PETROV works in this process, connected;
// IVANOV saves off line here and his transfers run in q7wmail.exe, which reports to
// this process's window of class "Q7Papyrix".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7files.h"
#include "q7items.h"
#include "q7send.h"
#include "q7session.h"
#include "wintext.h"

namespace {

using namespace q7test;

const UINT KD_StartTransfer = 1149;
const UINT KD_HostTransferDone = 1325;

std::vector<EmEnvelope*> headers;
std::vector<WPARAM> reports;  // the wParams of 1325

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UWM_EML_SENT:
      delete reinterpret_cast<EmSendNotice*>(lParam);
      return 1;
    case UWM_EML_HEADER:
      if (lParam) headers.push_back(reinterpret_cast<EmEnvelope*>(lParam));
      return 1;
    case KD_HostTransferDone:
      reports.push_back(wParam);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Keeps the path up to and including the last separator: "C:\T\a.exe" yields the prefix "C:\T\".
// Without a separator npos + 1 wraps to 0 and the prefix is empty.
std::string Beside(const char* name) {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, length);
  return win::Narrow(self.substr(0, self.find_last_of(L"\\/") + 1)) + name;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Whether another process holds the file so that it can be neither written nor deleted.
bool HeldByOther(const std::string& path) {
  // Write access with full sharing fails with a sharing violation only if another open handle
  // denies writing. OPEN_EXISTING keeps the probe from creating the file.
  HANDLE h = CreateFileW(win::FileName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// q7wmail.exe with the arguments, from this process's working folder.
class MailProgram {
 public:
  explicit MailProgram(const std::string& args) {
    std::wstring line = L"\"" + win::Wide(Beside("q7wmail.exe")) + L"\" " + win::Wide(args);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    if (!started_) return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  // A test that leaves early must not leave q7wmail.exe running: the next start would find its
  // window, hand the request over and end.
  ~MailProgram() {
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) Kill();
    if (process_) CloseHandle(process_);
  }
  bool Started() const { return started_; }
  // TerminateProcess returns before the process is gone; the wait makes sure its file handles are
  // closed when the caller looks at the lock.
  void Kill() {
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 10000);
  }
  // Pumps this thread's messages until the program ends (its exit code) or the time is
  // up (STILL_ACTIVE); `watch`, when given, is looked at meanwhile for being held.
  DWORD Wait(DWORD milliseconds, const std::string& watch = "") {
    DWORD end = GetTickCount() + milliseconds;
    // After a failed start process_ is null, the wait fails instead of timing out, and the result
    // stays STILL_ACTIVE.
    while (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT && GetTickCount() < end) {
      Pump();
      if (!watch.empty() && HeldByOther(watch)) sawHeld = true;
      Sleep(2);
    }
    // The program posts its report shortly before it ends, so the last one may still be in the
    // queue.
    Pump();
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }
  bool sawHeld = false;

 private:
  bool started_ = false;
  HANDLE process_ = nullptr;
};

// Builds one post office with both users registered, and the client window, which must exist
// before a transfer ends, because the mail program looks it up by class and drops the report when
// there is none.
class MailProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    q7::ResetLibraryState();
    reports.clear();
    mail.Build("MPROG");
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    // Bytes 10 and 11 of a .dbf header are the record length, low byte first: 2C 01 gives 44 + 256
    // = 300. The casts stop a char above 127 from being sign-extended.
    uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    ivanov[4] = 2;
    // PETROV's record is cut from the end of his own file, so RegisterBytes must put nothing after
    // it.
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    // TTransfer skips a box whose file does not exist, so the boxes are made beforehand, empty.
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX", "VSEM.BOX"}) WriteAll(mail.InOffice(box), "");
    petrovSettings = mail.root + "\\petrov.ini";
    WriteAll(petrovSettings, "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\nName=PETROV\r\n"
                             "Host=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    docs = AbsolutePath(mail.root) + "\\DOCS";
    q7::MakeDirectoryTree(docs);
    lock = mail.InOffice("MAIL.LOC");

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ClientProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Q7Papyrix";
    // From the second test on this fails because the class is already there, and the window is
    // made from the first registration.
    RegisterClassW(&windowClass);
    window = CreateWindowW(L"Q7Papyrix", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    Free();
    q7::ResetLibraryState();
    DestroyWindow(window);
  }
  void Free() {
    for (EmEnvelope* e : headers) EMLFreeEnvelope(e);
    headers.clear();
  }
  int16_t Session(const std::string& settings) {
    q7::ResetLibraryState();
    int16_t handle = EMLGlobalStart(window, settings.c_str(), 1, nullptr);
    EXPECT_NE(handle, 0);
    return handle;
  }
  // Returns 0 when the envelope went to the post office and 1 when it was kept off line. The
  // subject also names the text file, so it must be valid in a file name.
  int16_t Send(int16_t handle, const char* from, const std::string& subject, const char* to) {
    EmEnvelope* e = EmNewEnvelope();
    e->status = 16;
    e->sender.address = q7::CopyText(from);
    e->subject = q7::CopyText(subject.c_str());
    std::string path = docs + "\\" + subject + ".TXT";
    WriteAll(path, "the text of " + subject);
    EmAddFileItem(e->files, EmMakeFileItem(path.c_str(), nullptr, 0, 0));
    EmAddItem(e->addresses, EmMakeItem(to, to, kEmItemIndividual));
    int16_t result = EMLSendEnvelope(handle, e);
    EMLFreeEnvelope(e);
    return result;
  }
  // PETROV, connected, sends each subject to IVANOV.
  void PetrovSends(const std::vector<std::string>& subjects) {
    int16_t handle = Session(petrovSettings);
    ASSERT_EQ(EMLConnect(handle, 0), 0);
    for (const std::string& s : subjects) ASSERT_EQ(Send(handle, "PETROV.MSK", s, "IVANOV.MSK"), 0) << s;
    EMLDisconnect(handle);
    q7::ResetLibraryState();
  }
  // IVANOV off line: what his local box holds, as "subject status" lines.
  std::vector<std::string> IvanovLocal(uint16_t box) {
    Free();
    int16_t handle = Session(mail.settings);
    // The headers have reached ClientProc by the time the call returns, so no pumping is needed
    // before they are read.
    EXPECT_EQ(EMLGetEnvelopeHeader(handle, box, 0), 0);
    std::vector<std::string> lines;
    for (EmEnvelope* e : headers) lines.push_back(std::string(e->subject ? e->subject : "") + " " + std::to_string(e->status));
    Free();
    q7::ResetLibraryState();
    return lines;
  }
  void IvanovSavesOffLine(const std::string& subject) {
    int16_t handle = Session(mail.settings);
    EXPECT_EQ(Send(handle, "IVANOV.MSK", subject, "PETROV.MSK"), 1) << "kept in the outbox";
    q7::ResetLibraryState();
  }
  bool Count(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  FakePlatform fake;
  MailFixture mail;
  std::string petrovSettings, docs, lock;
  HWND window = nullptr;
};

// The status shows the envelope's way: IVANOV's goes from 17, saved off line, to 19, sent; the
// fetched one is listed with 7.
TEST_F(MailProgramTest, DeliversFetchesHoldsTheLockAndReports) {
  PetrovSends({"ForIvanov"});
  IvanovSavesOffLine("Later");
  ASSERT_EQ(IvanovLocal(kEmBoxOutgoing), (std::vector<std::string>{"Later 17"}));

  // -a posts the request before the message loop starts; -q destroys the window after the
  // transfer, and the exit code is that transfer's result.
  MailProgram program("-a -q " + mail.settings);
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(60000, lock), 0u);
  EXPECT_TRUE(program.sawHeld) << "MAIL.LOC held while it worked";
  EXPECT_FALSE(Exists(lock));
  EXPECT_EQ(reports, (std::vector<WPARAM>{0}));

  EXPECT_EQ(IvanovLocal(kEmBoxOutgoing), (std::vector<std::string>{"Later 19"})) << "delivered";
  EXPECT_EQ(IvanovLocal(kEmBoxReceived), (std::vector<std::string>{"ForIvanov 7"})) << "fetched, listed off line";
  // PETROV finds the envelope that IVANOV saved off line.
  int16_t handle = Session(petrovSettings);
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  Free();
  ASSERT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxUser, 0), 0);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_STREQ(headers[0]->subject, "Later");
  EMLDisconnect(handle);
}

TEST_F(MailProgramTest, ARunningCopyTransfersOnRequest) {
  MailProgram running(mail.settings);
  ASSERT_TRUE(running.Started());
  HWND program = nullptr;
  for (int i = 0; i < 500 && !(program = FindWindowW(L"Q7MailMDI", nullptr)); ++i) Sleep(20);
  ASSERT_NE(program, nullptr);
  EXPECT_FALSE(IsWindowVisible(program)) << "started hidden";
  EXPECT_EQ(running.Wait(300), STILL_ACTIVE) << "no transfer without -a or a request";
  EXPECT_TRUE(reports.empty());

  // Requests that arrive while a transfer runs are ignored.
  PetrovSends({"First"});
  // The first request runs; the others are either dispatched while Busy() is true or removed by
  // the clean-up loop at the end of TransferOnce.
  for (int i = 0; i < 3; ++i) PostMessageW(program, KD_StartTransfer, 0, 0);
  for (int i = 0; i < 3000 && reports.empty(); ++i) running.Wait(10);
  running.Wait(500);
  EXPECT_EQ(reports, (std::vector<WPARAM>{0}));
  EXPECT_EQ(running.Wait(200), STILL_ACTIVE) << "without -q it goes on";

  // A second start hands "-a" over to the running copy and ends.
  PetrovSends({"Second"});
  // It finds the running window, posts 1149 and returns 0 at once; its -q and settings path have
  // no effect on the running copy.
  MailProgram second("-a -q " + mail.settings);
  EXPECT_EQ(second.Wait(20000), 0u);
  for (int i = 0; i < 3000 && reports.size() < 2; ++i) running.Wait(10);
  EXPECT_EQ(reports, (std::vector<WPARAM>{0, 0}));
  // The default handling of WM_CLOSE destroys the window, and WM_DESTROY quits with the last
  // transfer's exit code, here 0.
  PostMessageW(program, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.Wait(20000), 0u);
  std::vector<std::string> local = IvanovLocal(kEmBoxReceived);
  EXPECT_EQ(local, (std::vector<std::string>{"First 7", "Second 7"}));
}

TEST_F(MailProgramTest, MissingSettingsOrAWrongPostOfficeAreReportedWithTheOutboxUnchanged) {
  IvanovSavesOffLine("Stuck");
  std::string outbox = ReadAll(mail.local + "\\LOCAL.BOX");
  {
    // Start refuses a settings file that is not there, so no session is opened and Run returns
    // false, which becomes exit code 1.
    MailProgram program("-a -q " + mail.root + "\\NOSUCH.INI");
    EXPECT_EQ(program.Wait(20000), 1u);
  }
  // NOPO is not created, so MAIL.LOC cannot be opened in it and the transfer ends before it
  // connects.
  WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.root + "\\NOPO\r\n");
  {
    MailProgram program("-a -q " + mail.settings);
    EXPECT_EQ(program.Wait(30000), 1u);
  }
  EXPECT_EQ(reports, (std::vector<WPARAM>{1, 1}));
  EXPECT_EQ(ReadAll(mail.local + "\\LOCAL.BOX"), outbox);
  EXPECT_FALSE(Exists(mail.root + "\\NOPO\\MAIL.LOC"));
  EXPECT_FALSE(Exists(lock));
}

TEST_F(MailProgramTest, AKilledTransferLosesNothingAndItsLockIsTakenOver) {
  PetrovSends({"One", "Two", "Three"});
  WriteAll(lock, "left by a program that died");
  {
    // Killed once the first fetched envelope is in the local boxes.
    MailProgram program("-a -q " + mail.settings);
    // IVANOV saves nothing himself in this test, so the first bytes in LOCAL.BOX come from a
    // fetch; a size of 0 or below means empty or missing.
    DWORD end = GetTickCount() + 30000;
    while (q7::FileSize(mail.local + "\\LOCAL.BOX") <= 0 && GetTickCount() < end) Sleep(1);
    program.Kill();
  }
  EXPECT_TRUE(Exists(lock)) << "the killed program's lock stays behind";
  MailProgram again("-a -q " + mail.settings);
  EXPECT_EQ(again.Wait(60000), 0u);
  EXPECT_FALSE(Exists(lock));
  std::vector<std::string> local = IvanovLocal(kEmBoxReceived);
  for (const char* subject : {"One", "Two", "Three"})
    EXPECT_TRUE(Count(local, std::string(subject) + " 7")) << subject;
}

// The box for all users keeps its records: an envelope already fetched from it is not
// fetched again.
TEST_F(MailProgramTest, TheBoxForAllUsersIsFetchedOnce) {
  WriteAll(mail.InOffice("KUZMIN.BOX"), "");
  int16_t handle = Session(petrovSettings);
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  ASSERT_EQ(Send(handle, "PETROV.MSK", "Everyone", "KUZMIN.MSK"), 0);
  EMLDisconnect(handle);
  q7::ResetLibraryState();
  // The post office's administrator puts the record into the box for all users.
  WriteAll(mail.InOffice("VSEM.BOX"), ReadAll(mail.InOffice("KUZMIN.BOX")));
  // The first run finds nothing received yet and skips nothing; in the second, the key of the
  // local copy matches and the envelope is passed over.
  for (int run = 0; run < 2; ++run) {
    MailProgram program("-a -q " + mail.settings);
    EXPECT_EQ(program.Wait(60000), 0u) << run;
  }
  EXPECT_EQ(reports, (std::vector<WPARAM>{0, 0}));
  EXPECT_EQ(IvanovLocal(kEmBoxReceivedAll), (std::vector<std::string>{"Everyone 7"}));
  EXPECT_TRUE(IvanovLocal(kEmBoxReceived).empty());
}

}  // namespace
