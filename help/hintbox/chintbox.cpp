// The help balloon: placement near the pointer, wrapping, drawing over the saved screen,
// its timer, and closing.
#include <cstdlib>
#include <cstring>

#include "hintbox.h"

CHintbox* CHintbox::prev_hintbox = nullptr;
int32_t CHintbox::Instances = 0;
uint32_t CHintbox::LastCloseTime = 0;

namespace {

constexpr int kWrapWidth = 300;
constexpr uint32_t kQuickFollowMs = 500;
const TColor kBodyColor(255, 255, 200);
const TColor kOutlineColor = TColor::Black;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

LOGFONTW VarPitchLogFont() {
  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
  lf.lfCharSet = RUSSIAN_CHARSET;
  return lf;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CHintbox, TWindow)
  EV_WM_TIMER,
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
  EV_WM_KEYDOWN,
  EV_WM_KILLFOCUS,
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

// The font is built on the first call and then shared by all balloons, for measuring in PreDraw as
// well as for drawing, so that both use the same character widths.
TFont& CHintbox::GetFont() {
  static const LOGFONTW logFont = VarPitchLogFont();
  static TFont font(&logFont);
  return font;
}

CHintbox::CHintbox(const char* text, int flags, CHintbox** owner)
    : TWindow(static_cast<TWindow*>(nullptr), static_cast<const char*>(nullptr)), Flags(uint16_t(flags)), Owner(owner) {
  Attr.Style = WS_POPUP | WS_DISABLED;
  ++Instances;
  if (prev_hintbox) {
    // The balloon before stays its creator's to delete; it only goes off the screen.
    prev_hintbox->SelfDestroy();
    // SelfDestroy only posts WM_CLOSE, which waits for a message loop. Hiding at once keeps the
    // old balloon out of the screen copy that this constructor takes further down.
    if (prev_hintbox->HWindow) prev_hintbox->ShowWindow(SW_HIDE);
  }
  prev_hintbox = this;

  size_t len = text ? std::strlen(text) : 0;
  Text = static_cast<char*>(std::malloc(len + 16));
  if (!Text) {
    ::MessageBoxW(nullptr, L"Not enought memory for text string...", L"Hintbox", MB_ICONERROR);
    std::exit(1);
  }
  // A null or empty text becomes one blank, so that measuring still gives a line height and the
  // box is not flat.
  if (len) std::memcpy(Text, text, len + 1);
  else std::strcpy(Text, " ");

  Shadow = (Flags & HB_NOSHADOW) ? 0 : (Flags & HB_SMALLSHADOW) ? 2 : 7;
  Margin = (Flags & HB_SMALLMARGIN) ? 1 : 6;
  PreDraw();
  if (Flags & HB_ROUNDED) Radius = Box.Height() < 31 ? 4 : 15;
  Create();

  // The screen under the balloon is copied while its window is still hidden; after Show the copy
  // would hold the balloon itself. Draw needs it for the shadow and the corners, SelfDestroy for
  // restoring the screen.
  ScreenDC = new TScreenDC;
  SavedDC = new TMemoryDC(*ScreenDC);
  Saved = new TBitmap(*ScreenDC, Box.Width() + Shadow, Box.Height() + Shadow);
  SavedDC->SelectObject(*Saved);
  SavedDC->BitBlt(0, 0, Box.Width() + Shadow, Box.Height() + Shadow, *ScreenDC, Box.left, Box.top);

  SetMyTimer();
  // Moving from one hint to the next skips the delay: with the last close at tick 10000, a balloon
  // made at 10300 shows at once, one made at 10600 waits for the timer. The unsigned difference
  // also holds when the tick count wraps.
  if (!(Flags & HB_DELAYED) || ::GetTickCount() - LastCloseTime < kQuickFollowMs) Show();
  if (Flags & HB_MODAL) RunModal();
}

CHintbox::~CHintbox() {
  // Runs first because restoring the screen needs both contexts. SavedDC then goes before Saved,
  // as a bitmap cannot be deleted while it is selected into a context.
  SelfDestroy();
  delete SavedDC;
  delete Saved;
  delete ScreenDC;
  std::free(Text);
  LastCloseTime = Shown ? ::GetTickCount() : 0;
  if (prev_hintbox == this) prev_hintbox = nullptr;
  if (Owner && *Owner == this) *Owner = nullptr;
  --Instances;
  Destroy();
}

void CHintbox::RunModal() {
  // Waits for messages rather than polling; a quit ends the loop and is posted again.
  for (;;) {
    MSG m;
    if (!::GetMessageW(&m, nullptr, 0, 0)) {
      ::PostQuitMessage(int(m.wParam));
      return;
    }
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
    // Tested after the dispatch, so the balloon's own click handler has already run. A key that
    // yields no character does not end the wait.
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_CHAR) return;
  }
}

void CHintbox::SetupWindow() {
  TWindow::SetupWindow();
  ::SetClassLongPtrW(HWindow, GCL_STYLE, ::GetClassLongPtrW(HWindow, GCL_STYLE) | CS_SAVEBITS);
}

void CHintbox::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  Draw(dc);
}

void CHintbox::EvTimer(uint) {
  // Ticks counts the timer calls before this one, at 500 ms each: 1 is the second call, about a
  // second after creation, and 6 the seventh, about three and a half seconds.
  if (Ticks == 1 && (Flags & HB_DELAYED)) Show();
  if (Ticks == 6 && (Flags & HB_AUTOHIDE) && HWindow) ShowWindow(SW_HIDE);
  ++Ticks;
}

void CHintbox::Show() {
  if (Shown || !HWindow) return;
  uint swp = SWP_SHOWWINDOW | ((Flags & HB_NOACTIVATE) ? SWP_NOACTIVATE : 0);
  SetWindowPos(HWND_TOPMOST, Box.left, Box.top, Box.Width() + Shadow, Box.Height() + Shadow, swp);
  if (!(Flags & HB_NOCAPTURE)) SetCapture();
  if (!(Flags & HB_NOACTIVATE)) SetFocus();
  Shown = 1;
}

TPoint CHintbox::PrintText(TDC& dc, int draw) {
  // s is the start of the current line, b the last blank seen, k the number of lines finished.
  // With characters 10 wide and TextWidth 50, "aaa bbb" overflows at the second b, so "aaa" is put
  // out and the walk resumes after the blank.
  int s = 0, b = 0, k = 0, widest = 0, h = 0;
  int n = int(std::strlen(Text));
  auto line = [&](int from, int count) {
    if (draw && count > 0) dc.TextOut(Margin + 2, Margin + h * k, Text + from, count);
  };
  for (int j = 0; j < n; ++j) {
    char c = Text[j];
    if (c == ' ') b = j;
    TSize e = dc.GetTextExtent(Text + s, j - s + 1);
    h = e.cy;
    if (e.cx > widest) widest = e.cx;
    // Each line-end character closes a line by itself, so "a\r\nb" counts as three lines, the
    // middle one empty.
    if (IsLineEnd(c)) {
      line(s, j - s);
      s = b = j + 1;
      ++k;
    } else if (e.cx > TextWidth) {
      if (s < b) {
        line(s, b - s);
        s = b + 1;
        j = b;  // the walk goes on at b + 1, which may be a line end
      } else {
        // No blank to break at: the word is cut before the character that overflowed, which starts
        // the next line.
        line(s, j - s);
        s = j;
      }
      ++k;
    }
  }
  line(s, n - s);
  return TPoint(widest, k + 1);
}

void CHintbox::PreDraw() {
  TPoint p;
  ::GetCursorPos(&p);
  int cw = ::GetSystemMetrics(SM_CXCURSOR);
  // Starts the balloon a little left of and below the pointer: a cursor 32 wide gives 8 to the
  // left and 16 + 5 = 21 down.
  p.x -= cw / 4;
  p.y += cw / 2 + cw / 6;

  TScreenDC dc;
  dc.SelectObject(GetFont());
  TSize whole = dc.GetTextExtent(Text);
  TextWidth = (Flags & HB_NOWRAP) ? whole.cx : kWrapWidth;
  TPoint measured = PrintText(dc, 0);
  TextWidth = measured.x;
  int lines = measured.y, h = whole.cy;

  p.x = std::max(p.x, long(Margin));
  p.y = std::max(p.y, long(Margin));
  int width = ::GetSystemMetrics(SM_CXFULLSCREEN), height = ::GetSystemMetrics(SM_CYFULLSCREEN);
  // Pulls the box back from the right and bottom edges: on a width of 1920, with text 200 wide,
  // margin 6 and shadow 7, the left edge is at most 1689.
  if (TextWidth + p.x + 4 * Margin + Shadow > width) p.x = width - TextWidth - 4 * Margin - Shadow;
  if (lines * h + p.y + 4 * Margin + Shadow > height) p.y = height - lines * h - 4 * Margin - Shadow;
  Box = TRect(p.x, p.y, p.x + TextWidth + 2 * Margin + 6, p.y + lines * h + 2 * Margin + 2);
}

void CHintbox::Draw() {
  if (!HWindow) return;
  TClientDC dc(HWindow);
  Draw(dc);
}

void CHintbox::Draw(TDC& dc) {
  int w = Box.Width(), h = Box.Height(), r = Radius, d = Shadow;
  // The window is a plain rectangle, so the saved screen is laid down first to show outside the
  // rounded corners and through the shadow.
  dc.BitBlt(0, 0, w + d, h + d, *SavedDC, 0, 0);

  // The shadow darkens every other pixel: the pattern's set bits leave the screen as it is.
  static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  TBitmap pattern(8, 8, 1, 1, kChecker);
  TBrush shadow(pattern);
  int rop = dc.SetROP2(R2_MASKPEN);
  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(shadow);
  dc.RoundRect(TRect(d, d, w + d, h + d), TPoint(r, r));
  // Back to the normal drawing mode before the body, which would otherwise be masked with the
  // screen instead of covering it.
  dc.SetROP2(rop);
  dc.RestoreBrush();

  TPen outline(kOutlineColor);
  TBrush body(kBodyColor);
  dc.SelectObject(outline);
  dc.SelectObject(body);
  dc.RoundRect(TRect(0, 0, w, h), TPoint(r, r));
  dc.RestorePen();
  dc.RestoreBrush();

  dc.SelectObject(GetFont());
  int mode = dc.SetBkMode(TRANSPARENT);
  PrintText(dc, 1);
  dc.SetBkMode(mode);
  dc.RestoreFont();
}

void CHintbox::SelfDestroy() {
  // Closing can be asked for more than once, by a click, a lost focus, a newer balloon or the
  // destructor; only the first call acts.
  if (Closing) return;
  Closing = true;
  if (HWindow) PostMessage(WM_CLOSE);
  KillMyTimer();
  if ((Flags & HB_RESTORESCREEN) && ScreenDC)
    ScreenDC->BitBlt(Box.left, Box.top, Box.Width() + Shadow, Box.Height() + Shadow, *SavedDC, 0, 0);
}

void CHintbox::SetMyTimer() {
  if (HWindow && SetTimer(1, 500)) TimerOn = 1;
}

void CHintbox::KillMyTimer() {
  if (!TimerOn) return;
  KillTimer(1);
  TimerOn = 0;
}

void CHintbox::EvLButtonDown(uint, TPoint&) { SelfDestroy(); }
void CHintbox::EvRButtonDown(uint, TPoint&) { SelfDestroy(); }
void CHintbox::EvKeyDown(uint, uint, uint) { SelfDestroy(); }

void CHintbox::EvKillFocus(HWND other) {
  if (other != HWindow) SelfDestroy();
}

void CHintbox::EvClose() { Destroy(); }
