/*
 * Tests the drag manager with simulated mouse and keyboard input over real windows. BeginDrag arms
 * a drag, and MouseMove, once the pointer has moved far enough, runs the whole drag and returns
 * only when it has ended. The test therefore cannot act after that call; a timer plays its steps
 * from inside the manager's message loop. While the pointer moves, the drop windows answer with a
 * place, and their notes of overs, leaves and drops are what the tests check.
 */
#include "dragman.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs_fixture.h"
#include "user_input.h"

namespace {

// A client window that takes drops: it answers 1315 with its place and notes 1316 and 1317.
class DropWindow : public TWindow {
 public:
  // The place in answer decides whether a drop is accepted; tests change it between drags to play
  // other targets.
  DropWindow(int x, CPlace* answer) : TWindow(nullptr, "drop"), answer(answer) {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    Attr.X = x;
    Attr.Y = 100;
    Attr.W = 200;
    Attr.H = 200;
  }
  LRESULT EvOver(WPARAM, LPARAM info) {
    ++overs;
    // The record is copied, not its address, so that the note does not depend on the sender's
    // memory after the message.
    last = *reinterpret_cast<CDragInfo*>(info);
    return LRESULT(answer);
  }
  LRESULT EvDrop(WPARAM, LPARAM info) {
    drops.push_back(*reinterpret_cast<CDragInfo*>(info));
    return 0;
  }
  LRESULT EvLeave(WPARAM, LPARAM) {
    ++leaves;
    return 0;
  }
  POINT Centre() const {
    RECT r;
    ::GetWindowRect(HWindow, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  CPlace* answer;
  CDragInfo last{};
  int overs = 0, leaves = 0;
  std::vector<CDragInfo> drops;
  DECLARE_RESPONSE_TABLE(DropWindow);
};
DEFINE_RESPONSE_TABLE1(DropWindow, TWindow)
  EV_MESSAGE(KD_DragOver, EvOver),
  EV_MESSAGE(KD_Drop, EvDrop),
  EV_MESSAGE(KD_DragCancel, EvLeave),
END_RESPONSE_TABLE;

class DragTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    dragged = Add(Work(), "dragged");
    // Window A answers with the folder that holds the dragged document, window B with a subfolder
    // of it, which is the valid target in these tests.
    folderA = Work();
    folderB = new CFolder("target", Work());
    Work()->SubFolders.Add(folderB);
    folderB->Owner = Work();
    a = new DropWindow(50, folderA);
    b = new DropWindow(300, folderB);
    a->Create();
    b->Create();
    // A window of a system class, which handles none of the drag messages. It spans x from 550 to
    // 750, to the right of A (50 to 250) and B (300 to 500), so the three never overlap.
    foreign = ::CreateWindowExW(0, L"STATIC", L"foreign", WS_POPUP | WS_VISIBLE | WS_BORDER, 550, 100, 200, 200,
                                nullptr, nullptr, nullptr, nullptr);
    manager = new CDragMan(nullptr);
  }
  void TearDown() override {
    delete manager;
    ::DestroyWindow(foreign);
    delete a;
    delete b;
    DialogsTest::TearDown();
  }
  // Presses over A, arms the drag there, and runs it with the steps played by a timer.
  int Drag(std::vector<std::function<void()>> steps) {
    MouseAt(0, a->Centre());
    MouseButtons(MOUSEEVENTF_LEFTDOWN);
    // Lets the press be handled before the drag starts. Settle lasts at least 100 ms, longer than
    // a timer tick of 60 ms, so a timer left over from an earlier drag also gets the tick on which
    // it stops itself, before the new script is installed.
    Settle();
    script = std::move(steps);
    next = 0;
    ::SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR id, DWORD) {
      // The timer has no window, so its ticks arrive only while messages are dispatched on this
      // thread. Each tick plays one step; the tick after the last step ends the timer.
      if (next >= script.size()) {
        ::KillTimer(nullptr, id);
        return;
      }
      script[next++]();
    });
    manager->BeginDrag(MK_LBUTTON, TPoint(10, 10), dragged);
    // From (10, 10) to (15, 13) is 5 + 3 = 8 pixels, just enough to start the drag.
    return manager->MouseMove(TPoint(15, 13));
  }
  static void Settle() {
    MSG msg;
    for (int i = 0; i < 5; ++i) {
      ::Sleep(20);
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
  }

  CDocument* dragged = nullptr;
  CFolder *folderA = nullptr, *folderB = nullptr;  // answered by the windows A and B
  DropWindow *a = nullptr, *b = nullptr;
  HWND foreign = nullptr;
  CDragMan* manager = nullptr;
  // Static because the timer's callback is a plain function and cannot capture the fixture.
  static inline std::vector<std::function<void()>> script;
  static inline size_t next = 0;
};

TEST_F(DragTest, SevenPixelsStartNothingEightStartTheDrag) {
  manager->BeginDrag(MK_LBUTTON, TPoint(10, 10), dragged);
  // 4 + 3 = 7 pixels: the drag stays armed, and the mouse is not captured yet.
  EXPECT_EQ(manager->MouseMove(TPoint(14, 13)), 1);
  EXPECT_TRUE(manager->Dragging()) << "armed, not dragging";
  EXPECT_EQ(::GetCapture(), nullptr);
  manager->CancelDrag();
  // The root is turned down by BeginDrag itself, so even a move of 60 pixels starts nothing
  // afterwards.
  manager->BeginDrag(MK_LBUTTON, TPoint(10, 10), PlaceTree.Root);
  EXPECT_FALSE(manager->Dragging()) << "the root may not be dragged";
  EXPECT_EQ(manager->MouseMove(TPoint(40, 40)), 1);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DragTest, ADragFromOneWindowToAnotherDropsWhereTheButtonGoesUp) {
  const int result = Drag({
      [&] { MouseAt(0, a->Centre()); },
      [&] { MouseAt(0, b->Centre()); },
      [&] { MouseAt(0, {b->Centre().x + 5, b->Centre().y}); },
      [&] { MouseButtons(MOUSEEVENTF_LEFTUP); },
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(manager->Dragging());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_GT(a->overs, 0);
  // A is told once that the pointer has left it, and gets no drop.
  EXPECT_EQ(a->leaves, 1);
  EXPECT_TRUE(a->drops.empty());
  ASSERT_EQ(b->drops.size(), 1u);
  EXPECT_EQ(b->drops[0].Dragged, dragged);
  EXPECT_EQ(b->drops[0].Target, b);
  // The drop has to carry the point of the last move, five pixels right of the centre, in the
  // target's client coordinates.
  POINT released{b->Centre().x + 5, b->Centre().y};
  ::ScreenToClient(b->HWindow, &released);
  EXPECT_EQ(b->drops[0].X, released.x);
  EXPECT_EQ(b->drops[0].Y, released.y);
}

TEST_F(DragTest, NoDropOnTheDraggedPlaceARefusingOneOrAForeignWindow) {
  struct {
    const char* name;
    std::function<void()> setup;
    bool overForeign;
  } cases[] = {
      {"over the dragged place itself", [&] { b->answer = dragged; }, false},
      {"a folder that refuses", [&] { b->answer = PlaceTree.InBox; }, false},
      {"released over a window not the client's", [] {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restored before setup, since the previous case may have left B with another answer.
    b->answer = folderB;
    b->drops.clear();
    c.setup();
    // Inside the foreign window. The drag passes over B first, so a target remembered from there
    // would show up as a drop.
    POINT outside{650, 200};
    EXPECT_EQ(Drag({
                  [&] { MouseAt(0, b->Centre()); },
                  [&] { MouseAt(0, {b->Centre().x, b->Centre().y + 3}); },
                  [&] {
                    if (c.overForeign) MouseAt(0, outside);
                  },
                  [&] { MouseButtons(MOUSEEVENTF_LEFTUP); },
              }),
              1);
    EXPECT_TRUE(b->drops.empty());
  }
}

TEST_F(DragTest, EscapeAndAQuitEndTheDragWithoutADrop) {
  EXPECT_EQ(Drag({[&] { MouseAt(0, b->Centre()); }, [&] { MouseAt(0, {b->Centre().x, b->Centre().y + 2}); },
                  [] { PressKey(VK_ESCAPE); }}),
            0);
  EXPECT_TRUE(b->drops.empty());
  EXPECT_EQ(::GetCapture(), nullptr);
  // Escape ended the drag with the button still down; it is released here so that the next drag
  // begins with a fresh press.
  MouseButtons(MOUSEEVENTF_LEFTUP);
  Settle();

  EXPECT_EQ(Drag({[&] { MouseAt(0, b->Centre()); }, [] { ::PostQuitMessage(7); }}), 0);
  EXPECT_TRUE(b->drops.empty());
  MSG msg;
  // Fetched before Settle runs, because its loop removes every message and would swallow the quit.
  // The code 7 shows that it is the same request, handed on to the outer loop.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again";
  EXPECT_EQ(msg.wParam, 7u);
  MouseButtons(MOUSEEVENTF_LEFTUP);
  Settle();
}

TEST_F(DragTest, AHeldDragRestsAndTheTargetScrollsAtMostEvery100Ms) {
  b->Scroller = new TScroller(b, 10, 10, 0, 1000);
  b->Scroller->AutoMode = true;
  // B is 200 pixels high, so 95 below the centre is 5 above its lower edge, within a scroll unit
  // of 10.
  POINT edge{b->Centre().x, b->Centre().y + 95};  // within one unit of the bottom
  FILETIME created, exited, kernel0, user0, kernel1, user1;
  long scrolled = 0;
  EXPECT_EQ(Drag({
                [&] { MouseAt(0, edge); },
                [&] { ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel0, &user0); },
                [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {}, [] {},
                [] {}, [] {},
                [&] {
                  ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel1, &user1);
                  // Read before the button goes up, so only scrolling during the hold is counted.
                  // The fifteen empty steps and this one make 16 ticks of 60 ms, or 960 ms, which
                  // allows about ten units; the bounds leave slack for slow timers.
                  scrolled = b->Scroller->YPos;
                  MouseButtons(MOUSEEVENTF_LEFTUP);
                },
            }),
            1);
  auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  // Thread time and not elapsed time: a loop that polled without waiting would use nearly the
  // whole second.
  const uint64_t cpu = ticks(kernel1) + ticks(user1) - ticks(kernel0) - ticks(user0);  // 100 ns units
  EXPECT_LT(cpu, 3000000u) << "under 0.3 s of CPU in about 1 s of holding";
  EXPECT_GE(scrolled, 3);
  EXPECT_LE(scrolled, 12) << "one unit at most every 100 ms over about 1 s";
}

}  // namespace
