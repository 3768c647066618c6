#pragma once
// PETROV's workstation beside IVANOV's on a built post office: both users in the register,
// a box each, PETROV's mail settings and session folder, and the peer program run as
// PETROV with its report read back.
#include <windows.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "wintext.h"

namespace q7test {

struct PeerStation {
  std::string session, winIni, signal;

  // After mail.Build; before IVANOV's session starts, since it reads the register.
  void Build(const MailFixture& mail) {
    std::string ivanov = RegisterBytes("IVANOV", "SECRET");
    std::string petrov = RegisterBytes("PETROV", "PETROV1");
    const uint16_t recordLength = static_cast<uint8_t>(ivanov[10]) | static_cast<uint8_t>(ivanov[11]) << 8;
    ivanov[4] = 2;
    WriteAll(mail.cnf + "\\freg.dbf", ivanov + petrov.substr(petrov.size() - recordLength));
    WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office + "\r\n");
    for (const char* box : {"IVANOV.BOX", "PETROV.BOX"}) WriteAll(mail.InOffice(box), "");
    const std::string root = AbsolutePath(mail.root);
    session = root + "\\PETROVIN";
    CreateDirectoryW(win::FileName(session).c_str(), nullptr);
    const std::string folder = root + "\\PETROVSET";  // "MailINI" names the settings' folder
    CreateDirectoryW(win::FileName(folder).c_str(), nullptr);
    WriteAll(folder + "\\q7wmail.ini", "[Q7WMail]\r\nLocalMailDir=" + mail.root + "\\LOCAL2\r\n"
             "Name=PETROV\r\nHost=MSK\r\nPName=PETROV1\r\nIsCnfDir=" + mail.cnf + "\r\n");
    winIni = root + "\\peerwin.ini";
    WriteAll(winIni, "[Q7WMail]\r\nMailINI=" + folder + "\r\n");
    signal = root + "\\peer.txt";
  }

  // Runs the program of this test's folder with PETROV's WIN.INI, session folder, the
  // signal file and `more`; its report, or "not started".
  std::string Run(const char* program, const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args{winIni, session, signal};
    args.insert(args.end(), more.begin(), more.end());
    return RunWith(program, args);
  }

  // Runs the program with these arguments; it writes its report into the signal file.
  std::string RunWith(const char* program, const std::vector<std::string>& args) const {
    wchar_t self[MAX_PATH];
    std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring command = L"\"" + path.substr(0, path.find_last_of(L"\\/") + 1) + win::Wide(program) + L"\"";
    for (const std::string& arg : args) command += L" \"" + win::Wide(arg) + L"\"";
    DeleteFileW(win::FileName(signal).c_str());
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
};

}  // namespace q7test
