// The mail program: a hidden main window of class "Q7MailMDI" that runs transfers
// with the post office. "-a" starts one at once, "-q" ends the program after it; any
// other argument names the mail settings file. A second start hands its request to
// the running copy. Message 1149 starts a transfer (ignored while one runs); the end
// of each is posted as 1325 to the client's window "Q7Papyrix": 0 when all went
// through, 1 when refused or cut short.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

#include "transfer.h"
#include "wintext.h"

namespace {

const wchar_t kClass[] = L"Q7MailMDI";
const UINT KD_StartTransfer = 1149;
const UINT KD_HostTransferDone = 1325;

struct Options {
  bool start = false;  // -a
  bool quit = false;   // -q
  std::string settings;
};

struct Program {
  Options options;
  std::unique_ptr<TTransfer> transfer;
  int exitCode = 0;
};
Program program;

Options Parse() {
  Options o;
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 1; args && i < count; ++i) {
    std::wstring a = args[i];
    if (a.size() == 2 && (a[0] == L'-' || a[0] == L'/') && (a[1] == L'a' || a[1] == L'A')) o.start = true;
    else if (a.size() == 2 && (a[0] == L'-' || a[0] == L'/') && (a[1] == L'q' || a[1] == L'Q')) o.quit = true;
    else o.settings = win::Narrow(a);
  }
  ::LocalFree(args);
  return o;
}

void TransferOnce(HWND window) {
  if (program.transfer->Busy()) return;
  bool ok = program.transfer->Run();
  program.exitCode = ok ? 0 : 1;
  if (HWND client = ::FindWindowW(L"Q7Papyrix", nullptr)) ::PostMessageW(client, KD_HostTransferDone, ok ? 0 : 1, 0);
  // Requests that came in while it ran are not kept for later.
  MSG stale;
  while (::PeekMessageW(&stale, window, KD_StartTransfer, KD_StartTransfer, PM_REMOVE)) {
  }
  if (program.options.quit) ::DestroyWindow(window);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (program.transfer && program.transfer->OnTransportMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case KD_StartTransfer:
      TransferOnce(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(program.exitCode);
      return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  program.options = Parse();
  if (HWND running = ::FindWindowW(kClass, nullptr)) {
    if (program.options.start) ::PostMessageW(running, KD_StartTransfer, 0, 0);
    return 0;
  }
  WNDCLASSW c = {};
  c.lpfnWndProc = MainProc;
  c.hInstance = instance;
  c.lpszClassName = kClass;
  if (!::RegisterClassW(&c)) return 2;
  HWND window = ::CreateWindowExW(0, kClass, L"q7wmail", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                                  nullptr, nullptr, instance, nullptr);
  if (!window) return 2;
  program.transfer = std::make_unique<TTransfer>(window, program.options.settings);
  if (program.options.start) ::PostMessageW(window, KD_StartTransfer, 0, 0);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  program.transfer.reset();
  return static_cast<int>(msg.wParam);
}
