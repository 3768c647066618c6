// The black-and-white printer mode of frames and lines, and a table field, on a printer
// context of the test run's print queue. The job goes to a PostScript file whose colour
// settings are read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "owlgdi.h"
#include "platform_capture.h"
#include "vframe.h"
#include "vglobal.h"
#include "vline.h"
#include "vtable.h"

namespace fs = std::filesystem;

namespace {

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
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    if (!needed) return L"";
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count) ||
        !count)
      return L"";
    return reinterpret_cast<PRINTER_INFO_4W*>(buffer.data())->pPrinterName;
  }

  // Prints the decoration on one page in the given mode; the colours the job sets.
  std::set<std::string> Printed(VDecoration& decoration, int blackWhite) {
    return PrintedBy([&](TDC& dc) { decoration.Draw(dc, nullptr); }, blackWhite);
  }

  std::set<std::string> PrintedBy(const std::function<void(TDC&)>& draw, int blackWhite) {
    GETGLOBAL()->SetPrinterBlackWhiteMode(blackWhite);
    const fs::path file = fs::current_path() / "job.ps";
    fs::remove(file);
    HDC handle = CreateDCW(L"WINSPOOL", printer_.c_str(), nullptr, nullptr);
    EXPECT_NE(handle, nullptr);
    if (!handle) return {};
    {
      TDC dc(handle);
      EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
      EXPECT_EQ(GETGLOBAL()->GetPrinterBlackWhiteMode(&dc), blackWhite);
      const std::wstring output = file.wstring();
      DOCINFOW info{};
      info.cbSize = sizeof info;
      info.lpszDocName = L"decoration";
      info.lpszOutput = output.c_str();
      EXPECT_GT(StartDocW(handle, &info), 0);
      StartPage(handle);
      draw(dc);
      EndPage(handle);
      EndDoc(handle);
    }
    DeleteDC(handle);
    std::ifstream in(file);
    EXPECT_TRUE(in.good());
    std::set<std::string> colours;
    std::string line;
    const std::string tag = " setrgbcolor";
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > tag.size() && line.compare(line.size() - tag.size(), tag.size(), tag) == 0)
        colours.insert(line.substr(0, line.size() - tag.size()));
    }
    return colours;
  }

  ACapturePlatform capture_;
  std::wstring printer_;
};

using Colours = std::set<std::string>;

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

}  // namespace
