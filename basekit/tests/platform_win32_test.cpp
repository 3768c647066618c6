#include "platform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "a_file16.h"

namespace {

std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

// Finds the box of this process by its caption, reads it and presses OK.
struct BoxReader {
  std::wstring caption, text;
  std::atomic<bool> found{false};

  void Run() {
    for (int tries = 0; tries < 200 && !found; ++tries) {
      HWND box = FindWindowW(L"#32770", L"Ошибка");
      if (box) {
        caption = TextOf(box);
        text = TextOf(GetDlgItem(box, 0xFFFF));  // the box's static text
        found = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(50);
    }
  }
};

TEST(Win32Platform, ErrorBoxAtLevel1ShowsTheReport) {
  SETERRORLEVEL(1);
  BoxReader reader;
  std::thread thread(&BoxReader::Run, &reader);
  AERROR("A_PACK", 42, 3);  // returns once the box is closed
  thread.join();
  SETERRORLEVEL(0);
  ASSERT_TRUE(reader.found);
  EXPECT_EQ(reader.caption, L"Ошибка");
  EXPECT_EQ(reader.text, L"Файл:<A_PACK>, строка:<42>, код:<3>");
}

TEST(Win32Platform, BreakWithoutDebuggerGoesOn) {
  ASSERT_FALSE(IsDebuggerPresent());
  APlatform::Current().BreakIfDebugged();
  SUCCEED();  // reaching this line is the test
}

}  // namespace
