/*
 * Checks the wait box by what it really draws. Each test builds a box, and InkOf lets it paint,
 * copies its client area into a bitmap and finds the rectangle around the dark pixels. The tests
 * compare that rectangle with the edit's place or with the one from another box, so they need a
 * visible desktop.
 */
#include "cdlgmsg.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The dark pixels of the box's client area, read back from the screen.
struct Ink {
  // Starts as an inverted, empty range that the first dark pixel replaces; Right and Bottom stay
  // -1 when nothing was drawn.
  int Left = 1 << 30, Right = -1, Top = 1 << 30, Bottom = -1;
};

Ink InkOf(HWND box) {
  TApplication* app = GetApplicationObject();
  // Ten rounds of 30 ms give the paint messages time to reach the screen before the copy.
  for (int i = 0; i < 10; ++i) {
    app->PumpWaitingMessages();
    ::Sleep(30);
  }
  RECT r;
  ::GetClientRect(box, &r);
  HDC window = ::GetDC(box);
  HDC memory = ::CreateCompatibleDC(window);
  HBITMAP bitmap = ::CreateCompatibleBitmap(window, r.right, r.bottom);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
  Ink ink;
  // The outer four pixels are left out so that a dark frame does not count as text.
  for (int y = 4; y < r.bottom - 4; ++y)
    for (int x = 4; x < r.right - 4; ++x) {
      COLORREF c = ::GetPixel(memory, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
    }
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(box, window);
  return ink;
}

TEST(WaitBox, DrawsItsLinesCentredInTheEdit) {
  TApplication app("wait");
  TWindow* none = nullptr;
  CDialogMessage box(none, "one line");
  ASSERT_TRUE(box.IsWindowVisible());
  TRect edit;
  ::GetWindowRect(box.GetDlgItem(CDialogMessage::IdText), &edit);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&edit), 2);
  EXPECT_FALSE(::IsWindowVisible(box.GetDlgItem(CDialogMessage::IdText)));  // it only breaks the lines

  Ink one = InkOf(box);
  ASSERT_GE(one.Right, 0);
  // Compares centres, with a few pixels of slack because glyphs do not fill their cells evenly.
  EXPECT_NEAR((one.Left + one.Right) / 2.0, edit.left + edit.Width() / 2.0, 3);
  EXPECT_NEAR((one.Top + one.Bottom) / 2.0, edit.top + edit.Height() / 2.0, 4);
}

TEST(WaitBox, DrawsThreeLinesAtMost) {
  TApplication app("wait");
  TWindow* none = nullptr;
  CDialogMessage three(none, "a\r\nb\r\nc");
  CDialogMessage five(none, "a\r\nb\r\nc\r\nd\r\ne");
  Ink a = InkOf(three), b = InkOf(five);
  ASSERT_GE(a.Bottom, 0);
  // Equal bounds mean that lines d and e were neither drawn nor counted when centring.
  EXPECT_EQ(b.Top, a.Top);
  EXPECT_EQ(b.Bottom, a.Bottom);
}

}  // namespace
