// The black-and-white printer mode of frames and lines, and a table field, on a printer
// context of the test run's print queue. The job goes to a PostScript file whose colour
// settings are read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "owlgdi.h"
#include "owlprint.h"
#include "platform_capture.h"
#include "vframe.h"
#include "vglobal.h"
#include "vline.h"
#include "vbitmap.h"
#include "vfields.h"
#include "vtext.h"
#include "vtable.h"

namespace fs = std::filesystem;

namespace {

// The job writes each colour as three components from 0 to 1 with two decimals, so RGB(255, 0, 0)
// comes out as "1.00 0.00 0.00". The tests compare this text exactly, not as numbers.
const std::string kBlack = "0.00 0.00 0.00";
const std::string kWhite = "1.00 1.00 1.00";
const std::string kRed = "1.00 0.00 0.00";
const std::string kGreen = "0.00 1.00 0.00";
const std::string kGray = "0.50 0.50 0.50";

class PrinterMode : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_ = FirstPrinter();
    ASSERT_FALSE(printer_.empty()) << "no print queue: ./test.sh starts one for the test run";
    const std::string program = fs::current_path().string() + "\\kd.exe";
    SETGLOBAL(new VGlobal(program.c_str()));
    ASSERT_NE(GETGLOBAL(), nullptr);
  }
  void TearDown() override { DELETEGLOBAL(); }

  static std::wstring FirstPrinter() {
    // The first call has no buffer and only reports the size needed; zero means there is nothing
    // to list. The second call fills a buffer of that size.
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    if (!needed) return L"";
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count) ||
        !count)
      return L"";
    // The name lies inside the buffer. Returning a wstring copies it before the vector is freed.
    return reinterpret_cast<PRINTER_INFO_4W*>(buffer.data())->pPrinterName;
  }

  // Prints the decoration on one page in the given mode; the colours the job sets.
  std::set<std::string> Printed(VDecoration& decoration, int blackWhite) {
    return PrintedBy([&](TDC& dc) { decoration.Draw(dc, nullptr); }, blackWhite);
  }

  // A set drops order and repeats: a colour counts once however often the job sets it, and one
  // unexpected colour is enough to break an equality check.
  std::set<std::string> PrintedBy(const std::function<void(TDC&)>& draw, int blackWhite) {
    std::set<std::string> colours;
    std::istringstream in(PrintJob(draw, blackWhite, false));
    std::string line;
    const std::string tag = " setrgbcolor";
    while (std::getline(in, line)) {
      // The file is read as binary, so a line may still end in a carriage return, which would keep
      // the tag from matching at the end of the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The line must be longer than the tag, so something stands before it. From the 26
      // characters of "1.00 0.00 0.00 setrgbcolor" the last 12 are cut, which leaves the 14 of the
      // colour.
      if (line.size() > tag.size() && line.compare(line.size() - tag.size(), tag.size(), tag) == 0)
        colours.insert(line.substr(0, line.size() - tag.size()));
    }
    return colours;
  }

  // The PostScript of one page drawn on a printer context, a plain context or one of the
  // window class library's printer contexts.
  std::string PrintJob(const std::function<void(TDC&)>& draw, int blackWhite, bool printDC) {
    GETGLOBAL()->SetPrinterBlackWhiteMode(blackWhite);
    const fs::path file = fs::current_path() / "job.ps";
    // Without this, a job that fails to print could be judged by the file of the job before it.
    fs::remove(file);
    HDC handle = CreateDCW(L"WINSPOOL", printer_.c_str(), nullptr, nullptr);
    EXPECT_NE(handle, nullptr);
    // A fatal assertion needs a function that returns void, so the failure is recorded above and
    // the empty text returned by hand.
    if (!handle) return {};
    {
      // The inner block ends the wrapper's life before DeleteDC releases the handle it works on.
      std::unique_ptr<TDC> dc(printDC ? new TPrintDC(handle, false) : new TDC(handle));
      EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
      EXPECT_EQ(GETGLOBAL()->GetPrinterBlackWhiteMode(dc.get()), blackWhite);
      // DOCINFOW keeps bare pointers, so the wide path needs a variable that lives until StartDocW
      // has run.
      const std::wstring output = file.wstring();
      DOCINFOW info{};
      info.cbSize = sizeof info;
      info.lpszDocName = L"decoration";
      // An output name sends the job to this file instead of the printer's port.
      info.lpszOutput = output.c_str();
      EXPECT_GT(StartDocW(handle, &info), 0);
      StartPage(handle);
      draw(*dc);
      EndPage(handle);
      // The job has to be ended before the file is read below, or its end could be absent.
      EndDoc(handle);
    }
    DeleteDC(handle);
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good());
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // As a member it exists before SetUp makes the global object and until after TearDown deletes
  // it.
  ACapturePlatform capture_;
  std::wstring printer_;
};

using Colours = std::set<std::string>;

// The pen is red and the fill green. In colour the sunken and raised frames show gray and white
// edges instead of the pen. In black and white the green fill turns white where it is kept. The
// bottom line prints no fill in either mode, although Filled is set.
TEST_F(PrinterMode, FramesPrintBlackAndWhite) {
  struct Case {
    const char* what;
    int style;
    Colours colour, blackWhite;
  } const cases[] = {
      {"rectangle", kFrameRect, {kRed, kGreen}, {kBlack, kWhite}},
      {"sunken", kFrameSunken, {kGray, kWhite, kGreen}, {kBlack, kWhite}},
      {"raised", kFrameRaised, {kGray, kWhite, kGreen}, {kBlack, kWhite}},
      {"shadow", kFrameShadow, {kRed, kGreen}, {kBlack}},  // no fill in this mode
      {"bottom line", kFrameDownLine, {kRed}, {kBlack}},
  };
  for (const Case& c : cases) {
    VFrameDecoration frame(100, 100, 400, 300, c.style, 3, RGB(255, 0, 0));
    frame.Filled = 1;
    frame.FillColor = RGB(0, 255, 0);
    EXPECT_EQ(Printed(frame, 0), c.colour) << c.what;
    EXPECT_EQ(Printed(frame, 1), c.blackWhite) << c.what;
  }
}

// Mode 1 is on here, yet both grays remain, unlike in the sunken and raised frames. The red pen is
// not among the colours.
TEST_F(PrinterMode, GrayFrameKeepsItsColours) {
  VFrameDecoration frame(100, 100, 400, 300, kFrameGray, 3, RGB(255, 0, 0));
  const Colours bevels = {kBlack, kWhite, kGray, "0.75 0.75 0.75"};
  EXPECT_EQ(Printed(frame, 1), bevels);
}

TEST_F(PrinterMode, LinesPrintBlack) {
  VLineDecoration line(100, 100, 500, 400, 2, kLineDouble);
  line.Color = RGB(255, 0, 0);
  EXPECT_EQ(Printed(line, 0), Colours{kRed});
  EXPECT_EQ(Printed(line, 1), Colours{kBlack});
}

// The set is searched for three colours, not compared as a whole, so a table may print others too.
// Red is set for the texts of the first column, green for the heading of the second. The 26
// columns are there without any being added.
TEST_F(PrinterMode, TableFieldPrintsItsLinesAndTexts) {
  VTableInfo table(VPoint(100, 100), VPoint(900, 500));
  table.GridLines = kGridRows | kGridCols;
  table.SetCell("red text", 1, 1);
  table.Columns[0].Attr->TextColor = RGB(255, 0, 0);
  table.Columns[1].Attr->HeaderTextColor = RGB(0, 255, 0);
  TRect used;
  const Colours printed = PrintedBy([&](TDC& dc) { table.Print(dc, 0, used); }, 0);
  for (const std::string& colour : {kBlack, kRed, kGreen}) EXPECT_EQ(printed.count(colour), 1u) << colour;
  EXPECT_GT(table.PrintedRows, 0);
  EXPECT_EQ(table.Columns.Count(), 26);
}

TEST_F(PrinterMode, TextsStretchOnlyOnTheLibrarysPrinterContexts) {
  VTextDecoration text;
  text.Text = "wide text\r\nand more";
  text.Bounds = VRect(100, 100, 100, 100);
  text.CreateNewRect();
  text.Color = RGB(255, 0, 0);
  auto draw = [&](TDC& dc) { text.Draw(dc, nullptr); };
  GETGLOBAL()->SetPrinterTextStretchMode(0);
  const std::string plain = PrintJob(draw, 0, true);
  GETGLOBAL()->SetPrinterTextStretchMode(1);
  const std::string stretched = PrintJob(draw, 0, true);
  EXPECT_NE(plain, stretched) << "the characters get their own advances";
  // The stretch mode is still 1 here, yet the job equals the one printed with mode 0. The equality
  // also shows that job texts don't differ from run to run, so the difference above comes from the
  // stretching.
  EXPECT_EQ(PrintJob(draw, 0, false), plain) << "a plain context is no library printer";
  EXPECT_EQ(PrintedBy(draw, 0), Colours{kRed});
  EXPECT_EQ(PrintedBy(draw, 1), Colours{kBlack});
}

TEST_F(PrinterMode, FieldTextsPrintBlack) {
  VEditElemInfo edit(VPoint(100, 100), VPoint(600, 200));
  edit.Text = "red text";
  VComboBoxInfo choice(VPoint(100, 300), VPoint(600, 400));
  choice.AddString("red item");
  for (VDocElemInfo* field : {static_cast<VDocElemInfo*>(&edit), static_cast<VDocElemInfo*>(&choice)}) {
    // A frame would add its own colour to the set; without it the text's colour is the only one
    // expected.
    field->Frame.Style = kFrameNone;
    field->TextColor = RGB(255, 0, 0);
    TRect used;
    auto draw = [&](TDC& dc) { field->Print(dc, 0, used); };
    EXPECT_EQ(PrintedBy(draw, 0), Colours{kRed}) << field->Name.Val();
    EXPECT_EQ(PrintedBy(draw, 1), Colours{kBlack}) << field->Name.Val();
  }
}

TEST_F(PrinterMode, PicturesAreDitheredOnABlackAndWhitePrinter) {
  VPoint at(100, 100);
  VBitmapDecoration picture(at);
  ASSERT_EQ(picture.PictureWidth(), 32);
  // The rectangle is 64 by 40, while the picture is 32 wide. The size in the one-bit image
  // therefore tells that the dithering is done at the printed size, not at the picture's own.
  picture.Bounds = VRect(100, 100, 164, 140);
  auto draw = [&](TDC& dc) { picture.Draw(dc, nullptr); };
  const size_t boxes = capture_.boxes.size();
  const std::string colour = PrintJob(draw, 0, false);
  const std::string blackWhite = PrintJob(draw, 1, false);
  // The dithered picture goes out as a one-bit image of the rectangle's size.
  const std::string oneBit = "/Width 64\n /Height 40\n /BitsPerComponent 1";
  EXPECT_NE(blackWhite.find(oneBit), std::string::npos);
  EXPECT_EQ(colour.find("/BitsPerComponent 1"), std::string::npos);
  // Neither job may have brought up a message box.
  EXPECT_EQ(capture_.boxes.size(), boxes);
}

}  // namespace
