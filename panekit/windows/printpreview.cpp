/*
 * Runs the modal print preview: a frame with a toolbar, a page pane showing one sheet and, when
 * the form needs several sheets, an overview pane showing the whole mosaic with the current sheet
 * inverted. Both panes draw through printouts owned by the frame, one with the real settings and
 * one with settings computed to fit everything on a single sheet. A click in the overview selects
 * the sheet for the page pane, and a click in the page pane toggles the zoom. Most changes delete
 * the panes and build them anew, in an order that keeps printouts and the printer context alive
 * while a pane refers to them.
 */
#include "printpreview.h"

#include <algorithm>
#include <cstdio>

#include "printing.h"
#include "vform.h"
#include "vpagesetup.h"

namespace {

// "Конструктор главного окна preview - начало"
constexpr char kTraceCtorBegin[] =
    "\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF2\xEE\xF0 \xE3\xEB\xE0\xE2\xED\xEE\xE3\xEE \xEE\xEA\xED\xE0 "
    "preview - \xED\xE0\xF7\xE0\xEB\xEE";
// "Конструктор главного окна preview - конец"
constexpr char kTraceCtorEnd[] =
    "\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF2\xEE\xF0 \xE3\xEB\xE0\xE2\xED\xEE\xE3\xEE \xEE\xEA\xED\xE0 "
    "preview - \xEA\xEE\xED\xE5\xF6";
// "Создание окна preview (слева или в центре) - начало"
constexpr char kTracePageBegin[] =
    "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xEE\xEA\xED\xE0 preview (\xF1\xEB\xE5\xE2\xE0 \xE8\xEB\xE8 "
    "\xE2 \xF6\xE5\xED\xF2\xF0\xE5) - \xED\xE0\xF7\xE0\xEB\xEE";
// "Создание окна preview (слева или в центре) - конец"
constexpr char kTracePageEnd[] =
    "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xEE\xEA\xED\xE0 preview (\xF1\xEB\xE5\xE2\xE0 \xE8\xEB\xE8 "
    "\xE2 \xF6\xE5\xED\xF2\xF0\xE5) - \xEA\xEE\xED\xE5\xF6";
// "Создание окна монитора - начало"
constexpr char kTraceMonitorBegin[] =
    "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xEE\xEA\xED\xE0 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0 - "
    "\xED\xE0\xF7\xE0\xEB\xEE";
// "Создание окна монитора - конец"
constexpr char kTraceMonitorEnd[] =
    "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xEE\xEA\xED\xE0 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0 - "
    "\xEA\xEE\xED\xE5\xF6";
// "Открыт диалог настроек принтера - так что закрасим все белым."
constexpr char kTraceBlankPage[] =
    "\xCE\xF2\xEA\xF0\xFB\xF2 \xE4\xE8\xE0\xEB\xEE\xE3 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA "
    "\xEF\xF0\xE8\xED\xF2\xE5\xF0\xE0 - \xF2\xE0\xEA \xF7\xF2\xEE \xE7\xE0\xEA\xF0\xE0\xF1\xE8\xEC "
    "\xE2\xF1\xE5 \xE1\xE5\xEB\xFB\xEC.";
// "Начало печати монитора. (это окно справа - с инверсией)"
constexpr char kTracePaintBegin[] =
    "\xCD\xE0\xF7\xE0\xEB\xEE \xEF\xE5\xF7\xE0\xF2\xE8 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0. "
    "(\xFD\xF2\xEE \xEE\xEA\xED\xEE \xF1\xEF\xF0\xE0\xE2\xE0 - \xF1 "
    "\xE8\xED\xE2\xE5\xF0\xF1\xE8\xE5\xE9)";
// "Открыт диалог настроек принтера - так что закрасим все белым. (монитор)"
constexpr char kTraceBlankMonitor[] =
    "\xCE\xF2\xEA\xF0\xFB\xF2 \xE4\xE8\xE0\xEB\xEE\xE3 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA "
    "\xEF\xF0\xE8\xED\xF2\xE5\xF0\xE0 - \xF2\xE0\xEA \xF7\xF2\xEE \xE7\xE0\xEA\xF0\xE0\xF1\xE8\xEC "
    "\xE2\xF1\xE5 \xE1\xE5\xEB\xFB\xEC. (\xEC\xEE\xED\xE8\xF2\xEE\xF0)";
// "Вызов TPreviewPage::Paint монитора."
constexpr char kTraceBasePaint[] =
    "\xC2\xFB\xE7\xEE\xE2 TPreviewPage::Paint \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0.";
// "Вызов SelectClipRgn монитора."
constexpr char kTraceClip[] =
    "\xC2\xFB\xE7\xEE\xE2 SelectClipRgn \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0.";
// "Начало отрисовки линий сетки монитора. (это окно справа - с инверсией)"
constexpr char kTraceGrid[] =
    "\xCD\xE0\xF7\xE0\xEB\xEE \xEE\xF2\xF0\xE8\xF1\xEE\xE2\xEA\xE8 \xEB\xE8\xED\xE8\xE9 "
    "\xF1\xE5\xF2\xEA\xE8 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0. (\xFD\xF2\xEE \xEE\xEA\xED\xEE "
    "\xF1\xEF\xF0\xE0\xE2\xE0 - \xF1 \xE8\xED\xE2\xE5\xF0\xF1\xE8\xE5\xE9)";
// "Вызов TClientDC cdc( HWindow ) монитора."
constexpr char kTraceClientDC[] =
    "\xC2\xFB\xE7\xEE\xE2 TClientDC cdc( HWindow ) \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0.";
// "Инверсия части монитора. (это окно справа - с инверсией)"
constexpr char kTraceInvert[] =
    "\xC8\xED\xE2\xE5\xF0\xF1\xE8\xFF \xF7\xE0\xF1\xF2\xE8 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0. "
    "(\xFD\xF2\xEE \xEE\xEA\xED\xEE \xF1\xEF\xF0\xE0\xE2\xE0 - \xF1 "
    "\xE8\xED\xE2\xE5\xF0\xF1\xE8\xE5\xE9)";
// "Конец печати монитора. (это окно справа - с инверсией)"
constexpr char kTracePaintEnd[] =
    "\xCA\xEE\xED\xE5\xF6 \xEF\xE5\xF7\xE0\xF2\xE8 \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0. (\xFD\xF2\xEE "
    "\xEE\xEA\xED\xEE \xF1\xEF\xF0\xE0\xE2\xE0 - \xF1 \xE8\xED\xE2\xE5\xF0\xF1\xE8\xE5\xE9)";
// "Страница %d из %d"
constexpr char kPageText[] =
    "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0 %d \xE8\xE7 %d";

// Posted rather than called, because handling it deletes the pane that asks.
constexpr int kZoomMessage = WM_APP + 44;  // the page pane asks for the zoom: wParam sheet, lParam point
constexpr int kGap = 3;                    // pixels between the panes and the client's edges
constexpr int kZoomGap = 5;

// A pane's metrics in the client: its left (or right) edge, its top, and its size.
TLayoutMetrics PaneMetrics(TWindow* pane, bool fromRight, const GPaneSize& size) {
  // One side is a percentage of the client and the other a percentage of the pane's own first
  // side, so the pane keeps its proportions when the client is resized. A size of {true, 95, 66}
  // gives 95 percent of the client's height and a width of 66 percent of that.
  TLayoutMetrics m;
  if (fromRight) m.X.Set(lmRight, lmLeftOf, lmParent, lmRight, kGap);
  m.Y.Set(lmTop, lmBelow, lmParent, lmTop, kGap);
  if (size.byHeight) {
    m.Height.PercentOf(lmParent, size.percent, lmHeight);
    m.Width.PercentOf(pane, size.ownPercent, lmHeight);
  } else {
    m.Width.PercentOf(lmParent, size.percent, lmWidth);
    m.Height.PercentOf(pane, size.ownPercent, lmWidth);
  }
  return m;
}

}  // namespace

// ---- page pane ----

DEFINE_RESPONSE_TABLE1(TMyPreviewPage, TPreviewPage)
  EV_WM_KEYDOWN,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

TMyPreviewPage::TMyPreviewPage(PreviewWindow* frame, TWindow* parent, TPrintout& printout, const TDC& printerInfo,
                               const TSize& printExtent, int pageNum)
    : TPreviewPage(parent, printout, printerInfo, printExtent, pageNum), Frame(frame) {}

void TMyPreviewPage::SetupWindow() {
  TPreviewPage::SetupWindow();
  // The pane takes the focus so that paging, arrow and Escape keys reach its EvKeyDown.
  SetFocus();
}

void TMyPreviewPage::Paint(TDC& dc, bool erase, TRect& rect) {
  uint16_t& open = PrintDialogOpen();
  if (open) {
    // No sheet through a printer that a dialog is changing: the pane stays blank.
    if (open & 4) return;
    // Bit 4 marks this pane as blanked. The first paint under a dialog sets it and invalidates
    // once more to erase the old picture; later paints return at once, otherwise each would cause
    // the next without end.
    open |= 4;
    Invalidate(true);
    PrintTrace(kTraceBlankPage);
    return;
  }
  // The setup data is shared with the overview and the print dialog, so the range is set to this
  // sheet again before each drawing. It counts sheets of the mosaic, not pages of the form.
  TPrintDialog::TData& data = PrintPrinter()->GetSetup();
  data.FromPage = data.ToPage = PageNum;
  data.MinPage = 1;
  data.MaxPage = Frame->SheetsAcross() * Frame->SheetsDown();
  TPreviewPage::Paint(dc, erase, rect);
}

void TMyPreviewPage::EvKeyDown(uint key, uint repeatCount, uint flags) {
  // The scroller belongs to the client window, this pane's parent.
  TScroller* scroller = Parent ? Parent->Scroller : nullptr;
  switch (key) {
    case VK_ESCAPE:
      // Escape first leaves the zoom, where the point is not used, and closes the preview only
      // from the normal view.
      if (Frame->IsZoomed())
        Frame->RequestZoom(TPoint(0, 0), PageNum);
      else
        Frame->ClosePreview();
      return;
    case VK_PRIOR:  // Page Up goes forward
      // Paging rebuilds the preview and deletes this pane, so the command is posted and runs after
      // this handler has returned.
      Frame->PostMessage(WM_COMMAND, CM_PREVIEW_NEXT);
      return;
    case VK_NEXT:
      Frame->PostMessage(WM_COMMAND, CM_PREVIEW_PREVIOUS);
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // One step is one scroller unit, 10 pixels.
      if (scroller)
        scroller->ScrollBy(key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0, key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0);
      return;
    default:
      TPreviewPage::EvKeyDown(key, repeatCount, flags);
  }
}

// The same click zooms in and out; ToggleZoom decides by the frame's state.
void TMyPreviewPage::EvLButtonDown(uint, TPoint& point) { Frame->RequestZoom(point, PageNum); }

// ---- overview pane ----

DEFINE_RESPONSE_TABLE1(TPreviewMonitor, TPreviewPage)
  EV_WM_KEYDOWN,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

// The base class gets page 1, since the overview settings put the whole form page on one sheet.
// Current is the selected sheet counted from 0, unlike the page pane's number, which counts from
// 1.
TPreviewMonitor::TPreviewMonitor(PreviewWindow* frame, TWindow* parent, TPrintout& printout, const TDC& printerInfo,
                                 const TSize& printExtent, int current)
    : TPreviewPage(parent, printout, printerInfo, printExtent, 1), Frame(frame), Current(current) {}

void TPreviewMonitor::SetupWindow() {
  TPreviewPage::SetupWindow();
  SetFocus();
}

// Uses the same sheet counts and print order as the hit test in EvLButtonDown, so the inverted
// cell is the one that was clicked.
TRect TPreviewMonitor::Cell(int sheet) const {
  const TRect c = GetClientRect();
  const GRect r = OverviewCell(sheet, c.Width(), c.Height(), Frame->SheetsAcross(), Frame->SheetsDown(),
                               GlobalPrintSettings().printOrder);
  return TRect(r.left, r.top, r.right, r.bottom);
}

// Draws in three layers that must keep their order: the sheet by the base class, the grid over it,
// and last the inversion of the current cell, which works on the pixels already there.
void TPreviewMonitor::Paint(TDC& dc, bool erase, TRect& rect) {
  PrintTrace(kTracePaintBegin);
  uint16_t& open = PrintDialogOpen();
  if (open) {
    // Bit 2 is this pane's blanked mark, separate from the page pane's bit 4 so that each one
    // erases itself once.
    if (open & 2) return;
    open |= 2;
    Invalidate(true);
    PrintTrace(kTraceBlankMonitor);
    return;
  }
  PrintTrace(kTraceBasePaint);
  TPreviewPage::Paint(dc, erase, rect);
  {
    // The grid in the printable page's pixels, as the sheet was drawn.
    TPrintPreviewDC page(dc, PrnDC, GetPaperRect());
    PrintTrace(kTraceClip);
    const int pw = PrintExtent.cx, ph = PrintExtent.cy;
    TRegion clip(TRect(0, 0, pw, ph));
    page.SelectClipRgn(clip);
    PrintTrace(kTraceGrid);
    const int a = Frame->SheetsAcross(), d = Frame->SheetsDown();
    // Lines run from 0 to a inclusive, so the outer edges are included: 2000 pixels in 3 columns
    // give 0, 666, 1333 and 2000.
    for (int i = 0; i <= a; ++i) {
      page.MoveTo(int(int64_t(pw) * i / a), 0);
      page.LineTo(int(int64_t(pw) * i / a), ph);
    }
    for (int j = 0; j <= d; ++j) {
      page.MoveTo(0, int(int64_t(ph) * j / d));
      page.LineTo(pw, int(int64_t(ph) * j / d));
    }
  }
  PrintTrace(kTraceClientDC);
  // This DC works in the pane's own pixels, as Cell does, while the grid above was drawn in
  // printer pixels.
  TClientDC client(HWindow);
  PrintTrace(kTraceInvert);
  client.InvertRect(Cell(Current));
  PrintTrace(kTracePaintEnd);
}

void TPreviewMonitor::EvKeyDown(uint key, uint repeatCount, uint flags) {
  switch (key) {
    case VK_ESCAPE:
      // Closing only ends the modal loop, so it may be called directly from a pane's handler.
      Frame->ClosePreview();
      return;
    case VK_PRIOR:
      Frame->PostMessage(WM_COMMAND, CM_PREVIEW_NEXT);
      return;
    case VK_NEXT:
      Frame->PostMessage(WM_COMMAND, CM_PREVIEW_PREVIOUS);
      return;
    default:
      TPreviewPage::EvKeyDown(key, repeatCount, flags);
  }
}

void TPreviewMonitor::EvLButtonDown(uint, TPoint& point) {
  const TRect c = GetClientRect();
  const int sheet = OverviewSheetAt(point.x, point.y, c.Width(), c.Height(), Frame->SheetsAcross(),
                                    Frame->SheetsDown(), GlobalPrintSettings().printOrder);
  TPrintDialog::TData& data = PrintPrinter()->GetSetup();
  data.MinPage = 1;
  data.MaxPage = Frame->SheetsAcross() * Frame->SheetsDown();
  // Sheets count from 0 in the overview's arithmetic and from 1 in the setup data and the page
  // pane.
  data.FromPage = data.ToPage = sheet + 1;
  if (TMyPreviewPage* page = Frame->GetPagePane()) page->SetPageNumber(sheet + 1);
  TClientDC dc(HWindow);
  dc.InvertRect(Cell(Current));  // the old cell back as it was
  // A second inversion restores the pixels. A click on the cell already selected inverts it twice
  // and leaves it marked; Current must change only after the old cell has been restored.
  dc.InvertRect(Cell(sheet));
  Current = sheet;
  Frame->UpdatePageText();
}

// ---- frame ----

DEFINE_RESPONSE_TABLE1(PreviewWindow, TDecoratedFrame)
  EV_COMMAND(CM_PREVIEW_CLOSE, CmClose),
  EV_COMMAND(CM_PREVIEW_PRINT, CmPrint),
  EV_COMMAND(CM_PREVIEW_PAGESETUP, CmPageSetup),
  EV_COMMAND(CM_PREVIEW_PRINTERSETUP, CmPrinterSetup),
  EV_COMMAND(CM_PREVIEW_PREVIOUS, CmPrevious),
  EV_COMMAND(CM_PREVIEW_NEXT, CmNext),
  EV_COMMAND_ENABLE(CM_PREVIEW_PREVIOUS, CePrevious),
  EV_COMMAND_ENABLE(CM_PREVIEW_NEXT, CeNext),
  EV_MESSAGE(kZoomMessage, EvZoom),
END_RESPONSE_TABLE;

// The main printout comes first because its geometry gives the sheet counts and the overview's
// settings, and the overview printout is made only when those are filled in. No pane is created
// here: they need the client's window, so SetupWindow makes them.
PreviewWindow::PreviewWindow(TWindow* parent, TPrinter* printer, VFormInfo* form, const char* title,
                             TLayoutWindow* client, PrintSettings* settings, int formPage)
    : TDecoratedFrame(parent, title, client), FormPage(formPage), Form(form), Parent(parent), Printer(printer),
      Settings(settings), Overview(*settings), Client(client) {
  PrintTrace(kTraceCtorBegin);
  // The scroll bar styles must be set before the client window is created.
  client->Attr.Style |= WS_HSCROLL | WS_VSCROLL;
  client->Scroller = new TScroller(client, kZoomUnit, kZoomUnit, 70, 70);
  client->SetBkgndColor(TColor::SysAppWorkspace);
  MakeInfoContext();
  MainPrintout = MakePrintout(Settings);
  ComputeOverviewSettings();
  OverviewPrintout = MakePrintout(&Overview);
  SetBkgndColor(TColor::SysAppWorkspace);

  Bar = new TControlBar(nullptr, TGadgetWindow::Horizontal, new TGadgetWindowFont(10));
  auto button = [&](int id) { Bar->Insert(*new TButtonGadget(TResId(id), id, TButtonGadget::Command, true)); };
  auto gap = [&](int size) { Bar->Insert(*new TSeparatorGadget(size)); };
  button(CM_PREVIEW_CLOSE);
  gap(6);
  button(CM_PREVIEW_PRINT);
  gap(6);
  button(CM_PREVIEW_PAGESETUP);
  gap(6);
  button(CM_PREVIEW_PRINTERSETUP);
  gap(20);
  char text[64];
  // A placeholder until SetupWindow calls UpdatePageText with the real numbers.
  std::snprintf(text, sizeof text, kPageText, 1, 1);
  PageTextGadget = new TTextGadget(IDG_PREVIEW_PAGETEXT, TGadget::Recessed, TTextGadget::Left, 17, text);
  Bar->Insert(*PageTextGadget);
  gap(12);
  button(CM_PREVIEW_PREVIOUS);
  button(CM_PREVIEW_NEXT);
  Insert(*Bar, TDecoratedFrame::Top);

  // Exactly over the calling view, one pixel higher; the desktop's work area without one.
  Attr.Style = WS_POPUP | WS_VISIBLE;
  TRect area;
  if (parent && parent->HWindow) {
    area = parent->GetClientRect();
    TPoint origin(0, -1);
    parent->ClientToScreen(origin);
    area = TRect(origin, TSize(area.Width(), area.Height() + 1));
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  // Attr is read when the window is created, so position and size are settled here.
  Attr.X = area.left, Attr.Y = area.top, Attr.W = area.Width(), Attr.H = area.Height();
  PrintTrace(kTraceCtorEnd);
}

// The panes go first, while the client, the printouts and the printer context they were given
// still exist; the members and the base class are destroyed after this body.
PreviewWindow::~PreviewWindow() { DeletePanes(); }

// Call it only when no pane exists: assigning Info frees the old context, which the panes were
// handed by reference.
void PreviewWindow::MakeInfoContext() {
  TPrintDialog::TData& data = Printer->GetSetup();
  Info = std::make_unique<TIC>(data.GetDriverName().c_str(), data.GetDeviceName().c_str(),
                               data.GetOutputName().c_str(), data.GetDevMode());
  // A device that reports 0 counts as 1 pixel, so the size ratios never divide by zero.
  PrintExtent = TSize(std::max(Info->GetDeviceCaps(HORZRES), 1), std::max(Info->GetDeviceCaps(VERTRES), 1));
}

std::unique_ptr<APXPrintOut> PreviewWindow::MakePrintout(const PrintSettings* settings) const {
  // The form page is fixed when the printout is made, so stepping to another page needs new
  // printouts.
  return std::make_unique<APXPrintOut>(Printer, "Print Preview", Form, settings, FormPage, 1);
}

void PreviewWindow::ComputeOverviewSettings() {
  APrintGeometry& main = MainPrintout->Geometry();
  // The counts read below are set by this call, so it has to come first.
  main.ComputeSheetRect();
  Across = main.SheetsAcross();
  Down = main.SheetsDown();
  ::ComputeOverviewSettings(main, *Settings, Overview);
}

// Narrows the shared setup data to one sheet, counted from 1, out of the mosaic's Across * Down.
void PreviewWindow::SetSheetRange(int first) const {
  TPrintDialog::TData& data = Printer->GetSetup();
  data.FromPage = data.ToPage = first;
  data.MinPage = 1;
  data.MaxPage = Across * Down;
}

// The scroller's state for the normal view; ToggleZoom replaces the range when it zooms in.
void PreviewWindow::ResetScroller() const {
  if (!Client->Scroller) return;
  Client->Scroller->SetUnits(kZoomUnit, kZoomUnit);
  Client->Scroller->SetRange(-1, -1);
}

void PreviewWindow::SetupWindow() {
  // The base call creates the client window, whose rectangle the panes are sized from.
  TDecoratedFrame::SetupWindow();
  ResetScroller();
  SetSheetRange(1);
  CreatePagePane(1);
  // A form that fits on one sheet needs no overview, and Monitor then stays null.
  if (Across * Down > 1) CreateMonitorPane(1);
  UpdatePageText();
}

// Expects that no page pane exists, since the pointer is overwritten. The sheet counts from 1.
void PreviewWindow::CreatePagePane(int sheet) {
  PrintTrace(kTracePageBegin);
  PagePane = new TMyPreviewPage(this, Client, *MainPrintout, *Info, PrintExtent, sheet);
  const TRect c = Client->GetClientRect();
  // Whether height or width leads is decided once from the client's present size; later resizing
  // applies only the percentages.
  TLayoutMetrics m = PaneMetrics(PagePane, false, PagePaneSize(PrintExtent.cx, PrintExtent.cy, c.Width(), c.Height()));
  // A lone pane starts at 33 percent of the client's width, towards the middle; beside an overview
  // it keeps to the left edge.
  if (Across * Down < 2)
    m.X.Set(lmLeft, lmPercentOf, lmParent, lmRight, 33);
  else
    m.X.Set(lmLeft, lmRightOf, lmParent, lmLeft, kGap);
  PagePane->Create();
  Client->SetChildLayoutMetrics(*PagePane, m);
  Client->Layout();
  PrintTrace(kTracePageEnd);
}

void PreviewWindow::CreateMonitorPane(int sheet) {
  PrintTrace(kTraceMonitorBegin);
  // The overview counts sheets from 0, hence the minus 1.
  Monitor = new TPreviewMonitor(this, Client, *OverviewPrintout, *Info, PrintExtent, sheet - 1);
  const TRect c = Client->GetClientRect();
  const GPaneSize size = MonitorPaneSize(PrintExtent.cx, PrintExtent.cy, Across, Down, c.Width(), c.Height());
  Monitor->Create();
  Client->SetChildLayoutMetrics(*Monitor, PaneMetrics(Monitor, true, size));
  Client->Layout();
  PrintTrace(kTraceMonitorEnd);
}

void PreviewWindow::DeletePanes() {
  for (TPreviewPage* pane : {static_cast<TPreviewPage*>(PagePane), static_cast<TPreviewPage*>(Monitor)}) {
    if (!pane) continue;
    // The client's layout entry goes before the pane, or the next Layout would work with a deleted
    // window.
    Client->RemoveChildLayoutMetrics(*pane);
    delete pane;
  }
  // Cleared pointers make a second call harmless and tell the handlers that there is no pane.
  PagePane = nullptr;
  Monitor = nullptr;
}

const char* PreviewWindow::PageText() const { return PageTextGadget->GetText(); }

void PreviewWindow::UpdatePageText() {
  char text[64];
  // FormPage counts from 0: page 0 of a form with 3 pages is shown as 1 of 3. The text follows
  // form pages, so choosing another sheet does not change it.
  std::snprintf(text, sizeof text, kPageText, FormPage + 1, Form->PageCount());
  PageTextGadget->SetText(text);
  EnableSteps();
}

void PreviewWindow::EnableSteps() {
  // The buttons ask the frame's enablers at once, not only at idle time.
  if (Bar && Bar->HWindow) Bar->IdleAction(0);
}

// Starts again after the printer, the settings or the form page may have changed. Panes are
// deleted before the printouts and the context they refer to, and the new context is made before
// new panes receive it. The view returns to sheet 1 without zoom.
void PreviewWindow::RebuildPreview() {
  DeletePanes();
  MainPrintout.reset();
  OverviewPrintout.reset();
  MakeInfoContext();
  MainPrintout = MakePrintout(Settings);
  ResetScroller();
  ComputeOverviewSettings();
  OverviewPrintout = MakePrintout(&Overview);
  SetSheetRange(1);
  CreatePagePane(1);
  if (Across * Down > 1) CreateMonitorPane(1);
  UpdatePageText();
  Zoom = 0;
}

void PreviewWindow::ClosePreview() {
  // Ends the loop that PRINTPREVIEW started; that function then destroys and deletes the frame.
  if (TApplication* app = GetApplicationObject()) app->EndModal(IDCANCEL);
}

void PreviewWindow::RequestZoom(const TPoint& point, int sheet) {
  // The point travels as two 16-bit halves of lParam.
  PostMessage(kZoomMessage, WPARAM(sheet), MAKELPARAM(point.x, point.y));
}

LRESULT PreviewWindow::EvZoom(WPARAM sheet, LPARAM point) {
  // The casts to short bring back the sign: a coordinate of -1 travels as 0xFFFF and is read as -1
  // again.
  ToggleZoom(TPoint(short(LOWORD(point)), short(HIWORD(point))), int(sheet));
  return 0;
}

// Switches between the normal and the zoomed view while staying on the given sheet. The zoomed
// view has only the page pane; the overview printout is kept and used again on the way back.
void PreviewWindow::ToggleZoom(const TPoint& point, int sheet) {
  // Measured before the pane is deleted, because ZoomView needs the size in which the point was
  // clicked.
  const TRect pane = PagePane ? PagePane->GetClientRect() : TRect();
  DeletePanes();
  SetSheetRange(sheet);
  // Replaced only after DeletePanes, since the old pane was drawing through the old printout.
  MainPrintout = MakePrintout(Settings);
  const GRect paper = MainPrintout->Geometry().PaperRect();
  if (Zoom == 1) {
    ResetScroller();
    CreatePagePane(sheet);
    if (Across * Down > 1) CreateMonitorPane(sheet);
    Zoom = 0;
  } else {
    if (Client->Scroller) Client->Scroller->ScrollTo(0, 0);
    TScreenDC screen;
    const GZoomView z = ZoomView(paper, screen.GetDeviceCaps(HORZRES), screen.GetDeviceCaps(VERTRES), point.x,
                                 point.y, pane.Width(), pane.Height());
    PagePane = new TMyPreviewPage(this, Client, *MainPrintout, *Info, PrintExtent, sheet);
    TLayoutMetrics m;
    m.X.Set(lmLeft, lmRightOf, lmParent, lmLeft, kZoomGap);
    m.Y.Set(lmTop, lmBelow, lmParent, lmTop, kZoomGap);
    // A fixed size in pixels, not a share of the client, lets the pane grow beyond the client and
    // be scrolled.
    m.Width.Absolute(std::max(z.paneW, 1));
    m.Height.Absolute(std::max(z.paneH, 1));
    PagePane->Create();
    Client->SetChildLayoutMetrics(*PagePane, m);
    Zoom = 1;
    if (Client->Scroller) {
      Client->Scroller->SetUnits(kZoomUnit, kZoomUnit);
      // The range must be in place before the final ScrollTo, which keeps the position inside it.
      Client->Scroller->SetRange(z.rangeX, z.rangeY);
    }
    Client->Layout();
    // Moves only after Layout has placed the pane, so that the clicked point comes into view.
    if (Client->Scroller) Client->Scroller->ScrollTo(z.scrollX, z.scrollY);
  }
  UpdatePageText();
}

void PreviewWindow::CmClose() { ClosePreview(); }

void PreviewWindow::CmPrint() {
  // PRINT changes the shared setup data and may leave the panes blank behind its dialog, so the
  // preview is rebuilt even after a cancel.
  PRINT(Form, this, 1);
  RebuildPreview();
}

void PreviewWindow::CmPageSetup() {
  // The dialog works on the shared settings record, from which the rebuild takes its new
  // printouts.
  TPageSetupDlg(this, kPageSetupDialog, Settings).Execute();
  RebuildPreview();
}

void PreviewWindow::CmPrinterSetup() {
  PRINTERSETUP(this);
  // The printer may now be another one, with a different printable size, so the information
  // context has to be made again too.
  RebuildPreview();
}

void PreviewWindow::CmPrevious() {
  // The keys post this command straight to the frame, so the limit is checked here as well as in
  // the enabler.
  if (FormPage <= 0) return;
  --FormPage;
  RebuildPreview();
  UpdatePageText();
}

void PreviewWindow::CmNext() {
  // The last page has index PageCount() - 1, so a form with 3 pages stops at FormPage 2, and an
  // empty form does not move.
  if (FormPage >= Form->PageCount() - 1) return;
  ++FormPage;
  RebuildPreview();
  UpdatePageText();
}

void PreviewWindow::CePrevious(TCommandEnabler& ce) { ce.Enable(FormPage > 0); }

// Uses the same limit as CmNext; keep the two in step, or an enabled button would do nothing.
void PreviewWindow::CeNext(TCommandEnabler& ce) { ce.Enable(FormPage < Form->PageCount() - 1); }
