/*
 * Runs the drag of a place with a message loop of its own. BeginDrag only arms it, and MouseMove
 * takes over once the pointer has gone far enough, calling Step after each message or pause. Step
 * asks the window under the cursor for a place and remembers whether that place would accept the
 * drop. The loop's end uses this last answer to decide whether KD_Drop is sent.
 */
#include "dragman.h"

#include <cstdlib>

#include "iconman.h"

CDragMan* DragMan = nullptr;

namespace {

uint32_t LastAutoScroll = 0;  // tick count, for every drag of the run

}  // namespace

CDragMan::CDragMan(TWindow* parent) : TWindow(parent, nullptr) {
  Attr.Style = WS_POPUP;  // never shown: it only takes the capture
  Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

void CDragMan::BeginDrag(uint, const TPoint& point, CPlace* place) {
  if (!place || !place->CanDrag()) return;
  dragging = 1;
  start = point;
  dragged = place;
}

int CDragMan::CancelDrag() {
  dragging = 0;
  dragged = nullptr;
  return 1;
}

void CDragMan::AutoScroll(TWindow* window, const TPoint& point) {
  TScroller* scroller = window->Scroller;
  if (!scroller || !scroller->IsAutoMode()) return;
  const uint32_t now = ::GetTickCount();
  // Unsigned subtraction keeps the interval right when the tick count wraps: from 0xFFFFFFF0 to
  // 0x64 gives 116 ms, which is enough to scroll.
  if (now - LastAutoScroll <= kScrollMs) return;
  LastAutoScroll = now;
  TRect client = window->GetClientRect();
  long x = scroller->XPos, y = scroller->YPos;
  // One scroll unit inside each edge is the active zone. The axes are tested separately, so a
  // corner scrolls both ways.
  if (point.x < client.left + scroller->XUnit) --x;
  else if (point.x > client.right - scroller->XUnit) ++x;
  if (point.y < client.top + scroller->YUnit) --y;
  else if (point.y > client.bottom - scroller->YUnit) ++y;
  if (x != scroller->XPos || y != scroller->YPos) scroller->ScrollTo(x, y);
}

void CDragMan::Step() {
  POINT cursor;
  ::GetCursorPos(&cursor);
  TWindow* window = TWindow::GetWindowPtr(::WindowFromPoint(cursor));
  if (!window || !window->HWindow) {
    // Not one of the client's windows: the cursor stays, and a release there drops nothing.
    answer = nullptr;
    answerAccepts = 0;
    return;
  }
  ::ScreenToClient(window->HWindow, &cursor);
  info.X = int16_t(cursor.x);
  info.Y = int16_t(cursor.y);
  info.Dragged = dragged;
  info.Target = window;
  if (window != target) {
    // The window being left is told first, while info already names the new window as its target.
    // Its old answer is then dropped so that it cannot count for the new one.
    if (target && target->HWindow) target->SendMessage(KD_DragCancel, 0, LPARAM(&info));
    target = window;
    answer = nullptr;
    answerAccepts = 0;
  }
  AutoScroll(window, TPoint(cursor.x, cursor.y));
  auto* place = reinterpret_cast<CPlace*>(window->SendMessage(KD_DragOver, 0, LPARAM(&info)));
  answer = place;
  answerAccepts = 0;
  if (!place) return;
  place->DropFeedback(&info);
  answerAccepts = place->CanDrop(&info);
  if (IconMan) IconMan->SetCursorById(answerAccepts ? acceptCursor : kCursorNoDrop);
}

int CDragMan::MouseMove(const TPoint& point) {
  if (!dragging) return 1;
  // From (10,10) a move to (14,13) adds up to 7 and is still a click; (14,14) gives 8 and starts
  // the drag.
  if (std::abs(point.x - start.x) + std::abs(point.y - start.y) <= kThreshold) return 1;
  if (!HWindow) Create();
  ::SetCapture(HWindow);
  acceptCursor = dragged->IsFolder() ? kCursorDropFolder : kCursorDropDocument;
  target = nullptr;
  answer = nullptr;
  answerAccepts = 0;
  bool byKey = false, quit = false;
  int quitCode = 0;
  for (;;) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing waiting: rest until input comes, waking for the automatic scroll.
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kScrollMs, QS_ALLINPUT);
      // A step without a message keeps the scrolling going while the mouse rests near an edge.
      Step();
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = true;
      // The quit message is now out of the queue, so its code is saved and posted again below for
      // the outer loop.
      quitCode = int(msg.wParam);
      break;
    }
    // Sends the key to this window instead of the focused one, and the character made from it
    // follows. Only keys that yield a character, such as Escape, end the drag.
    if (msg.message == WM_KEYDOWN) msg.hwnd = HWindow;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    if (msg.message == WM_CHAR) {
      byKey = true;
      break;
    }
    Step();
    // A move without the left button down also ends the loop, in case the release itself was never
    // seen.
    if (msg.message == WM_LBUTTONUP || (msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON))) break;
  }
  ::ReleaseCapture();
  // The state is cleared before the drop message, so its handler finds no drag in progress.
  CPlace* moved = dragged;
  dragging = 0;
  dragged = nullptr;
  if (quit) {
    ::PostQuitMessage(quitCode);
    return 0;
  }
  if (byKey) return 0;
  // Dropping a place on itself does nothing, and neither does a release outside the client's
  // windows, where Step has cleared the answer.
  if (target && target->HWindow && answer && answer != moved && answerAccepts) {
    info.Dragged = moved;
    target->SendMessage(KD_Drop, 0, LPARAM(&info));
  }
  return 1;
}
