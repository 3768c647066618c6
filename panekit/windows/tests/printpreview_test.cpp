// The print preview over a view on the test run's print queue, driven by pointer input and
// keys: the panes' placement, the overview's cells, zoom, the page keys and buttons, the
// rebuilds after the dialogs, blank panes while a printer dialog is open, the modal loop
// of PRINTPREVIEW, and the sheets that PREPAREFAX writes.
#include "printpreview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dialog_driver.h"
#include "owl_test_util.h"
#include "printing_fixture.h"
#include "vpagesetup.h"

namespace {

using namespace dlgtest;

// "Страница %d из %d"
std::string PageText(int page, int count) {
  return "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0 " + std::to_string(page) + " \xE8\xE7 " + std::to_string(count);
}

COLORREF Pixel(HWND h, POINT p) {
  HDC dc = ::GetDC(h);
  const COLORREF c = ::GetPixel(dc, p.x, p.y);
  ::ReleaseDC(h, dc);
  return c;
}

POINT Centre(const TRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

POINT OnScreen(TWindow* w, POINT p) {
  ::ClientToScreen(w->HWindow, &p);
  return p;
}

TRect RectIn(TWindow* child, TWindow* parent) {
  TRect r = child->GetWindowRect();
  ::MapWindowPoints(nullptr, parent->HWindow, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Key(TWindow* pane, UINT key) {
  ::PostMessageW(pane->HWindow, WM_KEYDOWN, key, 1);
  PumpUntil([] { return false; }, 80);
}

class PreviewTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    View = new TWindow(nullptr, "view");
    View->Attr.Style = WS_POPUP | WS_VISIBLE;
    View->Attr.X = 20, View->Attr.Y = 20, View->Attr.W = 900, View->Attr.H = 640;
    ASSERT_TRUE(View->Create());
  }
  void TearDown() override {
    Close();
    delete View;
    PumpPending();
    PrintingTest::TearDown();
  }
  void Fit(int across, int down, int order = 1) {
    PrintSettings& s = GlobalPrintSettings();
    s.adjust = 0, s.numPageX = int16_t(across), s.numPageY = int16_t(down), s.printOrder = int16_t(order);
  }
  PreviewWindow* Open(VFormInfo* form, int page = 0) {
    Close();
    Form.reset(form);
    Preview = new PreviewWindow(View, PrintPrinter(), form, "Print Preview", new TLayoutWindow(nullptr),
                                &GlobalPrintSettings(), page);
    EXPECT_TRUE(Preview->Create());
    Settle();
    return Preview;
  }
  void Close() {
    if (!Preview) return;
    Preview->Destroy();
    delete Preview;
    Preview = nullptr;
  }
  void Settle() {
    PumpUntil([] { return false; }, 100);
    if (Preview) ::RedrawWindow(Preview->HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  TWindow* Client() { return Preview->GetClientWindow(); }
  bool Enabled(int id) { return Preview->GetControlBar()->GadgetWithId(id)->GetEnabled(); }

  TWindow* View = nullptr;
  PreviewWindow* Preview = nullptr;
  std::unique_ptr<VFormInfo> Form;
};

TEST_F(PreviewTest, PanesPlacedByTheSheets) {
  // One sheet: no overview, the page pane from a third of the client's width.
  Open(PrintingTest::Form(1, 300, 300));
  const TRect frame = Preview->GetWindowRect();
  EXPECT_EQ(frame.left, 20);
  EXPECT_EQ(frame.top, 19);
  EXPECT_EQ(frame.Width(), 900);
  EXPECT_EQ(frame.Height(), 641);
  ASSERT_NE(Preview->GetPagePane(), nullptr);
  EXPECT_EQ(Preview->GetMonitorPane(), nullptr);
  TRect client = Client()->GetClientRect();
  TRect page = RectIn(Preview->GetPagePane(), Client());
  EXPECT_NEAR(page.left, client.Width() * 33 / 100, 1);
  EXPECT_EQ(page.top, 3);
  const TSize p = Preview->PrintableSize();
  const GPaneSize size = PagePaneSize(p.cx, p.cy, client.Width(), client.Height());
  ASSERT_TRUE(size.byHeight);  // a wide view
  EXPECT_NEAR(page.Height(), client.Height() * 95 / 100, 1);
  EXPECT_NEAR(page.Width(), page.Height() * size.ownPercent / 100, 1);

  // Three across, two down: the overview at the right, the page pane at the left.
  Fit(3, 2);
  Open(PrintingTest::Form(5), 1);
  EXPECT_EQ(Preview->SheetsAcross(), 3);
  EXPECT_EQ(Preview->SheetsDown(), 2);
  ASSERT_NE(Preview->GetMonitorPane(), nullptr);
  client = Client()->GetClientRect();
  page = RectIn(Preview->GetPagePane(), Client());
  const TRect monitor = RectIn(Preview->GetMonitorPane(), Client());
  EXPECT_EQ(page.left, 3);
  EXPECT_EQ(monitor.right, client.right - 3);
  EXPECT_EQ(monitor.top, 3);
  EXPECT_EQ(::GetFocus(), Preview->GetMonitorPane()->HWindow);  // the pane made last
  const GPaneSize m = MonitorPaneSize(p.cx, p.cy, 3, 2, client.Width(), client.Height());
  if (m.byHeight)
    EXPECT_NEAR(monitor.Width(), monitor.Height() * m.ownPercent / 100, 1);
  else
    EXPECT_NEAR(monitor.Height(), monitor.Width() * m.ownPercent / 100, 1);
  EXPECT_EQ(Preview->OverviewSettings().numPageX, 1);
  EXPECT_EQ(Preview->OverviewSettings().numPageY, 1);
  // The page text counts form pages, whichever sheet is shown.
  EXPECT_EQ(Preview->PageText(), PageText(2, 5));
  ClickAt(OnScreen(Preview->GetMonitorPane(), Centre(Preview->GetMonitorPane()->Cell(5))));
  EXPECT_EQ(Preview->GetPagePane()->GetPageNumber(), 6);
  EXPECT_EQ(Preview->PageText(), PageText(2, 5));
}

TEST_F(PreviewTest, OverviewClickShowsTheSheetAndInvertsTheCell) {
  for (int order : {1, 0}) {
    SCOPED_TRACE(order);
    Fit(3, 2, order);
    Open(PrintingTest::Form(1, 1200, 900));
    TPreviewMonitor* monitor = Preview->GetMonitorPane();
    ASSERT_NE(monitor, nullptr);
    // Column 1, row 1: sheet 5 across then down, sheet 4 down then across.
    const TRect cell = monitor->Cell(order ? 4 : 3);
    EXPECT_EQ(cell, monitor->Cell(order ? 4 : 3));
    const TRect c = monitor->GetClientRect();
    EXPECT_EQ(cell.left, c.Width() / 3);
    EXPECT_EQ(cell.top, c.Height() / 2);
    const POINT at{cell.left + 6, cell.top + cell.Height() / 2};
    const POINT first = Centre(monitor->Cell(0));
    const COLORREF before = Pixel(monitor->HWindow, at), firstBefore = Pixel(monitor->HWindow, first);
    ClickAt(OnScreen(monitor, at));
    EXPECT_EQ(Preview->GetPagePane()->GetPageNumber(), order ? 5 : 4);
    EXPECT_EQ(monitor->GetCurrentSheet(), order ? 4 : 3);
    EXPECT_EQ(PrintPrinter()->GetSetup().FromPage, order ? 5 : 4);
    EXPECT_EQ(Pixel(monitor->HWindow, at), before ^ 0xFFFFFF);
    EXPECT_EQ(Pixel(monitor->HWindow, first), firstBefore ^ 0xFFFFFF);  // the old cell back
    // A repaint keeps the inversion where the current sheet is.
    Settle();
    EXPECT_EQ(Pixel(monitor->HWindow, at), before ^ 0xFFFFFF);
  }
}

TEST_F(PreviewTest, ZoomInAndOutWithTheClickedSpotInView) {
  Fit(2, 2);
  Open(PrintingTest::Form(1, 1000, 1400));
  ClickAt(OnScreen(Preview->GetMonitorPane(), Centre(Preview->GetMonitorPane()->Cell(3))));
  TMyPreviewPage* page = Preview->GetPagePane();
  ASSERT_EQ(page->GetPageNumber(), 4);
  const TRect pane = page->GetClientRect();
  const POINT spot{pane.Width() * 3 / 4, pane.Height() * 3 / 4};
  ClickAt(OnScreen(page, spot));
  ASSERT_TRUE(PumpUntil([&] { return Preview->IsZoomed(); }));
  Settle();
  EXPECT_EQ(Preview->GetMonitorPane(), nullptr);
  page = Preview->GetPagePane();
  EXPECT_EQ(page->GetPageNumber(), 4);
  APXPrintOut probe(PrintPrinter(), "t", Form.get(), &GlobalPrintSettings(), 0, 1);
  const GRect paper = probe.Geometry().PaperRect();
  const TRect zoomed = page->GetWindowRect();
  EXPECT_EQ(zoomed.Width(), paper.Width() / 2);
  EXPECT_EQ(zoomed.Height(), paper.Height() / 2);
  TScreenDC screen;
  const GZoomView z = ZoomView(paper, screen.GetDeviceCaps(HORZRES), screen.GetDeviceCaps(VERTRES), spot.x, spot.y,
                               pane.Width(), pane.Height());
  TScroller* scroller = Client()->Scroller;
  EXPECT_EQ(scroller->XRange, z.rangeX);
  EXPECT_EQ(scroller->YRange, z.rangeY);
  EXPECT_EQ(scroller->XPos, std::min(z.scrollX, z.rangeX));
  EXPECT_EQ(scroller->YPos, std::min(z.scrollY, z.rangeY));
  EXPECT_GT(scroller->XPos + scroller->YPos, 0);
  // Both scroll bars show while zoomed, and neither after.
  EXPECT_EQ(Client()->GetStyle() & (WS_HSCROLL | WS_VSCROLL), uint32_t(WS_HSCROLL | WS_VSCROLL));
  // The pane placed 5 pixels in, moved by the scroll.
  const TRect in = RectIn(page, Client());
  EXPECT_EQ(in.left, 5 - scroller->XPos * 10);
  EXPECT_EQ(in.top, 5 - scroller->YPos * 10);
  // The arrows scroll by one unit.
  scroller->ScrollTo(1, 1);
  for (UINT key : {VK_RIGHT, VK_DOWN, VK_DOWN, VK_LEFT}) Key(page, key);
  EXPECT_EQ(scroller->XPos, 1);
  EXPECT_EQ(scroller->YPos, 3);
  // Esc leaves the zoom with the same sheet shown and selected.
  Key(page, VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !Preview->IsZoomed(); }));
  ASSERT_NE(Preview->GetMonitorPane(), nullptr);
  EXPECT_EQ(Preview->GetPagePane()->GetPageNumber(), 4);
  EXPECT_EQ(Preview->GetMonitorPane()->GetCurrentSheet(), 3);
  EXPECT_EQ(scroller->XRange + scroller->YRange, 0);
  EXPECT_EQ(Client()->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  // A click on the normal page zooms, another click leaves.
  ClickAt(OnScreen(Preview->GetPagePane(), POINT{10, 10}));
  ASSERT_TRUE(PumpUntil([&] { return Preview->IsZoomed(); }));
  EXPECT_EQ(scroller->XPos + scroller->YPos, 0);
  ClickAt(OnScreen(Preview->GetPagePane(), POINT{10, 10}));
  ASSERT_TRUE(PumpUntil([&] { return !Preview->IsZoomed(); }));
}

TEST_F(PreviewTest, PageKeysAndButtonsStepThroughFormPages) {
  Open(PrintingTest::Form(3));
  EXPECT_FALSE(Enabled(CM_PREVIEW_PREVIOUS));
  EXPECT_TRUE(Enabled(CM_PREVIEW_NEXT));
  Key(Preview->GetPagePane(), VK_NEXT);  // Page Down goes back: nothing before the first
  EXPECT_EQ(Preview->GetFormPage(), 0);
  Key(Preview->GetPagePane(), VK_PRIOR);
  EXPECT_EQ(Preview->GetFormPage(), 1);
  EXPECT_EQ(Preview->PageText(), PageText(2, 3));
  EXPECT_TRUE(Enabled(CM_PREVIEW_PREVIOUS));
  ClickAt(OnScreen(Preview->GetControlBar(), Centre(Preview->GetControlBar()->GadgetWithId(CM_PREVIEW_NEXT)->GetBounds())));
  ASSERT_TRUE(PumpUntil([&] { return Preview->GetFormPage() == 2; }));
  EXPECT_FALSE(Enabled(CM_PREVIEW_NEXT));
  EXPECT_TRUE(Enabled(CM_PREVIEW_PREVIOUS));
  Key(Preview->GetPagePane(), VK_PRIOR);  // nothing after the last
  EXPECT_EQ(Preview->GetFormPage(), 2);
  EXPECT_EQ(Preview->PageText(), PageText(3, 3));
  ClickAt(OnScreen(Preview->GetControlBar(),
                   Centre(Preview->GetControlBar()->GadgetWithId(CM_PREVIEW_PREVIOUS)->GetBounds())));
  ASSERT_TRUE(PumpUntil([&] { return Preview->GetFormPage() == 1; }));
  // The overview takes the page keys too.
  Fit(2, 1);
  Open(PrintingTest::Form(3), 1);
  Key(Preview->GetMonitorPane(), VK_NEXT);
  EXPECT_EQ(Preview->GetFormPage(), 0);
}

// Every dialog of the tool bar rebuilds the preview on sheet 1, cancelled or not; while a
// printer dialog is open the panes draw no sheet.
TEST_F(PreviewTest, RebuildsAfterEveryDialog) {
  Fit(2, 2);
  Open(PrintingTest::Form(1, 1000, 1400));
  auto pickSheet3 = [&] {
    ClickAt(OnScreen(Preview->GetMonitorPane(), Centre(Preview->GetMonitorPane()->Cell(2))));
    ASSERT_EQ(Preview->GetPagePane()->GetPageNumber(), 3);
  };
  auto rebuiltOnSheet1 = [&] {
    EXPECT_EQ(Preview->GetPagePane()->GetPageNumber(), 1);
    ASSERT_NE(Preview->GetMonitorPane(), nullptr);
    EXPECT_EQ(Preview->GetMonitorPane()->GetCurrentSheet(), 0);
  };

  // Page set-up, cancelled: rebuilt all the same.
  pickSheet3();
  {
    TDialogDriver driver({[](HWND d) { PostClick(d, IDCANCEL); return true; }});
    Preview->SendMessage(WM_COMMAND, CM_PREVIEW_PAGESETUP);
    EXPECT_TRUE(driver.AllStepsRan());
  }
  rebuiltOnSheet1();

  // Page set-up with three sheets across: the new settings show.
  {
    TDialogDriver driver({[](HWND d) {
      Type(d, TPageSetupDlg::IDC_PAGESX, "3");
      Type(d, TPageSetupDlg::IDC_PAGESY, "1");
      PostClick(d, IDOK);
      return true;
    }});
    Preview->SendMessage(WM_COMMAND, CM_PREVIEW_PAGESETUP);
  }
  EXPECT_EQ(Preview->SheetsAcross(), 3);
  EXPECT_EQ(Preview->SheetsDown(), 1);

  // Printer set-up: blank panes while it is open, then rebuilt.
  pickSheet3();
  TMyPreviewPage* old = Preview->GetPagePane();
  COLORREF paper = Pixel(old->HWindow, Centre(old->GetPaperRect()));
  COLORREF during = paper;
  uint16_t bits = 0;
  {
    TDialogDriver driver({[&](HWND d) {
      ::RedrawWindow(Preview->HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      ::RedrawWindow(Preview->HWindow, nullptr, nullptr, RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      during = Pixel(Preview->GetPagePane()->HWindow, Centre(Preview->GetPagePane()->GetPaperRect()));
      bits = PrintDialogOpen();
      PostClick(d, IDCANCEL);
      return true;
    }});
    Preview->SendMessage(WM_COMMAND, CM_PREVIEW_PRINTERSETUP);
    EXPECT_TRUE(driver.AllStepsRan());
  }
  EXPECT_EQ(bits, 1 | 2 | 4);
  EXPECT_EQ(paper, RGB(255, 255, 255));
  EXPECT_EQ(during, ::GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(PrintDialogOpen(), 0);
  rebuiltOnSheet1();

  // Printing from the preview: the job is written, then rebuilt.
  pickSheet3();
  const auto job = std::filesystem::current_path() / "preview.ps";
  std::filesystem::remove(job);
  PrintPrinter()->SetOutputFile(job.string().c_str());
  {
    TDialogDriver driver({[](HWND d) { PostClick(d, IDOK); return true; }});
    Preview->SendMessage(WM_COMMAND, CM_PREVIEW_PRINT);
    EXPECT_TRUE(driver.AllStepsRan());
  }
  EXPECT_TRUE(std::filesystem::exists(job));
  rebuiltOnSheet1();
}

TEST_F(PreviewTest, OddFormsPreviewWithoutFaults) {
  for (const TRect& size : {TRect(0, 0, 0, 0), TRect(0, 0, -50, -70), TRect(0, 0, 30000, 20)}) {
    Open(PrintingTest::Form(2, size.right, size.bottom));
    EXPECT_GE(Preview->SheetsAcross(), 1);
    EXPECT_GE(Preview->SheetsDown(), 1);
    ASSERT_NE(Preview->GetPagePane(), nullptr);
  }
  // A damaged settings file: the defaults, one sheet per small page.
  DEINITIALIZEPRINTER();
  {
    std::ofstream("papyrix.ini", std::ios::binary) << "[Print]\r\nscaleX=-5\r\nscaleY=-1\r\nadjust=0\r\nnumPageX=-2\r\nnumPageY=-3\r\n";
  }
  INITIALIZEPRINTER();
  Open(PrintingTest::Form(1, 300, 300));
  EXPECT_EQ(Preview->SheetsAcross() * Preview->SheetsDown(), 1);
}

// With the trace on, the preview's and the printout's steps go to "docspy.log" of the
// Windows folder; with it off nothing is written.
TEST_F(PreviewTest, TraceRecordsThePreviewsSteps) {
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(folder, MAX_PATH);
  ASSERT_GT(n, 3u);
  const std::filesystem::path log = std::filesystem::path(std::wstring(folder, n)) / "docspy.log";
  std::filesystem::remove(log);
  Fit(2, 1);
  Open(PrintingTest::Form(1));
  EXPECT_FALSE(std::filesystem::exists(log));
  GlobalPrintOptions().shouldLog = 1;
  Open(PrintingTest::Form(1));
  GlobalPrintOptions().shouldLog = 0;
  std::string text;
  {
    std::ifstream in(log, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // "Запись от ", "Конструктор главного окна preview - начало", "Создание окна монитора - конец",
  // "Вызов TPreviewPage::Paint монитора.", "Закончили печать элементов."
  for (const char* entry : {"\xC7\xE0\xEF\xE8\xF1\xFC \xEE\xF2 ",
                            "\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF2\xEE\xF0 \xE3\xEB\xE0\xE2\xED\xEE\xE3\xEE "
                            "\xEE\xEA\xED\xE0 preview - \xED\xE0\xF7\xE0\xEB\xEE",
                            "\xD1\xEE\xE7\xE4\xE0\xED\xE8\xE5 \xEE\xEA\xED\xE0 \xEC\xEE\xED\xE8\xF2\xEE"
                            "\xF0\xE0 - \xEA\xEE\xED\xE5\xF6",
                            "\xC2\xFB\xE7\xEE\xE2 TPreviewPage::Paint \xEC\xEE\xED\xE8\xF2\xEE\xF0\xE0.",
                            "\xC7\xE0\xEA\xEE\xED\xF7\xE8\xEB\xE8 \xEF\xE5\xF7\xE0\xF2\xFC "
                            "\xFD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2."})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  std::filesystem::remove(log);
}

// PRINTPREVIEW runs until the close button or Esc ends its loop; low resources refuse it.
TEST_F(PreviewTest, PrintPreviewRunsModalUntilClosed) {
  auto isPreview = [](HWND, const CREATESTRUCTW& cs) {
    return cs.lpszName && !IS_INTRESOURCE(cs.lpszName) && std::wstring(cs.lpszName) == L"Print Preview";
  };
  auto end = [](HWND) { GetApplicationObject()->EndModal(IDCANCEL); };
  VFormInfo* form = PrintingTest::Form(2);
  form->CurrentPage = 1;
  std::string text;
  {
    TDialogDriver driver({[&](HWND h) {
                            auto* frame = dynamic_cast<PreviewWindow*>(TWindow::GetWindowPtr(h));
                            if (!frame || !frame->GetPagePane()) return false;
                            text = frame->PageText();
                            ClickAt(OnScreen(frame->GetControlBar(),
                                             Centre(frame->GetControlBar()->GadgetWithId(CM_PREVIEW_CLOSE)->GetBounds())));
                            return true;
                          }},
                         8000, isPreview, end);
    PRINTPREVIEW(form, View);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(driver.AllStepsRan());
  }
  EXPECT_EQ(text, PageText(2, 2));
  {
    TDialogDriver driver({[&](HWND h) {
                            auto* frame = dynamic_cast<PreviewWindow*>(TWindow::GetWindowPtr(h));
                            if (!frame || !frame->GetPagePane()) return false;
                            ::PostMessageW(frame->GetPagePane()->HWindow, WM_KEYDOWN, VK_ESCAPE, 1);
                            return true;
                          }},
                         8000, isPreview, end);
    PRINTPREVIEW(form, View);
    EXPECT_FALSE(driver.TimedOut());
  }
  GlobalPrintOptions().minimum_resource = 101;
  PRINTPREVIEW(form, View);
  ASSERT_EQ(Quiet.boxes.size(), 1u);
  // "... Операция просмотра перед печатью ..."
  EXPECT_NE(Quiet.boxes[0].text.find("(101%)"), std::string::npos);
  EXPECT_NE(Quiet.boxes[0].text.find("\xEF\xF0\xEE\xF1\xEC\xEE\xF2\xF0\xE0"), std::string::npos);
  delete form;
}

// Every sheet of every page as a bitmap of the paper: the frame of page 2 on its first
// sheet, the wide page's frame on its second.
TEST_F(PreviewTest, PrepareFaxWritesEverySheet) {
  PrintSettings& s = GlobalPrintSettings();
  s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0;
  VFormInfo* form = PrintingTest::Form(2, 1000, 600);  // two sheets across each
  for (const char* name : {"c:\\test0101.bmp", "c:\\test0102.bmp", "c:\\test0201.bmp", "c:\\test0202.bmp",
                           "c:\\test0103.bmp"})
    std::filesystem::remove(name);
  PREPAREFAX(form, View);
  for (const char* name : {"c:\\test0101.bmp", "c:\\test0102.bmp", "c:\\test0201.bmp", "c:\\test0202.bmp"})
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  EXPECT_FALSE(std::filesystem::exists("c:\\test0103.bmp"));
  EXPECT_TRUE(Quiet.boxes.empty());
  auto dark = [](const TDib& dib, int x, int y) {
    const TColor c = dib.GetPixel(x, y);
    return c.Red() + c.Green() + c.Blue() < 200;
  };
  // Page 1's frame from x = 40, page 2's from x = 140 (form units; one unit a pixel here).
  TDib first("c:\\test0101.bmp"), second("c:\\test0201.bmp"), wide("c:\\test0102.bmp");
  ASSERT_TRUE(first.IsOK() && second.IsOK() && wide.IsOK());
  EXPECT_TRUE(dark(first, 42, 80));
  EXPECT_FALSE(dark(first, 142, 80));
  EXPECT_TRUE(dark(second, 142, 80));
  EXPECT_FALSE(dark(second, 42, 80));
  EXPECT_FALSE(dark(wide, 42, 80));
  EXPECT_FALSE(dark(first, 500, 500));
  delete form;
}

// The A4 packing through the printer's device mode: on A4 paper three pages of 300 x 440
// share one sheet with the cross of cut lines, on letter paper each page has its sheet.
TEST_F(PreviewTest, PrepareFaxPacksSmallPagesOnA4Only) {
  PrintSettings& s = GlobalPrintSettings();
  s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0;
  s.fitA4 = 1;
  std::unique_ptr<VFormInfo> form(PrintingTest::Form(3, 300, 440));
  auto paper = [](short size) {
    TPrintDialog::TData& data = PrintPrinter()->GetSetup();
    const DEVMODEW* mode = data.GetDevMode();
    ASSERT_NE(mode, nullptr);
    std::string copy(reinterpret_cast<const char*>(mode), mode->dmSize + mode->dmDriverExtra);
    auto* changed = reinterpret_cast<DEVMODEW*>(copy.data());
    changed->dmPaperSize = size;
    changed->dmOrientation = DMORIENT_PORTRAIT;
    changed->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    data.SetDevMode(changed);
  };
  auto inkNear = [](const TDib& dib, int x, int y, int dx, int dy) {
    for (int i = -2; i <= 2; ++i) {
      const TColor c = dib.GetPixel(x + i * dx, y + i * dy);
      if (c.Red() + c.Green() + c.Blue() < 200) return true;
    }
    return false;
  };
  paper(DMPAPER_A4);
  PREPAREFAX(form.get(), View);
  for (const char* name : {"c:\\test0101.bmp", "c:\\test0301.bmp"}) {
    SCOPED_TRACE(name);
    TDib sheet(name);
    ASSERT_TRUE(sheet.IsOK());
    const int dx = sheet.Width() / 2, dy = sheet.Height() / 2;
    EXPECT_TRUE(inkNear(sheet, 44, 80, 0, 0));            // page 1 at the top left
    EXPECT_TRUE(inkNear(sheet, 144, 80 + dy, 0, 0));      // page 2 below it
    EXPECT_TRUE(inkNear(sheet, 244 + dx, 80, 0, 0));      // page 3 at the top right
    EXPECT_TRUE(inkNear(sheet, 300, dy, 0, 1));           // the cut lines
    EXPECT_TRUE(inkNear(sheet, dx, 300, 1, 0));
    EXPECT_FALSE(inkNear(sheet, 200, 300, 1, 1));
  }
  paper(DMPAPER_LETTER);
  std::filesystem::remove("c:\\test0101.bmp");
  PREPAREFAX(form.get(), View);
  TDib letter("c:\\test0101.bmp");
  ASSERT_TRUE(letter.IsOK());
  EXPECT_TRUE(inkNear(letter, 44, 80, 0, 0));
  EXPECT_FALSE(inkNear(letter, 144, 80 + letter.Height() / 2, 0, 0));
  EXPECT_FALSE(inkNear(letter, 200, letter.Height() / 2, 0, 1));  // no cut line
  paper(DMPAPER_A4);
}

// The sheets of a 2 x 2 mosaic in both print orders: a frame at the page's top right is on
// sheet 2 across then down, on sheet 3 down then across, and at the same place of it.
TEST_F(PreviewTest, PrepareFaxSheetsFollowThePrintOrder) {
  Fit(2, 2);
  PrintSettings& s = GlobalPrintSettings();
  s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0;
  std::unique_ptr<VFormInfo> form(PrintingTest::Form(1, 1000, 1400));
  form->AddDecor(new VFrameDecoration(700, 60, 80, 80, kFrameRect, 12, 0));
  auto dark = [](const char* name, double fx, double fy) {
    TDib dib(name);
    if (!dib.IsOK()) return false;
    // A sheet covers 500 x 700 form units of the page.
    const TColor c = dib.GetPixel(int(fx * dib.Width() / 500), int(fy * dib.Height() / 700));
    return c.Red() + c.Green() + c.Blue() < 200;
  };
  for (int order : {1, 0}) {
    SCOPED_TRACE(order);
    s.printOrder = int16_t(order);
    PREPAREFAX(form.get(), View);
    const char* own = order ? "c:\\test0102.bmp" : "c:\\test0103.bmp";
    const char* other = order ? "c:\\test0103.bmp" : "c:\\test0102.bmp";
    EXPECT_TRUE(dark(own, 205, 100));  // its left edge, 200 units into the sheet
    EXPECT_FALSE(dark(other, 205, 100));
    EXPECT_TRUE(dark("c:\\test0101.bmp", 45, 80));  // page 1's own frame
  }
}

}  // namespace
