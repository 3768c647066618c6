/*
 * Drives real Win32 windows through their messages: the debug list window with its menu and log
 * file, the timed message box, and the search prompt over a list. The dialog calls block, so a
 * test hands a check to WhenDialogShows first; a timer then fires inside the modal loop, Poll
 * finds the visible dialog and runs the check there. The check copies what it needs into the
 * test's locals and posts a click that ends the dialog, and the expectations follow once the call
 * has returned. One pending check is held in a global, so it has to be registered anew before each
 * dialog it should answer.
 */
#include "q7window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "q7config.h"
#include "q7debug.h"
#include "q7msgbox.h"
#include "q7platform.h"
#include "wintext.h"

namespace {

// Resolves against the current directory, the same place where the fixture looks for the bare
// names it removes.
std::string FullPath(const char* name) {
  return win::Narrow(std::filesystem::absolute(name).wstring());
}

// Binary mode keeps each "\r\n" as two bytes, which the log comparisons rely on. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  int error = 0;
  std::FILE* file = q7::Sys().Open(path, "rb", q7::kSharePlain, &error);
  if (!file) return bytes;
  char block[1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  q7::Sys().Close(file);
  return bytes;
}

// LB_GETTEXT is given no buffer size, so the lines a test adds have to fit 512 wide characters
// with their terminator.
std::vector<std::string> ListLines() {
  std::vector<std::string> lines;
  HWND list = q7::DebugList();
  LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(win::Narrow(text));
  }
  return lines;
}

// A lookup by command also searches the popups, so the menu bar's handle is enough. GetMenuState
// answers -1 for an unknown id, which has all bits set, so a false result also shows that the item
// exists.
bool Checked(HWND window, int id) {
  return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

bool Greyed(HWND window, int id) {
  return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}

TEST(Resources, DebugMenuAsTheScriptGivesIt) {
  HMENU menu = LoadMenuW(q7::LibraryModule(), MAKEINTRESOURCEW(q7::kDebugMenu));
  ASSERT_NE(menu, nullptr);
  wchar_t text[64] = {};
  GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L"Список");
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  const std::pair<UINT, const wchar_t*> items[] = {
      {q7::kCmdSave, L"Сохранить"}, {q7::kCmdLog, L"Протокол"}, {q7::kCmdClear, L"Очистить"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetMenuItemID(popup, i), items[i].first);
    GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, items[i].second);
  }
  // The resource itself carries the tick, while a freshly opened window is expected below to start
  // without it.
  EXPECT_TRUE(GetMenuState(popup, q7::kCmdLog, MF_BYCOMMAND) & MF_CHECKED);
  // A menu that belongs to no window must be destroyed by hand; its popup goes with it.
  DestroyMenu(menu);
}

// Removes the settings and the log before each test, so that a key not written by the test is
// absent and the log holds just that test's output.
class DebugWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = FullPath("debug.ini");
    logFile = FullPath("debug.log");
    std::filesystem::remove("debug.ini");
    std::filesystem::remove("debug.log");
    q7::Settings().settingsFile = settings;
  }
  void TearDown() override {
    // A window left open would be taken over by the next OpenDebugWindow, with the state of the
    // finished test.
    if (HWND window = q7::DebugWindow()) DestroyWindow(window);
    q7::Settings().settingsFile.clear();
  }
  void Write(const std::string& key, const std::string& value) {
    q7::Sys().WriteProfileString(settings, "Debug", key, value);
  }
  std::string settings, logFile;
};

// The value 2 shows that a nonzero setting is not enough. With no window, both reporting calls
// must answer 0.
TEST_F(DebugWindowTest, OffUnlessTheSettingIsOne) {
  Write("DebugWindow", "2");
  EXPECT_EQ(q7::OpenDebugWindow(nullptr, settings.c_str()), nullptr);
  EXPECT_EQ(FindWindowW(L"EMLDebugWindow", nullptr), nullptr);
  EXPECT_EQ(ADDDEBSTR("nothing"), 0u);
  EXPECT_EQ(LANOPENERROR("x", "rb", 0, 1, 40), 0u);
}

TEST_F(DebugWindowTest, LinesLoggingSavingAndClearing) {
  Write("DebugWindow", "1");
  Write("DebLogFile", logFile);
  // The order is left, top, width, height: the right edge is expected at 10 + 300, not at 300.
  Write("DebWndPos", "10 20 300 200");
  HWND window = q7::OpenDebugWindow(nullptr, settings.c_str());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowW(L"EMLDebugWindow", L"EMLDebugWindow"), window);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  EXPECT_FALSE(Checked(window, q7::kCmdLog));
  EXPECT_FALSE(Greyed(window, q7::kCmdSave));
  // The list covers the client area, a pixel beyond it on each side.
  RECT client, listRect;
  GetClientRect(window, &client);
  GetWindowRect(q7::DebugList(), &listRect);
  EXPECT_EQ(listRect.right - listRect.left, client.right + 2);

  EXPECT_NE(ADDDEBSTR("first"), 0u);
  // The command is a toggle: the first one starts logging and adds the start marker, the second
  // one adds the stop marker and ends it.
  SendMessageW(window, WM_COMMAND, q7::kCmdLog, 0);
  EXPECT_TRUE(Checked(window, q7::kCmdLog));
  ADDDEBFSTR("logged %d", 2);
  SendMessageW(window, WM_COMMAND, q7::kCmdLog, 0);
  EXPECT_FALSE(Checked(window, q7::kCmdLog));
  ADDDEBSTR("after");
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"first", "<==Log Start==>", "logged 2",
                                                   "<==Log Stop==>", "after"}));
  // Index 4 is the last of the five lines, so the selection follows the newest one.
  EXPECT_EQ(SendMessageW(q7::DebugList(), LB_GETCURSEL, 0, 0), 4);
  // "first" and "after" fall outside the logged span and are missing here, though the list shows
  // them.
  EXPECT_EQ(ReadFile(logFile), "\r\n\r\nLog Start\r\n\r\nlogged 2\r\n\r\nLog Stop\r\n\r\n");

  // Saving replaces the file with the list's lines: the log text checked just above is gone, and
  // the markers now have their arrows.
  SendMessageW(window, WM_COMMAND, q7::kCmdSave, 0);
  EXPECT_EQ(ReadFile(logFile), "first\r\n<==Log Start==>\r\nlogged 2\r\n<==Log Stop==>\r\nafter\r\n");
  SendMessageW(window, WM_COMMAND, q7::kCmdClear, 0);
  EXPECT_TRUE(ListLines().empty());

  // MoveWindow sends its messages before it returns, so the new position can be read from the
  // settings at once.
  MoveWindow(window, 40, 50, 310, 210, TRUE);
  EXPECT_EQ(q7::Sys().ProfileString(settings, "Debug", "DebWndPos", ""), "40 50 310 210");

  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(q7::DebugWindow(), nullptr);
  EXPECT_EQ(ADDDEBSTR("gone"), 0u);
}

TEST_F(DebugWindowTest, WithoutALogFileSaveAndLogAreGreyed) {
  Write("DebugWindow", "1");
  HWND window = q7::OpenDebugWindow(nullptr, settings.c_str());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Greyed(window, q7::kCmdSave));
  EXPECT_TRUE(Greyed(window, q7::kCmdLog));
  // Sending the command directly bypasses the menu, which would not issue it for a greyed item;
  // the handler has to refuse it by itself.
  SendMessageW(window, WM_COMMAND, q7::kCmdLog, 0);
  EXPECT_FALSE(Checked(window, q7::kCmdLog));
  ADDDEBSTR("line");
  EXPECT_EQ(ListLines(), std::vector<std::string>{"line"});
  EXPECT_FALSE(std::filesystem::exists("debug.log"));
}

TEST_F(DebugWindowTest, AnExistingWindowOfTheClassIsTakenOver) {
  Write("DebugWindow", "1");
  HWND first = q7::OpenDebugWindow(nullptr, settings.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(q7::OpenDebugWindow(nullptr, settings.c_str()), first);
}

// Runs a check on the first dialog that shows up while a modal loop runs.
std::function<void(HWND)> onDialog;
// Carries the handle from FindDialog back to Poll, which resets it before each enumeration.
HWND seenDialog = nullptr;

// "#32770" is the system's window class for dialogs. One that is not visible yet is passed over,
// so a check does not see it half set up; FALSE ends the enumeration at the first match.
BOOL CALLBACK FindDialog(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    seenDialog = window;
    return FALSE;
  }
  return TRUE;
}

// While no dialog is visible the timer stays alive and the search repeats at the next tick. The
// check is moved out and the global emptied before the call, so a tick arriving during the check
// cannot run it twice.
void CALLBACK Poll(HWND, UINT, UINT_PTR timer, DWORD) {
  seenDialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
  if (!seenDialog || !onDialog) return;
  KillTimer(nullptr, timer);
  auto check = std::move(onDialog);
  onDialog = nullptr;
  check(seenDialog);
}

// Call it on the thread that will run the modal loop, before the blocking call. The timer has no
// window, so that loop's dispatching calls Poll. Locals captured by reference must outlive the
// dialog, and a second registration replaces one still pending.
void WhenDialogShows(std::function<void(HWND)> check) {
  onDialog = std::move(check);
  SetTimer(nullptr, 0, 50, Poll);
}

// Posted rather than sent, so the check finishes before the dialog handles the click. The command
// goes out even if the button is hidden.
void Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct ButtonState {
  bool visible;
  std::string text;
  RECT place;
};

// Has to be called while the dialog exists. Passing the RECT as two points turns its screen
// corners into the dialog's client coordinates, so places can be compared between buttons.
ButtonState Button(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  RECT rect;
  GetWindowRect(button, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return {IsWindowVisible(button) != FALSE, win::GetText(button), rect};
}

// The two-button type uses the IDOK and IDCANCEL controls and hides the middle one. The answer
// kIdNo differs from the timeout result kIdCancel, which proves that the click ended the box. The
// percent signs show that the text is not used as a format.
TEST(MessageBoxDialog, YesNoShowsTwoButtonsAndAnswers) {
  ButtonState yes{}, middle{}, no{};
  std::string text, caption;
  WhenDialogShows([&](HWND dialog) {
    yes = Button(dialog, IDOK);
    middle = Button(dialog, q7::kBoxNo);
    no = Button(dialog, IDCANCEL);
    text = win::GetItemText(dialog, q7::kBoxText);
    caption = win::GetText(dialog);
    Click(dialog, IDCANCEL);
  });
  int result = q7::MessageBoxTimed(nullptr, "50% %s \xC4\xE0?", "\xC2\xEE\xEF\xF0\xEE\xF1",
                                   q7::kBoxYesNo | q7::kBoxIconQuestion, 0, q7::kIdCancel);
  EXPECT_EQ(result, q7::kIdNo);
  EXPECT_TRUE(yes.visible);
  EXPECT_EQ(yes.text, "\xC4\xE0");
  EXPECT_FALSE(middle.visible);
  EXPECT_TRUE(no.visible);
  EXPECT_EQ(no.text, "\xCD\xE5\xF2");
  EXPECT_EQ(text, "50% %s \xC4\xE0?");
  EXPECT_EQ(caption, "\xC2\xEE\xEF\xF0\xEE\xF1");
}

// With three buttons, the outer two must sit where the hidden place-holding controls are; with
// one, IDOK takes the middle button's place.
TEST(MessageBoxDialog, ThreeButtonTypesMoveToTheOuterPlaces) {
  ButtonState first{}, second{}, third{}, yesPlace{}, cancelPlace{};
  WhenDialogShows([&](HWND dialog) {
    first = Button(dialog, IDOK);
    second = Button(dialog, q7::kBoxNo);
    third = Button(dialog, IDCANCEL);
    yesPlace = Button(dialog, q7::kBoxYesPlace);
    cancelPlace = Button(dialog, q7::kBoxCancelPlace);
    Click(dialog, q7::kBoxNo);
  });
  EXPECT_EQ(q7::MessageBoxTimed(nullptr, "t", "", q7::kBoxAbortRetryIgnore, 0, 2), q7::kIdRetry);
  EXPECT_EQ(first.text, "\xCF\xF0\xE5\xF0\xE2\xE0\xF2\xFC");
  EXPECT_EQ(second.text, "\xCF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xFC");
  EXPECT_EQ(third.text, "\xCF\xF0\xEE\xEF\xF3\xF1\xF2\xE8\xF2\xFC");
  EXPECT_EQ(first.place.left, yesPlace.place.left);
  EXPECT_EQ(third.place.left, cancelPlace.place.left);
  EXPECT_FALSE(yesPlace.visible);

  ButtonState ok{}, noPlace{};
  WhenDialogShows([&](HWND dialog) {
    ok = Button(dialog, IDOK);
    noPlace = Button(dialog, q7::kBoxNo);
    // Posted messages keep their order, so this command is handled before the IDOK one; had it
    // closed the box, the result would not be kIdOk.
    Click(dialog, IDCANCEL);  // hidden in this type: nothing happens
    Click(dialog, IDOK);
  });
  EXPECT_EQ(q7::MessageBoxTimed(nullptr, "t", "", q7::kBoxOk, 0, 2), q7::kIdOk);
  EXPECT_EQ(ok.place.left, noPlace.place.left);
  EXPECT_EQ(ok.text, "Ok");
}

// No check is registered, so just the timeout can end the box. The limit of 900 ms leaves room for
// coarse ticks below the one second.
TEST(MessageBoxDialog, LeftAloneItClosesWithTheTimeoutResult) {
  DWORD start = GetTickCount();
  EXPECT_EQ(q7::MessageBoxTimed(nullptr, "wait", "", q7::kBoxYesNo, 1, q7::kIdCancel), q7::kIdCancel);
  EXPECT_GE(GetTickCount() - start, 900u);
}

// Supplies a visible list box as the window the prompt is opened over. A failed creation skips the
// test body.
class SearchPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    list = CreateWindowExW(0, L"LISTBOX", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override { DestroyWindow(list); }
  HWND list = nullptr;
};

TEST_F(SearchPrompt, TakesTheTypedTextCutToTheBuffer) {
  std::string shown;
  int width = 0, averageWidth = 0;
  bool focused = false;
  WhenDialogShows([&](HWND dialog) {
    HWND edit = GetDlgItem(dialog, q7::kSearchEdit);
    shown = win::GetText(edit);
    focused = GetFocus() == edit;
    RECT client;
    GetClientRect(dialog, &client);
    width = client.right;
    HDC dc = GetDC(dialog);
    // The average width depends on the font, so the dialog's own font is selected before
    // measuring.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    averageWidth = metrics.tmAveCharWidth;
    ReleaseDC(dialog, dc);
    win::SetText(edit, "\xCF\xEE\xE8\xF1\xEA abc");
    Click(dialog, IDOK);
  });
  // Six bytes hold five characters and the terminator: of the nine typed bytes the first five
  // remain. The initial "ab" must appear in the edit field.
  char buffer[6] = "ab";
  EXPECT_EQ(q7::InputListSearch(list, "\xCD\xE0\xE9\xF2\xE8:", buffer, sizeof buffer), 1);
  EXPECT_EQ(shown, "ab");
  EXPECT_TRUE(focused);
  EXPECT_STREQ(buffer, "\xCF\xEE\xE8\xF1\xEA");
  EXPECT_GE(width, 17 * averageWidth + 4);
}

// Cancel answers 0 and keeps the old text. With a size of 0, OK still answers 1, but not even a
// terminator may be written.
TEST_F(SearchPrompt, CancelAndAnEmptyBufferWriteNothing) {
  WhenDialogShows([](HWND dialog) {
    win::SetItemText(dialog, q7::kSearchEdit, "typed");
    Click(dialog, IDCANCEL);
  });
  char buffer[8] = "keep";
  EXPECT_EQ(q7::InputListSearch(list, "Find", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep");
  WhenDialogShows([](HWND dialog) {
    win::SetItemText(dialog, q7::kSearchEdit, "typed");
    Click(dialog, IDOK);
  });
  char none = 'k';
  EXPECT_EQ(q7::InputListSearch(list, "Find", &none, 0), 1);
  EXPECT_EQ(none, 'k');
}

TEST_F(SearchPrompt, PaintsAPanelWithACaptionBar) {
  COLORREF panel = 0, bar = 0;
  WhenDialogShows([&](HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would lose
    // the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Painting into a bitmap keeps the pixels independent of windows that may cover the dialog.
    SendMessageW(dialog, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    panel = GetPixel(memory, client.right - 3, client.bottom - 2);
    bar = GetPixel(memory, client.right - 5, 4);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    Click(dialog, IDCANCEL);
  });
  char buffer[4] = "";
  q7::InputListSearch(list, "Find", buffer, sizeof buffer);
  EXPECT_EQ(panel, RGB(192, 192, 192));
  EXPECT_EQ(bar, GetSysColor(COLOR_ACTIVECAPTION));
}

}  // namespace
