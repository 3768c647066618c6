// The client started as ./run.sh starts it, on the demo folder, inside a virtual desktop
// of Wine (its window manager draws the captions): the main window shown maximised with
// its caption, the explorer and its tree painted, a capture of the screen kept, and the
// exit through the menu saving the options and ending the session.
#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "demo_fixture.h"
#include "kdstation.h"

namespace {

using namespace demotest;

constexpr wchar_t kDesktop[] = L"KDDemoShot";
constexpr unsigned kCmExit = 24310;
constexpr int kWidth = 1024, kHeight = 768;

struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // Distinct colours inside the rectangle, in screen coordinates.
  size_t Colours(const RECT& r) const {
    std::set<uint32_t> seen;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) seen.insert(At(x, y));
    return seen.size();
  }
};

// The screen of the thread's desktop, kept as a bitmap file.
Capture CaptureScreen(const std::string& file) {
  Capture shot;
  HDC screen = ::GetDC(nullptr);
  shot.width = ::GetDeviceCaps(screen, HORZRES);
  shot.height = ::GetDeviceCaps(screen, VERTRES);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
  ::GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < size_t(shot.width) * size_t(shot.height); ++i) shot.pixels.push_back(p[i] & 0xFFFFFF);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(bitmap);
  // A 24-bit file, top row first, each row padded to four bytes.
  const uint32_t row = (uint32_t(shot.width) * 3 + 3) & ~3u, imageSize = row * uint32_t(shot.height);
  BITMAPINFOHEADER header = info.bmiHeader;
  header.biBitCount = 24;
  BITMAPFILEHEADER head{0x4D42, uint32_t(sizeof head + sizeof header) + imageSize, 0, 0,
                        uint32_t(sizeof head + sizeof header)};
  std::string image(imageSize, '\0');
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      for (int c = 0; c < 3; ++c) image[size_t(y) * row + size_t(x) * 3 + size_t(c)] = char(shot.At(x, y) >> (8 * c));
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(image.data(), std::streamsize(image.size()));
  return shot;
}

HWND Child(HWND parent, const wchar_t* cls) { return ::FindWindowExW(parent, nullptr, cls, nullptr); }

// The captions of the dialogs the client's process shows on the desktop.
std::vector<std::string> Boxes(DWORD process) {
  std::vector<std::string> captions;
  for (HWND box : kdstation::Visible(process, L"#32770")) captions.push_back(win::GetText(box));
  return captions;
}

// The client on its own desktop, which Wine shows as a virtual desktop of the given size.
class DesktopClient {
 public:
  DesktopClient() {
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr);
    const std::wstring size = std::to_wstring(kWidth) + L"x" + std::to_wstring(kHeight);
    ::RegSetValueExW(key, kDesktop, 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                     DWORD((size.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    desktop = ::CreateDesktopW(kDesktop, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  }
  ~DesktopClient() {
    if (started && ::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info.hProcess, 99);
    if (started) {
      ::CloseHandle(info.hThread);
      ::CloseHandle(info.hProcess);
    }
    if (desktop) ::CloseDesktop(desktop);
  }
  bool Start(const std::wstring& program) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    std::wstring name = kDesktop;
    start.lpDesktop = name.data();
    std::wstring line = L"\"" + program + L"\"";
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &start, &info) != 0;
    return started;
  }
  // Runs the checks on a thread of the client's desktop, where its windows can be found.
  void OnDesktop(const std::function<void()>& checks) {
    std::thread([&] {
      ASSERT_TRUE(::SetThreadDesktop(desktop)) << ::GetLastError();
      checks();
    }).join();
  }
  DWORD ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
  bool Ended(DWORD ms) const { return ::WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0; }

  HDESK desktop = nullptr;
  bool started = false;
  PROCESS_INFORMATION info{};
};

TEST_F(DemoTest, TheClientOpensMaximisedOnTheDemoFolderAndItsExitSavesTheOptions) {
  ASSERT_EQ(RunDemo("demo"), 0u);
  const std::string work = root + "IVANOV\\", lock = work + "resource\\system\\TROUBLE.DAT";
  ASSERT_EQ(FileText(work + "KD.INI").find("ConfirmDel"), std::string::npos) << "not yet saved";
  DesktopClient client;
  ASSERT_NE(client.desktop, nullptr);
  ASSERT_TRUE(client.Start(ModuleFolder() + L"KD.exe"));
  client.OnDesktop([&] {
    HWND main = nullptr;
    ASSERT_TRUE(kdstation::Poll([&] {
      main = ::FindWindowW(L"Q7Papyrix", nullptr);
      return main && ::IsWindowVisible(main);
    }, 90000)) << "no main window";
    // The explorer: an MDI child of the main window's client, with the tree pane in it.
    HWND explorer = nullptr, tree = nullptr;
    const bool shown = kdstation::Poll([&] {
      HWND mdi = Child(main, L"MDICLIENT");
      HWND frame = mdi ? ::GetWindow(mdi, GW_CHILD) : nullptr;
      explorer = frame ? ::GetWindow(frame, GW_CHILD) : nullptr;
      // The tree pane is made first, then the split bar and the right pane.
      tree = explorer ? ::GetWindow(explorer, GW_CHILD) : nullptr;
      return tree && ::IsWindowVisible(tree) && !::GetUpdateRect(tree, nullptr, FALSE);
    }, 60000);
    ::Sleep(1500);  // the start-up's last paints
    EXPECT_EQ(Boxes(client.info.dwProcessId), std::vector<std::string>{}) << "a clean start";
    ASSERT_TRUE(shown) << "no painted tree";
    EXPECT_TRUE(::IsZoomed(main));
    EXPECT_TRUE(::GetWindowLongW(main, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(win::GetText(main), "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1");  // "Q7:Папирикс"
    EXPECT_TRUE(Exists(lock)) << "the session runs";

    RECT mainRect{}, treeRect{};
    ::GetWindowRect(main, &mainRect);
    ::GetWindowRect(tree, &treeRect);
    EXPECT_GT(treeRect.right - treeRect.left, 100);
    EXPECT_GT(treeRect.bottom - treeRect.top, 100);
    const Capture shot = CaptureScreen("screen.bmp");
    ASSERT_EQ(shot.width, kWidth) << "the virtual desktop";
    EXPECT_GT(shot.Colours(mainRect), 8u) << "the main window is painted";
    EXPECT_GT(shot.Colours(treeRect), 2u) << "the tree holds the folders' icons and names";

    ::PostMessageW(main, WM_COMMAND, kCmExit, 0);
  });
  ASSERT_TRUE(client.Ended(60000));
  EXPECT_EQ(client.ExitCode(), 1u);
  EXPECT_NE(FileText(work + "KD.INI").find("ConfirmDel"), std::string::npos) << "the options were saved";
  EXPECT_FALSE(Exists(lock)) << "the session ended properly";
}

}  // namespace
