// The whole client program in child processes on a working folder of its own: a second
// start on the same folder shows its box and ends with -1 while the first runs on, and
// Alt+X ends the first at once with the options and the settings record saved.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "wintext.h"

namespace {

std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

struct Box {
  std::string caption, text;
};

// A running copy of the client; the boxes its windows showed are answered with their
// default button and recorded.
class Client {
 public:
  explicit Client(const std::wstring& program) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    std::wstring line = L"\"" + program + L"\"";
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &start, &info) != 0;
  }
  ~Client() {
    if (!started) return;
    if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info.hProcess, 99);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
  // Answers boxes until `done` or the time is up; true when `done` came.
  bool Serve(const std::function<bool()>& done, DWORD ms) {
    for (DWORD until = ::GetTickCount() + ms; ::GetTickCount() < until;) {
      if (done()) return true;
      AnswerBoxes();
      ::Sleep(50);
    }
    return done();
  }
  bool Ended() const { return ::WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  // The program's visible main window.
  HWND Main() const {
    HWND found = nullptr;
    for (HWND w = ::FindWindowW(L"Q7Papyrix", nullptr); w; w = ::FindWindowExW(nullptr, w, L"Q7Papyrix", nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      if (pid == info.dwProcessId && ::IsWindowVisible(w)) found = w;
    }
    return found;
  }
  bool started = false;
  PROCESS_INFORMATION info{};
  std::vector<Box> boxes;

 private:
  void AnswerBoxes() {
    struct Walk {
      Client* client;
      std::vector<HWND> found;
    } walk{this, {}};
    ::EnumWindows([](HWND w, LPARAM data) -> BOOL {
      auto* walk = reinterpret_cast<Walk*>(data);
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      wchar_t cls[16] = {};
      ::GetClassNameW(w, cls, 16);
      if (pid == walk->client->info.dwProcessId && std::wstring(cls) == L"#32770" && ::IsWindowVisible(w) &&
          ::IsWindowEnabled(w))
        walk->found.push_back(w);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&walk));
    for (HWND box : walk.found) {
      if (box == last) continue;
      last = box;
      Box seen{win::GetText(box), ""};
      HWND label = ::GetDlgItem(box, 0xFFFF) ? ::GetDlgItem(box, 0xFFFF) : ::GetDlgItem(box, 100);
      if (label) seen.text = win::GetText(label);
      boxes.push_back(seen);
      const LRESULT def = ::SendMessageW(box, DM_GETDEFID, 0, 0);
      const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
    }
  }
  HWND last = nullptr;
};

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Shown(const std::vector<Box>& boxes, const std::string& text) {
  for (const Box& box : boxes)
    if (box.text == text) return true;
  return false;
}

void PressAltX(HWND main) {
  ::SetForegroundWindow(main);
  ::Sleep(200);
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_MENU, 'X', 'X', VK_MENU};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  ::SendInput(4, keys, sizeof keys[0]);
}

}  // namespace

class ClientProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("client");
    std::filesystem::create_directories("client");
    const std::wstring bin = ModuleFolder();
    wchar_t here[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, here);
    Program = std::wstring(here) + L"\\client\\KD.exe";
    ASSERT_TRUE(::CopyFileW((bin + L"KD.exe").c_str(), Program.c_str(), FALSE));
    // An options file, so that the start is not a first run (which opens the help).
    std::ofstream("client/kd.ini") << "";
    // The program's libraries stay in the build's folder.
    wchar_t path[32767] = {};
    ::GetEnvironmentVariableW(L"PATH", path, 32767);
    ::SetEnvironmentVariableW(L"PATH", (bin + L";" + path).c_str());
  }
  std::wstring Program;
};

TEST_F(ClientProgramTest, ASecondStartOnTheFolderEndsWithMinusOneAndAltXSavesTheOptions) {
  Client first(Program);
  ASSERT_TRUE(first.started);
  ASSERT_TRUE(first.Serve([&] { return first.Main() != nullptr || first.Ended(); }, 60000));
  ASSERT_FALSE(first.Ended()) << "exit code " << first.ExitCode();
  HWND main = first.Main();
  first.Serve([] { return false; }, 1500);  // the start-up's boxes, if any
  EXPECT_EQ(FileText("client/kd.ini").find("[OptionsNet]"), std::string::npos) << "nothing saved yet";
  EXPECT_FALSE(std::filesystem::exists("client/resource/global.dat"));

  Client second(Program);
  ASSERT_TRUE(second.started);
  EXPECT_TRUE(second.Serve([&] { return second.Ended(); }, 60000));
  EXPECT_EQ(second.ExitCode(), DWORD(-1));
  EXPECT_TRUE(Shown(second.boxes, "Application already running !"));
  EXPECT_EQ(second.Main(), nullptr) << "it ended before making a window";
  EXPECT_TRUE(::IsWindow(main)) << "the first runs on";
  EXPECT_FALSE(first.Ended());

  PressAltX(main);
  EXPECT_TRUE(first.Serve([&] { return first.Ended(); }, 30000));
  EXPECT_EQ(first.ExitCode(), 1u);
  EXPECT_NE(FileText("client/kd.ini").find("[OptionsNet]"), std::string::npos) << "the options were written";
  EXPECT_TRUE(std::filesystem::exists("client/resource/global.dat")) << "the settings record was saved";
}
