/*
 * Runs the family's base dialog on real windows and judges it by what Windows reports: fonts,
 * screen pixels, update rectangles and ini entries. The fixture opens a modeless dialog, and most
 * drawing tests then move one child to a known rectangle, from which the expected coordinates are
 * worked out. Painting has to be finished before a test draws or reads pixels, or a late paint
 * would cover the result. The time manager is shared by all dialogs and switched by their
 * construction and destruction, so the fixture turns it on again after each test.
 */
#include "basedlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clockkit.h"
#include "kdini.h"
#include "shell_fixture.h"
#include "vdoc.h"
#include "vform.h"

namespace {

// A COLORREF keeps red in its low byte and a 32-bit bitmap pixel keeps blue there, so the two ends
// are swapped: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
uint32_t Dib(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The window's client pixels as the screen shows them.
std::vector<uint32_t> ClientPixels(HWND window, int& width, int& height) {
  RECT r;
  GetClientRect(window, &r);
  width = r.right;
  height = r.bottom;
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // The negative height makes the rows run from the top, so pixel (x, y) is at y * width + x. At
  // 32 bits a pixel the rows need no padding.
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch; without the flush the bits could be read before they
  // are drawn.
  GdiFlush();
  std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
  // The top byte of a pixel carries no colour and may hold anything, so it is cleared to make
  // plain comparisons work.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first. The pixels were copied before this because the section's memory goes with the
  // bitmap.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(window, screen);
  return pixels;
}

class FamilyDialog : public CBaseDialog {
 public:
  // TWindow is a virtual base, so the most derived class has to construct it itself; the parent
  // handed to CBaseDialog does not reach it.
  explicit FamilyDialog(TWindow* parent = nullptr) : TWindow(parent), CBaseDialog(parent, TResId(250)) {}
  using CBaseDialog::ControlRect;
};

class BaseDialogTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("basedlg_test");
  }
  std::string Folder() override { return "basedlg"; }
  void TearDown() override {
    // A dialog switches the time manager off when it is made, so a test that stops halfway could
    // leave it off for the next one.
    GETCLOCKKIT()->Enable(1);
    ShellTest::TearDown();
  }
  // A modeless family dialog, shown and painted.
  FamilyDialog* Open() {
    auto* dialog = new FamilyDialog;
    EXPECT_TRUE(dialog->Create());
    dialog->MoveWindow(0, 0, 400, 260, true);
    dialog->UpdateWindow();
    Pump();
    return dialog;
  }
  static void Close(FamilyDialog* dialog) {
    dialog->Destroy();
    delete dialog;
  }
  // A child moved to a place and size in pixels.
  static TWindow* Place(FamilyDialog* dialog, int id, int x, int y, int w, int h) {
    ::MoveWindow(dialog->GetDlgItem(id), x, y, w, h, TRUE);
    // The alias wraps a window the dialog already owns. The caller deletes the alias, before the
    // dialog is closed, and the control itself stays with the dialog.
    auto* alias = new TWindow(dialog->GetDlgItem(id));
    return alias;
  }
};

TEST_F(BaseDialogTest, ControlsGetTheVariableFontAndTheButtonFaceExceptEditsAndLists) {
  FamilyDialog* dialog = Open();
  HFONT font = ShellVariableFont();
  for (int id : {251, 252, 253, 254, 255})
    EXPECT_EQ(HFONT(SendMessageW(dialog->GetDlgItem(id), WM_GETFONT, 0, 0)), font) << id;
  // The font is compared by its description because it is a different object from the stock font:
  // face and height are the same, but the character set is Russian.
  LOGFONTW stock{}, made{};
  GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock);
  GetObjectW(font, sizeof made, &made);
  EXPECT_EQ(std::wstring(made.lfFaceName), std::wstring(stock.lfFaceName));
  EXPECT_EQ(made.lfHeight, stock.lfHeight);
  EXPECT_EQ(made.lfCharSet, RUSSIAN_CHARSET);

  int w = 0, h = 0;
  std::vector<uint32_t> pixels = ClientPixels(*dialog, w, h);
  struct {
    int id;
    int colour;
  } cases[] = {// a pixel inside each control, right of its text
               {251, COLOR_BTNFACE}, {252, COLOR_BTNFACE}, {253, COLOR_WINDOW}, {254, COLOR_WINDOW}};
  // If the colour scheme gave both the same value, the pixel checks could not tell a control with
  // the wrong background.
  ASSERT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
  for (auto c : cases) {
    TRect r;
    HWND child = dialog->GetDlgItem(c.id);
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, *dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(pixels[(r.top + r.Height() / 2) * w + r.right - 4], Dib(GetSysColor(c.colour))) << c.id;
  }
  EXPECT_EQ(pixels[(h - 4) * w + w - 4], Dib(GetSysColor(COLOR_BTNFACE)));
  Close(dialog);
}

TEST_F(BaseDialogTest, TheTimeManagerIsOffWhileAFamilyDialogLivesWithoutACount) {
  CClockkit* clock = GETCLOCKKIT();
  // Starting from on and from off shows that the earlier state is not remembered: the end of a
  // dialog switches the time manager on in both cases, even while a second dialog lives.
  for (int before : {1, 0}) {
    clock->Enable(before);
    auto* first = new FamilyDialog;
    EXPECT_EQ(clock->IsEnable(), 0);
    auto* second = new FamilyDialog;
    delete first;
    EXPECT_EQ(clock->IsEnable(), 1) << "no count: the first end switches it on";
    clock->Enable(0);
    delete second;
    EXPECT_EQ(clock->IsEnable(), 1) << before;
  }
}

TEST_F(BaseDialogTest, ADialogWithoutItsOwnSectionUsesTheDefaultOne) {
  FamilyDialog dialog;
  EXPECT_STREQ(dialog.Section().Val(), "UndefinedDialogIniSection");
  WriteDialogInt(dialog, "Key", 7);
  // Read straight from the client's ini file, so a write and a read that agreed on a wrong section
  // would not pass.
  EXPECT_EQ(ReadIniInt(settings->ClientIniPath.Val(), "UndefinedDialogIniSection", "Key", 0), 7);
  EXPECT_EQ(ReadDialogInt(dialog, "Key", 0), 7);
  EXPECT_EQ(ReadDialogInt(dialog, "Missing", -5), -5);
}

TEST_F(BaseDialogTest, InvalidateControlAndCenterOnScreen) {
  FamilyDialog* dialog = Open();
  struct {
    int x, y, w, h;
  } places[] = {{100, 10, 44, 34}, {7, 120, 10, 5}};
  for (auto p : places) {
    TWindow* control = Place(dialog, 255, p.x, p.y, p.w, p.h);
    Pump();
    // Emptying the update region first leaves the control's rectangle as the only thing in it.
    ValidateRect(*dialog, nullptr);
    dialog->InvalidateControl(control);
    RECT update{};
    GetUpdateRect(*dialog, &update, FALSE);
    // The rectangle is one pixel smaller at the left and top and two at the right and bottom: a
    // control at 100, 10 of 44 x 34 gives 101, 11 to 142, 42.
    EXPECT_EQ(update.left, p.x + 1);
    EXPECT_EQ(update.top, p.y + 1);
    EXPECT_EQ(update.right, p.x + p.w - 2);
    EXPECT_EQ(update.bottom, p.y + p.h - 2);
    delete control;
  }
  for (auto size : {TSize(300, 200), TSize(123, 77)}) {
    dialog->MoveWindow(5, 5, size.cx, size.cy, false);
    dialog->CenterOnScreen();
    TRect r = dialog->GetWindowRect();
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - size.cx) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYFULLSCREEN) - size.cy) / 2);
    EXPECT_EQ(r.Width(), size.cx);
    EXPECT_EQ(r.Height(), size.cy);
  }
  Close(dialog);
}

TEST_F(BaseDialogTest, DrawBitmapDrawsOnlyWhatFitsTheControl) {
  FamilyDialog* dialog = Open();
  TWindow* control = Place(dialog, 255, 100, 10, 44, 34);  // inner area 40 x 30
  Pump();
  // A centred bitmap is placed from 104, 14 plus half the free room: 20 x 10 leaves 20 each way
  // and lands at 114, 24. One pixel too many either way is refused. Uncentred drawing starts at
  // 102, 12, and there the smaller bitmap is refused too.
  struct {
    int bw, bh, centred, result, x, y;
  } cases[] = {
      {40, 30, 1, 1, 104, 14}, {20, 10, 1, 1, 114, 24}, {41, 30, 1, 0, 0, 0}, {40, 31, 1, 0, 0, 0},
      {40, 30, 0, 1, 102, 12}, {20, 10, 0, 0, 0, 0},
  };
  const uint32_t mark = 0x00FF00FF;
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.bw) + "x" + std::to_string(c.bh) + " centred " + std::to_string(c.centred));
    // The repaint wipes the previous case's bitmap, which would otherwise be counted again.
    dialog->Invalidate(true);
    dialog->UpdateWindow();
    Pump();
    std::vector<uint32_t> source(size_t(c.bw * c.bh), mark);
    TBitmap bitmap(c.bw, c.bh, 1, 32, source.data());
    EXPECT_EQ(dialog->DrawBitmap(control, bitmap, c.centred), c.result);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ClientPixels(*dialog, w, h);
    int marked = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pixels[y * w + x] == mark) {
          // The scan goes row by row from the top, so the first marked pixel is the bitmap's upper
          // left corner.
          if (!marked) firstX = x, firstY = y;
          ++marked;
        }
    EXPECT_EQ(marked, c.result ? c.bw * c.bh : 0);
    if (c.result) {
      EXPECT_EQ(firstX, c.x);
      EXPECT_EQ(firstY, c.y);
    }
  }
  delete control;
  Close(dialog);
}

TEST_F(BaseDialogTest, DrawPreviewCopiesTheFormsMiniatureInsideTheControl) {
  FamilyDialog* dialog = Open();
  TWindow* control = Place(dialog, 255, 100, 10, 44, 34);  // inner area 40 x 30
  Pump();
  VDocInfo document;
  // 200 x 150 has the same 4:3 shape as the inner area of 40 x 30, so the miniature fills it
  // without a margin and all 1200 pixels can be expected in red.
  document.Form->Current()->Size = VPoint(200, 150);
  document.Form->Current()->Color = RGB(255, 0, 0);
  std::unique_ptr<TBitmap> preview(dialog->MakePreview(control, &document));
  EXPECT_EQ(preview->Width(), 40);
  EXPECT_EQ(preview->Height(), 30);

  dialog->DrawPreview(control, &document);
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = ClientPixels(*dialog, w, h);
  int red = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[y * w + x] == 0xFF0000) {
        ++red;
        // The inner area runs from 102 to 141 across and from 12 to 41 down. Red beyond it would
        // mean that the miniature was drawn over the control's frame.
        outside += x < 102 || x >= 142 || y < 12 || y >= 42;
      }
  EXPECT_EQ(red, 40 * 30);
  EXPECT_EQ(outside, 0);
  delete control;
  Close(dialog);
}

}  // namespace
