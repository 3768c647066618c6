#pragma once
// The field tests' world: the canvas fixture with the real choice, list, check-box and
// button fields, handlers whose runs the script log counts, and real input.
#include <filesystem>
#include <string>
#include <vector>

#include "a_file16.h"
#include "canvas_fixture.h"
#include "link_test_files.h"
#include "scriptkit.h"
#include "vbuttonelem.h"
#include "vcheckboxelem.h"
#include "vcomboboxelem.h"
#include "vlistboxelem.h"

class FieldTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    VFormWindow::SetElemMaker(kElemCombo, &VComboBoxElem::Make);
    VFormWindow::SetElemMaker(kElemList, &VListBoxElem::Make);
    VFormWindow::SetElemMaker(kElemCheck, &VCheckBoxElem::Make);
    VFormWindow::SetElemMaker(kElemButton, &VButtonElem::Make);
    std::filesystem::remove_all(NativePath("fieldwork"));
    std::filesystem::create_directories(NativePath("fieldwork"));
    Settings->TempPath = "fieldwork\\";
    Settings->ScriptLog = 1;
  }
  void TearDown() override {
    CanvasTest::TearDown();
    VDocElem::Id = 100;  // the counter the fields advanced
    std::filesystem::remove_all(NativePath("fieldwork"));
  }
  // The field's handler of the event: the body's last value is its answer.
  static void Handler(VDocElemInfo* info, int event, const std::string& body = "") {
    const std::string head = std::string("Function ") + GetEventPrototype(event) + "\r\n";
    info->Scripts.Add(new VEventScript(event, (head + body + "\r\nEnd Function\r\n").c_str()));
  }
  static std::string Proc(int event) {
    std::string proto = GetEventPrototype(event);
    return proto.substr(0, proto.find('('));
  }
  // The handlers run so far, in order, as the script log names them.
  static std::vector<std::string> Runs() {
    const FileBytes bytes = GetBytes("fieldwork\\macro.lst");
    const std::string log(bytes.begin(), bytes.end());
    std::vector<std::string> runs;
    const std::string mark = "Macro: ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const size_t from = at + mark.size();
      runs.push_back(log.substr(from, log.find('\n', from) - from));
    }
    return runs;
  }
  static int Count(int event) {
    int n = 0;
    for (const std::string& run : Runs()) n += run == Proc(event);
    return n;
  }
  // The client area's pixels as the screen shows them.
  static std::vector<uint32_t> ClientPixels(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    const int w = r.right, h = r.bottom;
    HDC dc = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(size_t(w) * h);
    ::GetDIBits(memory, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, dc);
    return pixels;
  }
  // A point of the field's window in screen coordinates.
  static POINT At(TWindow* w, int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(w->GetHandle(), &p);
    return p;
  }
  static void Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
    PumpUntil([] { return false; }, 60);
  }
  static void Press(WORD vk) {
    Key(vk, false);
    Key(vk, true);
  }
};
