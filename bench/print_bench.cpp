// Print preview of a 10-page form (50 fields and 20 frames a page): the preview opens and
// steps Next through the ten pages, each step a rebuild and a paint of its panes; beside it
// the same printout prints the same ten pages once each into a 32-bit memory context of the
// page pane's size. Once with one sheet a page, once with a 2 x 2 mosaic and its overview.
// Each side checks its work: every page shown or printed leaves ink on the paper.
// Needs the test run's print queue (kd_start_printer) and a display.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "owl.h"
#include "platform_capture.h"
#include "printing.h"
#include "printpreview.h"
#include "vfields.h"
#include "vform.h"
#include "vframe.h"
#include "vglobal.h"
#include "vpage.h"
#include "winbench.h"

namespace {

constexpr int kPages = 10, kFields = 50, kFrames = 20;

std::unique_ptr<VFormInfo> MakeForm() {
  auto form = std::make_unique<VFormInfo>();
  form->Name = "Bench form";
  for (int p = 1; p < kPages; ++p) form->AddNewPage();
  for (int p = 0; p < kPages; ++p) {
    form->CurrentPage = int16_t(p);
    form->Page(p)->Size = VPoint(600, 800);
    for (int i = 0; i < kFrames; ++i)
      form->AddDecor(new VFrameDecoration(20 + 25 * i, 20 + 35 * i, 60, 40, kFrameRect, 2, RGB(0, 0, 128)));
    for (int i = 0; i < kFields; ++i) {
      const int x = 20 + (i % 5) * 115, y = 40 + (i / 5) * 75;
      auto* e = new VEditElemInfo(VPoint(x, y), VPoint(x + 100, y + 20));
      e->Name = ("f" + std::to_string(i)).c_str();
      e->Attr.Style |= WS_VISIBLE;
      e->Flags |= kElemVisible;
      e->Frame.Style = kFrameRect;
      e->Frame.LineWidth = 1;
      e->BkColor = RGB(255, 255, 255);
      e->TextColor = RGB(0, 0, 0);
      e->Text = ("page " + std::to_string(p) + " field " + std::to_string(i)).c_str();
      form->AddElem(e);
    }
  }
  form->CurrentPage = 0;
  return form;
}

// Whether a 32-bit image of the paper holds anything but white.
bool HasInk(const uint32_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if ((bits[i] & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

// The paper of a preview pane, copied into a 32-bit image.
bool PaneHasInk(TPreviewPage& pane) {
  const TRect paper = pane.GetPaperRect();
  TDib dib(paper.Width(), paper.Height(), 32);
  TDibDC copy(dib);
  HDC dc = ::GetDC(pane.HWindow);
  ::BitBlt(copy.GetHDC(), 0, 0, paper.Width(), paper.Height(), dc, paper.left, paper.top, SRCCOPY);
  ::ReleaseDC(pane.HWindow, dc);
  ::GdiFlush();
  return HasInk(static_cast<const uint32_t*>(dib.GetBits()), size_t(dib.Width()) * dib.Height());
}

void Fail(const char* what) {
  std::printf("FAILED: %s\n", what);
  std::exit(2);
}

struct Run {
  TWindow* View;
  VFormInfo* Form;
  TSize PaneSize;  // the page pane's client, taken from the first preview

  void Preview() {
    PreviewWindow preview(View, PrintPrinter(), Form, "Print Preview", new TLayoutWindow(nullptr),
                          &GlobalPrintSettings(), 0);
    if (!preview.Create()) Fail("the preview did not open");
    for (int p = 0;; ++p) {
      ::RedrawWindow(preview.HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      if (preview.GetFormPage() != p || !PaneHasInk(*preview.GetPagePane())) Fail("the preview showed no page");
      if ((preview.SheetsAcross() * preview.SheetsDown() > 1) != (preview.GetMonitorPane() != nullptr))
        Fail("the overview pane does not follow the sheets");
      PaneSize = preview.GetPagePane()->GetClientRect().Size();
      if (p == kPages - 1) break;
      preview.SendMessage(WM_COMMAND, CM_PREVIEW_NEXT);
    }
    preview.Destroy();
  }

  void Print(APXPrintOut& printout, TDib& dib, TDibDC& dc, TIC& info, const TSize& printable) {
    const size_t pixels = size_t(dib.Width()) * dib.Height();
    for (int p = 0; p < kPages; ++p) {
      ::GdiFlush();
      std::memset(dib.GetBits(), 0xFF, pixels * 4);
      printout.SetFormPage(p);
      TPrintPreviewDC page(dc, info, TRect(0, 0, dib.Width(), dib.Height()));
      printout.SetPrintParams(&page, printable);
      printout.BeginPrinting();
      printout.BeginDocument(1, 1, pfBoth);
      TRect band(0, 0, printable.cx, printable.cy);
      printout.PrintPage(1, band, pfBoth);
      printout.EndDocument();
      printout.EndPrinting();
      printout.SetPrintParams(nullptr, printable);
      ::GdiFlush();
      if (!HasInk(static_cast<const uint32_t*>(dib.GetBits()), pixels)) Fail("a page printed nothing");
    }
  }
};

void Measure(WinBench& bench, Run& run, const std::string& name) {
  run.Preview();  // the pane's size for the plain side
  TPrintDialog::TData& data = PrintPrinter()->GetSetup();
  TIC info(data.GetDriverName().c_str(), data.GetDeviceName().c_str(), data.GetOutputName().c_str(),
           data.GetDevMode());
  const TSize printable(info.GetDeviceCaps(HORZRES), info.GetDeviceCaps(VERTRES));
  TDib dib(run.PaneSize.cx, run.PaneSize.cy, 32);
  TDibDC dc(dib);
  APXPrintOut printout(PrintPrinter(), "Print Preview", run.Form, &GlobalPrintSettings(), 0, 1);
  bench.Run(name + "/preview, 10 pages", [&] { run.Preview(); }, 1);
  bench.Run(name + "/printout, 10 pages", [&] { run.Print(printout, dib, dc, info, printable); }, 1);
}

}  // namespace

int main() {
  ACapturePlatform quiet;
  new TApplication("print_bench");
  SETGLOBAL(new VGlobal("kd.exe"));
  INITIALIZEPRINTER();
  if (PrintPrinter()->GetSetup().Error) Fail("no printer: start the print queue (kd_start_printer)");
  GlobalPrintOptions().minimum_resource = 0;
  auto* view = new TWindow(nullptr, "print bench");
  view->Attr.Style = WS_POPUP | WS_VISIBLE;
  view->Attr.W = 1000;
  view->Attr.H = 720;
  if (!view->Create()) return 2;
  std::unique_ptr<VFormInfo> form = MakeForm();
  Run run{view, form.get(), TSize()};
  WinBench bench;

  PrintSettings& s = GlobalPrintSettings();
  Measure(bench, run, "one sheet");
  s.adjust = 0, s.numPageX = 2, s.numPageY = 2;
  Measure(bench, run, "2 x 2 mosaic");

  bench.Ratio("one sheet/preview, 10 pages", "one sheet/printout, 10 pages", 2.0);
  bench.Ratio("2 x 2 mosaic/preview, 10 pages", "2 x 2 mosaic/printout, 10 pages", 3.0);
  delete view;
  return bench.AllMet() ? 0 : 1;
}
