// Print preview over the test run's print queue: printer pages drawn through
// TPrintPreviewDC on 32-bit DIB contexts, and in a TPreviewPage window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// The information context of the default printer.
struct TPrinterInfo {
  TPrinterInfo()
      : Ic(Printer.GetSetup().GetDriverName().c_str(), Printer.GetSetup().GetDeviceName().c_str(), nullptr,
           Printer.GetSetup().GetDevMode()),
        Page(Ic.GetDeviceCaps(HORZRES), Ic.GetDeviceCaps(VERTRES)) {}
  TPrinter Printer;
  TIC Ic;
  TSize Page;
};

// A white 32-bit canvas.
struct TCanvas {
  TCanvas(int w, int h) : Dib(w, h, 32), Dc(Dib) { Dc.FillRect(TRect(0, 0, w, h), TBrush(TColor::White)); }
  TColor At(int x, int y) const { return Dib.GetPixel(x, y); }
  // The box around every pixel that is not white.
  TRect Ink() const {
    TRect box(Dib.Width(), Dib.Height(), 0, 0);
    for (int y = 0; y < Dib.Height(); ++y)
      for (int x = 0; x < Dib.Width(); ++x)
        if (At(x, y) != TColor::White) box = TRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                                   std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
    return box;
  }
  TDib Dib;
  TDibDC Dc;
};

void Fill(TDC& dc, const TRect& r) { dc.FillRect(r, TBrush(TColor::Black)); }

// Where printer pixel p lands in page rectangle r.
TPoint OnPage(const TRect& r, const TSize& printer, TPoint p) {
  return TPoint(r.left + ::MulDiv(p.x, r.Width(), printer.cx), r.top + ::MulDiv(p.y, r.Height(), printer.cy));
}

class PreviewDC : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Info.Printer.GetSetup().Error, 0u) << "no print queue"; }
  // Checks that the printer rectangle (printer pixels) came out black on the canvas, and
  // its surroundings white.
  void ExpectBox(const TCanvas& c, const TRect& page, const TRect& printerBox) {
    TPoint a = OnPage(page, Info.Page, printerBox.TopLeft()), b = OnPage(page, Info.Page, printerBox.BottomRight());
    EXPECT_EQ(c.At(a.x + 2, a.y + 2), TColor::Black);
    EXPECT_EQ(c.At(b.x - 3, b.y - 3), TColor::Black);
    EXPECT_EQ(c.At(a.x - 3, a.y + 2), TColor::White);
    EXPECT_EQ(c.At(b.x + 2, b.y - 3), TColor::White);
    EXPECT_EQ(c.At(a.x + 2, b.y + 2), TColor::White);
  }
  TPrinterInfo Info;
  const TRect Page{10, 20, 243, 356};
};

TEST_F(PreviewDC, AnswersDeviceQuestionsAsThePrinter) {
  TCanvas c(300, 400);
  TPrintPreviewDC preview(c.Dc, Info.Ic, Page);
  EXPECT_EQ(preview.GetDeviceCaps(HORZRES), Info.Page.cx);
  EXPECT_EQ(preview.GetDeviceCaps(VERTSIZE), Info.Ic.GetDeviceCaps(VERTSIZE));
  EXPECT_EQ(preview.GetDeviceCaps(LOGPIXELSY), Info.Ic.GetDeviceCaps(LOGPIXELSY));
  EXPECT_EQ(preview.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  TDC* dc = &preview;
  EXPECT_NE(dynamic_cast<TPrintPreviewDC*>(dc), nullptr);
  TPrintDC printer(Info.Printer.GetSetup().GetDriverName().c_str(), Info.Printer.GetSetup().GetDeviceName().c_str(),
                   nullptr, Info.Printer.GetSetup().GetDevMode());
  dc = &printer;
  EXPECT_EQ(dynamic_cast<TPrintPreviewDC*>(dc), nullptr);
}

TEST_F(PreviewDC, PrinterPixelsMapOntoThePageRectangle) {
  TCanvas c(300, 400);
  const TRect box(Info.Page.cx / 4, Info.Page.cy / 4, Info.Page.cx / 2, Info.Page.cy / 2);
  {
    TPrintPreviewDC preview(c.Dc, Info.Ic, Page);
    EXPECT_EQ(preview.GetMapMode(), MM_TEXT);
    Fill(preview, box);
    Fill(preview, TRect(-500, -500, -10, -10));  // off the page: not drawn
  }
  ExpectBox(c, Page, box);
  EXPECT_EQ(c.Ink(), TRect(OnPage(Page, Info.Page, box.TopLeft()),
                                          OnPage(Page, Info.Page, box.BottomRight())));
}

TEST_F(PreviewDC, PrintoutMappingWorksAsOnThePrinter) {
  TCanvas c(300, 400);
  {
    TPrintPreviewDC preview(c.Dc, Info.Ic, Page);
    // The form printout's way: form units over the printable page, shifted by an origin.
    int old = preview.SetMapMode(MM_ANISOTROPIC);
    EXPECT_EQ(old, MM_TEXT);
    TSize oldExt;
    ASSERT_TRUE(preview.SetWindowExt(TSize(800, 1100), &oldExt));
    EXPECT_EQ(oldExt, TSize(1, 1));
    ASSERT_TRUE(preview.SetViewportExt(Info.Page));
    ASSERT_TRUE(preview.SetWindowOrg(TPoint(100, 0)));
    EXPECT_EQ(preview.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(preview.GetWindowExt(), TSize(800, 1100));
    EXPECT_EQ(preview.GetViewportExt(), Info.Page);
    EXPECT_EQ(preview.GetWindowOrg(), TPoint(100, 0));
    // The band in printer pixels turns into form units.
    TRect band(0, 0, Info.Page.cx, Info.Page.cy);
    preview.DPtoLP(band);
    EXPECT_EQ(band, TRect(100, 0, 900, 1100));
    Fill(preview, TRect(300, 275, 500, 550));  // a quarter to a half of the page
    preview.SetMapMode(MM_TEXT);
    EXPECT_EQ(preview.GetWindowExt(), TSize(1, 1));
  }
  ExpectBox(c, Page, TRect(Info.Page.cx / 4, Info.Page.cy / 4, Info.Page.cx / 2, Info.Page.cy / 2));
}

TEST_F(PreviewDC, MetricModeMatchesThePrinter) {
  TCanvas c(300, 400);
  TRect box(100, -100, 500, -500);  // 10 mm to 50 mm from the corner
  {
    TPrintPreviewDC preview(c.Dc, Info.Ic, Page);
    preview.SetMapMode(MM_LOMETRIC);
    Fill(preview, box);
  }
  // Where the printer itself puts those units.
  int saved = ::SaveDC(Info.Ic);
  ::SetMapMode(Info.Ic, MM_LOMETRIC);
  Info.Ic.LPtoDP(box);
  ::RestoreDC(Info.Ic, saved);
  ExpectBox(c, Page, box.Normalized());
}

TEST_F(PreviewDC, ClippingInPrinterUnitsAndTheTargetComesBack) {
  TCanvas c(300, 400);
  c.Dc.SetMapMode(MM_ANISOTROPIC);  // the target's own state, kept
  c.Dc.SetWindowExt(TSize(2, 2));
  c.Dc.SetViewportExt(TSize(1, 1));
  {
    TPrintPreviewDC preview(c.Dc, Info.Ic, Page);
    // The left half of the printer page only.
    preview.SelectClipRgn(TRegion(TRect(0, 0, Info.Page.cx / 2, Info.Page.cy)));
    Fill(preview, TRect(0, 0, Info.Page.cx, Info.Page.cy / 2));
    preview.SelectClipRgn(nullptr);  // the whole page again, never beyond it
    Fill(preview, TRect(-1000, Info.Page.cy * 3 / 4, Info.Page.cx + 1000, Info.Page.cy + 1000));
    // The mapping saved and restored with the context.
    int level = preview.SaveDC();
    preview.SetMapMode(MM_LOMETRIC);
    EXPECT_TRUE(preview.RestoreDC(level));
    EXPECT_EQ(preview.GetMapMode(), MM_TEXT);
  }
  const TPoint mid = OnPage(Page, Info.Page, TPoint(Info.Page.cx / 2, Info.Page.cy / 4));
  EXPECT_EQ(c.At(mid.x - 3, mid.y), TColor::Black);
  EXPECT_EQ(c.At(mid.x + 3, mid.y), TColor::White);
  const TPoint low = OnPage(Page, Info.Page, TPoint(Info.Page.cx / 2, Info.Page.cy * 7 / 8));
  EXPECT_EQ(c.At(low.x, low.y), TColor::Black);
  EXPECT_EQ(c.At(Page.left - 2, low.y), TColor::White);
  EXPECT_EQ(c.At(Page.right + 1, low.y), TColor::White);
  EXPECT_EQ(c.At(low.x, Page.bottom + 1), TColor::White);
  EXPECT_EQ(c.Dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(c.Dc.GetWindowExt(), TSize(2, 2));
  HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(::GetClipRgn(c.Dc, clip), 0);  // no clip region left behind
  ::DeleteObject(clip);
}

TEST_F(PreviewDC, TextScalesWithThePage) {
  // The text's height on pages of a tenth and of a fifth of the printer's size.
  auto inkHeight = [&](int fifths) {
    TCanvas c(Info.Page.cx * fifths / 10 + 10, Info.Page.cy * fifths / 10 + 10);
    {
      TPrintPreviewDC preview(c.Dc, Info.Ic, TRect(0, 0, Info.Page.cx * fifths / 10, Info.Page.cy * fifths / 10));
      TFont font("Arial", -200);
      preview.SelectObject(font);
      preview.SetBkMode(TRANSPARENT);
      preview.TextOut(100, 100, "\xC6\xC6");  // "ЖЖ"
      preview.RestoreFont();
    }
    return c.Ink().Height();
  };
  int small = inkHeight(1), large = inkHeight(2);
  EXPECT_GT(small, 8);
  EXPECT_NEAR(double(large) / small, 2.0, 0.3) << small << " " << large;
}

// A printout that logs its calls and draws a black box over a quarter to a half of the page.
class TQuarter : public TPrintout {
 public:
  TQuarter() : TPrintout("Quarter") {}
  void SetPrintParams(TDC* dc, TSize pageSize) override {
    TPrintout::SetPrintParams(dc, pageSize);
    Log.push_back(dynamic_cast<TPrintPreviewDC*>(dc) ? "params preview" : "params");
  }
  void GetDialogInfo(int&, int&, int&, int&) override { Log.push_back("info"); }
  void BeginPrinting() override { Log.push_back("begin"); }
  void BeginDocument(int s, int e, uint) override { Log.push_back("doc " + std::to_string(s) + "-" + std::to_string(e)); }
  bool HasPage(int) override {
    Log.push_back("has");
    return true;
  }
  void PrintPage(int page, TRect& band, uint) override {
    Log.push_back("page " + std::to_string(page));
    EXPECT_EQ(band, TRect(TPoint(0, 0), PageSize));
    Fill(*DC, TRect(PageSize.cx / 4, PageSize.cy / 4, PageSize.cx / 2, PageSize.cy / 2));
  }
  void EndDocument() override { Log.push_back("enddoc"); }
  void EndPrinting() override { Log.push_back("end"); }
  std::vector<std::string> Log;
};

using TLog = std::vector<std::string>;

TEST(PreviewPage, ShowsThePageScaledOnWhitePaper) {
  TPrinterInfo info;
  ASSERT_EQ(info.Printer.GetSetup().Error, 0u) << "no print queue";
  TWindow frame(nullptr, "preview");
  frame.Attr.Style = WS_POPUP | WS_VISIBLE;
  frame.Attr.W = 500;
  frame.Attr.H = 600;
  TQuarter printout;
  auto* page = new TPreviewPage(&frame, printout, info.Ic, info.Page);
  page->Attr.X = page->Attr.Y = 10;
  page->Attr.W = 213;
  page->Attr.H = 303;
  ASSERT_TRUE(frame.Create());
  page->UpdateWindow();
  EXPECT_EQ(printout.Log, (TLog{"params preview", "begin", "doc 1-1", "page 1", "enddoc", "end"}));
  EXPECT_EQ(page->GetPageNumber(), 1);
  // The paint's context is gone with the paint; the printable size stays.
  EXPECT_EQ(printout.GetPrintDC(), nullptr);
  EXPECT_EQ(printout.GetPageSize(), info.Page);

  auto check = [&](const char* when) {
    TRect paper = page->GetPaperRect(), client = page->GetClientRect();
    EXPECT_EQ(paper, TRect(1, 1, client.right - 4, client.bottom - 4)) << when;
    TClientDC dc(page->HWindow);
    TPoint a = OnPage(paper, info.Page, TPoint(info.Page.cx / 4, info.Page.cy / 4));
    TPoint b = OnPage(paper, info.Page, TPoint(info.Page.cx / 2, info.Page.cy / 2));
    EXPECT_EQ(dc.GetPixel(a.x + 2, a.y + 2), TColor::Black) << when;
    EXPECT_EQ(dc.GetPixel(b.x - 3, b.y - 3), TColor::Black) << when;
    EXPECT_EQ(dc.GetPixel(a.x - 3, a.y), TColor::White) << when;
    EXPECT_EQ(dc.GetPixel(b.x + 3, b.y), TColor::White) << when;
    EXPECT_EQ(dc.GetPixel(paper.left + 2, paper.bottom - 2), TColor::White) << when;
    EXPECT_EQ(dc.GetPixel(0, client.bottom / 2), TColor::Black) << when;  // the frame
    EXPECT_EQ(dc.GetPixel(client.right - 2, client.bottom / 2), TColor(64, 64, 64)) << when;  // the shadow
    EXPECT_EQ(dc.GetPixel(client.right - 1, 0), TColor::SysAppWorkspace) << when;
  };
  check("first paint");

  printout.Log.clear();
  page->SetPageNumber(3);
  page->UpdateWindow();
  EXPECT_EQ(page->GetPageNumber(), 3);
  EXPECT_EQ(printout.Log, (TLog{"params preview", "begin", "doc 3-3", "page 3", "enddoc", "end"}));

  printout.Log.clear();
  page->MoveWindow(10, 10, 320, 450, false);  // the page itself asks for the repaint
  page->UpdateWindow();
  EXPECT_EQ(printout.Log.size(), 6u);  // repainted for the new size
  check("after sizing");
}

}  // namespace
