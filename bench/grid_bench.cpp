// The grid window beside the list-view control in owner-data report mode and a plain GDI
// loop, each alone on the display with a 1000 x 700 client, one font, ten columns of 90.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "gxgrid.h"
#include "owl.h"
#include "winbench.h"

namespace {

// Times repaints and scrolling of a grid, a list view and a hand-written GDI loop, then sets the
// timings against each other. main gives each window its own block, so one is destroyed and its
// messages are drained before the next appears. The grid gets its texts from TBenchGrid, the list
// view asks its host window for them, and the GDI loop draws them in the host's own WM_PAINT.
constexpr int kClientW = 1000, kClientH = 700, kCols = 10, kColW = 90;
constexpr uint kRows = 100000;

// A stock font belongs to the system, so no caller deletes it.
HFONT Font() { return HFONT(::GetStockObject(ANSI_VAR_FONT)); }

// Texts formatted on demand, no store.
class TBenchGrid : public VGridex {
 public:
  TBenchGrid(TWindow* parent, uint rows) : VGridex(parent), Rows(rows) {
    Attr.W = kClientW;
    Attr.H = kClientH;
  }
  // Counts each request, so that main can print how many cells one repaint asks for.
  int DBGetCell(char* buffer, uint row, uint col) override {
    ++Calls;
    std::snprintf(buffer, kGridBufferBytes, "r%u c%u", row, col);
    return 0;
  }
  uint DBGetRows() override { return Rows; }
  void DBInitCols() override {
    for (int i = 0; i < kCols; ++i) {
      auto* c = new VViewCol;
      c->Width = kColW;
      Columns.Add(c);
    }
  }
  uint ScreenRowCount() const { return ScreenRows; }
  uint Rows;
  long Calls = 0;
};

// ---- Plain windows for the list view and the GDI loop ----

int RowHeightOf(HWND w) {
  HDC dc = ::GetDC(w);
  HGDIOBJ old = ::SelectObject(dc, Font());
  SIZE s{};
  ::GetTextExtentPoint32W(dc, L" ", 1, &s);
  ::SelectObject(dc, old);
  ::ReleaseDC(w, dc);
  return s.cy + 2;
}

void PaintCells(HWND w, HDC dc) {
  // The header strip is left blank but takes its height from the rows. With rh = 18, hh is 20 and
  // rows are drawn while r * 18 < 680, so r runs from 0 to 37, the last row starting at 20 + 666 =
  // 686 and being cut off by the window edge.
  const int rh = RowHeightOf(w), hh = rh + 2;
  HGDIOBJ oldFont = ::SelectObject(dc, Font());
  HBRUSH back = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
  HBRUSH frame = ::CreateSolidBrush(RGB(128, 128, 128));
  ::SetBkMode(dc, TRANSPARENT);
  wchar_t text[32];
  for (int r = 0; r * rh < kClientH - hh; ++r)
    for (int c = 0; c < kCols; ++c) {
      RECT cell{25 + c * kColW, hh + r * rh, 25 + (c + 1) * kColW, hh + (r + 1) * rh};
      ::FillRect(dc, &cell, back);
      ::FrameRect(dc, &cell, frame);
      const int n = std::swprintf(text, 32, L"r%u c%u", r + 1, c + 1);
      ::DrawTextW(dc, text, n, &cell, 0);
    }
  ::SelectObject(dc, oldFont);
  ::DeleteObject(back);
  ::DeleteObject(frame);
}

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // Static because the list view reads the text through pszText after this procedure has returned.
  static wchar_t text[32];
  switch (msg) {
    case WM_NOTIFY: {
      // The cast is made before the kind of notification is known. Only hdr, which every
      // notification starts with, may be read until the code has been checked.
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
      if (info->hdr.code == LVN_GETDISPINFOW && (info->item.mask & LVIF_TEXT)) {
        std::swprintf(text, 32, L"r%d c%d", info->item.iItem + 1, info->item.iSubItem + 1);
        info->item.pszText = text;
      }
      return 0;
    }
    case WM_PAINT: {
      // A 1 here marks the host of the GDI loop. The list view's host leaves the message to
      // DefWindowProcW. MakeHost sets the value before its UpdateWindow, so the first paint
      // already sees it.
      if (::GetWindowLongPtrW(w, GWLP_USERDATA) != 1) break;
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(w, &ps);
      PaintCells(w, dc);
      ::EndPaint(w, &ps);
      return 0;
    }
  }
  return ::DefWindowProcW(w, msg, wp, lp);
}

HWND MakeHost(bool gdiLoop) {
  // MakeHost runs more than once, and registering the same class name again would fail.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = L"GridBenchHost";
    ::RegisterClassW(&wc);
    registered = true;
  }
  // Grows the rectangle by border and caption so that the client area comes out at the wanted
  // size. Left and top become negative, so width and height are taken as differences.
  RECT outer{0, 0, kClientW, kClientH};
  ::AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND w = ::CreateWindowW(L"GridBenchHost", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowLongPtrW(w, GWLP_USERDATA, gdiLoop ? 1 : 0);
  ::UpdateWindow(w);
  return w;
}

// Returns as soon as the queue is empty, where a GetMessage loop would wait.
void Pump() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// UpdateWindow sends WM_PAINT at once instead of leaving it to the queue, and GdiFlush pushes out
// batched drawing, so both fall within the measured time.
void Repaint(HWND w) {
  ::InvalidateRect(w, nullptr, TRUE);
  ::UpdateWindow(w);
  ::GdiFlush();
}

struct TGridWindow {
  explicit TGridWindow(uint rows) {
    RECT outer{0, 0, kClientW, kClientH};
    ::AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    Frame = new TFrameWindow(nullptr, "bench");
    Frame->Attr.X = Frame->Attr.Y = 0;
    Frame->Attr.W = outer.right - outer.left;
    Frame->Attr.H = outer.bottom - outer.top;
    Grid = new TBenchGrid(Frame, rows);
    Frame->Create();
    Frame->Show(SW_SHOW);
    Frame->UpdateWindow();
    Pump();
  }
  // Only the frame is deleted here; the grid was created with it as parent. Pump then handles the
  // messages left behind.
  ~TGridWindow() {
    delete Frame;
    Pump();
  }
  TFrameWindow* Frame;
  TBenchGrid* Grid;
};

}  // namespace

int main() {
  TApplication app("grid_bench");
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&icc);
  WinBench bench;

  {
    TGridWindow g(kRows);
    bench.Run("repaint/grid", [&] { Repaint(*g.Grid); });
    // Cleared after the timed run, so the printed number belongs to the single repaint that
    // follows.
    g.Grid->Calls = 0;
    Repaint(*g.Grid);
    std::printf("DBGetCell calls per repaint: %ld (screen rows %u + 1, columns %d, + 1)\n",
                g.Grid->Calls, g.Grid->ScreenRowCount(), kCols);
    // The current cell to the bottom screen row, then one-row scrolls by the Down key.
    for (uint i = 1; i < g.Grid->ScreenRowCount(); ++i) g.Grid->SendMessage(WM_KEYDOWN, VK_DOWN);
    bench.Run("scroll one row/grid", [&] {
      g.Grid->SendMessage(WM_KEYDOWN, VK_DOWN);
      ::UpdateWindow(*g.Grid);
      ::GdiFlush();
    }, 1000, 1);
    bench.Run("Ctrl+End, Ctrl+Home/grid 100000 rows", [&] {
      g.Grid->VBottom();
      g.Grid->VTop();
      ::GdiFlush();
    }, 10);
  }
  {
    // The same jumps on a hundredth of the rows; the last ratio below shows whether the time
    // depends on the row count.
    TGridWindow g(1000);
    bench.Run("Ctrl+End, Ctrl+Home/grid 1000 rows", [&] {
      g.Grid->VBottom();
      g.Grid->VTop();
      ::GdiFlush();
    }, 10);
  }
  {
    HWND host = MakeHost(false);
    // With LVS_OWNERDATA the control stores just an item count and asks its parent for texts
    // through WM_NOTIFY, which HostProc answers.
    HWND list = ::CreateWindowW(WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                                0, 0, kClientW, kClientH, host, nullptr, ::GetModuleHandleW(nullptr),
                                nullptr);
    ::SendMessageW(list, WM_SETFONT, WPARAM(Font()), FALSE);
    for (int c = 0; c < kCols; ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_WIDTH | LVCF_TEXT;
      col.cx = kColW;
      col.pszText = const_cast<wchar_t*>(L"T");
      ::SendMessageW(list, LVM_INSERTCOLUMNW, c, LPARAM(&col));
    }
    ::SendMessageW(list, LVM_SETITEMCOUNT, kRows, 0);
    ::UpdateWindow(list);
    Pump();
    bench.Run("repaint/list view", [&] { Repaint(list); });
    RECT item{};
    // LVM_GETITEMRECT reads left as the choice of rectangle before overwriting the structure with
    // the result.
    item.left = LVIR_BOUNDS;
    ::SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&item));
    // LVM_SCROLL takes pixels in report mode, so one row is the height of an item.
    const int line = item.bottom - item.top;
    bench.Run("scroll one row/list view", [&] {
      ::SendMessageW(list, LVM_SCROLL, 0, line);
      ::UpdateWindow(list);
      ::GdiFlush();
    }, 1000, 1);
    ::DestroyWindow(host);
    Pump();
  }
  {
    HWND host = MakeHost(true);
    Pump();
    bench.Run("repaint/GDI loop", [&] { Repaint(host); });
    ::DestroyWindow(host);
    Pump();
  }

  // The names repeat the labels given to Run above; change them together.
  bench.Ratio("repaint/grid", "repaint/list view", 1.0);
  bench.Ratio("repaint/grid", "repaint/GDI loop", 2.0);
  bench.Ratio("scroll one row/grid", "scroll one row/list view", 1.0);
  bench.Ratio("Ctrl+End, Ctrl+Home/grid 100000 rows", "Ctrl+End, Ctrl+Home/grid 1000 rows", 1.2);
  return 0;
}
