/*
 * Checks the 1251 wrappers against real windows, an edit control and string resources. Text
 * written through a wrapper is read back with the wide Windows call and the other way round, so an
 * error made alike in both directions cannot hide.
 */
#include "wintext.h"

#include <gtest/gtest.h>

namespace {

// "Документ №1 — Ёё" in code page 1251.
const char kTitle1251[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 \xB9" "1 \x97 \xA8\xB8";
const wchar_t kTitleUtf16[] = L"Документ №1 — Ёё";

// A condition on the machine: with 1251 as its ANSI code page, narrow calls would pass the other
// tests too.
TEST(WinText, AnsiCodePageIsNot1251) {
  // The point of the boundary: it works whatever the ANSI code page is.
  EXPECT_NE(GetACP(), 1251u);
}

TEST(WinText, WindowAndControlTextsCrossAsUtf16) {
  HWND window = win::MakeWindow(0, "STATIC", kTitle1251, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  wchar_t buffer[64] = {};
  GetWindowTextW(window, buffer, 64);
  EXPECT_STREQ(buffer, kTitleUtf16);

  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, window,
                              reinterpret_cast<HMENU>(100), GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(win::SetItemText(window, 100, kTitle1251));
  GetDlgItemTextW(window, 100, buffer, 64);
  EXPECT_STREQ(buffer, kTitleUtf16);

  SetWindowTextW(edit, L"Ответ №2");
  // The literal is split because a hex escape would take the following digit 2 as its own.
  EXPECT_EQ(win::GetItemText(window, 100), "\xCE\xF2\xE2\xE5\xF2 \xB9" "2");
  EXPECT_TRUE(win::SetText(window, "\xDF"));
  EXPECT_EQ(win::GetText(window), "\xDF");
  DestroyWindow(window);
}

TEST(WinText, StringResourcesComeOutAs1251) {
  // The test program's own resources must hold string 101 and have no string 999.
  EXPECT_EQ(win::LoadText(GetModuleHandleW(nullptr), 101), kTitle1251);
  EXPECT_EQ(win::LoadText(GetModuleHandleW(nullptr), 999), "");
}

}  // namespace
