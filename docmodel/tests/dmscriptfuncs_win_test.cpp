// The script functions the data model brings on Windows: one progress window, the input
// line and the file choice, answered from a thread that finds the windows they open.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "dmboxes.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "textbound.h"
#include "vform.h"
#include "vglobal.h"

namespace {

std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

class ScriptFunctions : public ::testing::Test {
 protected:
  // A fresh settings record is made for each test; the box counter is static and would otherwise
  // carry over from the test before.
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    GETGLOBAL()->TempPath = "C:\\kd\\temp\\";
    previous = SetMarkupBoxHook(&Record);
    boxes = 0;
    form.Name = "F";
  }
  void TearDown() override {
    SetMarkupBoxHook(previous);
    DELETEGLOBAL();
  }
  // Answers OK at once, so a mark-up box raised by a script is counted instead of waiting for a
  // user.
  static int Record(const char*, const char*, unsigned) {
    ++boxes;
    return kBoxAnswerOk;
  }
  // Wraps `body` as the function of event 5 and plays that event, so a script reports its result
  // by assigning to DocumentCreated. Earlier scripts are removed first, which leaves one handler
  // however often a test calls this.
  long Run(const std::string& body) {
    form.Scripts.RemoveAll();
    const std::string text = "Function DocumentCreated()\r\n" + body + "\r\nEnd Function\r\n";
    form.Scripts.Add(new VEventScript(5, text.c_str()));
    return form.PlayEvent(nullptr, 5);
  }

  // Answers the first visible dialog of this process with `answer` once it has taken its
  // initial state, within two seconds.
  static std::thread Answer(void (*answer)(HWND)) {
    return std::thread([=] {
      // 200 tries with 10 ms between them make the two seconds; after that the thread ends without
      // having answered.
      for (int i = 0; i < 200; ++i) {
        if (HWND dialog = OwnDialog()) {
          ::Sleep(100);
          answer(dialog);
          return;
        }
        ::Sleep(10);
      }
    });
  }
  // Returns the first match in enumeration order, or null when there is none. The process check is
  // needed because #32770 is the system's class for dialogs of every program.
  static HWND OwnDialog() {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
          DWORD process = 0;
          ::GetWindowThreadProcessId(window, &process);
          wchar_t cls[16] = {};
          ::GetClassNameW(window, cls, 16);
          if (process != ::GetCurrentProcessId() || std::wstring(cls) != L"#32770" ||
              !::IsWindowVisible(window))
            return TRUE;
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  ACapturePlatform quiet;
  VMarkupBoxHook previous = nullptr;
  VFormInfo form;
  static inline int boxes = 0;
};

TEST_F(ScriptFunctions, OneProgressWindow) {
  // The first three calls answer 1 and the last, made after the window is gone, answers 0: 1000 +
  // 100 + 10 + 0 = 1110. Giving each answer its own decimal digit shows which call went wrong.
  EXPECT_EQ(Run("a = CreateProgress(10, \"work\")\r\n"
                "b = SetProgress(5, \"half\", -1)\r\n"
                "c = KillProgress()\r\n"
                "d = SetProgress(6, \"gone\", -1)\r\n"
                "DocumentCreated = a * 1000 + b * 100 + c * 10 + d"),
            1110);
  EXPECT_EQ(::FindWindowW(L"GaugekitProgress", nullptr), nullptr);
  EXPECT_EQ(boxes, 0);
}

TEST_F(ScriptFunctions, InputLineAnswersTheTypedText) {
  // The thread has to be running before Run, which does not return until the input dialog is
  // closed. The text is sent, so it is in place before OK is posted; posting lets the thread go on
  // without waiting for the dialog to close.
  std::thread typist = Answer([](HWND dialog) {
    HWND edit = ::FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"typed"));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  const long answer = Run("If Input(\"prompt\") = \"typed\" Then DocumentCreated = 7");
  // Joined before the checks, since destroying a thread that is still joinable ends the program.
  typist.join();
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(boxes, 0);
}

TEST_F(ScriptFunctions, FileChoiceCancelledAnswersEmpty) {
  std::thread chooser = Answer([](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  const long answer = Run("If SelectFile() = \"\" Then DocumentCreated = 8");
  chooser.join();
  EXPECT_EQ(answer, 8);
  EXPECT_EQ(boxes, 0);
}

TEST_F(ScriptFunctions, TemporaryFolderOfTheSettings) {
  EXPECT_EQ(Run("If GetLocalTmpPath() = \"C:\\kd\\temp\\\" Then DocumentCreated = 9"), 9);
  EXPECT_EQ(boxes, 0);
}

}  // namespace
