#pragma once
// Windows helpers of the linked-file tests: file types registered for the test program
// linkprobe.exe, its log, and the message boxes answered and recorded as they open.
#include <windows.h>
#include <ddeml.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "wintext.h"

namespace linktest {

// The folder of the test executable, where the build puts linkprobe.exe.
inline std::string BinFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return win::Narrow(folder.substr(0, folder.find_last_of(L'\\') + 1));
}
inline std::string Probe() { return BinFolder() + "linkprobe.exe"; }

inline std::string CurrentFolder() {
  wchar_t path[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, path);
  std::string folder = win::Narrow(path);
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

// Default values of keys under the classes root; "" as a value name sets the default.
inline void SetKey(const std::string& key, const std::string& value) {
  RegSetValueW(HKEY_CLASSES_ROOT, win::Wide(key).c_str(), REG_SZ, win::Wide(value).c_str(), 0);
}
inline void DeleteKey(const std::string& key) { RegDeleteTreeW(HKEY_CLASSES_ROOT, win::Wide(key).c_str()); }

// The lines linkprobe appended to its log (UTF-8, read back as 1251).
class ProbeLog {
 public:
  ProbeLog() : path(CurrentFolder() + "probe.log") {
    DeleteFileW(win::Wide(path).c_str());
    SetEnvironmentVariableW(L"KD_LINKPROBE_LOG", win::Wide(path).c_str());
  }
  ~ProbeLog() { DeleteFileW(win::Wide(path).c_str()); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    HANDLE file = CreateFileW(win::Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    for (size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string utf8 = bytes.substr(at, end - at);
      const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
      std::wstring wide(n, L'\0');
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
      lines.push_back(win::Narrow(wide));
    }
    return lines;
  }
  // Waits, handling messages, until the log has `count` lines or 10 seconds pass.
  std::vector<std::string> WaitFor(size_t count) const {
    for (int i = 0; i < 500; ++i) {
      std::vector<std::string> lines = Lines();
      if (lines.size() >= count) return lines;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Lines();
  }
  std::string path;
};

// Answers every message box of this thread while it lives, recording text and caption.
class BoxRecorder {
 public:
  BoxRecorder() {
    Current() = this;
    timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  ~BoxRecorder() {
    KillTimer(nullptr, timer);
    Current() = nullptr;
  }
  std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
  std::vector<HWND> owners;
  std::function<void()> onBox;  // called as each box is found, before it is answered

 private:
  static BoxRecorder*& Current() {
    static BoxRecorder* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
          wchar_t cls[16] = {};
          GetClassNameW(h, cls, 16);
          if (std::wstring(cls) == L"#32770" && IsWindowVisible(h)) {
            *reinterpret_cast<HWND*>(p) = h;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (!box || !Current()) return;
    if (Current()->onBox) Current()->onBox();
    Current()->boxes.emplace_back(win::GetText(GetDlgItem(box, 0xFFFF)), win::GetText(box));
    Current()->owners.push_back(GetWindow(box, GW_OWNER));
    SendMessageW(box, WM_COMMAND, IDOK, 0);
  }
  UINT_PTR timer = 0;
};

// Ends a running linkprobe DDE server.
inline void StopProbeServer() {
  DWORD instance = 0;
  if (DdeInitializeW(&instance, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA {
        return nullptr;
      }, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
    return;
  HSZ service = DdeCreateStringHandleW(instance, L"linkprobe", CP_WINUNICODE);
  HSZ topic = DdeCreateStringHandleW(instance, L"SYSTEM", CP_WINUNICODE);
  if (HCONV conversation = DdeConnect(instance, service, topic, nullptr)) {
    static const wchar_t exit[] = L"[FileExit()]";
    DdeClientTransaction(reinterpret_cast<BYTE*>(const_cast<wchar_t*>(exit)), sizeof exit,
                         conversation, nullptr, CF_TEXT, XTYP_EXECUTE, 1000, nullptr);
    DdeDisconnect(conversation);
  }
  DdeFreeStringHandle(instance, service);
  DdeFreeStringHandle(instance, topic);
  DdeUninitialize(instance);
}

}  // namespace linktest
