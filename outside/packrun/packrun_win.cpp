/*
 * Resolves the program named in a command line to an existing .exe file, runs it without a window
 * and hands back its exit code in 16 bits. Both exported functions go through Run, which splits
 * the line, replaces the first word by the resolved path, joins the line again and blocks until
 * the process ends. The owner argument is not used.
 */
#include "packrun.h"

#include <windows.h>

#include <cwctype>

#include "wintext.h"

namespace {

std::wstring ModuleDirectory() {
  HMODULE self = nullptr;
  // The address of this very function identifies the module that holds it, so the result is the
  // library's folder and not that of the host program. The reference count is left alone, so there
  // is nothing to release.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleDirectory), &self);
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetModuleFileNameW(self, buf, MAX_PATH * 2);
  std::wstring path(buf, n);
  size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

bool IsFile(const std::wstring& path) {
  DWORD attr = GetFileAttributesW(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool EndsWithExe(const std::wstring& path) {
  if (path.size() < 4) return false;
  std::wstring ext = path.substr(path.size() - 4);
  for (auto& c : ext) c = static_cast<wchar_t>(std::towlower(c));
  return ext == L".exe";
}

// A bare name is looked for beside this library first (where the archiver is
// installed), then along the search path. Only .exe files run: CreateProcess would
// hand a batch file to the command interpreter.
std::wstring ResolveProgram(const std::wstring& name) {
  std::wstring withExt = name;
  // A colon counts as a separator too, so C:tool is not a bare name.
  size_t base = name.find_last_of(L"\\/:");
  std::wstring file = base == std::wstring::npos ? name : name.substr(base + 1);
  if (file.find(L'.') == std::wstring::npos) withExt += L".exe";
  std::wstring found;
  if (base == std::wstring::npos) {
    std::wstring beside = ModuleDirectory() + L"\\" + withExt;
    if (IsFile(beside)) {
      found = beside;
    } else {
      wchar_t buf[MAX_PATH * 2];
      DWORD n = SearchPathW(nullptr, withExt.c_str(), nullptr, MAX_PATH * 2, buf, nullptr);
      // A result of the buffer size or more is the length needed, not a path.
      if (n > 0 && n < MAX_PATH * 2) found.assign(buf, n);
    }
  } else if (IsFile(withExt)) {
    found = withExt;
  }
  if (found.empty() || !EndsWithExe(found) || !IsFile(found)) return {};
  return found;
}

uint16_t Run(const char* commandLine) {
  if (!commandLine) return packrun::kRunFailed;
  std::vector<std::string> args = packrun::SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) return packrun::kRunFailed;
  std::wstring program = ResolveProgram(win::Wide(args[0]));
  if (program.empty()) return packrun::kRunFailed;
  args[0] = win::Narrow(program);
  // CreateProcessW may write into the command line, so it gets this local, writable string.
  std::wstring line = win::Wide(packrun::JoinCommandLine(args));

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &si, &pi))
    return packrun::kRunFailed;
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = packrun::kRunFailed;
  if (!GetExitCodeProcess(pi.hProcess, &code)) code = packrun::kRunFailed;
  CloseHandle(pi.hProcess);
  // A code that would read as success once cut to 16 bits still reports failure.
  if (code != 0 && (code & 0xFFFF) == 0) code = packrun::kRunFailed;
  return static_cast<uint16_t>(code);
}

}  // namespace

extern "C" uint16_t RunPacker(uint16_t, const char* commandLine) { return Run(commandLine); }
extern "C" uint16_t RunUnpacker(uint16_t, const char* commandLine) { return Run(commandLine); }
