#pragma once
// A plug-ins folder filled with the test modules of bin/testplugins, the calls the
// modules record, and every box shown answered with OK and recorded as "caption:text".
#include <windows.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "box_test_util.h"
#include "shell_fixture.h"

class PlugTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    plugins = root + "plugins\\";
    std::filesystem::create_directories(win::Wide(plugins));
    DeleteFileW(L"plugcalls.log");
    boxtest::OnBox([this](HWND box) {
      boxes.push_back(win::GetText(box) + ":" + win::GetText(GetDlgItem(box, 0xFFFF)));
      boxtest::Click(box, IDOK);
      return false;  // keep answering
    });
  }
  void TearDown() override {
    boxtest::Stop();
    for (const std::string& name : settingsMade) SetEnvironmentVariableA(name.c_str(), nullptr);
    DeleteFileW(L"plugcalls.log");
    ShellTest::TearDown();
  }
  std::string Folder() override { return "plug"; }

  static std::string ModuleFolder() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return win::Narrow(std::filesystem::path(exe).parent_path().wstring()) + "\\testplugins\\";
  }
  // Copies the test module `tag` into the plug-ins folder as `file`.
  void Install(const std::string& tag, std::string file = "") {
    if (file.empty()) file = tag + ".ZVP";
    ASSERT_TRUE(CopyFileW(win::Wide(ModuleFolder() + tag + ".ZVP").c_str(),
                          win::Wide(plugins + file).c_str(), FALSE))
        << tag;
  }
  // The lines the modules recorded since the last call, then the record is emptied.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes("plugcalls.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    DeleteFileW(L"plugcalls.log");
    return lines;
  }
  // A module's answer setting (see testplug.cpp), cleared after the test.
  void Set(const std::string& name, const std::string& value) {
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    settingsMade.push_back(name);
  }
  static bool Loaded(const std::string& path) {
    return GetModuleHandleW(win::Wide(path).c_str()) != nullptr;
  }

  std::string plugins;
  std::vector<std::string> boxes;
  std::vector<std::string> settingsMade;
};
