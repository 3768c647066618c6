// Printing on the test run's print queue. Every job goes to a PostScript file through
// the printer's output file; the files are read back (pages, title) and rendered by
// Ghostscript (KD_GHOSTSCRIPT) into bitmaps whose pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"
#include "wintext.h"

namespace fs = std::filesystem;

namespace {

// A printout of Pages pages; page p has a black box at printer pixels BoxOf(p). It logs
// every call the printer makes.
class TBoxes : public TPrintout {
 public:
  TBoxes(int pages, const char* title = "Boxes") : TPrintout(title), Pages(pages) {}
  // Each page shifts the box 200 pixels to the right at the same size: page 1 gets (200, 300) to
  // (600, 900), page 2 (400, 300) to (800, 900). The rendering test takes its check points from
  // here too.
  static TRect BoxOf(int page) { return TRect(200 * page, 300, 200 * page + 400, 900); }

  void SetPrintParams(TDC* dc, TSize pageSize) override {
    TPrintout::SetPrintParams(dc, pageSize);
    // True needs both a TPrintDC and a raster printer behind it; a null context fails the cast and
    // stops before the device is asked.
    OnPrinter = dynamic_cast<TPrintDC*>(dc) && dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
    Log.push_back("params");
  }
  // Zero for from and to chooses no range of its own. Without a prompt the job then runs from
  // minPage to maxPage, logged as "doc 1-3 3" for three pages.
  void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
    minPage = 1;
    maxPage = Pages;
    from = to = 0;
    Log.push_back("info");
  }
  void BeginPrinting() override { Log.push_back("begin"); }
  void BeginDocument(int start, int end, uint flags) override {
    Log.push_back("doc " + std::to_string(start) + "-" + std::to_string(end) + " " + std::to_string(flags));
  }
  bool HasPage(int page) override { return page >= 1 && page <= Pages; }
  // The call is logged before anything can go wrong, so a page that throws still shows in Log.
  // OnPage runs before the box is drawn, while the page is open.
  void PrintPage(int page, TRect& band, uint flags) override {
    Log.push_back("page " + std::to_string(page));
    Bands.push_back(band);
    EXPECT_EQ(flags, uint(pfBoth));
    // Pages count from 1, so the default 0 in ThrowOn matches none of them.
    if (page == ThrowOn) throw std::runtime_error("page failed");
    if (OnPage) OnPage(page);
    // Rectangle fills with the selected brush, and a new context starts with a white one. Without
    // this line just the outline would be black and the pixel checks inside the box would fail.
    DC->SelectStockObject(BLACK_BRUSH);
    DC->Rectangle(BoxOf(page));
  }
  void EndDocument() override { Log.push_back("enddoc"); }
  void EndPrinting() override { Log.push_back("end"); }

  int Pages;
  bool OnPrinter = false;
  int ThrowOn = 0;
  std::function<void(int)> OnPage;
  std::vector<std::string> Log;
  std::vector<TRect> Bands;
};

using TLog = std::vector<std::string>;

// A PostScript job file as the printer driver wrote it.
struct TJobFile {
  // A missing file leaves Exists false and Text empty, so Pages() answers 0 and Title() an empty
  // string. Binary mode keeps the bytes as they were written.
  explicit TJobFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Exists = in.good();
    std::stringstream s;
    s << in.rdbuf();
    Text = s.str();
  }
  // Answers what follows the prefix on every line that starts with it: "%%Page: 2 2" gives "2 2"
  // for "%%Page: ". A trailing CR is dropped, so files with CRLF and LF line ends compare alike.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
    }
    return found;
  }
  // The colon and space belong to the prefix, which keeps the summary line "%%Pages: 3" out of the
  // count.
  int Pages() const { return int(Lines("%%Page: ").size()); }
  std::string Title() const {
    auto t = Lines("%%Title: ");
    return t.empty() ? std::string() : t[0];
  }
  // What each page draws, from its set-up to its end.
  std::vector<std::string> PageBodies() const {
    std::vector<std::string> bodies;
    // The next search starts one character further on, or it would find the same marker for ever.
    // If no showpage follows, the length runs past the end and substr takes the rest of the text.
    for (size_t at = Text.find("%%EndPageSetup"); at != std::string::npos; at = Text.find("%%EndPageSetup", at + 1))
      bodies.push_back(Text.substr(at, Text.find("showpage", at) - at));
    return bodies;
  }
  bool Exists;
  std::string Text;
};

// Renders page 1 of a job file at the resolution into a bitmap (Ghostscript).
bool Render(const fs::path& job, int dpi, const fs::path& bitmap) {
  const char* gs = std::getenv("KD_GHOSTSCRIPT");
  if (!gs || !*gs) {
    ADD_FAILURE() << "KD_GHOSTSCRIPT does not name Ghostscript";
    return false;
  }
  // The wait at the end takes any bitmap that loads as the result, so one left from an earlier run
  // must be gone before Ghostscript starts.
  fs::remove(bitmap);
  // Just the bare file names go on the command line, so the job and the bitmap must lie in the
  // current directory, which the child process inherits.
  std::wstring cmd = win::Wide(gs) + L" -q -dSAFER -dNOPAUSE -dBATCH -dFirstPage=1 -dLastPage=1 -sDEVICE=bmp16m -r" +
                     std::to_wstring(dpi) + L" -sOutputFile=" + bitmap.filename().wstring() + L" " +
                     job.filename().wstring();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "Ghostscript does not start: " << ::GetLastError();
    return false;
  }
  ::WaitForSingleObject(pi.hProcess, 30000);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  // A program of the host may still be running when its handle is signalled: the bitmap
  // is there once it reads whole.
  for (int i = 0; i < 300 && !TDib(bitmap.string().c_str()).IsOK(); ++i) ::Sleep(100);
  // Loads the bitmap once more, so running out of tries (300, at 100 ms each) answers false
  // instead of passing for success.
  return TDib(bitmap.string().c_str()).IsOK();
}

// Every test gets its own printer and a visible parent window, which owns the dialogs and is
// disabled while the abort dialog is up.
class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body but not TearDown, which then deletes a Parent
    // that is still null.
    ASSERT_EQ(Printer.GetSetup().Error, 0u) << "no print queue: ./test.sh starts one for the test run";
    Parent = new TWindow(nullptr, "parent");
    Parent->Attr.Style = WS_POPUP | WS_VISIBLE;
    Parent->Attr.X = 300;
    Parent->Attr.Y = 200;
    Parent->Attr.W = Parent->Attr.H = 300;
    ASSERT_TRUE(Parent->Create());
  }
  void TearDown() override { delete Parent; }

  // Prints into a fresh file of that name; answers Print's answer.
  bool PrintTo(const char* file, TPrintout& printout, bool prompt = false) {
    // Tests check that a cancelled or failed job leaves no file, so a file of an earlier run must
    // not survive.
    fs::remove(file);
    Printer.SetOutputFile((fs::current_path() / file).string().c_str());
    return Printer.Print(Parent, printout, prompt);
  }

  TPrinter Printer;
  TWindow* Parent = nullptr;
};

// Nothing is chosen before the queries, so the names and the device mode come from the system's
// default printer. The test run must have made KDPrinter the default.
TEST(PrinterSetup, DefaultPrinterIsTheQueue) {
  TPrinter printer;
  TPrintDialog::TData& data = printer.GetSetup();
  ASSERT_EQ(data.Error, 0u);
  EXPECT_EQ(data.GetDeviceName(), "KDPrinter");
  ASSERT_NE(data.GetDevMode(), nullptr);
  EXPECT_EQ(std::wstring(data.GetDevMode()->dmDeviceName), L"KDPrinter");
  EXPECT_EQ(printer.GetError(), 0);
  EXPECT_TRUE(printer.GetOutputFile().empty());
}

TEST(PrinterSetup, DeviceModeIsCopiedWhole) {
  TPrinter printer;
  const DEVMODEW* queue = printer.GetSetup().GetDevMode();
  ASSERT_NE(queue, nullptr);
  // The queue's device mode with 300 driver bytes of a pattern behind it.
  std::vector<char> mode(queue->dmSize + 300);
  std::memcpy(mode.data(), queue, queue->dmSize);
  auto* dm = reinterpret_cast<DEVMODEW*>(mode.data());
  // The driver's bytes lie directly behind the dmSize bytes of the public part, and this field
  // tells how many there are. It must be set before SetDevMode, which has no other way to learn
  // the length.
  dm->dmDriverExtra = 300;
  for (int i = 0; i < 300; ++i) mode[dm->dmSize + i] = char(i * 7);
  printer.GetSetup().SetDevMode(dm);
  const DEVMODEW* copy = printer.GetSetup().GetDevMode();
  ASSERT_NE(copy, nullptr);
  // A different address shows that the printer holds a copy of its own; the comparison over dmSize
  // + 300 bytes then shows that the driver's part came along.
  ASSERT_NE(static_cast<const void*>(copy), static_cast<const void*>(dm));
  EXPECT_EQ(std::memcmp(copy, mode.data(), mode.size()), 0);
  printer.GetSetup().SetDevMode(nullptr);
  EXPECT_EQ(printer.GetSetup().GetDevMode(), nullptr);
}

TEST_F(Printing, ThreePagesGoIntoTheFileInOrder) {
  TBoxes boxes(3, "Three boxes");
  ASSERT_TRUE(PrintTo("three.ps", boxes));
  EXPECT_EQ(Printer.GetError(), 0);
  // "doc 1-3 3" reads start 1, end 3, flags 3. With no prompt, "params" comes once and "info"
  // follows it.
  EXPECT_EQ(boxes.Log, (TLog{"params", "info", "begin", "doc 1-3 3", "page 1", "page 2", "page 3", "enddoc", "end"}));
  EXPECT_TRUE(boxes.OnPrinter);
  TJobFile job("three.ps");
  ASSERT_TRUE(job.Exists);
  EXPECT_EQ(job.Pages(), 3);
  EXPECT_EQ(job.Title(), "Three boxes");
  // Every page gets the whole printable page as its band.
  TIC ic(Printer.GetSetup().GetDriverName().c_str(), Printer.GetSetup().GetDeviceName().c_str(), nullptr,
         Printer.GetSetup().GetDevMode());
  // The information context is made with the printer's own device mode, so its paper and
  // orientation are those of the job, and it gives the printable size in pixels without starting
  // one.
  const TSize page(ic.GetDeviceCaps(HORZRES), ic.GetDeviceCaps(VERTRES));
  EXPECT_EQ(boxes.GetPageSize(), page);
  EXPECT_EQ(boxes.GetPrintDC(), nullptr);  // the job's context is gone with the job
  for (const TRect& band : boxes.Bands) EXPECT_EQ(band, TRect(TPoint(0, 0), page));
}

TEST_F(Printing, RenderedPageShowsTheBoxWhereItWasDrawn) {
  TBoxes boxes(2);
  ASSERT_TRUE(PrintTo("render.ps", boxes));
  const int dpi = 60;
  ASSERT_TRUE(Render("render.ps", dpi, "render.bmp"));
  TDib page("render.bmp");
  ASSERT_TRUE(page.IsOK());
  TIC ic(Printer.GetSetup().GetDriverName().c_str(), Printer.GetSetup().GetDeviceName().c_str(), nullptr,
         Printer.GetSetup().GetDevMode());
  // The horizontal resolution serves both axes in the conversion below, which holds for a queue
  // with square pixels.
  const int res = ic.GetDeviceCaps(LOGPIXELSX);
  const TPoint offset(ic.GetDeviceCaps(PHYSICALOFFSETX), ic.GetDeviceCaps(PHYSICALOFFSETY));
  // Printer pixels count from the corner of the printable area, the bitmap from the corner of the
  // sheet, so the offset is added before scaling. At 600 dpi with an offset of 100, x = 220 lands
  // on (220 + 100) * 60 / 600 = 32.
  auto at = [&](int x, int y) { return page.GetPixel((x + offset.x) * dpi / res, (y + offset.y) * dpi / res); };
  const TRect box = TBoxes::BoxOf(1);
  // The points lie 20 printer pixels inside or outside the edges, which at 600 dpi is 2 bitmap
  // pixels, enough to absorb the rounding of the division.
  EXPECT_EQ(at(box.left + 20, box.top + 20), TColor::Black);
  EXPECT_EQ(at(box.right - 20, box.bottom - 20), TColor::Black);
  EXPECT_EQ(at(box.left - 20, box.top + 20), TColor::White);
  EXPECT_EQ(at(box.right + 20, box.bottom - 20), TColor::White);
  EXPECT_EQ(at(box.left + 20, box.bottom + 20), TColor::White);
}

// Sizes its job in BeginPrinting through the printer's dialog data and asks for no page
// range, as the form printout does.
class TSheets : public TBoxes {
 public:
  // The base gets 0 pages, for which its HasPage would refuse every page; the override below
  // decides by the dialog data instead.
  TSheets(TPrinter& printer, int sheets) : TBoxes(0), Printer(printer), Sheets(sheets) {}
  void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
    minPage = from = 0;
    maxPage = to = 999;
  }
  // Runs before BeginDocument and the first HasPage, so the limits are in place when the printer
  // starts asking for pages.
  void BeginPrinting() override {
    Printer.GetSetup().MinPage = 1;
    Printer.GetSetup().MaxPage = Sheets;
    TBoxes::BeginPrinting();
  }
  bool HasPage(int page) override {
    Asked.push_back(page);
    return page >= Printer.GetSetup().MinPage && page <= Printer.GetSetup().MaxPage;
  }
  TPrinter& Printer;
  int Sheets;
  std::vector<int> Asked;
};

TEST_F(Printing, PrintoutThatSizesItsJobPrintsExactlyItsSheets) {
  TSheets sheets(Printer, 2);
  ASSERT_TRUE(PrintTo("sheets.ps", sheets));
  EXPECT_EQ(TJobFile("sheets.ps").Pages(), 2);
  // The document range still ends at 999; it is the no for page 3 that ends the job after two
  // sheets.
  EXPECT_EQ(sheets.Asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sheets.Log, (TLog{"params", "begin", "doc 1-999 3", "page 1", "page 2", "enddoc", "end"}));
}

TEST_F(Printing, BandingOnAndOffGiveTheSamePages) {
  TBoxes plain(2), banded(2);
  banded.SetBanding(true);
  EXPECT_TRUE(banded.WantBanding());
  ASSERT_TRUE(PrintTo("plain.ps", plain));
  ASSERT_TRUE(PrintTo("banded.ps", banded));
  auto a = TJobFile("plain.ps").PageBodies(), b = TJobFile("banded.ps").PageBodies();
  // Two empty lists would compare equal, so the number of pages is checked first.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(plain.Bands, banded.Bands);
}

TEST_F(Printing, RangeWhoseFirstPageLiesBeyondItsLastPrintsNothing) {
  class TBackwards : public TBoxes {
   public:
    // With 5 pages HasPage would agree to pages 2 to 4, so just the reversed range can keep them
    // from being printed.
    TBackwards() : TBoxes(5) {}
    void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
      minPage = 4;
      maxPage = 2;
      from = to = 0;
    }
  } backwards;
  PrintTo("backwards.ps", backwards);
  // rfind at position 0 is a test for the prefix. "params" differs from "page" in its third letter
  // and is not counted.
  EXPECT_EQ(std::count_if(backwards.Log.begin(), backwards.Log.end(),
                          [](const std::string& s) { return s.rfind("page", 0) == 0; }),
            0);
  EXPECT_EQ(TJobFile("backwards.ps").Pages(), 0);
  EXPECT_EQ(backwards.Log.back(), "end");
}

TEST_F(Printing, ThrowingPageAbortsTheJobAndStillEndsPrinting) {
  TBoxes boxes(3);
  boxes.ThrowOn = 2;
  EXPECT_THROW(PrintTo("throws.ps", boxes), std::runtime_error);
  // There is no "enddoc": the exception skips EndDocument, but EndPrinting still runs before it
  // reaches the caller.
  EXPECT_EQ(boxes.Log, (TLog{"params", "info", "begin", "doc 1-3 3", "page 1", "page 2", "end"}));
  EXPECT_EQ(boxes.GetPrintDC(), nullptr);
  EXPECT_TRUE(Parent->IsWindowEnabled());
  // The printer goes on working.
  TBoxes next(1);
  EXPECT_TRUE(PrintTo("after.ps", next));
  EXPECT_EQ(TJobFile("after.ps").Pages(), 1);
}

// The texts of a dialog's controls, one after another.
std::string DialogText(HWND dialog) {
  // The callback has no captures, as a Windows callback must be a plain function, so the string
  // travels through the LPARAM. A control's text is cut at 511 characters.
  std::string text;
  ::EnumChildWindows(dialog, [](HWND child, LPARAM out) {
    wchar_t buffer[512] = {};
    ::GetWindowTextW(child, buffer, 512);
    *reinterpret_cast<std::string*>(out) += win::Narrow(buffer) + "\n";
    return TRUE;
  }, reinterpret_cast<LPARAM>(&text));
  return text;
}

TEST_F(Printing, AbortDialogOverTheParentCancelsTheJob) {
  TBoxes boxes(4);
  HWND seen = nullptr, owner = nullptr;
  bool parentDisabled = false, overParent = false;
  // Runs inside PrintPage, the one time the abort dialog can be seen. It just records what it
  // finds; the checks wait until Print has returned.
  boxes.OnPage = [&](int page) {
    if (page != 2) return;
    seen = FindVisibleDialog();
    owner = ::GetWindow(seen, GW_OWNER);
    RECT r{};
    ::GetWindowRect(seen, &r);
    overParent = Parent->GetWindowRect().Contains(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    parentDisabled = !Parent->IsWindowEnabled();
    if (seen) ClickButton(seen, IDCANCEL);
  };
  EXPECT_FALSE(PrintTo("aborted.ps", boxes));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(owner, Parent->HWindow);
  EXPECT_TRUE(overParent);
  EXPECT_TRUE(parentDisabled);
  EXPECT_EQ(Printer.GetError(), SP_USERABORT);
  // Cancelling lets the page in progress finish and leaves out pages 3 and 4. Unlike a throwing
  // page, it still reaches EndDocument.
  EXPECT_EQ(boxes.Log, (TLog{"params", "info", "begin", "doc 1-4 3", "page 1", "page 2", "enddoc", "end"}));
  EXPECT_FALSE(::IsWindow(seen));
  EXPECT_TRUE(Parent->IsWindowEnabled());
}

// The print dialog's controls: the page-range radio button and its two edits.
constexpr int kPagesRadio = 0x422, kFromEdit = 0x480, kToEdit = 0x481;

TEST_F(Printing, CancelInThePrintDialogPrintsNothing) {
  TBoxes boxes(3);
  bool shown = false;
  // Set up before PrintTo, because the modal dialog keeps Print from returning until a button is
  // clicked.
  TDialogAnswer answer([&](HWND dialog) {
    shown = ::GetDlgItem(dialog, kPagesRadio) && ::GetDlgItem(dialog, kFromEdit);
    ClickButton(dialog, IDCANCEL);
  });
  EXPECT_FALSE(PrintTo("cancelled.ps", boxes, true));
  EXPECT_TRUE(shown);
  // Cancelling here is no error, unlike the abort dialog, which leaves SP_USERABORT.
  EXPECT_EQ(Printer.GetError(), 0);
  EXPECT_FALSE(fs::exists("cancelled.ps"));
  // The printout is asked for its page limits before the dialog opens. Since BeginPrinting was not
  // reached, EndPrinting is not called either.
  EXPECT_EQ(boxes.Log, (TLog{"params", "info"}));
  EXPECT_EQ(boxes.GetPrintDC(), nullptr);
}

TEST_F(Printing, PageRangeOfThePrintDialogIsPrinted) {
  TBoxes boxes(4);
  TDialogAnswer answer([](HWND dialog) {
    ::SendMessageW(::GetDlgItem(dialog, kPagesRadio), BM_CLICK, 0, 0);
    ::SetDlgItemTextW(dialog, kFromEdit, L"2");
    ::SetDlgItemTextW(dialog, kToEdit, L"3");
    ClickButton(dialog, IDOK);
  });
  ASSERT_TRUE(PrintTo("range.ps", boxes, true));
  // The limits stay at 1 and 4; the chosen pages 2 to 3 show up in the range given to
  // BeginDocument.
  EXPECT_EQ(Printer.GetSetup().MinPage, 1);
  EXPECT_EQ(Printer.GetSetup().MaxPage, 4);
  // "params" comes a second time after the dialog, where the user can pick another printer or
  // paper and so change the page size.
  EXPECT_EQ(boxes.Log, (TLog{"params", "info", "params", "begin", "doc 2-3 3", "page 2", "page 3", "enddoc", "end"}));
  EXPECT_EQ(TJobFile("range.ps").Pages(), 2);
}

TEST_F(Printing, OrientationChosenInSetupIsFollowedByTheNextJob) {
  // The set-up dialog's orientation buttons: portrait and landscape.
  constexpr int kLandscape = 0x421;
  TDialogAnswer answer([](HWND dialog) {
    ::SendMessageW(::GetDlgItem(dialog, kLandscape), BM_CLICK, 0, 0);
    ClickButton(dialog, IDOK);
  });
  // The choice is stored in the printer's device mode, which is what the next Print uses although
  // it shows no dialog.
  Printer.Setup(Parent);
  ASSERT_NE(Printer.GetSetup().GetDevMode(), nullptr);
  EXPECT_EQ(Printer.GetSetup().GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  TBoxes boxes(1);
  ASSERT_TRUE(PrintTo("landscape.ps", boxes));
  EXPECT_GT(boxes.GetPageSize().cx, boxes.GetPageSize().cy);
  EXPECT_EQ(TJobFile("landscape.ps").Lines("%%Orientation: "), std::vector<std::string>{"Landscape"});
}

TEST_F(Printing, PaperOfTheDeviceModeGivesThePageSize) {
  struct Case {
    short paper;
    const char* feature;
    int widthMm, heightMm;
  } const cases[] = {{DMPAPER_A4, "A4", 210, 297}, {DMPAPER_LETTER, "Letter", 216, 279}};
  const DEVMODEW* queue = Printer.GetSetup().GetDevMode();
  ASSERT_NE(queue, nullptr);
  // Copied with its driver bytes before the loop, because SetDevMode replaces the device mode that
  // queue points to.
  std::vector<char> mode(queue->dmSize + queue->dmDriverExtra);
  std::memcpy(mode.data(), queue, mode.size());
  for (const Case& c : cases) {
    auto* dm = reinterpret_cast<DEVMODEW*>(mode.data());
    dm->dmPaperSize = c.paper;
    // A driver heeds dmPaperSize just when this bit says the field is set.
    dm->dmFields |= DM_PAPERSIZE;
    Printer.GetSetup().SetDevMode(dm);
    TBoxes boxes(1);
    ASSERT_TRUE(PrintTo("paper.ps", boxes)) << c.feature;
    TIC ic(Printer.GetSetup().GetDriverName().c_str(), Printer.GetSetup().GetDeviceName().c_str(), nullptr, dm);
    EXPECT_EQ(boxes.GetPageSize(), TSize(ic.GetDeviceCaps(HORZRES), ic.GetDeviceCaps(VERTRES))) << c.feature;
    const int res = ic.GetDeviceCaps(LOGPIXELSX);
    // Turns pixels into millimetres in whole numbers, 254 being tenths of a millimetre per inch.
    // At 600 dpi, 4960 pixels give 4960 * 254 / 600 = 2099 and then 209, within the allowed 1 of
    // A4's 210.
    EXPECT_NEAR(ic.GetDeviceCaps(PHYSICALWIDTH) * 254 / res / 10, c.widthMm, 1) << c.feature;
    EXPECT_NEAR(ic.GetDeviceCaps(PHYSICALHEIGHT) * 254 / res / 10, c.heightMm, 1) << c.feature;
    EXPECT_NE(TJobFile("paper.ps").Text.find(std::string("*PageSize ") + c.feature), std::string::npos) << c.feature;
  }
}

TEST_F(Printing, UnwritableOutputFileShowsTheErrorBox) {
  std::string text;
  HWND owner = nullptr;
  TDialogAnswer answer([&](HWND box) {
    owner = ::GetWindow(box, GW_OWNER);
    text = DialogText(box);
    ClickButton(box, IDOK);
  });
  TBoxes boxes(1, "Lost");
  Printer.SetOutputFile("C:\\no such folder\\job.ps");
  EXPECT_FALSE(Printer.Print(Parent, boxes, false));
  EXPECT_EQ(owner, Parent->HWindow);
  // The message must name both the printout's title and the path that could not be written.
  EXPECT_NE(text.find("Lost"), std::string::npos) << text;
  EXPECT_NE(text.find("no such folder"), std::string::npos) << text;
  EXPECT_NE(Printer.GetError(), 0);
  // EndPrinting is called even though the job could not be written.
  EXPECT_EQ(boxes.Log.back(), "end");
}

TEST_F(Printing, QueueThatDoesNotExistTakesTheErrorPath) {
  bool answered = false;
  TDialogAnswer answer([&](HWND box) {
    answered = ::GetWindow(box, GW_OWNER) == Parent->HWindow;
    ClickButton(box, IDOK);
  });
  Printer.GetSetup().SetDevNames("winspool", "No such queue", "nowhere");
  TBoxes boxes(1);
  EXPECT_FALSE(PrintTo("none.ps", boxes));
  EXPECT_TRUE(answered);
  EXPECT_EQ(Printer.GetError(), SP_ERROR);
  EXPECT_EQ(Printer.GetSetup().GetDeviceName(), "No such queue");
  // The job fails before the printout gets a device context, so not even SetPrintParams is called.
  // The unwritable file above gets further.
  EXPECT_TRUE(boxes.Log.empty());
  EXPECT_FALSE(fs::exists("none.ps"));
}

}  // namespace
