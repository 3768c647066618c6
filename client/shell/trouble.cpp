/*
 * Handles faults that end the client and keeps the lock file that marks a running session. The
 * lock is made by the constructor and removed by the destructor, so a process ended without
 * destructors leaves it behind, and the next start finds it and asks the user about a test. That
 * is why the fatal paths go through EndProcess, which skips all clean-up.
 */
#include "trouble.h"

#include <windows.h>

#include <cstdio>

#include "shellsys.h"
#include "splashkit.h"
#include "statbar.h"
#include "vglobal.h"
#include "wintext.h"

Trouble* TroubleLock = nullptr;

namespace {

// "Запуск Системы обнаружения ошибок..."
constexpr char kStartText[] =
    "\xC7\xE0\xEF\xF3\xF1\xEA \xD1\xE8\xF1\xF2\xE5\xEC\xFB \xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5"
    "\xED\xE8\xFF \xEE\xF8\xE8\xE1\xEE\xEA...";
// "Ошибка"
constexpr char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
// "Проблемы при запуске Системы блокировки ошибок.\r\n"
constexpr char kLockProblem[] =
    "\xCF\xF0\xEE\xE1\xEB\xE5\xEC\xFB \xEF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5 \xD1\xE8\xF1"
    "\xF2\xE5\xEC\xFB \xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xEA\xE8 \xEE\xF8\xE8\xE1\xEE\xEA.\r\n";
// "Ошибка создания файла: " and "Ошибка при записи в файл: "
constexpr char kCreateFailed[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF \xF4\xE0\xE9\xEB\xE0: ";
constexpr char kWriteFailed[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xE7\xE0\xEF\xE8\xF1\xE8 \xE2 \xF4\xE0\xE9\xEB: ";
// "ВНИМАНИЕ !!!"
constexpr char kQuestionCaption[] = "\xC2\xCD\xC8\xCC\xC0\xCD\xC8\xC5 !!!";
constexpr char kQuestion[] =
    "\xCF\xF0\xE5\xE4\xFB\xE4\xF3\xF9\xE8\xE9 \xF1\xE5\xE0\xED\xF1 \xF0\xE0\xE1\xEE\xF2\xFB "
    "\xED\xE5 \xE1\xFB\xEB \xE7\xE0\xE2\xE5\xF0\xF8\xE5\xED \xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED"
    "\xEE. \xD1\xE8\xF1\xF2\xE5\xEC\xE0 \xEC\xEE\xE6\xE5\xF2 \xEF\xF0\xEE\xE2\xE5\xF1\xF2\xE8 "
    "\xF2\xE5\xF1\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xE4\xEB\xFF \xEF\xEE\xE8\xF1\xEA\xE0 "
    "\xE2\xEE\xE7\xEC\xEE\xE6\xED\xFB\xF5 \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE9 \xE2 "
    "\xF5\xF0\xE0\xED\xE8\xEC\xEE\xE9 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8. \xDD\xF2\xEE "
    "\xE7\xE0\xE9\xEC\xE5\xF2 \xED\xE5\xF1\xEA\xEE\xEB\xFC\xEA\xEE \xEC\xE8\xED\xF3\xF2. "
    "\r\n\xCD\xE0\xF7\xE0\xF2\xFC \xF2\xE5\xF1\xF2\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 ?";

// TerminateProcess runs no destructors and no exit handlers, so the lock file survives.
// ExitProcess stands behind it in case termination fails, since the function must not return.
[[noreturn]] void EndProcess(unsigned code) {
  ::TerminateProcess(::GetCurrentProcess(), code);
  ::ExitProcess(code);
}

// Does not return, so the constructor goes on only with a lock that was written whole.
[[noreturn]] void LockFailed(const char* what, const std::string& path) {
  win::ShowMessageBox(nullptr, std::string(kLockProblem) + what + path, kErrorCaption, MB_OK);
  EndProcess(kAbnormalExit);
}

}  // namespace

void InternalLogicError(const char* message, int line, const char* module) {
  std::string text = FaultText(message, line, module);
  win::ShowMessageBox(nullptr, text, "Error", MB_OK | MB_ICONERROR);
  // The log is written after the box is closed but before EndProcess, after which nothing runs.
  WriteTroubleLog(kTroubleLogName, text.c_str());
  EndProcess(kAbnormalExit);
}

int ShowWarningMessage(const char* text) {
  return win::ShowMessageBox(nullptr, text ? text : "", "Message", MB_OK | MB_ICONEXCLAMATION);
}

Trouble::Trouble() {
  if (StatBar) StatBar->SetText(kStartText);
  VGlobal* settings = GETGLOBAL();
  // Without settings the path is the bare file name, in the current folder. The name is joined
  // without a separator, so the setting has to end in one.
  path = settings ? settings->SystemFormsPath.Val() : "";
  path += kLockFileName;
  if (!shellsys::Exists(path.c_str())) {
    std::FILE* file = shellsys::Open(path.c_str(), "wb");
    if (!file) LockFailed(kCreateFailed, path);
    bool written = std::fwrite(kLockRecord, 1, kLockRecordSize, file) == size_t(kLockRecordSize);
    // fclose stands first so that the file is closed even after a short write. It also flushes, so
    // a full disk may show up only here.
    written = std::fclose(file) == 0 && written;
    if (!written) LockFailed(kWriteFailed, path);
    return;
  }
  CloseSplash(nullptr);
  ::MessageBeep(0);
  // The second button, No, is the default, so a quick Enter does not start a test of several
  // minutes.
  switch (win::ShowMessageBox(nullptr, kQuestion, kQuestionCaption, MB_YESNOCANCEL | MB_DEFBUTTON2)) {
    case IDYES: testRequest = 1; break;
    // The found file stays, so the next start asks again.
    case IDCANCEL: EndProcess(unsigned(-1));
    // After No the session runs with the file it found as its own lock, and the destructor deletes
    // it like a new one.
    default: break;
  }
}

Trouble::~Trouble() { shellsys::Remove(path.c_str()); }

void Trouble::Release() {
  if (!TroubleLock) return;
  delete TroubleLock;
  TroubleLock = nullptr;
}
