// The connection to the mail host through the outside mail program.
#include "hostlink.h"

#include <windows.h>

#include <cctype>
#include <memory>
#include <string>

#include "doctexts.h"
#include "kdbuild.h"
#include "notekit.h"
#include "owl.h"
#include "q7platform.h"
#include "smalldlg.h"
#include "statbar.h"
#include "vglobal.h"
#include "waitdlg.h"
#include "wintext.h"

namespace {

constexpr wchar_t kMailClass[] = L"Q7MailMDI";
constexpr UINT KD_StartTransfer = 1149;
constexpr size_t kMaxSetting = 79;
constexpr char kMailProgram[] = "\\q7wmail.exe";

bool busy = false;

HWND MainHandle() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

// Asks the running mail program for a transfer; false when none runs.
bool AskRunningProgram() {
  HWND program = ::FindWindowW(kMailClass, nullptr);
  if (!program) return false;
  ::PostMessageW(program, KD_StartTransfer, 0, 0);
  return true;
}

// A settings value that names an existing absolute directory of at most 79 characters;
// empty otherwise, so that a value of any length or bytes counts as missing.
std::string Directory(std::string value) {
  if (value.empty() || value.size() > kMaxSetting) return {};
  const auto letter = static_cast<unsigned char>(value[0]);
  const bool drive = value.size() >= 3 && std::isalpha(letter) && value[1] == ':' &&
                     (value[2] == '\\' || value[2] == '/');
  const bool share = value.size() >= 3 && value[0] == '\\' && value[1] == '\\';
  if (!drive && !share) return {};
  const DWORD attributes = ::GetFileAttributesW(win::FileName(value).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  while (value.size() > 3 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  return value;
}

// Starts the program hidden, without a command interpreter: its path as its own quoted
// argument, then the switches. False when it is no regular file or does not start.
bool StartProgram(const std::string& directory) {
  const std::wstring program = win::FileName(directory + kMailProgram);
  const DWORD attributes = ::GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  std::wstring command = L"\"" + program + L"\" -a -q";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        win::FileName(directory).c_str(), &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Finds the program's directory through the settings, read as the mail library reads
// them, and starts it; the reason's box text, or null when it started.
const char* StartFromSettings() {
  const std::string settings = q7::MailSettingsIn(Directory(q7::MailIniDirectory()));
  if (settings.empty()) return kNoMailIni;
  const std::string program =
      Directory(q7::Sys().ProfileString(settings, "Q7WMail", "ExeMailDir", ""));
  if (program.empty()) return kNoExeMailDir;
  return StartProgram(program) ? nullptr : kNoMailExe;
}

// "Now" (1) or "later" (0) from the connect-now dialog of the mode.
int AskFirst(uint16_t mode) {
  const char* caption = mode & kHostByUser ? kTransferCaption : kAutoTransferCaption;
  int16_t answer = 1;
  CDialogRemote dialog(GETGLOBALMAINWINDOW(), &answer, caption, !(mode & kHostByUser));
  dialog.Execute();
  return answer;
}

}  // namespace

int ConnectToHost(uint16_t mode) {
  if (ClientBuild() == KDBuild::Network) return 1;
  if (AskRunningProgram()) {
    if (StatBar) StatBar->SetText(kMailActive);
    return 0;
  }
  if (busy) return 0;
  busy = true;
  struct Release {
    ~Release() { busy = false; }
  } release;
  if ((mode & kHostAsk) && !AskFirst(mode)) return 0;
  PleaseWaitMessage wait(kLoadingMail);
  if (AskRunningProgram()) return 1;
  if (const char* reason = StartFromSettings()) {
    MarkupMessageBox(MainHandle(), reason, kConnectError, MB_OK | MB_ICONSTOP);
    return 0;
  }
  return 1;
}
