/*
 * Draws a document's route as a column of 3D boxes, one row per step, and handles mouse clicks on
 * it. MakeLayout measures the rows, and BoxOf and TotalOf derive boxes and the total extent from
 * that layout, so painting and hit testing share one geometry. Paint draws the rows at actual size
 * or stretched to the client area, and a left click is mapped back to the same chart units. The
 * layout is measured again for each paint and click, and these helpers need the address font
 * selected in the context first.
 */
#include "vgraphroute.h"

#include <algorithm>
#include <cstdio>

#include "chartaxis.h"
#include "postkit.h"
#include "vchart3d.h"
#include "vchartview.h"

namespace {

constexpr int kOriginX = 60, kOriginY = 28;
constexpr int kCopyPitch = 15;
const TColor kYellow(255, 255, 0), kRed(255, 0, 0), kMagenta(255, 0, 255), kWhite(255, 255, 255);
const TColor kCopyGrey(200, 200, 200);

const char kUnknown[] = "\xCD\xE5 \xE8\xE7\xE2\xE5\xF1\xF2\xED\xEE";  // Не известно
const char kSent[] = "\xCE\xF2\xEF\xF0\xE0\xE2\xEB\xE5\xED: %s";     // Отправлен: %s
const char kNoInfo[] = "\xCD\xE5\xF2 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8 ...";  // Нет информации ...
// Создан / Отправлен, Получен (A), Получен (F): arrival, departure, deadline.
const char kCreated[] = "\xD1\xEE\xE7\xE4\xE0\xED: %s\n\xD3\xF5\xEE\xE4: %s\n\xD1\xF0\xEE\xEA: %s (B)";
const char kSentFull[] = "\xCE\xF2\xEF\xF0\xE0\xE2\xEB\xE5\xED: %s\n\xD3\xF5\xEE\xE4: %s\n\xD1\xF0\xEE\xEA: %s (B)";
const char kReceivedA[] = "\xCF\xEE\xEB\xF3\xF7\xE5\xED: %s\n\xD3\xF5\xEE\xE4: %s\n\xD1\xF0\xEE\xEA: %s (A)";
const char kReceivedF[] = "\xCF\xEE\xEB\xF3\xF7\xE5\xED: %s\n\xD3\xF5\xEE\xE4: %s\n\xD1\xF0\xEE\xEA: %s (F)";
const char kSample[] = "\xCF\xF0\xE8\xF5\xEE\xE4: %02d/%02d/%02d, %02d:%02d";  // Приход: ...

AString NameOf(const PKAddress& list, int index) {
  PKAddressInfo info;
  list.GetInfo(&info, index);
  return info.Name;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TGraphRouteWin, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TGraphRouteWin::TGraphRouteWin(ATVector<VDocStoryEvent>* events, TWindow* parent, const char* title,
                               TModule* module)
    : TWindow(parent, title, module), Events(events),
      Background(new TBitmap(GetApplicationObject()->GetInstance(), 4220)) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
  Attr.X = 50;
  Attr.Y = 50;
  Attr.W = 450;
  Attr.H = 550;
  Scroller = new TScroller(this, 10, 10, 50, 50);
}

TGraphRouteWin::~TGraphRouteWin() { delete Background; }

// An empty hook for derived windows; EvLButtonDown calls it before showing its message box.
void TGraphRouteWin::AddressClicked(int) {}

// A row below the event count shows that event's actor, and row n shows the addressees the last
// event names as next. Callers need at least one event, since row n reads event n - 1.
const PKAddress& TGraphRouteWin::Addressee(int i) const {
  int n = Events->Count();
  return i < n ? (*Events)[short(i)].Actor : (*Events)[short(n - 1)].NextAddressees;
}

TGraphRouteWin::Layout TGraphRouteWin::MakeLayout(TDC& dc) {
  Layout l;
  // A null list counts as an empty one: rLast stays -1, so loops over the rows do not run.
  l.n = Events ? Events->Count() : 0;
  if (l.n == 0) return l;
  // The extra row exists only if the last event names next addressees: three events give rLast 3
  // with them and 2 without.
  l.rLast = (*Events)[short(l.n - 1)].NextAddressees.Count() ? l.n : l.n - 1;
  int top = kOriginY;
  for (int i = 0; i <= l.rLast; ++i) {
    l.maxWidth = std::max<int>(l.maxWidth, dc.GetTextExtent(NameOf(Addressee(i), 0).Val()).cx);
    // The extra row has no event to take a copy count from, hence its fixed height.
    int h = i < l.n ? chart::RouteRowHeight((*Events)[short(i)].CopyAddressees.Count()) : 89;
    l.tops.push_back(top);
    l.heights.push_back(h);
    top = chart::NextRowTop(top, h);
  }
  return l;
}

// Centres the box on the column's axis with 5 units of padding on each side. With maxWidth 100 and
// a name 60 wide, left is 60 + 50 - 35 = 75 and right is 145.
TRect TGraphRouteWin::BoxOf(TDC& dc, const Layout& l, int i) {
  TSize ext = dc.GetTextExtent(NameOf(Addressee(i), 0).Val());
  int left = kOriginX + l.maxWidth / 2 - (ext.cx + 10) / 2;
  return TRect(left, l.tops[i], left + ext.cx + 10, l.tops[i] + ext.cy + 10);
}

TRect TGraphRouteWin::AddressBox(TDC& dc, int i) {
  auto font = pk::NewChartFont(20, 7, 700);
  dc.SelectObject(*font);
  Layout l = MakeLayout(dc);
  // With no events rLast is -1, so any index gives the empty rectangle and no event is read.
  TRect box = i < 0 || i > l.rLast ? TRect(0, 0, 0, 0) : BoxOf(dc, l, i);
  dc.RestoreFont();
  return box;
}

// Selects the address font itself, so outside callers need no preparation, unlike TotalOf.
TSize TGraphRouteWin::TotalSize(TDC& dc) {
  auto font = pk::NewChartFont(20, 7, 700);
  dc.SelectObject(*font);
  TSize total = TotalOf(dc, MakeLayout(dc));
  dc.RestoreFont();
  return total;
}

TSize TGraphRouteWin::TotalOf(TDC& dc, const Layout& l) {
  // Returning here avoids reading event 0 and keeps the extent nonzero, 120 by 56, for the scaling
  // in Paint.
  if (l.n == 0) return TSize(120, 2 * kOriginY);
  const ATime& first = (*Events)[0].ReceiveTime;
  TBorlandDate date(first.Time());
  char sample[64];
  std::snprintf(sample, sizeof sample, kSample, date.DayOfMonth(), date.Month(), date.Year() % 100, first.Hour(),
                first.Minute());
  int s = dc.GetTextExtent(sample).cx;
  TRect last = BoxOf(dc, l, l.rLast);
  return TSize(l.maxWidth + s + 2 + 120, last.bottom + 2 * kOriginY);
}

void TGraphRouteWin::DrawStep(TDC& dc, const Layout& l, int i, const TFont& addressFont, const TFont& smallFont) {
  const int n = l.n;
  const bool last = i == l.rLast;
  TColor box = last ? kRed : kYellow;
  dc.SelectObject(addressFont);
  TRect a = BoxOf(dc, l, i);
  const PKAddress& addressee = Addressee(i);
  if (OwnAddress && addressee.Contains(OwnAddress)) pk::DrawChartIcon(dc, 4201, TPoint(a.left - 32, a.top));
  // Uses the same spot as the icon above, so on the last row this one is painted over it.
  if (last) pk::DrawChartIcon(dc, 4200, TPoint(a.left - 32, a.top));
  int axisX = kOriginX + l.maxWidth / 2 + 5;
  // Drawn before the address box, which then covers the arrow's start 20 units below the row's
  // top.
  if (!last) Down_Arrow3D(dc, axisX, l.tops[i] + 20, TPoint(axisX, l.tops[i] + l.heights[i] - 5), kMagenta);
  Bar3DWithText(dc, a, 15, box, NameOf(addressee, 0).Val());

  char t1[48], t2[48], t3[48];
  if (i < n) {
    const VDocStoryEvent& e = (*Events)[short(i)];
    FormatFullTime(e.ReceiveTime, t1);
    FormatFullTime(e.EventTime, t2);
    FormatFullTime(e.Deadline, t3);
  } else {
    FormatFullTime((*Events)[short(n - 1)].EventTime, t1);
    std::snprintf(t2, sizeof t2, "%s", kUnknown);
    std::snprintf(t3, sizeof t3, "%s", kUnknown);
  }
  dc.SelectObject(smallFont);
  char text[200];
  // Formatted first to be measured: the width of this single line sets the width of the times box,
  // and three line heights set its height, to suit the three-line texts.
  std::snprintf(text, sizeof text, kSent, t1);
  TSize ext = dc.GetTextExtent(text);
  ext.cx += 2;
  ext.cy += 2;
  if (i == n) {
    std::snprintf(text, sizeof text, "%s", kNoInfo);
  } else {
    // Kind 0 reads as created on the first row and as sent on later ones; 1 and 2 are the two
    // receipts. Another kind leaves the measured one-line text in place.
    int kind = (*Events)[short(i)].Kind;
    const char* format = kind == 0 ? (i == 0 ? kCreated : kSentFull) : kind == 1 ? kReceivedA
                         : kind == 2 ? kReceivedF : nullptr;
    if (format) std::snprintf(text, sizeof text, format, t1, t2, t3);
  }
  int q = (a.bottom - a.top) / 2 - 3;
  Right_Arrow3D(dc, a.right + 6, a.top + q, TPoint(a.right + 65, a.top + q), box);
  Bar3DWithText(dc, TRect(a.right + 65, a.top - 3, a.right + 65 + ext.cx + 10, a.top - 3 + 3 * ext.cy), 5, kWhite,
                text);

  int copies = i < n ? (*Events)[short(i)].CopyAddressees.Count() : 0;
  if (!last && copies > 0) {
    const PKAddress& list = (*Events)[short(i)].CopyAddressees;
    int widest = 0;
    for (int j = 0; j < copies; ++j) widest = std::max<int>(widest, dc.GetTextExtent(NameOf(list, j).Val()).cx);
    int left = kOriginX + l.maxWidth + 50, top = l.tops[i] + 56;
    TRect k(left, top, left + widest + 10 + 5, chart::NextRowTop(top, kCopyPitch * copies + 15));
    Right_Arrow3D(dc, (a.left + a.right) / 2 + 9, (k.top + k.bottom) / 2, TPoint(k.left, k.top + (k.bottom - k.top) / 2),
                  kMagenta);
    Bar3D(dc, k, 5, kCopyGrey);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TColor(0, 0, 0));
    for (int j = copies - 1; j >= 0; --j) {
      AString name = NameOf(list, j);
      TSize e = dc.GetTextExtent(name.Val());
      // Right-aligns the name 7 units inside the box, in rows 15 units apart. For a text 14 high,
      // (14 + 22) / 2 = 18, so row 2 starts at top + 30 + 21 - 18 = top + 33.
      dc.TextOut(k.right - e.cx - 7, k.top + kCopyPitch * j + 21 - (e.cy + 22) / 2, name.Val());
    }
  }
}

void TGraphRouteWin::Paint(TDC& dc, bool, TRect&) {
  TSize client = GetClientRect().Size();
  auto addressFont = pk::NewChartFont(20, 7, 700);
  auto smallFont = pk::NewChartFont(15, 5, 400);
  dc.SelectObject(*addressFont);
  Layout l = MakeLayout(dc);
  TSize total = TotalOf(dc, l);
  // Must come before the mapping mode changes, as this size is in unscaled units. Taking the
  // larger of client and chart covers both a small chart and a scrolled one.
  pk::DrawChartBackground(dc, Background, TSize(std::max(client.cx, total.cx), std::max(client.cy, total.cy)));
  bool fitted = !ActualSize;
  int oldMode = dc.GetMapMode();
  TSize oldWindow, oldViewport;
  // Maps the chart's total extent onto the client area, each direction scaled on its own, so
  // DrawStep can work in chart units in both views.
  if (fitted) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(total, &oldWindow);
    dc.SetViewportExt(client, &oldViewport);
  }
  // Bottom row first, so where two rows overlap the upper one stays on top.
  for (int i = l.rLast; i >= 0; --i) DrawStep(dc, l, i, *addressFont, *smallFont);
  dc.RestoreFont();
  if (fitted) {
    // The extents go back before the mode, because GDI ignores extent changes in a fixed mode such
    // as MM_TEXT.
    dc.SetWindowExt(oldWindow);
    dc.SetViewportExt(oldViewport);
    dc.SetMapMode(oldMode);
  }
}

void TGraphRouteWin::SetupWindow() {
  TWindow::SetupWindow();
  TClientDC dc(HWindow);
  pk::SwitchChartView(*this, ActualSize, TotalSize(dc), nullptr);
}

void TGraphRouteWin::EvLButtonDown(uint, TPoint& point) {
  TClientDC dc(HWindow);
  auto font = pk::NewChartFont(20, 7, 700);
  dc.SelectObject(*font);
  Layout l = MakeLayout(dc);
  TSize total = TotalOf(dc, l);
  TSize client = GetClientRect().Size();
  TPoint at = point;
  if (ActualSize) {
    TPoint offset = pk::ScrollOffset(*this);
    at.x += offset.x;
    at.y += offset.y;
  } else {
    // Undoes the stretch of Paint: with a client 300 wide and a chart 600 wide, x 100 becomes 200.
    // The 64-bit product cannot overflow, and the lower bound of 1 prevents division by zero.
    at.x = int(int64_t(point.x) * total.cx / std::max<int>(client.cx, 1));
    at.y = int(int64_t(point.y) * total.cy / std::max<int>(client.cy, 1));
  }
  // Starts at the last event, so a click on the extra addressee row counts as a click outside the
  // boxes.
  for (int i = l.n - 1; i >= 0; --i) {
    TRect box = BoxOf(dc, l, i);
    if (at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom) {
      // Both exits restore the font first, since the local font is released before the context and
      // GDI must not delete a selected font.
      dc.RestoreFont();
      AddressClicked(i);
      ::MessageBeep(0);
      char text[40];
      std::snprintf(text, sizeof text, "Address number %d", i);
      MessageBox(text, "Clicked!", MB_OK);
      return;
    }
  }
  dc.RestoreFont();
  pk::SwitchChartView(*this, ActualSize, total, &point);
}

void TGraphRouteWin::EvRButtonDown(uint, TPoint&) { pk::ShowChartLegend(this); }

void TGraphRouteWin::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  // No erase is needed, because Paint covers the whole client area with its background.
  Invalidate(false);
}
