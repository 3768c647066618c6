// The monitor channel of the Win32 build: texts arrive as WM_COPYDATA (data word WM_USER)
// in real top-level windows found by their exact titles, owned by another thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "a_file16.h"
#include "wintext.h"

namespace {

struct Received {
  std::string title, text;
  ULONG_PTR word;
};

// Guards received, which the receiver thread appends to and the test thread clears and reads.
std::mutex lock;
std::vector<Received> received;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Copied here because the sender's buffer is valid only while this message is being handled.
    // The length comes from cbData, and one closing zero, if the sender counted it, is dropped
    // below.
    std::string text(static_cast<const char*>(data->lpData), data->cbData);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    std::lock_guard<std::mutex> guard(lock);
    received.push_back({win::GetText(window), text, data->dwData});
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Receiver windows with their own thread and message loop, as another program's would be.
class Receivers {
 public:
  explicit Receivers(std::vector<std::string> titles) : titles_(std::move(titles)) {
    // Started in the body rather than the initializer list: ready_ and threadId_ are declared
    // after thread_ and must be initialized before Run touches them. The wait that follows ensures
    // the windows exist before a test looks for them by title.
    thread_ = std::thread([this] { Run(); });
    while (!ready_) Sleep(10);
  }
  ~Receivers() {
    // WM_QUIT ends the message loop in Run. The join must come before the members go, since Run
    // uses them.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

 private:
  void Run() {
    // A plain variable is enough: it is written before ready_ is set, and the constructor waits
    // for ready_ before anyone reads it.
    threadId_ = GetCurrentThreadId();
    WNDCLASSW type = {};
    type.lpfnWndProc = ReceiverProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"KDMonitorReceiver";
    // The class stays registered for the process, so a second Receivers object fails here
    // harmlessly and its windows use the existing class.
    RegisterClassW(&type);
    std::vector<HWND> windows;
    for (const std::string& title : titles_)
      windows.push_back(win::MakeWindow(0, "KDMonitorReceiver", title, WS_OVERLAPPEDWINDOW, 0, 0,
                                        200, 100, nullptr, nullptr, type.hInstance, nullptr));
    ready_ = true;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    // A window can be destroyed only by the thread that made it, so this is done here and not in
    // the destructor.
    for (HWND window : windows) DestroyWindow(window);
  }

  std::vector<std::string> titles_;
  std::thread thread_;
  std::atomic<bool> ready_{false};
  DWORD threadId_ = 0;
};

TEST(Monitor, ErrorsAndMonitorTextsReachTheirWindows) {
  // "Монитор" in code page 1251: titles cross the text boundary like every text.
  const std::string cyrillic = "\xCC\xEE\xED\xE8\xF2\xEE\xF0";
  // Run_Macro2 is a decoy: a search by prefix could pick it instead of Run_Macro.
  Receivers windows({"REDEzirare", "Run_Macro", "Run_Macro2", cyrillic});
  {
    std::lock_guard<std::mutex> guard(lock);
    received.clear();
  }
  // Both errors are sent while monitoring is still off and are expected to arrive; the switch is
  // expected to hold back the MONITOR texts alone.
  SETLASTERROR(55, "");
  SETLASTERROR(104, "\xCE\xF8\xE8\xE1\xEA\xE0");  // "Ошибка"
  MONITOR("Run_Macro", "before");
  ENABLEMONITORING(1);
  MONITOR("Run_Macro", "step");
  MONITOR(cyrillic.c_str(), "\xF8\xE0\xE3");  // "шаг"
  MONITOR("Nobody", "lost");
  ENABLEMONITORING(0);
  MONITOR("Run_Macro", "after");

  std::lock_guard<std::mutex> guard(lock);
  // Four of the seven texts count: two errors, "step" and the Cyrillic one. "before" and "after"
  // fall outside the enabled span, and "Nobody" has no window. ASSERT stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].title, "REDEzirare");
  // An error arrives as its text, a comma and a space, then the number, so an empty text leaves ",
  // 55".
  EXPECT_EQ(received[0].text, ", 55");
  EXPECT_EQ(received[1].text, "\xCE\xF8\xE8\xE1\xEA\xE0, 104");
  EXPECT_EQ(received[2].title, "Run_Macro") << "the exact title only";
  EXPECT_EQ(received[2].text, "step");
  EXPECT_EQ(received[3].title, cyrillic);
  EXPECT_EQ(received[3].text, "\xF8\xE0\xE3");
  for (const Received& r : received) EXPECT_EQ(r.word, static_cast<ULONG_PTR>(WM_USER));
}

// Runs the sender program beside this executable and waits for it to end.
DWORD RunSender() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command(path, length);
  command = command.substr(0, command.find_last_of(L"\\/") + 1) + L"monitor_sender.exe";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line, so it gets a modifiable string; the quotes
  // keep a folder name with spaces in one piece.
  std::wstring line = L"\"" + command + L"\"";
  if (!CreateProcessW(command.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return 0xFFFFFFFF;
  // If the sender is still running after 30 seconds, the exit code read below is STILL_ACTIVE,
  // which is not 0, and the test fails instead of hanging.
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST(Monitor, TextsOfAnotherProgramArrive) {
  Receivers windows({"REDEzirare", "Run_Macro"});
  {
    std::lock_guard<std::mutex> guard(lock);
    received.clear();
  }
  // The lock must not be held during this call, because ReceiverProc needs it to store what the
  // sender delivers.
  ASSERT_EQ(RunSender(), 0u);
  std::lock_guard<std::mutex> guard(lock);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].title, "REDEzirare");
  EXPECT_EQ(received[0].text, "from another program, 77");
  EXPECT_EQ(received[1].title, "Run_Macro");
  EXPECT_EQ(received[1].text, "sent by another program");
  for (const Received& r : received) EXPECT_EQ(r.word, static_cast<ULONG_PTR>(WM_USER));
}

}  // namespace
