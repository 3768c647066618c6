/*
 * Opens real message boxes through MarkupMessageBox and examines them while they are up. The call
 * blocks until a button is pressed, so each test first registers a callback with OnNextBox or
 * OnBox; the callback gets the box's window, copies what it needs into the test's locals and
 * presses a button. Only then does the call return, and the checks on those locals follow. A box
 * opened with no callback registered would wait for a person.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_test_util.h"
#include "notekit.h"
#include "textbound.h"

using namespace boxtest;

namespace {

std::string R(const char8_t* utf8) { return cp::Cp1251FromUtf8(reinterpret_cast<const char*>(utf8)); }

// ButtonsOf reports buttons in this order, which is ascending by id, so lists of expected buttons
// have to follow it too: MB_RETRYCANCEL is written {IDCANCEL, IDRETRY}.
const int kAllButtons[] = {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO};

std::vector<int> ButtonsOf(HWND box) {
  std::vector<int> ids;
  for (int id : kAllButtons)
    if (::GetDlgItem(box, id)) ids.push_back(id);
  return ids;
}

// A dead window leaves the zeroed rectangle as the answer.
RECT Rect(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return r;
}

RECT WorkArea() {
  RECT wa{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
  return wa;
}

// Touching edges count as inside, so a box pushed right against the border of the work area
// passes.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct StyleCase {
  unsigned style;
  std::vector<int> buttons;
};

TEST(MarkupMessageBox, EveryStyleShowsItsButtonsAndAnswersThePressedOne) {
  const StyleCase cases[] = {
      {MB_OK, {IDOK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}},
      {MB_YESNOCANCEL, {IDCANCEL, IDYES, IDNO}},
      {MB_YESNO, {IDYES, IDNO}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
      {MB_RETRYCANCEL, {IDCANCEL, IDRETRY}},
  };
  for (const StyleCase& c : cases) {
    // Each press closes its box, so a style with three buttons opens three boxes in turn.
    for (int press : c.buttons) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " press " << press);
      std::vector<int> seen;
      // Capturing locals by reference is fine here because the callback runs inside the
      // MarkupMessageBox call below, while they still exist.
      OnNextBox([&](HWND box) {
        seen = ButtonsOf(box);
        Click(box, press);
      });
      EXPECT_EQ(MarkupMessageBox(nullptr, "text", "caption", c.style), press);
      EXPECT_EQ(seen, c.buttons);
    }
  }
}

TEST(MarkupMessageBox, ButtonsCarryTheirRussianTextsAndTheDefaultIsChosenByStyle) {
  std::string yes, no, cancel;
  LONG_PTR noStyle = 0;
  OnNextBox([&](HWND box) {
    // The texts and the style must be read now; the controls are gone once the box has closed.
    yes = Text(::GetDlgItem(box, IDYES));
    no = Text(::GetDlgItem(box, IDNO));
    cancel = Text(::GetDlgItem(box, IDCANCEL));
    noStyle = ::GetWindowLongPtrW(::GetDlgItem(box, IDNO), GWL_STYLE);
    // Enter presses the default button.
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  });
  // The buttons stand as Yes, No, Cancel, so MB_DEFBUTTON2 picks No, and Enter has to answer IDNO.
  EXPECT_EQ(MarkupMessageBox(nullptr, "?", "", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(yes, R(u8"Да"));
  EXPECT_EQ(no, R(u8"Нет"));
  EXPECT_EQ(cancel, R(u8"Отмена"));
  // The low four bits of a button's style hold its type.
  EXPECT_EQ(noStyle & 0x0F, BS_DEFPUSHBUTTON);
}

struct EscapeCase {
  unsigned style;
  bool closeBox;  // the close box, else the Escape key
  int answer;     // 0: the box stays open
};

TEST(MarkupMessageBox, EscapeAndCloseBoxAnswerAsThePlatformBoxDoes) {
  const EscapeCase cases[] = {
      {MB_OK, false, IDOK},          {MB_OK, true, IDOK},
      {MB_OKCANCEL, false, IDCANCEL}, {MB_OKCANCEL, true, IDCANCEL},
      {MB_YESNOCANCEL, false, IDCANCEL}, {MB_YESNOCANCEL, true, IDCANCEL},
      {MB_RETRYCANCEL, true, IDCANCEL},
      {MB_YESNO, false, 0},          {MB_YESNO, true, 0},
      {MB_ABORTRETRYIGNORE, false, 0},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.closeBox ? " close box" : " escape"));
    int ticks = 0;
    bool closeGrayed = false;
    // The callback is called again on later ticks until it returns true. The first tick sends the
    // Escape key or the close command and returns false, to see whether the box survives it.
    OnBox([&](HWND box) {
      if (ticks++ == 0) {
        // Read before the input is sent, since the box may be gone by the next tick.
        closeGrayed = ::GetMenuState(::GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED;
        if (c.closeBox)
          ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
          PressEscape();
        return false;
      }
      // Still open on the later ticks: only a box that ignores both may get here.
      Click(box, ButtonsOf(box).front());
      return true;
    });
    int r = MarkupMessageBox(nullptr, "text", nullptr, c.style);
    if (c.answer) {
      EXPECT_EQ(r, c.answer);
      EXPECT_FALSE(closeGrayed);
    } else {
      EXPECT_GE(ticks, 2);  // pressed by a later tick
      // The later tick pressed the first button by the order of kAllButtons: IDYES for MB_YESNO,
      // IDABORT for MB_ABORTRETRYIGNORE.
      EXPECT_TRUE(r == IDYES || r == IDABORT) << r;
      EXPECT_TRUE(closeGrayed);
    }
    // When the first tick already closed the box, the callback never returned true; it must not
    // linger into the next case.
    Stop();
  }
}

// Gives a visible top-level window for the length of a scope. Destroying it takes its remaining
// child windows along.
class ParentWindow {
 public:
  ParentWindow() {
    Hwnd = win::MakeWindow(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
  }
  ~ParentWindow() { ::DestroyWindow(Hwnd); }
  HWND Hwnd;
};

TEST(MarkupMessageBox, IsModalOverItsParentsTopLevelWindow) {
  ParentWindow parent;
  ASSERT_TRUE(parent.Hwnd);
  // The box is given this child as its parent, yet it has to be owned by, and to disable, the
  // top-level window above it.
  HWND child = win::MakeWindow(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.Hwnd, nullptr,
                               nullptr, nullptr);
  HWND owner = nullptr;
  bool parentEnabled = true;
  std::string caption;
  OnNextBox([&](HWND box) {
    owner = ::GetWindow(box, GW_OWNER);
    parentEnabled = ::IsWindowEnabled(parent.Hwnd);
    caption = Text(box);
    Click(box, IDOK);
  });
  EXPECT_EQ(MarkupMessageBox(child, "text", R(u8"Внимание").c_str(), MB_OK), IDOK);
  EXPECT_EQ(owner, parent.Hwnd);
  EXPECT_FALSE(parentEnabled);
  EXPECT_TRUE(::IsWindowEnabled(parent.Hwnd));
  EXPECT_EQ(caption, R(u8"Внимание"));

  // A null or dead parent gives a box over nothing.
  for (HWND p : {HWND(nullptr), HWND(child)}) {
    if (p) ::DestroyWindow(p);
    // A value that is no real owner, so that finding nullptr later proves the callback has run and
    // set it.
    owner = HWND(1);
    OnNextBox([&](HWND box) {
      owner = ::GetWindow(box, GW_OWNER);
      caption = Text(box);
      Click(box, IDOK);
    });
    EXPECT_EQ(MarkupMessageBox(p, "text", nullptr, MB_OK), IDOK);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(caption, "");
  }
}

// Has the view paint itself into a memory bitmap, so windows lying over it do not matter. The
// pixels are appended to out row by row, without clearing it first; the answer is the top left
// pixel.
COLORREF PixelsOf(HWND view, int w, int h, std::vector<COLORREF>& out) {
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(mem, bmp);
  ::SendMessageW(view, WM_PRINTCLIENT, WPARAM(mem), PRF_CLIENT);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(::GetPixel(mem, x, y));
  // Read while the bitmap is still selected into the context.
  COLORREF background = ::GetPixel(mem, 0, 0);
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  return background;
}

TEST(MarkupMessageBox, ShowsTheTextWithoutItsMarkupAndDrawsTheEmphasis) {
  // Mixes both kinds of line break with an unknown tag and a lone brace, to cover stripping and
  // keeping in one text.
  const std::string text = R(u8"{4}ВНИМАНИЕ !!!\r\n{n}Вы действительно хотите {B}удалить{N} форму?\n{x} и {");
  std::string shown;
  std::vector<COLORREF> pixels;
  bool hasIcon = false;
  OnNextBox([&](HWND box) {
    HWND view = Child(box, L"NotekitMarkupView");
    shown = Text(view);
    RECT rc;
    ::GetClientRect(view, &rc);
    PixelsOf(view, rc.right, rc.bottom, pixels);
    HWND icon = Child(box, L"Static");
    // A static control alone is not enough; it has to hold an icon handle as well.
    hasIcon = icon && ::SendMessageW(icon, STM_GETICON, 0, 0);
    Click(box, IDOK);
  });
  EXPECT_EQ(MarkupMessageBox(nullptr, text.c_str(), "", MB_OK | MB_ICONEXCLAMATION), IDOK);
  // The known tags are gone, the bare "\n" has become "\r\n", and "{x}" and "{" have stayed.
  EXPECT_EQ(shown, R(u8"ВНИМАНИЕ !!!\r\nВы действительно хотите удалить форму?\r\n{x} и {"));
  EXPECT_TRUE(hasIcon);
  int warning = 0, normal = 0;
  for (COLORREF c : pixels) {
    // Only exact matches count, so blended pixels at the edges of smoothed letters fall into
    // neither sum.
    if (c == RGB(192, 0, 0)) ++warning;
    if (c == ::GetSysColor(COLOR_WINDOWTEXT)) ++normal;
  }
  EXPECT_GT(warning, 20);
  EXPECT_GT(normal, 20);

  // Without an icon style there is no icon.
  OnNextBox([&](HWND box) {
    hasIcon = Child(box, L"Static") != nullptr;
    Click(box, IDOK);
  });
  MarkupMessageBox(nullptr, "plain", "", MB_OK);
  EXPECT_FALSE(hasIcon);
}

TEST(MarkupMessageBox, GrowsWithItsTextUpToTheScreenAndScrollsBeyond) {
  // Opens one box for the text and hands back its size, its view's size and style, and the scroll
  // position reached after scrolling to the end. That position shows whether there was anything to
  // scroll.
  auto measure = [](const std::string& text, RECT& box, RECT& view, LONG_PTR& viewStyle, int& scrolled) {
    OnNextBox([&](HWND b) {
      box = Rect(b);
      HWND v = Child(b, L"NotekitMarkupView");
      view = Rect(v);
      viewStyle = ::GetWindowLongPtrW(v, GWL_STYLE);
      ::SendMessageW(v, WM_VSCROLL, SB_BOTTOM, 0);
      scrolled = ::GetScrollPos(v, SB_VERT);
      Click(b, IDOK);
    });
    EXPECT_EQ(MarkupMessageBox(nullptr, text.c_str(), "", MB_OK), IDOK);
  };
  RECT wa = WorkArea();
  RECT smallBox, smallView, wideBox, wideView, tallBox, tallView;
  LONG_PTR style;
  int scrolled;
  // The short box is the yardstick for the comparisons below.
  measure("short", smallBox, smallView, style, scrolled);
  EXPECT_FALSE(style & WS_VSCROLL);

  std::string wide;
  // 1500 characters without a line break, so extra height can come only from wrapping.
  for (int i = 0; i < 300; ++i) wide += "word ";
  measure(wide, wideBox, wideView, style, scrolled);
  EXPECT_GT(wideBox.right - wideBox.left, 2 * (smallBox.right - smallBox.left));
  EXPECT_TRUE(Inside(wideBox, wa));
  EXPECT_GT(wideView.bottom - wideView.top, 3 * (smallView.bottom - smallView.top));  // wrapped
  EXPECT_FALSE(style & WS_VSCROLL);

  // One word longer than the screen is broken between its characters.
  RECT longBox, longView;
  measure(std::string(3000, 'W'), longBox, longView, style, scrolled);
  EXPECT_TRUE(Inside(longBox, wa));
  EXPECT_GT(longView.bottom - longView.top, 3 * (smallView.bottom - smallView.top));

  std::string tall;
  for (int i = 0; i < 400; ++i) tall += "line\n";
  measure(tall, tallBox, tallView, style, scrolled);
  EXPECT_TRUE(Inside(tallBox, wa));
  // Together with the check above: the box has grown well past a small one but has not left the
  // work area.
  EXPECT_GT(tallBox.bottom - tallBox.top, (wa.bottom - wa.top) / 2);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_GT(scrolled, 0);
}

TEST(MarkupMessageBox, OpensUnderTheCursorOrCentredAndStaysOnScreen) {
  // The setter answers the former setting: 0 here, and 1 when it is switched off again below.
  ASSERT_EQ(SetSmartDialogs(1), 0);
  EXPECT_EQ(GetSmartDialogs(), 1);
  RECT wa = WorkArea();
  // One point well inside the screen and two by opposite corners, where a box centred on the
  // cursor would hang over the edge.
  struct { POINT cursor; } cases[] = {{{400, 300}}, {{2, 2}}, {{wa.right - 2, wa.bottom - 2}}};
  for (auto& c : cases) {
    ::SetCursorPos(c.cursor.x, c.cursor.y);
    RECT box{};
    OnNextBox([&](HWND b) {
      box = Rect(b);
      Click(b, IDOK);
    });
    MarkupMessageBox(nullptr, "smart", "", MB_OK);
    EXPECT_TRUE(Inside(box, wa));
    POINT pt;
    ::GetCursorPos(&pt);
    // Only the inner point can have the box centred on it; by the corners the box is moved to fit.
    // The position is read back, so the check is skipped if the cursor did not get there.
    if (pt.x == 400) {
      // Two pixels of tolerance absorb the rounding of odd sizes.
      EXPECT_NEAR((box.left + box.right) / 2, 400, 2);
      EXPECT_NEAR((box.top + box.bottom) / 2, 300, 2);
    }
  }
  EXPECT_EQ(SetSmartDialogs(0), 1);
  RECT box{};
  OnNextBox([&](HWND b) {
    box = Rect(b);
    Click(b, IDOK);
  });
  MarkupMessageBox(nullptr, "centred", "", MB_OK);
  EXPECT_NEAR((box.left + box.right) / 2, (wa.left + wa.right) / 2, 2);
  EXPECT_NEAR((box.top + box.bottom) / 2, (wa.top + wa.bottom) / 2, 2);
  EXPECT_EQ(GetSmartDialogs(), 0);
}

}  // namespace
