// The flow of a multi-line edit field: its height kept to the lines of its text, and the
// canvas told so that what lies below moves with it.
#include <algorithm>
#include <climits>

#include "veditelem.h"
#include "vfields.h"
#include "vformwindow.h"
#include "wintext.h"

namespace {

int Clamp16(long long v) { return int(std::clamp<long long>(v, 0, INT16_MAX)); }

// The extent of `text` in the field's font.
SIZE Extent(HWND window, TFont* font, const wchar_t* text, int count) {
  SIZE size{0, 0};
  HDC dc = ::GetDC(window);
  if (!dc) return size;
  HGDIOBJ old = font ? ::SelectObject(dc, HFONT(*font)) : nullptr;
  ::GetTextExtentPoint32W(dc, text, count, &size);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return size;
}

// The lines `text` takes at `width` in a hidden multi-line box of the field's scroll styles.
int CountLines(const std::string& text, int width, TFont* font, uint32_t style) {
  HWND host = win::MakeWindow(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  if (!host) return 1;
  const DWORD boxStyle = WS_CHILD | ES_MULTILINE | (style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL));
  HWND box = win::MakeWindow(0, "EDIT", "", boxStyle, 0, 0, width, 200, host, HMENU(INT_PTR(111)),
                             ::GetModuleHandleW(nullptr), nullptr);
  int lines = 1;
  if (box) {
    if (font) ::SendMessageW(box, WM_SETFONT, WPARAM(HFONT(*font)), FALSE);
    win::SetText(box, text);
    lines = int(::SendMessageW(box, EM_GETLINECOUNT, 0, 0));
  }
  ::DestroyWindow(host);
  return std::max(1, lines);  // an empty text still takes its line, so the field stays clickable
}

}  // namespace

VPoint VEditElem::RectByNewChar(char c, int extraLines) {
  if (!HWindow) return VPoint(0, 0);
  const std::wstring text = win::Wide(std::string{' ', c});
  const SIZE size = Extent(HWindow, Info->GetFont(), text.c_str(), int(text.size()));
  const long long need = (static_cast<long long>(extraLines) + LineCount()) * size.cy - Attr.H;
  return VPoint(int(size.cx), int(std::clamp<long long>(need, INT16_MIN, INT16_MAX)));
}

void VEditElem::FlowResize(int delta) {
  if (delta == 0 || !HWindow) return;
  const int oldHeight = Attr.H;
  const int height = Clamp16(static_cast<long long>(oldHeight) + delta);
  const TRect old(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + oldHeight);
  SetWindowPos(nullptr, 0, 0, Attr.W, height, SWP_NOMOVE | SWP_NOREDRAW | SWP_NOZORDER);
  Attr.H = Info->Attr.H = height;
  VFormWindow* canvas = Canvas();
  if (!canvas || height == oldHeight) {
    Invalidate(true);
    UpdateWindow();
    return;
  }
  // The canvas updates itself with its children (it does not clip them) once the rest of
  // the page has moved: that update repaints the field at once.
  canvas->InvalidateRect(TRect(Attr.X - 5, Attr.Y - 5, Attr.X + Attr.W + 5, Attr.Y + height + 5), 1);
  canvas->EditorFlowResize(old, height - oldHeight, TSize());
}

void VEditElem::FlowBySelfText() {
  if (!HWindow) return;
  TFont* font = Info->GetFont();
  const int lines = CountLines(GetText(), Attr.W, font, Attr.Style);
  const int lineHeight = Extent(HWindow, font, L" ", 1).cy;
  const int height = Clamp16(static_cast<long long>(lines) * lineHeight);
  const int oldHeight = Attr.H;
  const TRect old(Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + oldHeight);
  Attr.H = Info->Attr.H = height;
  SetWindowPos(nullptr, 0, 0, Attr.W, height, SWP_NOMOVE | SWP_NOREDRAW | SWP_NOZORDER);
  if (VFormWindow* canvas = Canvas()) canvas->EditorFlowResize(old, height - oldHeight, TSize());
}
