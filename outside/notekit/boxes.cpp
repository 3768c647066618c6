/*
 * Supplies the parts of a message box: a child window that shows laid-out markup text and scrolls
 * it, fonts, buttons, a dialog template without items, and the box's place on screen.
 * MakeMarkupView parses and measures the text first, so its layout is known before a window
 * exists; CreateMarkupView then hands the view to the window, which deletes it on WM_NCDESTROY.
 * Scrolling goes through ScrollTo, which keeps Top, the pixels and the scroll bar in step.
 * SmartDialogs, one switch for the process, makes PlaceBox go by the mouse pointer instead of the
 * owner.
 */
#include "boxes.h"

#include <algorithm>
#include <cstring>

#include "notekit.h"
#include "wintext.h"

namespace notekit {

namespace {

const wchar_t kViewClass[] = L"NotekitMarkupView";
int SmartDialogs = 0;  // per process

int LineStep(const MarkupView& v) {
  return v.Layout.Lines.empty() ? 16 : std::max(1, v.Layout.Lines.front().Height);
}

// Limits top to the range from 0 to layout height minus client height: 500 in 200 gives at most
// 300, and a text that fits stays at 0.
void ScrollTo(HWND hwnd, MarkupView& v, int top) {
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  int maxTop = std::max(0, v.Layout.Height - int(rc.bottom));
  top = std::clamp(top, 0, maxTop);
  if (top == v.Top) return;
  ::ScrollWindowEx(hwnd, 0, v.Top - top, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  // Set after the pixels are moved, because the shift is old Top minus new: from 40 to 100 is -60,
  // upwards.
  v.Top = top;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, top, 0};
  ::SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void PaintView(HWND hwnd, HDC dc, MarkupView& v) {
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_3DFACE));
  DrawLayout(dc, *v.Fonts, v.Layout, 0, -v.Top, ::GetSysColor(COLOR_WINDOWTEXT));
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it, hence the checks
  // below.
  auto* v = reinterpret_cast<MarkupView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      break;
    }
    case WM_NCDESTROY:
      delete v;
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (v) PaintView(hwnd, dc, *v);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (v) PaintView(hwnd, HDC(wParam), *v);
      return 0;
    case WM_VSCROLL:
      if (v) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        // A page is one line less than the client height, so a line stays in sight: 200 with lines
        // of 16 moves 184.
        int line = LineStep(*v), page = std::max(line, int(rc.bottom) - line);
        // The position in wParam has 16 bits; GetScrollInfo gives the full one for tall layouts.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS};
        ::GetScrollInfo(hwnd, SB_VERT, &si);
        switch (LOWORD(wParam)) {
          case SB_LINEUP: ScrollTo(hwnd, *v, v->Top - line); break;
          case SB_LINEDOWN: ScrollTo(hwnd, *v, v->Top + line); break;
          case SB_PAGEUP: ScrollTo(hwnd, *v, v->Top - page); break;
          case SB_PAGEDOWN: ScrollTo(hwnd, *v, v->Top + page); break;
          case SB_TOP: ScrollTo(hwnd, *v, 0); break;
          case SB_BOTTOM: ScrollTo(hwnd, *v, v->Layout.Height); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: ScrollTo(hwnd, *v, si.nTrackPos); break;
        }
      }
      return 0;
    case WM_MOUSEWHEEL:
      // Multiplied before dividing, so part notches count: a delta of 60 with lines of 16 moves 24
      // pixels, a full 120 moves 48.
      if (v) ScrollTo(hwnd, *v, v->Top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * LineStep(*v) / WHEEL_DELTA);
      return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterView() {
  static bool done = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = Module();
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    wc.lpszClassName = kViewClass;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return done;
}

}  // namespace

// Looks up the module by this function's own address, so inside a DLL it is the DLL and not the
// program; the reference count stays unchanged and nothing has to be freed.
HINSTANCE Module() {
  static HINSTANCE module = [] {
    HMODULE h = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&Module), &h);
    return h;
  }();
  return module;
}

LOGFONTW MessageLogFont() {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0) && ncm.lfMessageFont.lfFaceName[0])
    return ncm.lfMessageFont;
  LOGFONTW lf{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return lf;
}

HFONT CreateMessageFont() {
  LOGFONTW lf = MessageLogFont();
  return ::CreateFontIndirectW(&lf);
}

// Lays out a DLGTEMPLATE in 16-bit words; style must not hold DS_SETFONT, as no font data follows.
EmptyTemplate::EmptyTemplate(DWORD style, DWORD exStyle, const char* caption) {
  auto dword = [&](DWORD v) {
    Words.push_back(WORD(v & 0xFFFF));
    Words.push_back(WORD(v >> 16));
  };
  dword(style);
  dword(exStyle);
  Words.append(5, 0);  // no items; x, y, cx, cy 0
  Words.append(2, 0);  // no menu, the dialog class
  for (wchar_t c : win::Wide(caption ? caption : "")) Words.push_back(WORD(c));
  Words.push_back(0);
  // DWORDs give the alignment Windows asks for, rounded up: caption "A" makes 4 + 5 + 2 + 1 + 1 =
  // 13 words, kept in 7 DWORDs.
  Aligned.reset(new DWORD[Words.size() / 2 + 1]);
  std::memcpy(Aligned.get(), Words.data(), Words.size() * sizeof(WORD));
}

std::unique_ptr<MarkupView> MakeMarkupView(const char* text, int wrapWidth) {
  auto v = std::make_unique<MarkupView>();
  v->Fonts = std::make_unique<MarkupFonts>(MessageLogFont());
  HDC screen = ::GetDC(nullptr);
  v->Layout = LayOut(screen, *v->Fonts, ParseMarkup(text), wrapWidth);
  ::ReleaseDC(nullptr, screen);
  return v;
}

HWND CreateMarkupView(HWND dialog, int id, std::unique_ptr<MarkupView> view, const char* text,
                      const RECT& rect) {
  if (!RegisterView()) return nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE;
  int height = rect.bottom - rect.top;
  bool scrolls = view->Layout.Height > height;
  if (scrolls) style |= WS_VSCROLL;
  MarkupView* raw = view.release();
  HWND h = ::CreateWindowExW(0, kViewClass, win::Wide(PlainText(text)).c_str(), style, rect.left,
                             rect.top, rect.right - rect.left, height, dialog,
                             reinterpret_cast<HMENU>(INT_PTR(id)), Module(), raw);
  if (!h) {
    delete raw;
    return nullptr;
  }
  if (scrolls) {
    // With the maximum at layout height - 1 and the page set, the bar ends at 499 - 200 + 1 = 300
    // for 500 in 200, the same limit as ScrollTo's.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, raw->Layout.Height - 1, UINT(height), 0, 0};
    ::SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  return h;
}

RECT WorkArea(HWND owner) {
  HMONITOR monitor;
  if (owner) {
    monitor = ::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
  } else {
    POINT pt{};
    ::GetCursorPos(&pt);
    monitor = ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
  }
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (monitor && ::GetMonitorInfoW(monitor, &mi)) return mi.rcWork;
  RECT r{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  return r;
}

void PlaceBox(HWND box, HWND owner) {
  RECT r;
  ::GetWindowRect(box, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT wa = WorkArea(SmartDialogs ? nullptr : owner);
  int x, y;
  POINT pt{};
  if (SmartDialogs && ::GetCursorPos(&pt)) {
    x = pt.x - w / 2;
    y = pt.y - h / 2;
  } else {
    x = (wa.left + wa.right - w) / 2;
    y = (wa.top + wa.bottom - h) / 2;
  }
  // The left and top limits are applied last: a box larger than the work area keeps its upper left
  // corner visible.
  x = std::max(int(wa.left), std::min(x, int(wa.right) - w));
  y = std::max(int(wa.top), std::min(y, int(wa.bottom) - h));
  ::SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE FrameSize(HWND box, int clientWidth, int clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&r, DWORD(::GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                       DWORD(::GetWindowLongPtrW(box, GWL_EXSTYLE)));
  return {r.right - r.left, r.bottom - r.top};
}

// A dialog's owner has to be a top-level window, so a child is replaced by its root; a dead handle
// counts as no owner.
HWND OwnerOf(HWND parent) {
  if (!parent || !::IsWindow(parent)) return nullptr;
  HWND root = ::GetAncestor(parent, GA_ROOT);
  return root ? root : parent;
}

int TextWidth(HFONT font, const std::wstring& text) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return size.cx;
}

// id names both the control and its string resource. The font must outlive the button, because
// WM_SETFONT does not copy it.
HWND CreateButton(HWND dialog, int id, bool isDefault, HFONT font) {
  std::string text = win::LoadText(Module(), UINT(id));
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  HWND h = win::MakeWindow(0, "BUTTON", text, style, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(INT_PTR(id)), Module(), nullptr);
  if (h) ::SendMessageW(h, WM_SETFONT, WPARAM(font), FALSE);
  return h;
}

}  // namespace notekit

extern "C" int SetSmartDialogs(int on) {
  int old = notekit::SmartDialogs;
  notekit::SmartDialogs = on ? 1 : 0;
  return old;
}

extern "C" int GetSmartDialogs() { return notekit::SmartDialogs; }
