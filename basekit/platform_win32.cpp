#include <cstdio>
#include <cwchar>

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
  bool ReadSetting(const char* section, const char* key, char* out, std::size_t size) override {
    if (!section || !key || !out || !size) return false;
    // A default that no real value holds tells a missing key from an empty one.
    const wchar_t* unset = L"\x1\x2";
    wchar_t value[512];
    GetProfileStringW(win::Wide(section).c_str(), win::Wide(key).c_str(), unset, value, 512);
    if (std::wcscmp(value, unset) == 0) return false;
    std::snprintf(out, size, "%s", win::Narrow(value).c_str());
    return true;
  }
};

}  // namespace

APlatform& BuildPlatform() {
  static AWin32Platform platform;
  return platform;
}
