/*
 * Draws the lines of an owner-drawn list box. DrawItem fills the background, prepares font and
 * colour and hands the text to PrintText, which a derived class can replace. Heights come from
 * LineHeight on both the fixed and the per-line path, and EvSetTabStops keeps the stops in pixels
 * for PrintText.
 */
#include <algorithm>

#include "askbox.h"

DEFINE_RESPONSE_TABLE1(VListBox, TListBox)
  EV_MESSAGE(LB_SETTABSTOPS, EvSetTabStops),
END_RESPONSE_TABLE;

VListBox::VListBox(TWindow* parent, int resourceId, TModule* module)
    : TListBox(parent, resourceId, module) {}

VListBox::~VListBox() = default;

void VListBox::SetupWindow() {
  TListBox::SetupWindow();
  // A fixed-height list was measured before this object was bound to it.
  if (GetStyle() & LBS_OWNERDRAWFIXED) SetItemHeight(0, LineHeight());
}

int VListBox::LineHeight() const {
  // Without a window of its own the list measures with the parent's font, and failing that with
  // the stock font.
  HWND h = HWindow ? HWindow : (Parent ? Parent->HWindow : nullptr);
  HFONT font = h ? HFONT(::SendMessageW(h, WM_GETFONT, 0, 0)) : nullptr;
  if (!font) font = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = ::GetDC(h);
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(h, dc);
  return int(tm.tmHeight) + 2;
}

void VListBox::MeasureItem(MEASUREITEMSTRUCT& measureInfo) { measureInfo.itemHeight = LineHeight(); }

LRESULT VListBox::EvSetTabStops(WPARAM count, LPARAM stops) {
  TabStops.clear();
  const int* units = reinterpret_cast<const int*>(stops);
  HWND dialog = Parent ? Parent->HWindow : nullptr;
  for (WPARAM i = 0; units && i < count; ++i) {
    RECT r{units[i], 0, 0, 0};
    // Stops arrive in dialog units; TabbedTextOut needs pixels.
    if (dialog) ::MapDialogRect(dialog, &r);
    TabStops.push_back(r.left);
  }
  DefaultProcessing();
  return TRUE;
}

void VListBox::DrawItem(DRAWITEMSTRUCT& di) {
  TDC dc(di.hDC);
  TRect rect(di.rcItem);
  if (di.itemID == UINT(-1)) {  // an empty list with the focus
    if (di.itemState & ODS_FOCUS) dc.DrawFocusRect(rect);
    return;
  }
  bool selected = (di.itemState & ODS_SELECTED) != 0;
  bool hilite = selected && ShowSelectionColor;
  dc.FillRect(rect, ::GetSysColorBrush(hilite ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // Whatever PrintText changes in the context is undone before the focus rectangle is drawn.
  int saved = dc.SaveDC();
  HFONT font = HFONT(SendMessage(WM_GETFONT));
  ::SelectObject(dc, font ? HGDIOBJ(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  COLORREF color = hilite ? RGB(255, 255, 255)
                   : (di.itemState & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  dc.SetTextColor(color);
  TEXTMETRICW tm{};
  dc.GetTextMetrics(tm);
  int y = rect.top + std::max(0, (rect.Height() - int(tm.tmHeight)) / 2);
  PrintText(dc, rect.left + 2, y, int(di.itemID), selected);
  dc.RestoreDC(saved);
  if (di.itemState & ODS_FOCUS) dc.DrawFocusRect(rect);
}

void VListBox::PrintText(TDC& dc, int x, int y, int line, bool selected) {
  // Without LBS_HASSTRINGS the items are bare data with no text to fetch.
  if (!(GetStyle() & LBS_HASSTRINGS)) return;
  std::string text = GetString(line);
  dc.SetTextColor(selected && ShowSelectionColor ? RGB(255, 255, 255) : RGB(0, 0, 0));
  TSize size;
  dc.TabbedTextOut(TPoint(x, y), text.c_str(), int(text.size()), int(TabStops.size()),
                   TabStops.empty() ? nullptr : TabStops.data(), x, size);
}
