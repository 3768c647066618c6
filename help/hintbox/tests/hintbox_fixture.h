#pragma once
// What the balloon and help-pointer tests share: the application, a window of one known
// colour beneath the balloons, and 32-bit memory contexts whose pixels they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "hintbox.h"
#include "owl_test_util.h"

// A 32-bit DIB section in a memory context, filled with one colour.
class TPixels {
 public:
  TPixels(int w, int h, uint32_t fill) : W(w) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    Bitmap = new TBitmap(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), true);
    Bits = static_cast<uint32_t*>(bits);
    Dc = new TMemoryDC(*Bitmap);
    std::fill(Bits, Bits + size_t(w) * size_t(h), fill);
  }
  ~TPixels() {
    delete Dc;
    delete Bitmap;
  }
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    return Bits[y * W + x] & 0xFFFFFF;  // 0xRRGGBB
  }
  TBitmap* Bitmap;
  TMemoryDC* Dc;

 private:
  int W;
  uint32_t* Bits;
};

// Input for code that runs its own loop: queued, not pumped here.
inline void SendMove(POINT p) {
  ::SetCursorPos(p.x, p.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  ::SendInput(1, &in, sizeof in);
}

inline void SendButton(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof in);
}

inline void SendClick(POINT p) {
  SendMove(p);
  SendButton(true);
  SendButton(false);
}

constexpr uint32_t kBlue = 0x0000FF;  // as the DIB holds it: 0xRRGGBB
constexpr uint32_t kBody = 0xFFFFC8;

// A window over the whole screen in one colour: the screen beneath every balloon.
class TBackground : public TWindow {
 public:
  explicit TBackground(COLORREF color) : TWindow(nullptr, "background") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = ::GetSystemMetrics(SM_CXSCREEN);
    Attr.H = ::GetSystemMetrics(SM_CYSCREEN);
    SetBkgndColor(TColor(color));
  }
  void Fill(COLORREF color) {
    SetBkgndColor(TColor(color));
    Invalidate(true);
    UpdateWindow();
    ::GdiFlush();
    PumpUntil([] { return false; }, 100);
  }
};

class THintboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) App = new TApplication("hintbox_test");
  }
  void SetUp() override {
    Back = new TBackground(RGB(0, 0, 255));
    ASSERT_TRUE(Back->Create());
    Back->UpdateWindow();
    PumpUntil([] { return false; }, 150);
    CHintbox::LastCloseTime = 0;
  }
  void TearDown() override {
    delete Back;
    PumpPending();
  }
  static inline TApplication* App = nullptr;
  TBackground* Back = nullptr;
};
