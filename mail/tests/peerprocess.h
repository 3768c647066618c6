#pragma once
// The second workstation of the two-process tests: the peer program beside the test,
// started with arguments and killed when the test leaves it, and its signal files.
#include <windows.h>

#include <string>
#include <vector>

#include "fakeplatform.h"
#include "mailfixture.h"
#include "wintext.h"

namespace q7test {

inline std::string PeerPath() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, length);
  return win::Narrow(self.substr(0, self.find_last_of(L"\\/") + 1) + L"q7ml_peer.exe");
}

class Peer {
 public:
  explicit Peer(const std::vector<std::string>& args) {
    std::wstring line = L"\"" + win::Wide(PeerPath()) + L"\"";
    for (const std::string& arg : args) line += L" \"" + win::Wide(arg) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info) != FALSE;
    if (!started_) return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
  }
  ~Peer() {
    if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) Kill();
    if (process_) CloseHandle(process_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  bool Started() const { return started_; }
  void Kill() {
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 10000);
  }
  // The exit code, or STILL_ACTIVE when it does not end in time.
  DWORD Wait(DWORD milliseconds = 20000) {
    WaitForSingleObject(process_, milliseconds);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  bool started_ = false;
  HANDLE process_ = nullptr;
};

// The signal file's text once it appears; empty after 20 seconds.
// Every signal has a text. The peer renames it into place, and the rename may still
// hold the file for a moment after the name appears, so an empty read is tried again.
inline std::string WaitForSignal(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    if (Exists(path)) {
      std::string text = ReadAll(path);
      if (!text.empty()) return text;
    }
    Sleep(20);
  }
  return std::string();
}

}  // namespace q7test
