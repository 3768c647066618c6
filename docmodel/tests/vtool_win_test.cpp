// The drawing tools on a real canvas window: the figure read back from the window, moved
// by calls and by real mouse input, and gone once the tool is deleted.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dm_test_canvas.h"
#include "owlwindow.h"
#include "platform_capture.h"
#include "vframe.h"
#include "vglobal.h"
#include "vline.h"
#include "vtool.h"

namespace {

using Rows = std::vector<std::string>;
// Width and height of the canvas and of its pixel rows. Tests index the rows without a bounds
// check, so each pixel they look up has to lie inside 0 to 119.
constexpr int kSize = 120;

// Empties the message queue without waiting: it returns as soon as nothing is pending, so input
// still on its way needs a later call.
void Pump() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// A white canvas window that drives one tool as the form canvas does.
class CanvasWindow : public TWindow {
 public:
  // A popup without border or caption has a client area as large as the window, so the 120 by 120
  // pixels read back are the whole canvas.
  CanvasWindow() : TWindow(nullptr, "canvas") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = 30;
    Attr.Y = 30;
    Attr.W = kSize;
    Attr.H = kSize;
  }
  void Paint(TDC& dc, bool, TRect&) override {
    TBrush white(RGB(255, 255, 255));
    dc.FillRect(TRect(0, 0, kSize, kSize), white);
  }
  // The button press fixes the handle for the whole drag; later moves pass that stored value to
  // DrawTo instead of testing the position again. Without a tool, presses and moves go to the base
  // class.
  LRESULT WindowProc(uint msg, WPARAM wParam, LPARAM lParam) override {
    // The short casts keep the sign. Under capture the pointer may leave the window on the left or
    // top, where x = -3 arrives as 0xFFFD and would otherwise read as 65533.
    const VPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (tool && msg == WM_LBUTTONDOWN) {
      handle = tool->Contains(p);
      tool->DrawInit(p);
      ::SetCapture(HWindow);
      return 0;
    }
    // Moves count only while the left button is down. wParam also holds the Shift and Control
    // bits, which is how the keys reach the tool.
    if (tool && msg == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
      tool->DrawTo(p, handle, static_cast<unsigned>(wParam));
      return 0;
    }
    if (msg == WM_LBUTTONUP) {
      ::ReleaseCapture();
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  // The client area as letters ('W' white, 'K' black).
  Rows Pixels() {
    // Pending paint messages must run first, or the copy could show the canvas before its white
    // fill.
    Pump();
    Canvas copy(kSize, kSize);
    HDC dc = ::GetDC(HWindow);
    ::BitBlt(copy.dc().GetHDC(), 0, 0, kSize, kSize, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(HWindow, dc);
    return copy.Rows();
  }
  POINT Screen(int x, int y) {
    POINT p = {x, y};
    ::ClientToScreen(HWindow, &p);
    return p;
  }
  std::unique_ptr<VDrawTool> tool;
  int handle = 0;
};

// Rows are indexed [y][x], while the points in the set are (x, y) pairs. Both pictures need the
// full kSize rows and columns.
std::set<std::pair<int, int>> Changed(const Rows& before, const Rows& after) {
  std::set<std::pair<int, int>> changed;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (before[y][x] != after[y][x]) changed.insert({x, y});
  return changed;
}

// The pixels of a Win32 rectangle's outline: (l, t) to (r - 1, b - 1).
std::set<std::pair<int, int>> Outline(const VRect& r) {
  // Right and bottom are exclusive, and the set merges the corners. (29, 29, 62, 52) is 33 by 23
  // and gives 2 * 33 + 2 * 23 - 4 = 108 points.
  std::set<std::pair<int, int>> points;
  for (int x = r.left; x < r.right; ++x) points.insert({x, r.top}), points.insert({x, r.bottom - 1});
  for (int y = r.top; y < r.bottom; ++y) points.insert({r.left, y}), points.insert({r.right - 1, y});
  return points;
}

class Tools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global comes first because the tests and tools take their grid settings from it.
    // Snapping starts off, so positions are exact unless a test calls Grid.
    SETGLOBAL(new VGlobal("kd.exe"));
    GETGLOBAL()->SnapToGrid = 0;
    ASSERT_TRUE(window.Create());
    ::UpdateWindow(window.HWindow);
    ::SetForegroundWindow(window.HWindow);
    blank = window.Pixels();
    ASSERT_EQ(blank[5][5], 'W');
  }
  void TearDown() override {
    // The tool goes while its window still exists, since deleting it erases the figure from that
    // window. The global outlives both.
    window.tool.reset();
    window.Destroy();
    DELETEGLOBAL();
  }
  void Grid(int step) {
    GETGLOBAL()->SnapToGrid = 1;
    GETGLOBAL()->GridX = GETGLOBAL()->GridY = static_cast<int16_t>(step);
  }
  CanvasWindow window;
  Rows blank;
  // Collects the reports made during a test. They add up until the test ends, so a second one is
  // found at index 1.
  ACapturePlatform quiet;
};

TEST_F(Tools, BoxToolDrawsItsGrownRectangleAndInvertedHandlesAndErasesThem) {
  // Handle n is Handles[n - 1]. With a scroll bar height of 17, h is 4 and handle 6, in the middle
  // of the right side, starts at y = 29 + 11 - 2 = 38.
  const int h = ::GetSystemMetrics(SM_CYHSCROLL) / 4;
  VRect r(30, 30, 60, 50);
  auto* box = new VBoxTool(&window, r, 1, 0);
  window.tool.reset(box);
  EXPECT_EQ(box->HandleSize, h);
  EXPECT_EQ(box->Rect, VRect(29, 29, 62, 52));
  EXPECT_EQ(box->Handles[0], VRect(29 - h, 29 - h, 29, 29));
  EXPECT_EQ(box->Handles[5], VRect(62, 29 + 23 / 2 - h / 2, 62 + h, 29 + 23 / 2 - h / 2 + h));
  const Rows shown = window.Pixels();
  const auto changed = Changed(blank, shown);
  // Pixels of the box outline may change but need not, because it is dotted; handle pixels must be
  // black. A change anywhere else fails the test.
  std::set<std::pair<int, int>> allowed = Outline(box->Rect);
  for (const VRect& handle : box->Handles) {
    for (const auto& p : Outline(handle)) {
      EXPECT_EQ(shown[p.second][p.first], 'K') << "handle pixel " << p.first << "," << p.second;
      allowed.insert(p);
    }
  }
  for (const auto& p : changed) EXPECT_TRUE(allowed.count(p)) << p.first << "," << p.second;
  // Counts the black pixels among the outline's 108 points: more than 20 proves that something was
  // drawn, fewer than all that it has gaps.
  int figure = 0;
  for (const auto& p : Outline(box->Rect)) figure += shown[p.second][p.first] == 'K';
  EXPECT_GT(figure, 20) << "the dotted rectangle shows";
  EXPECT_LT(figure, static_cast<int>(Outline(box->Rect).size())) << "dotted, not solid";
  EXPECT_EQ(box->GetRect(1), r);
  window.tool.reset();
  EXPECT_EQ(window.Pixels(), blank);
}

TEST_F(Tools, ANewBoxHasNoHandlesAndNarrowBoxesNoMiddleHandles) {
  VRect r(30, 30, 60, 50);
  window.tool = std::make_unique<VBoxTool>(&window, r, 0, 0);
  auto changed = Changed(blank, window.Pixels());
  for (const auto& p : changed) EXPECT_TRUE(Outline(VRect(29, 29, 62, 52)).count(p));
  window.tool.reset();

  VRect thin(40, 40, 40, 70);  // as wide as a handle at most: no handles 5 and 7
  // The empty width grows to 3: (39, 39, 42, 72). The Handles entry for handle 5 is filled
  // although that handle is not drawn, so it tells where to look for white.
  auto* box = new VBoxTool(&window, thin, 1, 0);
  window.tool.reset(box);
  const Rows shown = window.Pixels();
  if (box->HandleSize >= 3) {
    // The right end of handle 5's top edge, outside handles 1 and 2.
    EXPECT_EQ(shown[box->Handles[4].top][box->Handles[4].right - 1], 'W');
    EXPECT_EQ(shown[box->Handles[5].top][box->Handles[5].left], 'K');
  }
  window.tool.reset();
  EXPECT_EQ(window.Pixels(), blank);
}

TEST_F(Tools, BoxDragsByCallsFollowTheHandleRules) {
  struct Case {
    const char* what;
    int handle;
    VPoint to;
    unsigned keys;
    VRect want;
  } const cases[] = {
      {"the body moves", -1, VPoint(55, 47), 0, VRect(35, 37, 65, 57)},
      {"handle 1 moves, not resizes", 1, VPoint(45, 40), 0, VRect(25, 30, 55, 50)},
      {"handle 3 resizes", 3, VPoint(55, 45), 0, VRect(30, 30, 65, 55)},
      {"handle 3 with Shift grows on every side", 3, VPoint(55, 45), kToolShift,
       VRect(25, 25, 65, 55)},
      {"handle 2", 2, VPoint(53, 38), 0, VRect(30, 28, 63, 50)},
      {"handle 4 with Shift", 4, VPoint(53, 43), kToolShift, VRect(33, 27, 57, 53)},
      {"handle 5 with Shift", 5, VPoint(50, 42), kToolShift, VRect(30, 32, 60, 48)},
      {"handle 8 past the right edge pushes it", 8, VPoint(100, 40), 0, VRect(80, 30, 78, 50)},
      {"handle 6 past the left edge pushes it", 6, VPoint(0, 40), 0, VRect(12, 30, 10, 50)},
      {"handle 7 above the top pushes it", 7, VPoint(50, 0), 0, VRect(30, 12, 60, 10)},
      {"handle 0 changes nothing", 0, VPoint(70, 70), 0, VRect(30, 30, 60, 50)},
  };
  // Each case starts from a fresh box and a press at (50, 40), so the offset is the target minus
  // that point. Handle 3 dragged to (55, 45) adds 5 to right and bottom; Shift also takes 5 from
  // left and top. Handle 8 dragged to (100, 40) puts the grown left edge at 79 and pushes the
  // right one to 80.
  for (const Case& c : cases) {
    VRect r(30, 30, 60, 50);
    auto* box = new VBoxTool(&window, r, 1, 0);
    window.tool.reset(box);
    box->DrawInit(VPoint(50, 40));
    box->DrawTo(c.to, c.handle, c.keys);
    // Without the growth, not normalized; a pushed edge leaves the width 1 (three grown).
    const VRect got = VRect(box->Rect.left + 1, box->Rect.top + 1, box->Rect.right - 2,
                            box->Rect.bottom - 2);
    EXPECT_EQ(got, c.want) << c.what;
    window.tool.reset();
    EXPECT_EQ(window.Pixels(), blank) << c.what;
  }
}

TEST_F(Tools, BoxContainsEdgesAsTheBodyThenHandles) {
  VRect r(30, 30, 60, 50);
  auto* box = new VBoxTool(&window, r, 1, 0);
  window.tool.reset(box);
  // The body includes its right and bottom edges, one pixel beyond the drawn outline, and is
  // tested before the handles. So (62, 52) answers -1, and handle 3 needs a point such as (63,
  // 53).
  const int h = box->HandleSize;
  EXPECT_EQ(box->Contains(VPoint(29, 29)), -1) << "on the edge";
  EXPECT_EQ(box->Contains(VPoint(62, 52)), -1);
  EXPECT_EQ(box->Contains(VPoint(29 - h, 29 - h)), 1);
  EXPECT_EQ(box->Contains(VPoint(63, 28)), 2);
  EXPECT_EQ(box->Contains(VPoint(63, 53)), 3);
  EXPECT_EQ(box->Contains(VPoint(28, 53)), 4);
  EXPECT_EQ(box->Contains(VPoint(box->Handles[4].left, 28)), 5);
  EXPECT_EQ(box->Contains(VPoint(63, box->Handles[5].top)), 6);
  EXPECT_EQ(box->Contains(VPoint(box->Handles[6].left, 53)), 7);
  EXPECT_EQ(box->Contains(VPoint(28, box->Handles[7].top)), 8);
  EXPECT_EQ(box->Contains(VPoint(100, 100)), 0);
}

TEST_F(Tools, MovesByDirectionAndReportsABadOne) {
  VRect r(30, 30, 60, 50);
  auto* box = new VBoxTool(&window, r, 1, 0);
  window.tool.reset(box);
  const Rows before = window.Pixels();
  // 4 is no valid direction: the call leaves one report and must not touch the figure. The valid
  // moves after it start from the unchanged rectangle.
  box->Move(4, 5);
  ASSERT_EQ(quiet.reports.size(), 1u);
  EXPECT_EQ(quiet.reports[0].module, "DRAWTOOL");
  EXPECT_EQ(quiet.reports[0].line, 379);
  EXPECT_EQ(window.Pixels(), before) << "the figure stays where it was";
  box->Move(kMoveRight, 5);
  box->Move(kMoveDown, 2);
  EXPECT_EQ(box->GetRect(1), VRect(35, 32, 65, 52));

  auto* line = new VLineTool(&window, VRect(10, 10, 40, 10), 1, nullptr, 0);
  // The line is built while the box still exists; reset then deletes the box. The blank check at
  // the end therefore covers the erasing of both.
  window.tool.reset(line);
  line->Move(-1, 3);
  ASSERT_EQ(quiet.reports.size(), 2u);
  EXPECT_EQ(quiet.reports[1].line, 121);
  line->Move(kMoveUp, 3);
  line->Move(kMoveLeft, 1);
  EXPECT_EQ(line->GetRect(1), VRect(9, 7, 39, 7));
  window.tool.reset();
  EXPECT_EQ(window.Pixels(), blank);
}

TEST_F(Tools, LineToolHandlesDragsAndContains) {
  // Line handles use half the scroll bar height, where box handles use a quarter, and are centred
  // on the end points. With 17, s is 8 and the first handle is (16, 56, 24, 64).
  const int s = ::GetSystemMetrics(SM_CYHSCROLL) / 2;
  VLineDecoration decoration(20, 60, 90, 60, 1, kLineHorizontal);
  std::unique_ptr<VDrawTool> made(decoration.CreateDrawTool(&window));
  auto* line = dynamic_cast<VLineTool*>(made.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Mode, 1);
  EXPECT_EQ(line->HandleSize, s);
  EXPECT_EQ(line->Handles[0], VRect(20 - s / 2, 60 - s / 2, 20 + s / 2, 60 + s / 2));
  const Rows shown = window.Pixels();
  EXPECT_EQ(shown[60 - s / 2][20], 'K') << "the first handle's top edge is inverted";
  // 9 stands for the first end and 10 for the second, clear of the box handles 1 to 8. The
  // handle's right edge still counts as a hit.
  EXPECT_EQ(line->Contains(VPoint(20 + s / 2, 60)), 9);
  EXPECT_EQ(line->Contains(VPoint(90, 60 - s / 2)), 10);
  EXPECT_EQ(line->Contains(VPoint(50, 61)), -1) << "the line's own hit test";
  EXPECT_EQ(line->Contains(VPoint(50, 64)), 0);
  line->DrawInit(VPoint(20, 60));
  line->DrawTo(VPoint(25, 70), 9, 0);
  EXPECT_EQ(line->GetRect(1), VRect(25, 60, 90, 60)) << "a horizontal line keeps its y";
  // Each DrawTo is measured from the previous one, not from DrawInit: from x = 25 to 30 is a step
  // of 5, so the first end goes to 30 and the other back from 90 to 85.
  line->DrawTo(VPoint(30, 70), 9, kToolShift);
  EXPECT_EQ(line->GetRect(1), VRect(30, 60, 85, 60)) << "Shift moves the other end back";
  made.reset();
  EXPECT_EQ(window.Pixels(), blank);

  struct Case {
    const char* what;
    int mode, edit, handle;
    VPoint to;
    unsigned keys;
    VRect want;
  } const cases[] = {
      {"vertical first end sideways", 2, 1, 9, VPoint(60, 30), 0, VRect(40, 10, 40, 80)},
      {"the body", 0, 1, -1, VPoint(50, 45), 0, VRect(50, 25, 50, 85)},
      {"second end, Shift", 0, 1, 10, VPoint(45, 50), kToolShift, VRect(35, 10, 45, 90)},
      {"Control rounds to 8", 0, 1, 10, VPoint(43, 37), kToolControl, VRect(40, 16, 40, 72)},
      {"a new line follows with its first end", 0, 0, 0, VPoint(-3, 33), 0,
       VRect(-3, 33, 40, 80)},
      {"a new line with Control", 0, 0, 0, VPoint(-3, 33), kToolControl, VRect(-8, 32, 40, 80)},
  };
  // Offsets count from the press at (40, 40). Control rounds both ends down: the second end at
  // (43, 77) becomes (40, 72) and the first, (40, 20), becomes (40, 16). Rounding goes down below
  // zero too, so -3 becomes -8. With edit 0 the first end jumps to the pointer itself.
  for (const Case& c : cases) {
    auto* tool = new VLineTool(&window, VRect(40, 20, 40, 80), c.edit, nullptr, c.mode);
    window.tool.reset(tool);
    tool->DrawInit(VPoint(40, 40));
    tool->DrawTo(c.to, c.handle, c.keys);
    EXPECT_EQ(tool->GetRect(1), c.want) << c.what;
    window.tool.reset();
    EXPECT_EQ(window.Pixels(), blank) << c.what;
  }
}

TEST_F(Tools, SnappingFollowsTheGridAndTheSelectToolResizesFreely) {
  Grid(10);
  VRect r(33, 33, 57, 57);
  auto* box = new VBoxTool(&window, r, 1, 1);
  window.tool.reset(box);
  // The left and top edges drop to the grid line, 32 to 30; the right and bottom ones end one past
  // it, 59 to 51.
  EXPECT_EQ(box->Rect, VRect(30, 30, 51, 51)) << "(32, 32, 59, 59) snapped";
  box->DrawInit(VPoint(44, 44));
  box->DrawTo(VPoint(57, 46), -1, 0);
  EXPECT_EQ(box->Rect, VRect(40, 30, 61, 51));
  window.tool.reset();

  auto* select = new VSelectTool(&window, r, 1);
  window.tool.reset(select);
  EXPECT_EQ(select->Snap, 0);
  EXPECT_EQ(select->StartRect, r);
  EXPECT_EQ(select->Rect, VRect(32, 32, 59, 59));
  select->DrawInit(VPoint(59, 59));
  select->DrawTo(VPoint(63, 66), 3, 0);
  EXPECT_EQ(select->GetRect(1), VRect(33, 33, 61, 64)) << "handle 3 resizes unsnapped";
  select->DrawInit(VPoint(44, 44));
  select->DrawTo(VPoint(57, 46), 1, 0);
  // Here the step is rounded, not the position: (13, 2) becomes (10, 0), so the left edge goes
  // from 33 to 43 and stays off the grid lines.
  EXPECT_EQ(select->GetRect(1), VRect(43, 33, 71, 64)) << "handle 1 moves on the grid";

  VFrameDecoration frame(12, 12, 20, 20, kFrameRect, 1, 0);
  std::unique_ptr<VDrawTool> made(frame.CreateDrawTool(&window));
  auto* framed = dynamic_cast<VBoxTool*>(made.get());
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->Snap, 1);
  EXPECT_EQ(framed->Edit, 1);
  EXPECT_EQ(framed->Rect, VRect(10, 10, 31, 31)) << "(11, 11, 33, 33) snapped";
}

// Real pointer and key input through the system's input queue.
void Key(WORD key, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &in, sizeof in);
  Pump();
}

void MouseTo(POINT p) {
  ::SetCursorPos(p.x, p.y);
  // SetCursorPos places the pointer exactly; the relative move of zero adds a mouse event without
  // shifting it.
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  ::SendInput(1, &in, sizeof in);
  // Injected input reaches the window's queue with a delay, so one pump could run too early. Five
  // rounds with short sleeps give it time.
  for (int i = 0; i < 5; ++i) {
    Pump();
    ::Sleep(10);
  }
}

void Button(bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &in, sizeof in);
  for (int i = 0; i < 5; ++i) {
    Pump();
    ::Sleep(10);
  }
}

// A held key repeats its key-down, as a keyboard does, before each step of the drag.
void Drag(CanvasWindow& w, int x0, int y0, int x1, int y1, WORD key) {
  // The pointer must rest on the start point before the press, because the press decides the
  // handle.
  MouseTo(w.Screen(x0, y0));
  if (key) Key(key, true);
  Button(true);
  if (key) Key(key, true);
  // A stop halfway makes the drag at least two moves, so a tool that mishandles repeated steps is
  // noticed.
  MouseTo(w.Screen((x0 + x1) / 2, (y0 + y1) / 2));
  if (key) Key(key, true);
  MouseTo(w.Screen(x1, y1));
  Button(false);
  // The key is released after the button, so that the last move still carries it.
  if (key) Key(key, false);
}

TEST_F(Tools, RealMouseDragsWithShiftAndControl) {
  Grid(10);
  VRect r(40, 40, 60, 60);
  auto* box = new VBoxTool(&window, r, 1, 1);
  window.tool.reset(box);
  // (62, 62) lies just outside this rectangle, so the press below takes handle 3 and not the body.
  ASSERT_EQ(box->Rect, VRect(30, 30, 61, 61));
  // Handle 3 with Shift: symmetric and not snapped, whatever the grid.
  Drag(window, 62, 62, 67, 65, VK_SHIFT);
  EXPECT_EQ(window.handle, 3);
  EXPECT_EQ(box->Rect, VRect(25, 27, 66, 64));
  const Rows moved = window.Pixels();
  EXPECT_EQ(moved[box->Handles[2].top][box->Handles[2].left], 'K') << "handle 3 drawn where it went";
  window.tool.reset();
  EXPECT_EQ(window.Pixels(), blank);

  // With the grid off, only Control rounds in the second drag.
  GETGLOBAL()->SnapToGrid = 0;
  auto* line = new VLineTool(&window, VRect(20, 20, 80, 20), 1, nullptr, 0);
  window.tool.reset(line);
  Drag(window, 80, 20, 93, 35, VK_CONTROL);
  EXPECT_EQ(window.handle, 10);
  // The dragged end is the pointer's (93, 35) rounded down to (88, 32), so rounding at the halfway
  // stop is not carried on. The end left alone is rounded as well, from 20 to 16.
  EXPECT_EQ(line->GetRect(1), VRect(16, 16, 88, 32)) << "every end on a multiple of 8";
  window.tool.reset();
  EXPECT_EQ(window.Pixels(), blank);
}

}  // namespace
