// The tab strip, the paper placement and the scrolling shared by the document, designer
// and property views. Geometry is worked out in 32 bits and kept in 16, clamped.
#include <algorithm>
#include <climits>
#include <memory>

#include "panefont.h"
#include "vbaseformview.h"
#include "vformwindow.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the tab to the other side.
int16_t Clamp16(long long v) { return int16_t(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); }

// Created on first use and shared by InitTabs, which measures the names, and DrawTabs, which draws
// them, so the widths agree.
const TFont& TabFont() {
  static const std::unique_ptr<TFont> font(pk::NewVarFont());
  return *font;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VPagedFormView, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

// The canvas comes later, from the derived constructor, which is why the methods here test it.
// Paper is a placeholder of one pixel until the tabs are laid out and its real size is known.
VPagedFormView::VPagedFormView(TWindow* parent, const VViewTraits& traits)
    : VBaseFormView(nullptr, 0, parent),
      FrameScrolls(0),
      Paper(0, 0, 1, 1, traits.PaperStyle, 1, 0),
      Margin(traits.Margin),
      Traits(traits) {
  SetBkgndColor(TColor::SysWindow);
}

VPagedFormView::~VPagedFormView() = default;

// Lays out one rectangle per page and then sets FormPos, the paper's corner. The paper, the scroll
// ranges and the canvas position all derive from FormPos, so this must run before they are worked
// out.
void VPagedFormView::InitTabs(TDC& dc) {
  if (!Canvas) return;
  VFormInfo* form = Canvas->Form;
  Tabs.assign(form->PageCount(), VTabRect{0, 0, 0, 0});
  dc.SelectObject(TabFont());
  // Before the window exists its size is taken from the creation attributes.
  const TRect client = HWindow ? GetClientRect() : TRect(0, 0, Attr.W, Attr.H);
  const long long paperW = Canvas->GetPaperW(), paperH = Canvas->GetPaperH();
  // For a client width of 1000 and paper of 800 the centred x is 100; with a client of 600 the
  // difference is negative and x stays at 1.
  const long long x = Traits.CentreX ? std::max<long long>(1, (client.Width() - paperW) / 2) : Margin;
  long long cursor = x + 5;
  for (int i = 0; i < form->PageCount(); ++i) {
    const TSize extent = dc.GetTextExtent(form->Page(i)->Name.Val());
    VTabRect& tab = Tabs[i];
    tab.left = Clamp16(cursor);
    tab.top = Clamp16(Margin + 3);
    // The 12 extra pixels are the padding: the name is drawn 5 from the left, leaving 7 on the
    // right.
    tab.right = Clamp16(cursor + extent.cx + 12);
    tab.bottom = Clamp16((long long)Margin + 3 + extent.cy + 5);
    // The next tab starts at the clamped edge, so neighbours share it exactly and the cursor
    // cannot run past the 16-bit range.
    cursor = tab.right;
  }
  dc.RestoreFont();
  FormPos.x = Clamp16(x);
  // With no strip to make room for, the paper is centred vertically, at least 8 from the top.
  // Otherwise it sits 2 below the tabs: margin 10 and text height 16 give a tab bottom of 34 and y
  // of 36.
  if (form->PageCount() < 2 && !Traits.TabsAlways)
    FormPos.y = Clamp16(std::max<long long>(8, (client.Height() - paperH) / 2));
  else
    FormPos.y = Clamp16(Tabs[0].bottom + 2);
}

void VPagedFormView::DrawTabs(TDC& dc) {
  if (!Canvas) return;
  if (Tabs.empty()) InitTabs(dc);
  Paper.Draw(dc, nullptr);
  VFormInfo* form = Canvas->Form;
  // A count that differs from the layout means pages were added or removed since InitTabs, so no
  // tabs are drawn until they are laid out again. The paper has been drawn by then.
  if (form->PageCount() <= 1 || int(Tabs.size()) != form->PageCount()) return;
  dc.SelectObject(TabFont());
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < int(Tabs.size()); ++i)
    if (i != form->CurrentPage) DrawTab(dc, i, 0);
  // The current tab is drawn last because it is larger and must overlap its neighbours.
  DrawTab(dc, form->CurrentPage, 1);
  dc.RestoreFont();
}

void VPagedFormView::DrawTab(TDC& dc, int index, int selected) {
  if (index < 0 || index >= int(Tabs.size())) return;
  const VTabRect& tab = Tabs[index];
  // The selected tab grows by 3 to the left, top and right and by 1 downwards: 105, 13, 160, 34
  // becomes 102, 10, 163, 35. The stored rectangle keeps its size, so hit testing is unaffected.
  const int d = selected ? 3 : 0, s = selected ? 1 : 0;
  const int L = tab.left - d, T = tab.top - d, R = tab.right + d, B = tab.bottom + s;
  VFormPage* page = Canvas->Form->Page(index);
  TBrush fill(Traits.TabFillCanvas ? Canvas->GetBackColor() : TColor(page->Color));
  // The polygon is only the fill; the edges are drawn afterwards in black, white and gray.
  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(fill);
  const TPoint shape[] = {{L + 2, B + 1}, {L + 2, T + 5}, {L + 5, T + 2},
                          {R - 3, T + 2}, {R - 1, T + 4}, {R - 1, B + 1}};
  dc.Polygon(shape, 6);
  dc.RestoreBrush();
  dc.RestorePen();
  // Needs at least one point. The pen is a temporary of the call, so it must be deselected before
  // the lambda returns.
  const auto polyline = [&dc](const TPen& pen, std::initializer_list<TPoint> points) {
    dc.SelectObject(pen);
    dc.MoveTo(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p) dc.LineTo(*p);
    dc.RestorePen();
  };
  polyline(TPen(TColor::Black), {{L, B - s}, {L, T + 5}, {L + 5, T}, {R - 5, T}, {R, T + 5}, {R, B + 1}});
  polyline(TPen(TColor::White), {{L + 1, B}, {L + 1, T + 5}, {L + 5, T + 1}, {R - 4, T + 1}});
  polyline(TPen(TColor::Gray), {{R - 1, T + 5}, {R - 1, B + 1}});
  dc.TextOut(tab.left + 5, T + 5, page->Name.Val());
  // A second pass one pixel to the right makes the name look bold; it relies on the transparent
  // background mode set in DrawTabs.
  if (selected) dc.TextOut(tab.left + 6, T + 5, page->Name.Val());
}

// Answers the page index, or -1 outside the tabs. The right edge is excluded, so x = 160 on the
// border of two tabs belongs to the second.
int VPagedFormView::Contains(TPoint& point) {
  long long x = point.x, y = point.y;
  // Turns a window point into a layout point when this window does its own scrolling: with a unit
  // of 10 at position 3, x = 50 is tested as 80.
  if (Traits.HitScrolled && !FrameScrolls && Scroller) {
    x += (long long)Scroller->XUnit * Scroller->XPos;
    y += (long long)Scroller->YUnit * Scroller->YPos;
  }
  for (int i = 0; i < int(Tabs.size()); ++i) {
    const VTabRect& t = Tabs[i];
    if (t.left <= x && x < t.right && t.top <= y && y < t.bottom) return i;
  }
  return -1;
}

// The 5 pixels around the strip cover the 3 by which the selected tab is enlarged.
TRect VPagedFormView::TabStripRect() const {
  if (Tabs.empty()) return TRect();
  return TRect(Tabs.front().left - 5, Tabs.front().top - 5, Tabs.back().right + 5, Tabs.back().bottom + 5);
}

void VPagedFormView::Paint(TDC& dc, bool erase, TRect& rect) {
  TWindow::Paint(dc, erase, rect);
  DrawTabs(dc);
}

void VPagedFormView::EvLButtonDown(uint modKeys, TPoint& point) {
  TWindow::EvLButtonDown(modKeys, point);
  if (!Canvas || Tabs.empty()) return;
  TWindow::InvalidateRect(TabStripRect(), true);
  // Paints the invalidated strip now, before the page switch below.
  if (Traits.RepaintStrip) UpdateWindow();
  const int hit = Contains(point);
  if (hit < 0 || hit == Canvas->Form->CurrentPage) return;
  Canvas->SelectPage(hit);
  if (Traits.RedrawTabsOnSwitch && HWindow) {
    TClientDC dc(*this);
    DrawTabs(dc);
  }
}

void VPagedFormView::EvSetFocus(HWND lostFocus) {
  if (Canvas && Canvas->HWindow) Canvas->SetFocus();
  else TWindow::EvSetFocus(lostFocus);
}

// The range is the hidden part of the paper in scroll units. Paper 800, client 600, x of 10, a bar
// of 17 and a unit of 10 give 227 / 10 = 22; paper that fits gives 0. Units of zero or less are
// refused because they are divisors.
void VPagedFormView::SetScrollRanges() {
  if (!Scroller || !Canvas || Scroller->XUnit <= 0 || Scroller->YUnit <= 0) return;
  const TRect client = HWindow ? GetClientRect() : TRect(0, 0, Attr.W, Attr.H);
  const long long xRange = ((long long)Canvas->GetPaperW() - client.Width() + FormPos.x +
                            ::GetSystemMetrics(SM_CXVSCROLL)) / Scroller->XUnit;
  const long long yRange = ((long long)Canvas->GetPaperH() - client.Height() + FormPos.y +
                            ::GetSystemMetrics(SM_CYHSCROLL)) / Scroller->YUnit;
  Scroller->SetRange(long(std::clamp<long long>(xRange, 0, INT32_MAX)),
                     long(std::clamp<long long>(yRange, 0, INT32_MAX)));
}

// Call it after anything that changes page names, page count or paper size. Without a window the
// text is measured on the screen context.
void VPagedFormView::ResetupPager(int invalidate) {
  if (!Canvas) return;
  if (HWindow) {
    TClientDC dc(*this);
    InitTabs(dc);
  } else {
    TScreenDC dc;
    InitTabs(dc);
  }
  const int x = FormPos.x, y = FormPos.y;
  VRect paper(x - 1, y - 1, x + Canvas->GetPaperW(), y + Canvas->GetPaperH());
  Paper.SetNewSize(paper);
  SetScrollRanges();
  if (invalidate && HWindow) Invalidate(false);
}

void VPagedFormView::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  ResetupPager(0);
  if (!Canvas) return;
  if (FrameScrolls) {
    Canvas->SetupFromInfo(0);
    return;
  }
  Invalidate(Traits.EraseOnSize);
  SetScrollRanges();
  // The canvas goes to the paper's corner minus what is scrolled away: x of 10 and a scroll of 30
  // give dx = 20 and a left edge of -20.
  const long long dx = (Scroller ? (long long)Scroller->XUnit * Scroller->XPos : 0) - FormPos.x;
  const long long dy = (Scroller ? (long long)Scroller->YUnit * Scroller->YPos : 0) - FormPos.y;
  Canvas->SetupFromInfo(0);
  // The attributes are set even when the canvas has no window, so that it is later created in the
  // right place.
  Canvas->Attr.X = int(-dx);
  Canvas->Attr.Y = int(-dy);
  if (Canvas->HWindow) {
    Canvas->SetWindowPos(nullptr, int(-dx), int(-dy), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Canvas->Invalidate(false);
  }
  if (Traits.InvalidateAfterSize) Invalidate(false);
}

// Only the width follows the paper, with a margin on both sides; the height is kept.
void VPagedFormView::Resize() {
  if (!Canvas || !HWindow) return;
  const TRect window = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, Canvas->GetPaperW() + 2 * Margin, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// Draws at once rather than queueing a repaint, and uses the existing layout unless it is empty.
// After a rename call ResetupPager first.
void VPagedFormView::InvalidateTabs() {
  if (!Canvas || !HWindow) return;
  TClientDC dc(*this);
  DrawTabs(dc);
}

// The shift is in pixels. A scroller of the parent takes precedence, as when the frame does the
// scrolling; with no scroller the shift is 0.
int VPagedFormView::GetHScrollShift() {
  TScroller* s = Parent && Parent->Scroller ? Parent->Scroller : Scroller;
  return s ? s->XUnit * int(s->XPos) : 0;
}

int VPagedFormView::GetVScrollShift() {
  TScroller* s = Parent && Parent->Scroller ? Parent->Scroller : Scroller;
  return s ? s->YUnit * int(s->YPos) : 0;
}
