// The linked file's program lookup, icons and shell verbs under Wine, with file types
// registered for the test program linkprobe.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "link_test_win.h"
#include "owlwindow.h"
#include "platform_capture.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vlinkshell.h"

using namespace linktest;

namespace {

constexpr COLORREF kProbeIcon = RGB(255, 255, 0);     // linkprobe.exe's icon
constexpr COLORREF kNoFileIcon = RGB(0, 255, 0);      // icon 2 of res.dll
constexpr COLORREF kNoProgramIcon = RGB(255, 0, 0);   // icon 10 of res.dll

// "ОШИБКА ! Невозможно запустить\n%s\nКод ошибки=%d." and "Ошибка при запуске!" in 1251.
std::string StartFailed(const std::string& command, int code) {
  return "\xCE\xD8\xC8\xC1\xCA\xC0 ! \xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE "
         "\xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC\n" +
         command + "\n\xCA\xEE\xE4 \xEE\xF8\xE8\xE1\xEA\xE8=" + std::to_string(code) + ".";
}
const std::string kStartCaption = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5!";

// The colour in the middle of an icon drawn on white, and in its transparent corner.
std::pair<COLORREF, COLORREF> IconColours(HICON icon) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  const std::pair<COLORREF, COLORREF> colours(GetPixel(dc, 16, 16), GetPixel(dc, 1, 1));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colours;
}
COLORREF Middle(HICON icon) { return IconColours(icon).first; }

void Touch(const std::string& path) {
  HANDLE file = CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
}

class LinkShell : public ::testing::Test {
 protected:
  void SetUp() override {
    here = CurrentFolder();
    settings = new VGlobal((here + "kd.exe").c_str());
    SETGLOBAL(settings);
    settings->PicturePath = (here + "pict\\").c_str();
    CreateDirectoryW(win::Wide(here + "pict").c_str(), nullptr);
    const std::string probe = "\"" + Probe() + "\"";
    SetKey(".kdla", "KdLinkTest.A");
    SetKey("KdLinkTest.A\\shell\\open\\command", probe + " open \"%1\"");
    SetKey("KdLinkTest.A\\shell\\print\\command", probe + " print %1");
    SetKey(".kdlb", "KdLinkTest.B");
    SetKey("KdLinkTest.B\\shell\\open\\command", probe + " open \"%1\"");
    SetKey(".kdlc", "KdLinkTest.C");
    SetKey("KdLinkTest.C\\shell\\open\\command", probe + " /dde");
    SetKey("KdLinkTest.C\\shell\\open\\ddeexec", "[Open(\"%1\")]");
    SetKey("KdLinkTest.C\\shell\\print\\command", probe + " /dde");
    SetKey("KdLinkTest.C\\shell\\print\\ddeexec", "[Print(\"%1\")]");
    SetKey("KdLinkTest.C\\shell\\print\\ddeexec\\Application", "linkprobe");
    SetKey("KdLinkTest.C\\shell\\print\\ddeexec\\Topic", "SYSTEM");
    SetKey(".kdle", "KdLinkTest.E");
    SetKey("KdLinkTest.E\\shell\\open\\command", "\"C:\\no\\such\\program.exe\" %1");
    SetKey("KdLinkTest.E\\shell\\print\\command", "\"" + here + "run.bat\" %1");
    std::ofstream(here + "run.bat") << "@echo off\r\n";
    // A class name longer than the registry buffer: read cut to 255 characters.
    SetKey(".kdlg", std::string(300, 'G'));
    SetKey(std::string(255, 'G') + "\\shell\\open\\command", probe + " open \"%1\"");
  }
  void TearDown() override {
    for (const char* key : {".kdla", ".kdlb", ".kdlc", ".kdle", ".kdlg", "KdLinkTest.A",
                            "KdLinkTest.B", "KdLinkTest.C", "KdLinkTest.E"})
      DeleteKey(key);
    DeleteKey(std::string(255, 'G'));
    DELETEGLOBAL();
  }
  std::unique_ptr<VLinkedFileInfo> Field(const std::string& path) {
    auto field = std::make_unique<VLinkedFileInfo>(VPoint(0, 0), VPoint(80, 70));
    field->Path = path.c_str();
    return field;
  }

  ACapturePlatform quiet;
  ProbeLog log;
  std::string here;
  VGlobal* settings = nullptr;
};

TEST_F(LinkShell, IconAndFlagsComeFromTheRegisteredProgram) {
  const struct {
    const char* ext;
    int cannotOpen, cannotPrint;
    COLORREF icon;
  } cases[] = {
      {".kdla", 0, 0, kProbeIcon},     // open and print registered
      {".kdlb", 0, 1, kProbeIcon},     // no print key
      {".zzq", 1, 1, kNoProgramIcon},  // an unknown type
      // Found by the class name cut to the buffer; the shell reads the whole name and
      // names no program, so the icon is the fallback.
      {".kdlg", 0, 1, kNoProgramIcon},
  };
  for (const auto& c : cases) {
    const std::string path = here + "report" + c.ext;
    Touch(path);
    auto field = Field(path);
    int cannotOpen = 0, cannotPrint = 0;
    HICON icon = LinkedFile::ObtainIcon(c.ext, &cannotOpen, &cannotPrint, field.get());
    ASSERT_NE(icon, nullptr) << c.ext;
    EXPECT_EQ(cannotOpen, c.cannotOpen) << c.ext;
    EXPECT_EQ(cannotPrint, c.cannotPrint) << c.ext;
    EXPECT_EQ(IconColours(icon), std::make_pair(c.icon, RGB(255, 255, 255))) << c.ext;
    DestroyIcon(icon);

    TWindow window(nullptr, "field");
    LinkedFile file(&window, field.get());
    EXPECT_EQ(file.CannotOpen, c.cannotOpen) << c.ext;
    EXPECT_EQ(file.CannotPrint, c.cannotPrint) << c.ext;
    EXPECT_EQ(file.Label, std::string("report") + c.ext);
    EXPECT_EQ(Middle(file.Icon), c.icon) << c.ext;
  }
  // A file of the picture folder, a link that names no file, and the extension alone.
  Touch(here + "pict\\pic.kdla");
  auto bare = Field("pic.kdla");
  HICON icon = LinkedFile::ObtainIcon(".kdla", nullptr, nullptr, bare.get());
  EXPECT_EQ(Middle(icon), kProbeIcon);
  DestroyIcon(icon);
  auto star = Field("*.kdla");
  icon = LinkedFile::ObtainIcon(".kdla", nullptr, nullptr, star.get());
  EXPECT_EQ(Middle(icon), kProbeIcon);
  DestroyIcon(icon);
  auto missing = Field(here + "no such file.kdla");
  icon = LinkedFile::ObtainIcon(".kdla", nullptr, nullptr, missing.get());
  EXPECT_EQ(Middle(icon), kNoProgramIcon) << "the shell finds no program for a missing file";
  DestroyIcon(icon);
  for (auto [ext, colour] : {std::make_pair(".kdla", kProbeIcon), std::make_pair(".zzq", kNoProgramIcon)}) {
    icon = LinkedFile::GetIcon(ext);
    EXPECT_EQ(Middle(icon), colour) << ext;
    DestroyIcon(icon);
  }

  auto none = Field("");
  TWindow window(nullptr, "field");
  LinkedFile empty(&window, none.get());
  EXPECT_EQ(empty.CannotOpen, 1);
  EXPECT_EQ(empty.CannotPrint, 1);
  EXPECT_EQ(empty.Label, "");
  EXPECT_EQ(Middle(empty.Icon), kNoFileIcon);
}

TEST_F(LinkShell, TheShellAndTheRegisteredCommandOpenTheFile) {
  TWindow window(nullptr, "field");
  ASSERT_TRUE(window.Create());
  // Blanks, brackets and "%1" in the name stay one argument.
  const std::string name = here + "a b [1] %1.kdla";
  Touch(name);
  auto field = Field(name);
  LinkedFile file(&window, field.get());
  file.DoAction("open", nullptr);
  auto lines = log.WaitFor(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "args|open|" + name);

  file.DoAction("print", ".kdla");  // the command takes %1 unquoted
  lines = log.WaitFor(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "args|print|" + name);

  // A bare name is the picture folder's file; a quote in the stored path splices nothing.
  Touch(here + "pict\\pic.kdla");
  field->Path = "pic.kdla";
  file.DoAction("print", ".kdla");
  field->Path = "c:\\x\\a\" /evil \"b.kdla";
  file.DoAction("print", ".kdla");
  lines = log.WaitFor(4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "args|print|" + here + "pict\\pic.kdla");
  EXPECT_EQ(lines[3], "args|print|c:\\x\\a\" /evil \"b.kdla");
  EXPECT_EQ(LinkedFile::This, nullptr);
}

TEST_F(LinkShell, WhatCannotStartIsReportedOnTheField) {
  TWindow window(nullptr, "field");
  ASSERT_TRUE(window.Create());
  const std::string name = here + "x.kdle";
  Touch(name);
  auto field = Field(name);
  LinkedFile file(&window, field.get());
  BoxRecorder recorder;
  file.DoAction("open", ".kdle");
  file.DoAction("print", ".kdle");  // a batch file would need a command interpreter
  file.DoAction("open", ".zzq");
  file.DoAction("edit", ".kdla");
  ASSERT_EQ(recorder.boxes.size(), 4u);
  EXPECT_EQ(recorder.boxes[0].first, StartFailed("\"C:\\no\\such\\program.exe\" " + name, 2));
  EXPECT_EQ(recorder.boxes[0].second, kStartCaption);
  EXPECT_EQ(recorder.boxes[1].first, StartFailed("\"" + here + "run.bat\" " + name, 193));
  for (int i : {2, 3}) {
    EXPECT_EQ(recorder.boxes[i].first, "Can't do this function");
    EXPECT_EQ(recorder.boxes[i].second, "Error!");
  }
  for (HWND owner : recorder.owners) EXPECT_EQ(owner, window.HWindow);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LinkShell, DdeCommandsReachTheRegisteredProgram) {
  TWindow window(nullptr, "field");
  ASSERT_TRUE(window.Create());
  auto field = Field(here + "plan a.kdlc");
  LinkedFile file(&window, field.get());
  BoxRecorder recorder;
  // Started here to print: the program is told to exit afterwards.
  file.DoAction("print", ".kdlc");
  auto lines = log.WaitFor(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "args|/dde");
  EXPECT_EQ(lines[1], "dde|SYSTEM|[Print(\"" + here + "plan a.kdlc\")][FileExit()]");
  Sleep(500);
  // Opened: the service is the program's name; the running program then prints as told.
  file.DoAction("open", ".kdlc");
  file.DoAction("print", ".kdlc");
  lines = log.WaitFor(5);
  StopProbeServer();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "args|/dde");
  EXPECT_EQ(lines[3], "dde|SYSTEM|[Open(\"" + here + "plan a.kdlc\")]");
  EXPECT_EQ(lines[4], "dde|SYSTEM|[Print(\"" + here + "plan a.kdlc\")]");

  // A path that would end the DDE command or add one is refused with the box.
  const size_t before = log.WaitFor(6).size();
  for (const char* bad : {"c:\\x\\a[1].kdlc", "c:\\x\\a\")][Run(\"x.kdlc", "c:\\x\\]b.kdlc"}) {
    field->Path = bad;
    file.DoAction("open", ".kdlc");
  }
  ASSERT_EQ(recorder.boxes.size(), 3u);
  for (const auto& box : recorder.boxes) EXPECT_EQ(box.first, "Can't do this function");
  EXPECT_EQ(log.Lines().size(), before);
  EXPECT_EQ(file.DdeInstance, 0u);
  EXPECT_EQ(LinkedFile::This, nullptr);
}

// Wine's DDE client gets no disconnection callback, so the callback is called as the
// DDE library would call it.
TEST_F(LinkShell, TheDdeCallbackWorksOnTheFieldWhoseActionRuns) {
  TWindow first(nullptr, "First"), second(nullptr, "Second");
  ASSERT_TRUE(first.Create());
  ASSERT_TRUE(second.Create());
  const std::string name = here + "x.kdle";
  Touch(name);
  auto field = Field(name);
  auto a = std::make_unique<LinkedFile>(&first, field.get());
  auto b = std::make_unique<LinkedFile>(&second, field.get());
  b.reset();  // the newest one goes first
  EXPECT_EQ(LinkedFile::This, nullptr);
  BoxRecorder recorder;
  std::vector<LinkedFile*> during;
  recorder.onBox = [&] { during.push_back(LinkedFile::This); };
  a->DoAction("open", ".kdle");  // its start box opens while the action runs
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], a.get());
  EXPECT_EQ(LinkedFile::This, nullptr);

  LinkedFile::Callback(XTYP_DISCONNECT, 0, nullptr, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(recorder.boxes.size(), 1u) << "no action runs: nothing to tell";
  LinkedFile::This = a.get();
  a->Conversation = reinterpret_cast<HCONV>(1);
  EXPECT_EQ(LinkedFile::Callback(XTYP_DISCONNECT, 0, nullptr, nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(a->Conversation, nullptr);
  LinkedFile::Callback(XTYP_ERROR, 0, nullptr, nullptr, nullptr, nullptr, 0, 0);
  LinkedFile::Callback(XTYP_REGISTER, 0, nullptr, nullptr, nullptr, nullptr, 0, 0);
  ASSERT_EQ(recorder.boxes.size(), 3u);
  EXPECT_EQ(recorder.boxes[1], std::make_pair(std::string("Disconnected."), std::string("First")));
  EXPECT_EQ(recorder.boxes[2],
            std::make_pair(std::string("A critical DDE error has occured."), std::string("First")));
  EXPECT_EQ(recorder.owners[1], first.HWindow);
  a.reset();
  EXPECT_EQ(LinkedFile::This, nullptr) << "a destroyed object is never the callback's";
}

}  // namespace
