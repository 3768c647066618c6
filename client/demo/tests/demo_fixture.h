#pragma once
// The demo set-up program run on a fresh folder of the test's working folder, and the
// WIN.INI keys it writes taken away again after each test, as the test run keeps them.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wintext.h"

namespace demotest {

inline std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  std::wstring folder(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

inline std::string ProfileText(const wchar_t* section, const wchar_t* key) {
  wchar_t value[1024] = {};
  ::GetProfileStringW(section, key, L"<none>", value, 1024);
  return win::Narrow(value);
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(std::filesystem::path(win::FileName(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  return ::GetFileAttributesW(win::FileName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs KDDemo with the arguments; its exit code, or -1 when it did not end in time.
inline DWORD RunDemo(const std::string& arguments) {
  const std::wstring program = ModuleFolder() + L"KDDemo.exe";
  std::wstring line = L"\"" + program + L"\" " + win::Wide(arguments);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &start, &info))
    return DWORD(-2);
  DWORD code = DWORD(-1);
  if (::WaitForSingleObject(info.hProcess, 120000) == WAIT_OBJECT_0) ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return code;
}

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("demo");
    wchar_t here[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, here);
    root = win::Narrow(here) + "\\demo\\";
  }
  void TearDown() override {
    ::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
    ::WriteProfileStringW(L"Q7WMail", L"MailINI", nullptr);
  }

  std::string root;  // the demo folder, with its closing backslash
};

}  // namespace demotest
