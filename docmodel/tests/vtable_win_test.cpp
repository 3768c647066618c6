// Printing a table field on a 32-bit memory context: outlines, grid lines, texts and
// clipping to the field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dm_test_canvas.h"
#include "vtable.h"

namespace {

// A field at (10, 10), 100 x 50: a row-number column 20 wide, columns 30 wide, a header
// 12 and rows 10 high; three rows and, with the row numbers, three columns fit.
class TablePrint : public ::testing::Test {
 protected:
  TablePrint() : table(VPoint(10, 10), VPoint(110, 60)) {
    table.RowNumWidth = 20;
    table.HeaderHeight = 12;
    table.RowHeight = 10;
    for (int i = 0; i < table.Columns.Count(); ++i) {
      table.Columns[static_cast<short>(i)].SetSize(30);
      table.Columns[static_cast<short>(i)].Attr->HeaderTextColor = kFillColour;
      table.Columns[static_cast<short>(i)].Attr->TextColor = kPen;
    }
    for (VLogFont* font : {&table.DataLogFont, &table.HeaderLogFont, &table.RowNumLogFont}) {
      font->lfHeight = -8;
      font->lfQuality = NONANTIALIASED_QUALITY;  // texts in their own colour only
      std::strcpy(font->lfFaceName, "Arial");
    }
  }
  Canvas& Print(int gridLines) {
    table.GridLines = static_cast<int16_t>(gridLines);
    canvas.dc().SetBkMode(TRANSPARENT);
    TRect used;
    table.Print(canvas.dc(), 0, used);
    return canvas;
  }
  // How many pixels of the letter lie in the rectangle (right and bottom exclusive).
  int Count(char letter, int l, int t, int r, int b) {
    int n = 0;
    const auto rows = canvas.Rows();
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += rows[y][x] == letter;
    return n;
  }

  VTableInfo table;
  Canvas canvas{130, 80};
};

TEST_F(TablePrint, HeaderAndRowNumberOutlinesWithoutGridLines) {
  Print(0);
  EXPECT_EQ(table.PrintedCols, 3);
  EXPECT_EQ(table.PrintedRows, 3);
  EXPECT_EQ(table.RowCount, 1024);
  EXPECT_EQ(table.Columns.Count(), 26);  // the row-number column is gone again
  // The header's top and bottom edges run over the whole width, clipped at the field.
  EXPECT_EQ(canvas.Row(10).substr(8, 104), ".." + std::string(100, 'K') + "..");
  EXPECT_EQ(canvas.Row(21).substr(8, 104), ".." + std::string(100, 'K') + "..");
  // The row-number cells' edges: left at 10, right at 29, a bottom every 10 rows.
  EXPECT_EQ(canvas.Column(10).substr(10, 42), std::string(42, 'K'));
  EXPECT_EQ(canvas.Column(29).substr(10, 42), std::string(42, 'K'));
  EXPECT_EQ(canvas.Row(31).substr(10, 20), std::string(20, 'K'));
  // No lines among the data cells, and no fill: only texts could mark them.
  EXPECT_EQ(Count('K', 31, 22, 110, 60), 0);
  EXPECT_EQ(Count('R', 0, 0, 130, 80), 0);  // no cell holds a text
  EXPECT_GT(Count('F', 31, 11, 110, 21), 3);  // the column titles
  EXPECT_GT(Count('K', 11, 22, 29, 52), 6);   // the row numbers
  EXPECT_EQ(Count('K', 0, 61, 130, 80) + Count('K', 111, 0, 130, 80), 0);  // clipped
}

TEST_F(TablePrint, GridLineBits) {
  Print(kGridRows | kGridCols);
  // Vertical lines at each column's right edge less one, from the header down.
  EXPECT_EQ(canvas.Column(59).substr(22, 38), std::string(38, 'K'));
  EXPECT_EQ(canvas.Column(89).substr(22, 38), std::string(38, 'K'));
  EXPECT_EQ(canvas.Column(59)[60], '.');
  // Horizontal lines at each row's bottom less one, from the row numbers to the edge.
  for (int y : {31, 41, 51}) EXPECT_EQ(canvas.Row(y).substr(30, 80), std::string(80, 'K')) << y;
  EXPECT_EQ(canvas.Row(45)[45], '.');
}

TEST_F(TablePrint, EachBitAlone) {
  Print(kGridRows);
  EXPECT_EQ(canvas.Row(41).substr(30, 80), std::string(80, 'K'));
  EXPECT_EQ(Count('K', 59, 32, 60, 41), 0);
  Canvas cols(130, 80);
  table.GridLines = kGridCols;
  TRect used;
  table.Print(cols.dc(), 0, used);
  EXPECT_EQ(cols.Column(59).substr(22, 38), std::string(38, 'K'));
  EXPECT_EQ(cols.Row(45).substr(31, 28), std::string(28, '.'));
}

TEST_F(TablePrint, CellTextsStayInTheirCellsAndTheField) {
  table.SetCell("WWWWWWWWWW", 1, 1);            // wider than its cell
  table.SetCell("MMMMMMMMMMMMMMMMMMMM", 2, 3);  // its cell runs past the field
  table.SetCell("hidden", 4, 1);                // below the rows that fit
  Print(0);
  EXPECT_GT(Count('R', 34, 22, 56, 32), 10);
  EXPECT_EQ(Count('R', 56, 22, 90, 32), 0);  // within the cell's margins
  EXPECT_GT(Count('R', 94, 32, 110, 42), 10);
  EXPECT_EQ(Count('R', 110, 0, 130, 80), 0);
  EXPECT_EQ(Count('R', 30, 52, 110, 80), 0);
  EXPECT_EQ(Count('R', 30, 42, 110, 52), 0);  // row 3 is empty

  // Scrolled: the top row and left column move what is printed.
  Canvas scrolled(130, 80);
  table.TopRow = 2;
  table.LeftCol = 3;
  scrolled.dc().SetBkMode(TRANSPARENT);
  TRect used;
  table.Print(scrolled.dc(), 0, used);
  auto rows = scrolled.Rows();
  int first = 0;
  for (int y = 22; y < 32; ++y)
    for (int x = 30; x < 60; ++x) first += rows[y][x] == 'R';
  EXPECT_GT(first, 10);  // cell (2, 3) now stands first
}

TEST_F(TablePrint, RowsThatCannotFitPrintOnlyTheHeader) {
  // A stored row height of 0 reads as 12, yet a negative one or a field lower than its
  // header leaves no rows to print.
  for (int16_t height : {int16_t(-5), int16_t(0)}) {
    table.RowHeight = height;
    Canvas small(130, 80);
    TRect used;
    table.Print(small.dc(), 0, used);
    EXPECT_EQ(table.PrintedRows, 0) << height;
    EXPECT_EQ(small.Row(10).substr(10, 100), std::string(100, 'K')) << height;
    EXPECT_EQ(small.Column(10).substr(22, 30), std::string(30, '.')) << height;
  }
  table.RowHeight = 10;
  table.Attr.H = 8;
  Print(3);
  EXPECT_EQ(table.PrintedRows, 0);
}

}  // namespace
