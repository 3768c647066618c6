/*
 * Puts the client in touch with the shell and the user: it starts the program for HTML files,
 * opens message boxes, reads keys, keeps a combo box history and pumps messages. LaunchHtml gets
 * the program from FindHtmlProgram, builds the line with QuotedCommandLine and starts the process
 * without waiting for it to end. The temporary folder and the help path come from the record
 * GETGLOBAL returns, with a fallback when that is null. Boxes take MainWindow as their owner,
 * except the task-modal one of CheckFileExists, which has none.
 */
#include "shellwin.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "notekit.h"
#include "owl.h"
#include "shellsys.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

constexpr int kPumpPasses = 64;
// "Внимание", "Внимание, ошибка", "Внимание, ошибка!"
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
constexpr char kAttentionError[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5, \xEE\xF8\xE8\xE1\xEA\xE0";
constexpr char kNoHtmlProgram[] =
    "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0-\xEE\xE1\xF0"
    "\xE0\xE1\xEE\xF2\xF7\xE8\xEA \xF4\xE0\xE9\xEB\xEE\xE2 HTML";
constexpr char kStartFailed[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xEF\xF3\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xE0 {b}";
constexpr char kDamaged[] =
    "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xE2 \xE2 \xE1\xE0\xE7\xE5 \xE4\xE0\xED\xED\xFB\xF5 "
    "\xEF\xEE\xE2\xF0\xE5\xE6\xE4\xE5\xED \xE8\xEB\xE8 \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3"
    "\xE5\xF2. \xCF\xEE\xEF\xF0\xEE\xE1\xF3\xE9\xF2\xE5 \xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC "
    "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3 \xE5\xF9\xE5 \xF0\xE0\xE7.\r\n\xC5\xF1\xEB\xE8 "
    "\xEE\xF8\xE8\xE1\xEA\xE0 \xEF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xF1\xFF, \xE7\xE0\xEF\xF3\xF1"
    "\xF2\xE8\xF2\xE5 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xF3 \xE2 \xF0\xE5\xE6\xE8\xEC\xE5 "
    "\xE2\xEE\xF1\xF1\xF2\xE0\xED\xEE\xE2\xEB\xE5\xED\xE8\xFF (\xF1\xEC.\xC4\xEE\xEA\xF3\xEC"
    "\xE5\xED\xF2\xE0\xF6\xE8\xFE)";
constexpr char kNoFile[] = "\xD4\xE0\xE9\xEB \xED\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2: ";
constexpr char kShortName[] =
    "\xC8\xEC\xFF \xE4\xEE\xEB\xE6\xED\xEE \xF1\xEE\xE4\xE5\xF0\xE6\xE0\xF2\xFC \xF5\xEE\xF2"
    "\xFF \xE1\xFB \xED\xE5\xF1\xEA\xEE\xEB\xFC\xEA\xEE \xF1\xE8\xEC\xE2\xEE\xEB\xEE\xE2!";

HWND MainWindow() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

// One argument by the rules of CommandLineToArgvW: quoted, with backslashes doubled
// before a quote and quotes escaped.
std::wstring Quoted(const std::wstring& argument) {
  // Backslashes are counted and held back, because how many must be written depends on whether a
  // quote follows them.
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three: two stand for the original and one escapes the
    // quote. Before any other character the run is written unchanged.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The high bit means the key is down. GetKeyState answers for the last message this thread took
// from its queue, not for the keyboard at this instant.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

std::wstring QuotedCommandLine(const std::wstring& program, const std::wstring& argument) {
  return Quoted(program) + L" " + Quoted(argument);
}

int FindHtmlProgram(std::wstring& program) {
  VGlobal* settings = GETGLOBAL();
  std::string folder = settings ? settings->TempPath.Val() : "";
  std::string file = folder + "HTML.HTM";
  // FindExecutableW needs a file that exists, so one is made first; "wb" also empties an older
  // one. It is closed before the shell is asked.
  std::FILE* probe = shellsys::Open(file.c_str(), "wb");
  if (!probe) return -1;
  std::fclose(probe);
  wchar_t found[MAX_PATH] = {};
  auto answer = reinterpret_cast<INT_PTR>(
      ::FindExecutableW(win::FileName(file).c_str(), win::FileName(folder).c_str(), found));
  // FindExecutableW reports success only by a value above 32; `program` is left untouched
  // otherwise.
  if (answer <= 32) return 0;
  program = found;
  return 1;
}

int LaunchHtml(const char* text) {
  std::wstring program;
  int found = FindHtmlProgram(program);
  if (found < 0) return 0;
  if (found == 0) {
    MarkupMessageBox(MainWindow(), kNoHtmlProgram, kAttention, MB_ICONHAND);
    return 0;
  }
  // CreateProcessW may write into the command line, so it gets the buffer of a local string. The
  // program is also passed on its own, so its path is not worked out from the line.
  std::wstring line = QuotedCommandLine(program, win::Wide(text ? text : ""));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    MarkupMessageBox(MainWindow(), (kStartFailed + win::Narrow(program)).c_str(), kAttention,
                     MB_ICONHAND);
    return 0;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 1;
}

void ShowDocumentDamaged() {
  ::MessageBeep(MB_ICONHAND);
  // Centred placement is set for this one box, and the value returned here is put back afterwards
  // so that later boxes keep theirs.
  int placement = SetSmartDialogs(0);
  MarkupMessageBox(MainWindow(), kDamaged, (std::string(kAttentionError) + "!").c_str(), MB_ICONHAND);
  SetSmartDialogs(placement);
}

int CheckFileExists(const char* path, int warn) {
  if (path && shellsys::Exists(path)) return 1;
  if (warn)
    win::ShowMessageBox(nullptr, std::string(kNoFile) + (path ? path : ""), kAttentionError,
                        MB_TASKMODAL | MB_ICONHAND);
  return 0;
}

int CheckNameLength(const char* name) {
  // Only a null or empty name is refused; a single character, even a blank, passes.
  if (name && *name) return 1;
  win::ShowMessageBox(MainWindow(), kShortName, kAttention, MB_ICONEXCLAMATION);
  return 0;
}

bool IsAltPressed() { return KeyDown(VK_MENU); }
bool IsShiftPressed() { return KeyDown(VK_SHIFT); }
bool IsCtrlPressed() { return KeyDown(VK_CONTROL); }

void RememberComboText(TComboBox& box) {
  // The text is copied before the list changes, so the later calls do not depend on what the
  // deletions do to the edit field.
  std::string text = box.GetText();
  // Going from the end down keeps the indexes still to be visited valid after a deletion, and
  // removes every duplicate.
  for (int i = box.GetCount() - 1; i >= 0; --i)
    if (box.GetString(i) == text) box.DeleteString(i);
  box.InsertString(text.c_str(), 0);
  box.SetText(text.c_str());
}

int PumpMessages() {
  // The limit counts looks at the queue, not messages: an empty queue uses up a pass without
  // waiting. A steady stream of messages therefore cannot hold the caller here.
  for (int pass = 0; pass < kPumpPasses; ++pass) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(int(msg.wParam));
      return 1;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}

void ShowHelp(unsigned long context) {
  VGlobal* settings = GETGLOBAL();
  std::wstring file = win::FileName(settings ? settings->ClientHelpPath.Val() : "kd.hlp");
  if (context)
    ::WinHelpW(MainWindow(), file.c_str(), HELP_CONTEXT, context);
  else
    ::WinHelpW(MainWindow(), file.c_str(), HELP_QUIT, 0);
}
