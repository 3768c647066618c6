// The program the linked-file tests register for their file types. It appends what it
// receives to the file named by KD_LINKPROBE_LOG, one UTF-8 line each:
//   "args|<arg 1>|<arg 2>..."   its command line, split by the system;
//   "dde|<topic>|<command>"     each DDE execute command, with /dde as an argument.
// As a DDE server (service "linkprobe", any topic) it quits on "[FileExit()]" or after
// 15 seconds.
#include <windows.h>
#include <ddeml.h>
#include <shellapi.h>

#include <string>

namespace {

DWORD instance = 0;
HSZ service = nullptr;

void Record(const std::wstring& line) {
  wchar_t path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KD_LINKPROBE_LOG", path, MAX_PATH)) return;
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(n - 1), &written, nullptr);
  CloseHandle(file);
}

std::wstring Text(HSZ handle) {
  wchar_t buffer[256] = {};
  DdeQueryStringW(instance, handle, buffer, 256, CP_WINUNICODE);
  return buffer;
}

HDDEDATA CALLBACK Serve(UINT type, UINT, HCONV, HSZ topic, HSZ, HDDEDATA data,
                        ULONG_PTR, ULONG_PTR) {
  switch (type) {
    case XTYP_CONNECT:
      return reinterpret_cast<HDDEDATA>(TRUE);
    case XTYP_EXECUTE: {
      const DWORD size = DdeGetData(data, nullptr, 0, 0);
      std::wstring command(size / sizeof(wchar_t) + 1, L'\0');
      DdeGetData(data, reinterpret_cast<BYTE*>(command.data()), size, 0);
      command.resize(wcslen(command.c_str()));
      Record(L"dde|" + Text(topic) + L"|" + command);
      if (command.find(L"[FileExit()]") != std::wstring::npos) PostQuitMessage(0);
      return reinterpret_cast<HDDEDATA>(DDE_FACK);
    }
    default:
      return nullptr;
  }
}

int RunServer() {
  if (DdeInitializeW(&instance, Serve, APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS, 0) != DMLERR_NO_ERROR)
    return 1;
  service = DdeCreateStringHandleW(instance, L"linkprobe", CP_WINUNICODE);
  DdeNameService(instance, service, nullptr, DNS_REGISTER);
  SetTimer(nullptr, 0, 15000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
  }
  DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(instance, service);
  DdeUninitialize(instance);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring line = L"args";
  bool server = false;
  for (int i = 1; i < count; ++i) {
    line += L"|";
    line += args[i];
    server = server || wcscmp(args[i], L"/dde") == 0;
  }
  LocalFree(args);
  Record(line);
  return server ? RunServer() : 0;
}
