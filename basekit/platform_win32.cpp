#include "platform.h"
#include "wintext.h"

namespace {

class AWin32Platform : public APlatform {
 public:
  bool ShowMessage(const char* text, const char* caption) override {
    win::ShowMessageBox(nullptr, text ? text : "", caption ? caption : "", MB_OK);
    // The key state as of the last message the box handled, i.e. as it closed.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  }
  void BreakIfDebugged() override {
    if (IsDebuggerPresent()) DebugBreak();
  }
  void EndProgram() override { TerminateProcess(GetCurrentProcess(), 3); }
};

}  // namespace

APlatform& BuildPlatform() {
  static AWin32Platform platform;
  return platform;
}
