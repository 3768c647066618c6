/*
 * Tests the status bar's text field and clock inside a real frame window. The fixture supplies a
 * platform whose time the tests set by hand, then makes Options, the frame and the bar in that
 * order. A test sets a text or a time and compares the gadget's text, or the pixels where the
 * drawing itself matters. Options and StatBar are globals shared with the client, so set-up fills
 * them before the frame is created, and no test may leave them behind.
 */
#include "statbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "a_date.h"
#include "coptions.h"
#include "platform_faults.h"
#include "shell_fixture.h"

namespace {

// 3 January 2000 00:00 Greenwich, in the calendar seconds of the platform.
constexpr int64_t kDay = 946857600;
// At(9, 5, 7) is kDay + 32400 + 300 + 7, that is kDay + 32707.
int64_t At(int hour, int minute, int second) { return kDay + hour * 3600 + minute * 60 + second; }

class StatBarTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("statbar_test");
  }
  void SetUp() override {
    ShellTest::SetUp();
    // With the machine's own zone the hours expected below would shift from place to place.
    TBorlandTime::SetZone(0, 0);
    Options = new COptions;
    Frame = new TDecoratedFrame(nullptr, "frame", new TWindow(nullptr, "client"));
    Frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    Frame->Attr.X = 0;
    Frame->Attr.Y = 0;
    // The text field alone is as wide as a full-screen window less the clock, so a narrower frame
    // would leave no room for the clock.
    Frame->Attr.W = GetSystemMetrics(SM_CXSCREEN);
    Frame->Attr.H = 200;
    Bar = new CStatBar;
    // Deleting the frame deletes the bar too, and that must set this pointer back to null, as
    // TearDown checks.
    StatBar = Bar;
    Frame->Insert(*Bar, TDecoratedFrame::Bottom);
    ASSERT_TRUE(Frame->Create());
    Bar->LayoutSession();
    Frame->UpdateWindow();
    Pump();
  }
  void TearDown() override {
    delete Frame;
    EXPECT_EQ(StatBar, nullptr);
    delete Options;
    Options = nullptr;
    TBorlandTime::ReadZone();
    ShellTest::TearDown();
  }
  // Handles what is waiting and returns at once; it does not wait for messages still to come.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // The bar's pixels as the screen shows them now, read without handling any message.
  std::vector<uint32_t> Pixels() {
    RECT r;
    GetClientRect(*Bar, &r);
    HDC screen = GetDC(*Bar);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    // The pixels are copied out because the memory behind bits goes away with the bitmap.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits),
                                 static_cast<uint32_t*>(bits) + r.right * r.bottom);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(*Bar, screen);
    return pixels;
  }
  // The clock painted into a memory picture: how many pixels have the colour.
  int ClockPixels(COLORREF colour) {
    ClockGadget* clock = Bar->Clock();
    TRect b = clock->GetBounds();
    TMemoryDC dc;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, b.Width(), -b.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A new memory context has a default font, so the bar's own is selected before the gadget
    // paints.
    dc.SelectObject(Bar->GetFont());
    clock->Paint(dc);
    GdiFlush();
    int count = 0;
    // A COLORREF keeps red in its low byte, the bitmap keeps blue there. RGB(196, 0, 0) is
    // 0x0000C4 as a COLORREF and 0xC40000 as a pixel.
    const uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    TRect inner;
    clock->GetInnerRect(inner);  // the text's room, without the border
    for (int y = inner.top; y < inner.bottom; ++y)
      for (int x = inner.left; x < inner.right; ++x)
        if ((static_cast<uint32_t*>(bits)[y * b.Width() + x] & 0xFFFFFF) == want) ++count;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    return count;
  }
  std::string Shown() { return Bar->TextGadget()->GetText(); }

  AFaultPlatform clock;
  TDecoratedFrame* Frame = nullptr;
  CStatBar* Bar = nullptr;
};

TEST_F(StatBarTest, GadgetsAndTheirWidths) {
  EXPECT_EQ(Bar->NumGadgets(), 2u);
  EXPECT_EQ(Shown(), "Ok");
  const TRect& text = Bar->TextGadget()->GetBounds();
  const TRect& clockRect = Bar->Clock()->GetBounds();
  EXPECT_EQ(text.Width(), GetSystemMetrics(SM_CXFULLSCREEN) - CStatBar::kClockWidth);
  EXPECT_EQ(clockRect.Width(), CStatBar::kClockWidth);
  EXPECT_GE(clockRect.left, text.right);
  EXPECT_EQ(Bar->TextGadget()->GetBorderStyle(), TGadget::Recessed);
  EXPECT_EQ(Bar->Clock()->GetBorderStyle(), TGadget::Embossed);
  EXPECT_EQ(Bar->Clock()->GetAlign(), TTextGadget::Center);
}

TEST_F(StatBarTest, TextsArePaintedBeforeAnyMessageIsHandled) {
  std::vector<uint32_t> before = Pixels();
  Bar->SetText("\xC2\xFB\xEF\xEE\xEB\xED\xFF\xE5\xF2\xF1\xFF: WWWWWWWW");
  // No messages are handled in between, so a bar that merely marked itself for repainting would
  // still show the old pixels here.
  EXPECT_NE(Pixels(), before);
  std::vector<uint32_t> shown = Pixels();
  Bar->SetText("\xC2\xFB\xEF\xEE\xEB\xED\xFF\xE5\xF2\xF1\xFF: WWWWWWWW");
  EXPECT_EQ(Pixels(), shown);
  Bar->SetText("");
  EXPECT_NE(Pixels(), shown);
}

TEST_F(StatBarTest, CutsAndTheDebugPrefix) {
  std::string long150(150, 'x');
  Bar->SetText(long150.c_str());
  EXPECT_EQ(Shown(), std::string(100, 'x'));
  Bar->SetDebugText("debug only");
  EXPECT_EQ(Shown(), std::string(100, 'x'));  // sys.Debug is off
  Bar->SetTextId(300);
  EXPECT_EQ(Shown(), "Menu hint");
  Bar->SetTextId(301);
  EXPECT_EQ(Shown(), std::string("0123456789012345678901234567890123456789012345678901234567890123456789012345678"));
  // An id without a text empties the field; the previous hint does not stay.
  Bar->SetTextId(399);
  EXPECT_EQ(Shown(), "");

  Options->SysDebug = 1;
  clock.calendarTime = At(9, 5, 7);
  Bar->SetText("Ok");
  // The hour is padded with a space, minutes and seconds with a zero, and two spaces follow the
  // time.
  EXPECT_EQ(Shown(), " 9:05:07  Ok");
  Bar->SetDebugText(long150.c_str());
  // The cut applies to the text before the prefix is added: 10 characters of time and 100 of text
  // make 110.
  EXPECT_EQ(Shown(), " 9:05:07  " + std::string(100, 'x'));
}

TEST_F(StatBarTest, ClockTextBlinks) {
  // The counter is shared by all clocks, so the test fixes its start. From 229 the updates show a
  // colon, a dot and a colon again. No messages are handled here, so the bar's timer cannot slip
  // in an update of its own.
  ClockGadget::BlinkCounter = 229;
  clock.calendarTime = At(0, 7, 0);
  Bar->Clock()->Update();
  EXPECT_STREQ(Bar->Clock()->GetText(), "0:07");
  Bar->Clock()->Update();
  EXPECT_STREQ(Bar->Clock()->GetText(), "0.07");
  clock.calendarTime = At(23, 59, 59);
  Bar->Clock()->Update();
  EXPECT_STREQ(Bar->Clock()->GetText(), "23:59");
}

TEST_F(StatBarTest, ClockColoursByTheTimeOfDay) {
  // The rows at 14:30:29 and 14:30:30 stand on either side of a change: dark red lasts through
  // second 29, black begins at 30.
  const struct {
    int hour, minute, second;
    COLORREF colour;
  } cases[] = {{14, 0, 10, RGB(196, 0, 0)}, {14, 30, 29, RGB(128, 0, 0)},
               {14, 30, 30, RGB(0, 0, 0)},  {14, 59, 59, RGB(0, 0, 0)}};
  const COLORREF all[] = {RGB(196, 0, 0), RGB(128, 0, 0), RGB(0, 0, 0)};
  for (const auto& c : cases) {
    clock.calendarTime = At(c.hour, c.minute, c.second);
    // ColorAt gets only the minute and the second; the hour plays no part in its answer.
    EXPECT_EQ(ClockGadget::ColorAt(unsigned(c.minute), unsigned(c.second)), TColor(c.colour));
    Bar->Clock()->Update();
    // Counting the other two colours as well would reveal digits drawn partly in a wrong one. The
    // exact number of pixels depends on the font, so more than ten is enough.
    for (COLORREF other : all) {
      if (other == c.colour)
        EXPECT_GT(ClockPixels(other), 10) << c.hour << ":" << c.minute << ":" << c.second;
      else
        EXPECT_EQ(ClockPixels(other), 0) << c.hour << ":" << c.minute << ":" << c.second;
    }
  }
}

TEST_F(StatBarTest, TheClockTimerUpdatesTheClock) {
  clock.calendarTime = At(10, 20, 0);
  // Only the timer can change the clock here, as Update is not called. The loop ends as soon as
  // hour 10 shows, and after 1.5 seconds at the latest.
  DWORD until = GetTickCount() + 1500;
  while (GetTickCount() < until && std::string(Bar->Clock()->GetText()).find("10") == std::string::npos) {
    Pump();
    Sleep(20);
  }
  // The separator at index 2 may be a colon or a dot, depending on the blink, so only the minutes
  // after it are compared.
  EXPECT_EQ(std::string(Bar->Clock()->GetText()).substr(3), "20");
}

}  // namespace
