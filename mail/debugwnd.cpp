// The debug list window "EMLDebugWindow": a list box with a menu to save, clear
// and log the lines. Another program's window of that class is used as it is.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "q7config.h"
#include "q7debug.h"
#include "q7platform.h"
#include "q7window.h"
#include "wintext.h"

namespace q7 {
namespace {

const wchar_t kClassName[] = L"EMLDebugWindow";
const char kDefaultPosition[] = "450 300 320 180";
const char kDebugSection[] = "Debug";

// Either the window made here or one found in another program; the list handle belongs to the same
// window.
HWND window = nullptr;
HWND list = nullptr;
bool ownWindow = false;

std::string SettingsFile() { return Settings().settingsFile; }

void Forget() {
  window = nullptr;
  list = nullptr;
  ownWindow = false;
}

void CheckLog(bool on) {
  CheckMenuItem(GetMenu(window), kCmdLog, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void SavePosition(HWND self) {
  if (IsIconic(self)) return;
  RECT rect;
  GetWindowRect(self, &rect);
  char text[64];
  // A negative edge survives the unsigned text: -8 is written as 4294967288, and the cast to int
  // in WM_CREATE turns it back into -8.
  std::snprintf(text, sizeof text, "%u %u %u %u", static_cast<unsigned>(rect.left),
                static_cast<unsigned>(rect.top), static_cast<unsigned>(rect.right - rect.left),
                static_cast<unsigned>(rect.bottom - rect.top));
  if (!SettingsFile().empty())
    Sys().WriteProfileString(SettingsFile(), kDebugSection, "DebWndPos", text);
}

// Replaces the whole log file with the lines now in the list, so anything logged there before is
// lost.
void SaveLines() {
  std::string path = DebugLogFile();
  if (path.empty()) return;
  int error = 0;
  std::FILE* file = Sys().Open(path, "wb", kSharePlain, &error);
  if (!file) return;
  LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT also writes a terminating null, hence the extra character, which the resize below
    // takes off again. A failed length query gives an empty line.
    std::wstring text(length > 0 ? length + 1 : 1, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? length : 0);
    std::string line = win::Narrow(text) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
  }
  Sys().Close(file);
}

// The list lines "Log Stop" and "Log Start" are both sent while the menu mark is clear: stopping
// clears it first and starting sets it last. The file gets its own markers straight from
// AppendToDebugLog, which does not ask whether logging is on.
void ToggleLog() {
  if (Sys().DebugLogging()) {
    CheckLog(false);
    AppendToDebugLog("\r\nLog Stop\r\n\r\n");
    ADDDEBSTR("<==Log Stop==>");
  } else {
    ADDDEBSTR("<==Log Start==>");
    AppendToDebugLog("\r\n\r\nLog Start\r\n\r\n");
    CheckLog(true);
  }
}

}  // namespace

HWND DebugWindow() {
  // A window of another program can vanish without any message reaching this code, so the handle
  // is tested on each use and the stale state dropped.
  if (window && !IsWindow(window)) Forget();
  return window;
}

HWND DebugList() {
  if (!DebugWindow()) return nullptr;
  if (!list || !IsWindow(list)) list = FindWindowExW(window, nullptr, L"LISTBOX", nullptr);
  return list;
}

// Gives null unless the DebugWindow setting reads as 1. Otherwise it returns the known window,
// then one found by class name, and creates one only when neither exists.
HWND OpenDebugWindow(HWND parent, const char* settingsFile) {
  std::string settings = settingsFile ? settingsFile : SettingsFile();
  std::string on = Sys().ProfileString(settings, kDebugSection, "DebugWindow", "0");
  if (std::atoi(on.c_str()) != 1) return nullptr;
  if (DebugWindow()) return window;
  if (HWND other = FindWindowW(kClassName, nullptr)) {
    window = other;
    list = FindWindowExW(other, nullptr, L"LISTBOX", nullptr);
    // The log path is kept per process and WM_CREATE does not run here for a window found
    // elsewhere, so the path has to be read at this point.
    SetDebugLogFile(Sys().ProfileString(settings, kDebugSection, "DebLogFile", ""));
    return window;
  }
  HINSTANCE module = LibraryModule();
  WNDCLASSW windowClass = {};
  // The class may still be registered from an earlier window, and registering it twice would fail.
  if (!GetClassInfoW(module, kClassName, &windowClass)) {
    windowClass.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE;
    windowClass.lpfnWndProc = DEBUGWNDPROC;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(kDebugMenu);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return nullptr;
  }
  // Must precede the creation, because WM_CREATE reads the log path and the position through
  // SettingsFile() before CreateWindowExW returns.
  if (Settings().settingsFile.empty()) Settings().settingsFile = settings;
  // The result is not needed, since WM_CREATE stores the handle in window during the call.
  CreateWindowExW(0, kClassName, kClassName, WS_POPUP | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                  CW_USEDEFAULT, CW_USEDEFAULT, 320, 180, parent, nullptr, module, nullptr);
  return window;
}

}  // namespace q7

using namespace q7;

extern "C" LRESULT CALLBACK DEBUGWNDPROC(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // Set before CheckLog below, which finds the menu through this variable.
      window = self;
      ownWindow = true;
      // The 10 by 10 size is only a start; WM_SIZE stretches the list over the client area.
      list = CreateWindowExW(0, L"LISTBOX", L"",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                 LBS_NOINTEGRALHEIGHT,
                             0, 0, 10, 10, self, nullptr, LibraryModule(), nullptr);
      // A list box does not work out its own scroll width, so without this long lines could not be
      // scrolled sideways.
      SendMessageW(list, LB_SETHORIZONTALEXTENT, 750, 0);
      CheckLog(false);
      std::string logFile =
          Sys().ProfileString(SettingsFile(), kDebugSection, "DebLogFile", "").substr(0, 255);
      SetDebugLogFile(logFile);
      if (logFile.empty()) {
        EnableMenuItem(GetMenu(self), kCmdSave, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(GetMenu(self), kCmdLog, MF_BYCOMMAND | MF_GRAYED);
      }
      std::string position =
          Sys().ProfileString(SettingsFile(), kDebugSection, "DebWndPos", kDefaultPosition);
      unsigned left = 450, top = 300, width = 320, height = 180;
      // The four numbers count only together. A partial read may already have overwritten some of
      // them, so the defaults are set again.
      if (std::sscanf(position.c_str(), "%u %u %u %u", &left, &top, &width, &height) != 4) {
        left = 450, top = 300, width = 320, height = 180;
      }
      MoveWindow(self, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height), TRUE);
      return 0;
    }
    case WM_SIZE:
      if (list) {
        RECT client;
        GetClientRect(self, &client);
        // Pushes the one-pixel border out of sight on every side: a client width of 300 gives a
        // list of 302, from -1 to 301.
        MoveWindow(list, -1, -1, client.right + 2, client.bottom + 2, TRUE);
      }
      SavePosition(self);
      return 0;
    case WM_MOVE:
      SavePosition(self);
      return 0;
    case WM_CLOSE:
      DestroyWindow(self);
      return 0;
    // The last message a window gets. Clearing the path stops further writing to the log, and the
    // break lets DefWindowProcW finish its own cleanup.
    case WM_NCDESTROY:
      SetDebugLogFile("");
      Forget();
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdSave: SaveLines(); return 0;
        // Only the list is emptied; the line numbers run on.
        case kCmdClear: SendMessageW(list, LB_RESETCONTENT, 0, 0); return 0;
        case kCmdMinimise: ShowWindow(self, SW_MINIMIZE); return 0;
        case kCmdLog:
          if (!DebugLogFile().empty()) ToggleLog();
          return 0;
      }
      break;
  }
  return DefWindowProcW(self, message, wParam, lParam);
}
