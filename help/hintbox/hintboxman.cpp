// The help pointer: its three icons and the help search.
#include <vector>

#include "hintbox.h"

namespace {

// Lets Draw skip an icon that is already on the screen, as the search asks for one again and again
// while the pointer moves.
HICON lastDrawn = nullptr;  // shared by every help pointer of the process
constexpr int kHelpTextSize = 1024;
const char kNoHelp[] = "\xCF\xEE \xFD\xF2\xEE\xEC\xF3 \xEF\xF3\xED\xEA\xF2\xF3 \xED\xE5\xF2 "
                       "\xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xEE\xE9 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8.";

HICON LoadOwnIcon(int id) {
  // Loaded without LR_SHARED, so each help pointer owns its three icons and its destructor must
  // destroy them.
  return HICON(::LoadImageW(GetHintboxInstance(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0));
}

bool IsMouseInput(uint msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyInput(uint msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

}  // namespace

DEFINE_RESPONSE_TABLE1(HintboxMan, TWindow)
  EV_WM_ERASEBKGND,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

HintboxMan::HintboxMan(TDialog* parent, int x, int y)
    : TWindow(parent, "HintboxMan"),
      Idle(LoadOwnIcon(IconIdle)),
      Help(LoadOwnIcon(IconHelp)),
      Searching(LoadOwnIcon(IconSearch)),
      Current(Idle) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = 32;
  Attr.H = 32;
}

HintboxMan::~HintboxMan() {
  for (HICON icon : {Idle, Help, Searching}) {
    // Forgotten before the icon is destroyed, since a later icon could get the same handle value
    // and Draw would then take it as already drawn.
    if (lastDrawn == icon) lastDrawn = nullptr;
    if (icon) ::DestroyIcon(icon);
  }
}

HICON HintboxMan::GetIcon(int which) const {
  return which == IconIdle ? Idle : which == IconHelp ? Help : which == IconSearch ? Searching : nullptr;
}

void HintboxMan::SetupWindow() { TWindow::SetupWindow(); }

// The background is not erased, because Paint puts the icon over it; this avoids flicker.
bool HintboxMan::EvEraseBkgnd(HDC) { return false; }

void HintboxMan::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  Draw(nullptr);
}

void HintboxMan::Draw(HICON icon) {
  if (icon) Current = icon;
  else lastDrawn = nullptr;
  if (Current == lastDrawn || !HWindow) return;
  TClientDC dc(HWindow);
  if (Current) dc.DrawIcon(0, 0, Current);
  lastDrawn = Current;
}

void HintboxMan::PointAt(char* buffer, int size, TWindow*& last) {
  TPoint p;
  ::GetCursorPos(&p);
  TWindow* under = TWindow::GetWindowPtr(::WindowFromPoint(p));
  // Still over the same control: the buffer keeps its text, and the string is not loaded again at
  // each wake.
  if (under && under == last) return;
  if (under && under->GetId() != 0) {
    TApplication* app = GetApplicationObject();
    if (!app || app->LoadString(uint(under->GetId()), buffer, size) <= 0)
      lstrcpynA(buffer, kNoHelp, size);
    last = under;
    Draw(Help);
    return;
  }
  // A window that is no object of the class library, or has id 0, offers no help. The emptied
  // buffer makes EvLButtonDown show no balloon if the search ends here.
  buffer[0] = 0;
  Draw(Searching);
  last = nullptr;
}

bool HintboxMan::Search(char* buffer, int size) {
  TWindow* last = nullptr;
  for (;;) {
    MSG m;
    // Wakes for input or every 100 ms, so the pointer is followed over other programs too.
    while (!::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      PointAt(buffer, size, last);
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    if (m.message == WM_QUIT) {
      ::PostQuitMessage(int(m.wParam));
      return false;
    }
    // Painting, timers and the like go on during the search, while mouse and key messages are
    // swallowed, so that the control clicked for help does not act on the click.
    if (!IsMouseInput(m.message) && !IsKeyInput(m.message)) {
      ::DispatchMessageW(&m);
      continue;
    }
    // Looks once more before the closing test, so that the text belongs to the place clicked and
    // not to the last idle look.
    PointAt(buffer, size, last);
    if (m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN || m.message == WM_CHAR)
      return true;
  }
}

void HintboxMan::EvLButtonDown(uint, TPoint&) {
  std::vector<char> buffer(kHelpTextSize + 1, 0);
  Draw(Searching);
  // The balloon is modal, so its constructor returns only when it is dismissed or a quit arrives,
  // and it is destroyed at the end of this statement, before the idle icon comes back.
  if (Search(buffer.data(), kHelpTextSize) && buffer[0]) CHintbox balloon(buffer.data(), HB_MODAL);
  Draw(Idle);
}
