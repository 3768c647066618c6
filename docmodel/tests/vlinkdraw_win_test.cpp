// Drawing the linked-file field: printed on memory contexts, and in a real field window.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dm_test_canvas.h"
#include "owlwindow.h"
#include "platform_capture.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vlinkshell.h"
#include "wintext.h"

namespace {

// Gives each test a settings record with a loaded resource module, without which there are no
// icons to draw. The capture platform is a member, so it is in place before SetUp and outlasts
// TearDown.
class LinkDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    ASSERT_NE(GETGLOBAL()->ResModule, nullptr);
  }
  void TearDown() override { DELETEGLOBAL(); }
  ACapturePlatform quiet;
};

// Non-canvas pixels of the label's rectangle under the icon.
int LabelMarks(Canvas& canvas, int left, int top, int right, int bottom) {
  // Each comparison adds 0 or 1; right and bottom are not included. The tests ask only for more
  // than 20 marks, since the exact pixels of the text depend on the font.
  int marks = 0;
  const auto rows = canvas.Rows();
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) marks += rows[y][x] != '.';
  return marks;
}

TEST_F(LinkDraw, PrintWithoutAFileShowsIconTwoAndTheNoFileLabel) {
  VLinkedFileInfo field(VPoint(10, 10), VPoint(70, 60));
  Canvas canvas(80, 70);
  TRect used;
  field.Print(canvas.dc(), 0, used);
  // The frame one pixel out, the icon at the top centre: its border and green square.
  EXPECT_EQ(canvas.Row(26).substr(8, 65),
            ".K" + std::string(18, '.') + "K" + std::string(22, 'F') + "K" + std::string(19, '.') + "K.");
  // Column 40 runs through the icon: the frame at y 9, the icon from y 10 with a margin of 4, its
  // border at 14 and 37 and green between them. The label starts at 42, below the 32 rows of the
  // icon.
  EXPECT_EQ(canvas.Column(40).substr(8, 32),
            ".K...." + std::string(1, 'K') + std::string(22, 'F') + "K..");
  EXPECT_GT(LabelMarks(canvas, 10, 42, 70, 60), 20) << "\"<file>\" under the icon";
  EXPECT_EQ(LabelMarks(canvas, 10, 38, 70, 42), 0);
}

TEST_F(LinkDraw, PrintWithAFileShowsItsIconAndItsNameInSmallLetters) {
  // The two paths differ in folder and letter case only, so equal pictures show that neither
  // reaches the label.
  VLinkedFileInfo upper(VPoint(10, 10), VPoint(70, 60)), lower(VPoint(10, 10), VPoint(70, 60));
  upper.Path = "c:\\x\\PLAN.ZZQ";  // no program for the type: icon 10
  lower.Path = "d:\\y\\plan.zzq";
  Canvas a(80, 70), b(80, 70);
  TRect used;
  upper.Print(a.dc(), 0, used);
  lower.Print(b.dc(), 0, used);
  EXPECT_EQ(a.Row(26).substr(28, 24), "K" + std::string(22, 'R') + "K");
  EXPECT_GT(LabelMarks(a, 10, 42, 70, 60), 20);
  EXPECT_EQ(a.Rows(), b.Rows()) << "the label is lower-cased";

  VLinkedFileInfo plain(VPoint(10, 10), VPoint(70, 60));
  plain.Frame.Style = kFrameNone;
  Canvas c(80, 70);
  plain.Print(c.dc(), 0, used);
  // The frame's left side would stand at x 9, the middle one of these three pixels.
  EXPECT_EQ(c.Row(26).substr(8, 3), "...");
}

// A field window as the window library paints it: the field's font, the background,
// then the file object.
class FieldWindow : public TWindow {
 public:
  FieldWindow(VLinkedFileInfo* info) : TWindow(nullptr, "link"), info(info) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 40;
    Attr.Y = 40;
    Attr.W = info->Attr.W;
    Attr.H = info->Attr.H;
  }
  void Paint(TDC& dc, bool, TRect&) override {
    // SetupInfo comes first because the next line takes the font from FontCache.
    info->SetupInfo();
    HGDIOBJ old = SelectObject(dc.GetHDC(), info->FontCache->GetHandle());
    TBrush back(TColor(info->BkColor));
    dc.FillRect(TRect(0, 0, info->Attr.W, info->Attr.H), back);
    if (file) file->Draw(dc);
    // The font belongs to the field's cache, so it must not stay selected in a context that is
    // about to be released.
    SelectObject(dc.GetHDC(), old);
  }
  // Not owned: the field has to outlive the window, so the test declares it first.
  VLinkedFileInfo* info;
  std::unique_ptr<LinkedFile> file;
};

// GetPixel reads what is on the screen, so the window must be visible and uncovered at that point.
COLORREF WindowPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

TEST_F(LinkDraw, TheFieldWindowShowsTheIconOrItsDimmedPicture) {
  const COLORREF back = RGB(200, 220, 240);
  VLinkedFileInfo field(VPoint(0, 0), VPoint(100, 80));
  field.BkColor = back;
  FieldWindow window(&field);
  window.file = std::make_unique<LinkedFile>(&window, &field);
  ASSERT_TRUE(window.Create());
  // Paints at once instead of waiting for the message loop, which this test does not run; the
  // pixels are read right after.
  UpdateWindow(window.HWindow);
  // With icons of 32 pixels this is (100 - 32) / 2 = 34.
  const int left = (100 - GetSystemMetrics(SM_CYICON)) / 2;
  // Without a file, icon 2 dimmed: the margin is the background, the rest at half.
  EXPECT_EQ(WindowPixel(window.HWindow, left + 1, 1), back);
  // Halving leaves black as it is and turns a full green of 255 into 127.
  EXPECT_EQ(WindowPixel(window.HWindow, left + 4, 16), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(window.HWindow, left + 16, 16), RGB(0, 127, 0));
  int label = 0;
  for (int y = 34; y < 80; ++y)
    for (int x = 0; x < 100; ++x) label += WindowPixel(window.HWindow, x, y) != back;
  EXPECT_GT(label, 20);

  field.Path = "c:\\x\\plan.zzq";
  // The path has changed, so a new object replaces the one made for the empty path. The window
  // shows it only after being invalidated and painted again.
  window.file = std::make_unique<LinkedFile>(&window, &field);
  InvalidateRect(window.HWindow, nullptr, TRUE);
  UpdateWindow(window.HWindow);
  EXPECT_EQ(WindowPixel(window.HWindow, left + 1, 1), back);
  EXPECT_EQ(WindowPixel(window.HWindow, left + 16, 16), RGB(255, 0, 0)) << "icon 10, not dimmed";
}

}  // namespace
