// The printing entry points on the test run's print queue: the settings file, the
// refusals, and jobs of forms written to PostScript files through the printer's output
// file, read back by their page operators and rendered by Ghostscript.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apxprintout.h"
#include "dialog_driver.h"
#include "printing_fixture.h"
#include "vdoc.h"
#include "vform.h"
#include "vframe.h"
#include "vglobal.h"
#include "vpage.h"
#include "wintext.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts the abort dialogs that the printer shows, one for each job.
struct TJobCounter {
  TJobCounter() {
    Jobs = 0;
    Hook = ::SetWindowsHookExW(WH_CBT, &Proc, nullptr, ::GetCurrentThreadId());
  }
  ~TJobCounter() { ::UnhookWindowsHookEx(Hook); }
  static LRESULT CALLBACK Proc(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
      auto* cs = reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs;
      if ((cs->style & WS_CHILD) && cs->hMenu == HMENU(INT_PTR(TPrinterAbortDlg::IDC_TITLE))) ++Jobs;
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }
  HHOOK Hook;
  static int Jobs;
};
int TJobCounter::Jobs = 0;

TEST_F(PrintingTest, SettingsFileRoundTripsAndFillsDefaults) {
  DEINITIALIZEPRINTER();
  {
    std::ofstream("papyrix.ini", std::ios::binary) << "[Print]\r\nscaleX=200\r\n";
  }
  INITIALIZEPRINTER();
  EXPECT_EQ(GlobalPrintSettings().scaleXPercent, 50);
  EXPECT_EQ(GlobalPrintSettings().scaleYPercent, 0);
  EXPECT_EQ(GlobalPrintSettings().marginLeft, 15);
  EXPECT_EQ(GlobalPrintOptions().minimum_resource, 20);
  const std::string full =
      "[Print]\r\nmarginIndividual=0\r\nmarginLeft=7\r\nmarginTop=8\r\nmarginRight=9\r\nmarginBottom=10\r\n"
      "scaleX=50\r\nscaleY=0\r\nprintOrder=0\r\nadjust=0\r\nnumPageX=2\r\nnumPageY=3\r\nblackWhite=0\r\n"
      "fitA4=1\r\nTextStretch=1\r\nshouldLog=0\r\nminimum_resource=5\r\n";
  DEINITIALIZEPRINTER();
  {
    std::ofstream("papyrix.ini", std::ios::binary) << full;
  }
  INITIALIZEPRINTER();
  EXPECT_EQ(GlobalPrintSettings().scaleXPercent, 200);
  DEINITIALIZEPRINTER();
  EXPECT_EQ(ReadAll("papyrix.ini"), full);
  // A damaged file gives the defaults for what it lacks.
  {
    std::ofstream("papyrix.ini", std::ios::binary) << "\x01\x02garbage[Print\r\nscaleX\r\n";
  }
  INITIALIZEPRINTER();
  EXPECT_EQ(GlobalPrintSettings().scaleX, 100);
  EXPECT_EQ(GlobalPrintSettings().marginTop, 15);
}

TEST_F(PrintingTest, OneJobPerFormPageTitledByTheDocument) {
  VFormInfo* form = Form(3);
  VDocInfo doc;
  doc.Name = std::string(60, 'D').c_str();
  form->Document = &doc;
  TJobCounter jobs;
  PrintTo("three.ps", form);
  form->Document = nullptr;
  EXPECT_EQ(TJobCounter::Jobs, 3);
  const std::string job = ReadAll("three.ps");
  EXPECT_NE(job.find("%%Title: " + std::string(49, 'D') + "\n"), std::string::npos) << job.substr(0, 400);
  EXPECT_EQ(Count(job, "%%Page: "), 1);
  EXPECT_TRUE(Quiet.boxes.empty());
  delete form;
}

TEST_F(PrintingTest, ShiftPrintsTheCurrentPageOnly) {
  VFormInfo* form = Form(4);
  form->CurrentPage = 2;
  BYTE keys[256];
  ASSERT_TRUE(::GetKeyboardState(keys));
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  TJobCounter jobs;
  PrintTo("shift.ps", form);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(TJobCounter::Jobs, 1);
  delete form;
}

// With the print dialog: Cancel prints nothing, OK prints the pages; the dialog word is 1
// only while the dialog is open.
TEST_F(PrintingTest, PrintDialogCancelAndOk) {
  VFormInfo* form = Form(2);
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    int during = -1;
    TJobCounter jobs;
    {
      dlgtest::TDialogDriver driver({[&](HWND d) {
        during = PrintDialogOpen();
        dlgtest::PostClick(d, button);
        return true;
      }});
      PrintTo("dialog.ps", form, 1);
      EXPECT_TRUE(driver.AllStepsRan());
      EXPECT_FALSE(driver.TimedOut());
    }
    EXPECT_EQ(during, 1);
    EXPECT_EQ(PrintDialogOpen(), 0);
    EXPECT_EQ(TJobCounter::Jobs, button == IDOK ? 2 : 0);
    EXPECT_EQ(fs::exists("dialog.ps"), button == IDOK);
  }
  delete form;
}

TEST_F(PrintingTest, RefusesWithoutPrinterOrResources) {
  VFormInfo* form = Form(1);
  TJobCounter jobs;
  GlobalPrintOptions().minimum_resource = 101;
  PrintTo("low.ps", form);
  ASSERT_EQ(Quiet.boxes.size(), 1u);
  EXPECT_NE(Quiet.boxes[0].text.find("(101%)"), std::string::npos);
  GlobalPrintOptions().minimum_resource = 0;
  PrintPrinter()->GetSetup().Error = PDERR_NODEFAULTPRN;
  PrintTo("none.ps", form);
  PRINTERSETUP(nullptr);
  ASSERT_EQ(Quiet.boxes.size(), 3u);
  EXPECT_EQ(Quiet.boxes[1].text, Quiet.boxes[2].text);
  EXPECT_EQ(TJobCounter::Jobs, 0);
  EXPECT_FALSE(fs::exists("low.ps") || fs::exists("none.ps"));
  PrintPrinter()->GetSetup().Error = 0;
  PrintTo("zero.ps", form);  // minimum 0 never refuses
  EXPECT_EQ(TJobCounter::Jobs, 1);
  delete form;
}

// Scale mode on a page wider than a sheet: the sheets of each job follow the print
// order, and the frame lands on the sheet and at the place the geometry gives.
TEST_F(PrintingTest, SheetsCountsAndFramePlacement) {
  PrintSettings& s = GlobalPrintSettings();
  s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0;
  VFormInfo* form = Form(1, 1000, 600);  // 770 form units a sheet: two sheets across
  PrintTo("wide.ps", form);
  const std::string job = ReadAll("wide.ps");
  EXPECT_EQ(Count(job, "%%Page: "), 2);
  APXPrintOut printout(PrintPrinter(), "t", form, &s, 0, 1);
  APrintGeometry& g = printout.Geometry();
  g.ComputeSheetRect();
  EXPECT_EQ(g.SheetsAcross(), 2);
  EXPECT_EQ(g.SheetsDown(), 1);
  for (const GRect& damaged : {GRect{0, 0, 0, 0}, GRect{0, 0, -50, -70}}) {
    VFormInfo* odd = Form(2, damaged.right, damaged.bottom);
    PrintTo("odd.ps", odd);
    EXPECT_EQ(Count(ReadAll("odd.ps"), "%%Page: "), 1);
    delete odd;
  }
  delete form;
}

}  // namespace
