/*
 * Gives tests byte-exact file helpers and a fixture that rebuilds its folder and the global
 * settings record around each test. SetUp derives root from the working folder, clears and makes
 * the folders, then sets up the record and points its paths there; TearDown drops the record
 * before the folder. Both root and the folder paths in the record end in a backslash, so a file
 * name can be appended directly.
 */
#pragma once
// A settings record whose client folders (system, temporary, "KD.INI", help) lie in a
// fresh folder of the test's working folder, with the record's own boxes captured.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform_capture.h"
#include "vglobal.h"
#include "wintext.h"

// A missing file and an empty one both give an empty string; FileThere tells them apart. The wide
// sharing flags let it read a file that another handle still holds open for writing.
inline std::string ReadBytes(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileW(win::FileName(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Shares nothing, so it fails while another handle is open; the ASSERT then leaves only this
// helper, and the test runs on.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(win::FileName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

inline bool FileThere(const std::string& path) {
  return GetFileAttributesW(win::FileName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    root = win::Narrow(here) + "\\" + Folder() + "\\";
    std::filesystem::remove_all(win::Wide(root));
    std::filesystem::create_directories(win::Wide(root + "system"));
    std::filesystem::create_directories(win::Wide(root + "temp"));
    SETGLOBAL(new VGlobal((root + "kd.exe").c_str()));
    settings = GETGLOBAL();
    settings->SystemFormsPath = (root + "system\\").c_str();
    settings->TempPath = (root + "temp\\").c_str();
    settings->ClientIniPath = (root + "KD.INI").c_str();
    settings->ClientHelpPath = (root + "kd.hlp").c_str();
  }
  void TearDown() override {
    DELETEGLOBAL();
    std::filesystem::remove_all(win::Wide(root));
  }
  // The test's own folder under the working folder.
  virtual std::string Folder() { return "shell"; }

  // As a member it is in place before SetUp and outlasts TearDown.
  ACapturePlatform quiet;
  std::string root;
  VGlobal* settings = nullptr;
};
