/*
 * Wraps a client window in a floating frame that takes the client's caption and size. Setup sets
 * the caption and position, each size message brings the frame back to the client's size, and
 * closing asks the client before telling the owner.
 */
#include "framedlg.h"

#include "wintext.h"

DEFINE_RESPONSE_TABLE1(FrameDlg, TFrameWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

FrameDlg::FrameDlg(TWindow* owner, TWindow* client, int hasParent)
    : TWindow(hasParent ? owner : nullptr, "title"),
      TFrameWindow(hasParent ? owner : nullptr, "title", client, true),
      Owner(owner),
      Client(client) {
  Attr.Style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
}

void FrameDlg::SetupWindow() {
  TFrameWindow::SetupWindow();
  std::string title = Client && Client->HWindow ? win::GetText(*Client).substr(0, 110) : std::string();
  SetCaption(title.c_str());
  TRect r = GetWindowRect();
  // Centres without resizing: a frame 300 wide on a 1000 wide work area starts at 350.
  SetWindowPos(HWND_TOP, (GetSystemMetrics(SM_CXFULLSCREEN) - r.Width()) / 2,
               (GetSystemMetrics(SM_CYFULLSCREEN) - r.Height()) / 2, 0, 0, SWP_NOSIZE);
}

// The frame keeps its client area the client's size; a minimised frame hides instead of
// showing an icon.
void FrameDlg::EvSize(uint sizeType, TSize& size) {
  TFrameWindow::EvSize(sizeType, size);
  if (sizeType == SIZE_MINIMIZED) {
    ShowWindow(SW_HIDE);
    return;
  }
  if (!Client || !Client->HWindow) return;
  TRect want = Client->GetWindowRect();
  TRect now = GetClientRect();
  // The SetWindowPos below brings another size message, and this test ends the cycle once the
  // sizes agree.
  if (now.Width() == want.Width() && now.Height() == want.Height()) return;
  RECT frame{0, 0, want.Width(), want.Height()};
  AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FrameDlg::GetClientTitle(char* buffer) {
  return Client && Client->HWindow ? Client->SendMessage(KD_GetFrameTitle, 0, LPARAM(buffer)) : 0;
}

bool FrameDlg::CanClose() {
  if (Client && Client->HWindow && !Client->CanClose()) return false;
  // Posted, not sent, so the owner handles it only after this call has returned.
  if (Owner && Owner->HWindow) Owner->PostMessage(KD_FrameClosed, 0, LPARAM(this));
  return true;
}
