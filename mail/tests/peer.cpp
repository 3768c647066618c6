// A second workstation for the two-process tests: holds the user's lock through a
// session, shows the mail program's window, holds a file in a sharing mode, appends
// a record to a file that another process holds, or receives the user's mail. It
// reports through a signal file and runs until a stop file appears (or it is killed).
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "q7ml.h"
#include "q7platform.h"
#include "wintext.h"

namespace {

// Failure to open the temporary file is silent; the waiting side then simply sees no signal.
void Signal(const std::string& path, const std::string& text) {
  std::string pending = path + ".tmp";
  int error = 0;
  std::FILE* file = q7::Sys().Open(pending, "wb", q7::kSharePlain, &error);
  if (!file) return;
  std::fwrite(text.data(), 1, text.size(), file);
  q7::Sys().Close(file);
  q7::Sys().Rename(pending, path);  // the signal appears whole
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(win::FileName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WaitForStop(const std::string& stop) {
  // At least 60 seconds in all (3000 rounds of 20 ms), after which the caller carries on as if the
  // stop file had come, so a forgotten peer ends by itself.
  for (int i = 0; i < 3000 && !Exists(stop); ++i) {
    // The thread's windows need their messages dispatched while it waits, or calls sent to them
    // from other processes would hang.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(20);
  }
}

int Connect(const std::string& settings, const std::string& signal, const std::string& stop) {
  int16_t handle = EMLGlobalStart(nullptr, settings.c_str(), 1, nullptr);
  if (!handle) {
    Signal(signal, "no session");
    return 2;
  }
  // The result is reported as a number, 0 meaning connected. A refused connection still waits for
  // the stop file and ends with exit code 0, so a test must read the signal and not the exit code.
  int16_t result = EMLConnect(handle, 0);
  Signal(signal, std::to_string(result));
  WaitForStop(stop);
  if (result == 0) EMLDisconnect(handle);
  EMLGlobalStop(handle);
  return 0;
}

int MailProgram(const std::string& signal, const std::string& stop) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"Q7MailMDI";
  if (!RegisterClassW(&windowClass)) return 2;
  // Created without the visible style: the window exists and has its class name, but nothing
  // appears on the screen.
  HWND window = CreateWindowW(L"Q7MailMDI", L"mail", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  Signal(signal, window ? "up" : "no window");
  if (!window) return 2;
  WaitForStop(stop);
  DestroyWindow(window);
  return 0;
}

// Nothing is read or written; the open handle with its sharing mode is the whole effect. The
// signal gives the error number if the open is refused.
int Hold(const std::string& path, const std::string& mode, int share, const std::string& signal,
         const std::string& stop) {
  int error = 0;
  std::FILE* file = q7::Sys().Open(path, mode.c_str(), share, &error);
  Signal(signal, file ? "held" : "error " + std::to_string(error));
  if (!file) return 2;
  WaitForStop(stop);
  q7::Sys().Close(file);
  return 0;
}

// Retries for about 10 seconds (500 times 20 ms). Exit code 0 means written, 3 a short write and 4
// that the file never opened. If the first attempt succeeds, no signal is sent at all.
int Append(const std::string& path, const std::string& bytes, const std::string& signal) {
  bool told = false;
  for (int attempt = 0; attempt < 500; ++attempt) {
    int error = 0;
    std::FILE* file = q7::Sys().Open(path, "ab", q7::kShareDenyRW, &error);
    if (file) {
      bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
      q7::Sys().Close(file);
      return written ? 0 : 3;
    }
    // Sent on the first failure alone, so a test can let go of the file once it knows that the
    // peer has met the lock.
    if (!told) Signal(signal, "blocked");
    told = true;
    Sleep(20);
  }
  return 4;
}

// The receiving window: keeps the headers it is given, accepts every envelope and
// writes a line for each message into the report.
std::vector<EmEnvelope*> headers;
// Collected through the whole session and sent as one signal at the end of Receive.
std::string report;

// Building a std::string from a null pointer is undefined, and the text fields may be unset.
std::string Text(const char* text) { return text ? text : ""; }

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  switch (message) {
    case UWM_EML_HEADER:
      // The pointer is kept beyond the message; Receive frees it once the envelope has been
      // handled.
      if (e) headers.push_back(e);
      return 1;
    // A line reads like "received Hello box 1 status 0|A.TXT=m000002.fil", with one part after a
    // bar for each file.
    case UWM_EML_RECEIVED:
      report += "received " + Text(e->subject) + " box " + std::to_string(e->box) + " status " +
                std::to_string(e->status);
      for (uint16_t i = 0; i < e->files->count; ++i)
        report += "|" + Text(e->files->items[i]->fileName) + "=" +
                  Text(e->files->items[i]->storedName);
      report += "\n";
      return 1;
    case UWM_EML_STATUS:
      report += "refused " + Text(e->subject) + "\n";
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Lists the user's box, refuses the envelope of the given subject and receives the
// others into the session directory.
int Receive(const std::string& settings, const std::string& session, const std::string& refuse,
            const std::string& signal) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = ReceiverProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"Q7PeerReceiver";
  RegisterClassW(&windowClass);
  // A message-only window receives what is sent to its handle but is neither visible nor found
  // among the top-level windows.
  HWND window = CreateWindowW(L"Q7PeerReceiver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  // Without a window the handle stays 0, so both failures end in the same "no session" signal.
  int16_t handle = window ? EMLGlobalStart(window, settings.c_str(), 1, session.c_str()) : 0;
  if (!handle || EMLConnect(handle, 0) != 0) {
    Signal(signal, "no session");
    return 2;
  }
  // Calls ReceiverProc, which fills the headers list. No message loop runs between here and the
  // loop below, so the headers must be in place when this returns.
  report += "listed " + std::to_string(EMLGetEnvelopeHeader(handle, kEmBoxUser, 0)) + "\n";
  for (EmEnvelope* header : headers) {
    std::string subject = Text(header->subject);
    int16_t rc = subject == refuse ? EMLCHStatEnvelope(handle, header, 1)
                                   : EMLReceiveEnvelope(handle, header);
    report += "result " + subject + " " + std::to_string(rc) + "\n";
    EMLFreeEnvelope(header);
  }
  // The pointers have just been freed and must not stay in the list.
  headers.clear();
  EMLDisconnect(handle);
  EMLGlobalStop(handle);
  DestroyWindow(window);
  // Sent after the session has been closed, so whoever reads the report knows that the peer has
  // finished with the mail files.
  Signal(signal, report);
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  // Taken from the wide command line, so that names outside the system code page reach win::Narrow
  // intact.
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() < 2) return 1;
  const std::string& command = args[1];
  // The counts include the program name and the command: 5 means three arguments of its own.
  if (command == "connect" && args.size() == 5) return Connect(args[2], args[3], args[4]);
  if (command == "mdi" && args.size() == 4) return MailProgram(args[2], args[3]);
  // The sharing mode is read as hexadecimal, so "10" means 16.
  if (command == "hold" && args.size() == 7)
    return Hold(args[2], args[3], std::strtol(args[4].c_str(), nullptr, 16), args[5], args[6]);
  if (command == "append" && args.size() == 5) return Append(args[2], args[3], args[4]);
  if (command == "receive" && args.size() == 6) return Receive(args[2], args[3], args[4], args[5]);
  // Reached by an unknown command or a wrong number of arguments; no signal is written.
  return 1;
}
