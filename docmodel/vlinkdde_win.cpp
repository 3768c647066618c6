// The DDE conversation of a linked file with its registered program.
#include <windows.h>
#include <ddeml.h>

#include <string>

#include "owlwindow.h"
#include "vlinkshell.h"
#include "wintext.h"

namespace {

// "ОШИБКА ! Невозможно запустить \n%s\nКод ошибки=%d." in code page 1251.
const char kDdeStartFailed[] =
    "\xCE\xD8\xC8\xC1\xCA\xC0 ! \xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE "
    "\xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC \n%s\n\xCA\xEE\xE4 \xEE\xF8\xE8\xE1\xEA\xE8=%d.";
// Added to a print command when the program was started just for it, asking that program to exit
// afterwards.
const char kFileExit[] = "[FileExit()]";
constexpr DWORD kExecuteTimeoutMs = 1000;

void WindowBox(TWindow* window, const char* text) {
  HWND handle = window ? window->HWindow : nullptr;
  std::string title;
  if (window && window->Title)
    title = window->Title;
  else if (handle)
    title = win::GetText(handle);
  win::ShowMessageBox(handle, text, title, MB_ICONINFORMATION);
}

}  // namespace

// Needs DdeReady, Service and Topic, which DoAction sets beforehand. Tries to connect, starts the
// program if nothing answers, tries once more, then executes the command and disconnects.
void LinkedFile::DDEProgman(char* command, const char* commandLine, int isPrint) {
  if (!DdeReady) return;
  if (!command || !*command) {
    DdeReady = 0;
    return;
  }
  bool started = false;
  Conversation = DdeConnect(DdeInstance, Service, Topic, nullptr);
  if (!Conversation) {
    // Start waits for the new program to become idle, which gives the second connect a server to
    // find.
    started = Start(commandLine ? commandLine : "", kDdeStartFailed);
    Conversation = DdeConnect(DdeInstance, Service, Topic, nullptr);
  }
  if (!Conversation) {
    DdeReady = 0;
    return;
  }
  std::string text(command);
  // A program that answered the first connect was already running and is left open after printing.
  if (started && isPrint == 1) text += kFileExit;
  const std::wstring wide = win::Wide(text);
  // The length is in bytes and includes the terminator: three characters make (3 + 1) * 2 = 8.
  DdeClientTransaction(reinterpret_cast<BYTE*>(const_cast<wchar_t*>(wide.c_str())),
                       static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)), Conversation,
                       nullptr, CF_TEXT, XTYP_EXECUTE, kExecuteTimeoutMs, nullptr);
  // Callback may have cleared Conversation during the transaction, when the other side
  // disconnected.
  if (Conversation) DdeDisconnect(Conversation);
  Conversation = nullptr;
}

HDDEDATA CALLBACK LinkedFile::Callback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                       ULONG_PTR) {
  // The object is found through This, which DoAction sets while it runs; without it the event is
  // ignored.
  LinkedFile* self = This;
  if (!self) return nullptr;
  if (type == XTYP_ERROR) {
    WindowBox(self->Window, "A critical DDE error has occured.");
  } else if (type == XTYP_DISCONNECT) {
    WindowBox(self->Window, "Disconnected.");
    self->Conversation = nullptr;
  }
  return nullptr;
}
