// The settings record on the test prefix's real WIN.INI, with its drawing objects and
// the resource library.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "owlapp.h"
#include "owlgdi.h"
#include "platform_capture.h"
#include "vglobal.h"

namespace fs = std::filesystem;

namespace {

// SetUp only names the program; the tests set the WIN.INI key themselves. TearDown deletes it even
// when an ASSERT ends a test early, so that no later record picks up a strange root.
class VGlobalWin : public ::testing::Test {
 protected:
  void SetUp() override { program = fs::current_path().string() + "\\kd.exe"; }
  void TearDown() override { SetFolder(nullptr); }
  static void SetFolder(const wchar_t* value) {
    // Null deletes the key, while an empty string leaves it there with an empty value.
    WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", value);
  }
  ACapturePlatform capture;
  std::string program;
};

TEST_F(VGlobalWin, RootFromWinIni) {
  // 195 characters, all ASCII, so copying them one by one into a narrow string below is exact.
  const std::wstring deep = L"C:\\" + std::wstring(100, L'd') + L"\\" + std::wstring(90, L'e') + L"\\";
  struct Case {
    std::wstring value;
    std::string want;
  } const cases[] = {
      {L"C:\\WORK\\", "C:\\WORK\\"},
      {L"C:\\WORK", "C:\\"},
      {deep, std::string(deep.begin(), deep.end())},  // longer than 80: taken whole
      {L"C:\\no\\such\\folder\\", "C:\\no\\such\\folder\\"},
  };
  for (const Case& c : cases) {
    SetFolder(c.value.c_str());
    VGlobal g(program.c_str());
    EXPECT_EQ(std::string(g.RootPath.Val()), c.want);
    EXPECT_EQ(std::string(g.ResourcePath.Val()), c.want + "resource\\");
  }
  // An empty value counts like a missing one, and the program's folder is used.
  SetFolder(L"");
  VGlobal g(program.c_str());
  EXPECT_EQ(std::string(g.RootPath.Val()), fs::current_path().string() + "\\");
}

TEST_F(VGlobalWin, DrawingObjectsAndResources) {
  VGlobal g(program.c_str());
  ASSERT_NE(g.DefaultFont, nullptr);
  EXPECT_TRUE(g.DefaultFont->IsOK());
  EXPECT_NE(g.DefaultLogFont.lfFaceName[0], 0);  // the stock font's description
  {
    // Whatever the machine's code page, the font realised is one with Cyrillic letters.
    HDC dc = CreateCompatibleDC(nullptr);
    // The character set is known only once a font is selected and matched by GDI. The old font
    // goes back before the context is deleted.
    HGDIOBJ old = SelectObject(dc, g.DefaultFont->GetHandle());
    EXPECT_EQ(GetTextCharset(dc), RUSSIAN_CHARSET);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ASSERT_NE(g.ResModule, nullptr);
  // Loaded from the folder of the library's own binary.
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(L"docmodel.dll"), self, MAX_PATH);
  wchar_t res[MAX_PATH] = {};
  GetModuleFileNameW(g.ResModule->GetInstance(), res, MAX_PATH);
  EXPECT_EQ(fs::path(res).parent_path(), fs::path(self).parent_path());
  ASSERT_NE(g.DesignerBrush, nullptr);
  LOGBRUSH brush{};
  ASSERT_TRUE(g.DesignerBrush->GetObject(brush));
  EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_PATTERN));

  // The font is described with narrow characters and read back wide, so the face name's conversion
  // is covered as well. SetDefaultFont may replace the object, so the pointer is taken from the
  // record again afterwards.
  VLogFont font{};
  font.lfHeight = -30;
  lstrcpyA(font.lfFaceName, "Arial");
  g.SetDefaultFont(font);
  LOGFONTW made{};
  ASSERT_TRUE(g.DefaultFont->GetObject(made));
  EXPECT_EQ(made.lfHeight, -30);
  EXPECT_EQ(std::wstring(made.lfFaceName), L"Arial");
}

TEST_F(VGlobalWin, PrinterModesFromTheProfile) {
  const std::string ini = fs::current_path().string() + "\\papyrix.ini";
  fs::remove("papyrix.ini");
  VGlobal g(program.c_str());
  // The keys are written after the record is built, so this works only because the modes are read
  // at the first call.
  WritePrivateProfileStringW(L"Print", L"blackWhite", L"1", fs::path(ini).wstring().c_str());
  WritePrivateProfileStringW(L"Print", L"TextStretch", L"1", fs::path(ini).wstring().c_str());
  TMemoryDC screen;
  EXPECT_EQ(g.GetPrinterBlackWhiteMode(&screen), 0);  // a screen context, whatever the file
  // The field keeps the file's value although the call returned 0: the answer for a screen context
  // isn't stored.
  EXPECT_EQ(g.PrinterBlackWhite, 1);
  EXPECT_EQ(g.GetPrinterTextStretchMode(), 1);
  g.SetPrinterTextStretchMode(0);
  EXPECT_EQ(g.GetPrinterTextStretchMode(), 0);  // kept once read
  // Three nulls make Windows flush its cached copy of the file before it is removed.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, fs::path(ini).wstring().c_str());
  fs::remove("papyrix.ini");
}

TEST_F(VGlobalWin, GridWithTheShiftKey) {
  VGlobal g(program.c_str());
  // Snapping has to be on, or the unchanged rectangle at the end would prove nothing about Shift.
  g.SnapToGrid = 1;
  TRect r(3, 5, 20, 30);
  g.GridRect(r);
  EXPECT_EQ(r, TRect(0, 0, 17, 25));
  TPoint p(13, 17);
  g.GridPoint(p);
  EXPECT_EQ(p, TPoint(8, 16));
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit marks a key as down. GridRect looks at this state itself, and Shift suspends the
  // snapping.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  VRect held(3, 5, 20, 30);
  g.GridRect(held);
  // Shift is released before the check, so later tests in this thread don't run with it held.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(held, VRect(3, 5, 20, 30));
}

}  // namespace
