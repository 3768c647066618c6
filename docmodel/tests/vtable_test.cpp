// The table field: cells, rows and the store, sorting, search, contents and the record.
#include "vtable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "a_pack.h"
#include "basrun.h"
#include "dm_test_grid.h"
#include "form_test_bytes.h"

using namespace fb;

namespace {

// Runs both registrations afresh before each test, so tests that rebuild objects from a record,
// through UnPack or MAKEAOBJECT, do not depend on which test ran before them.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DOCMODELEXTERNALREGISTER();
    RegisterTestGridMaker();
  }
};

// Reads one cell through a buffer four characters longer than the size it reports. The '#' at
// out[size] must survive, so a GetCell that writes even one character past its limit fails here.
// The result ends at the first terminator; a call that wrote none would leave '#' in the text and
// fail the caller's comparison.
std::string Cell(VTableInfo& table, unsigned row, unsigned col, unsigned size = 256) {
  std::string out(size + 4, '#');
  table.GetCell(out.data(), row, col, size);
  EXPECT_EQ(out[size], '#');
  return std::string(out.c_str());
}

// Row numbers in store order.
std::vector<int> Numbers(VMyTableSource& store) {
  // Goes by position and not through FindRow, so the order of the store, row 0 and repeated
  // numbers all show.
  std::vector<int> numbers;
  for (int i = 0; i < store.Rows.Count(); ++i) numbers.push_back(store.Rows[static_cast<short>(i)].Row);
  return numbers;
}

// Gives only what Pack writes. Where the object stands inside a vector, Obj puts the class id with
// these bytes.
Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

TEST_F(TableTest, NewTableField) {
  // The counter is shared by the whole class, so the test checks the step of one and not an
  // absolute number.
  const int32_t before = VTableInfo::Instances;
  VTableInfo table;
  EXPECT_EQ(VTableInfo::Instances, before + 1);
  EXPECT_EQ(table.GetClassId(), kIdTableInfo);
  EXPECT_EQ(table.GetID(), kElemTable);
  EXPECT_EQ(table.Attr.Style, kTableStyle);
  EXPECT_EQ(table.Attr.W, 100);
  EXPECT_EQ(table.Attr.H, 100);
  EXPECT_EQ(table.Frame.Style, kFrameNone);
  ASSERT_EQ(table.Columns.Count(), 26);
  EXPECT_EQ(table.Columns[0].Title, "A");
  EXPECT_EQ(table.Columns[25].Title, "Z");
  EXPECT_EQ(table.Cells.Rows.Count(), 0);
  EXPECT_EQ(table.Cells.GetCols(), 26u);
  // The bounds are not a count of stored rows: a new table accepts 1024 rows while its store is
  // still empty.
  EXPECT_EQ(table.Cells.GetRows(), 1024u);
  EXPECT_EQ(table.RowNumWidth, 30);
  EXPECT_EQ(table.GridLines, kGridCols);
  // The heights follow from the data font, so they are checked against it: two more than the blank
  // height for a row, and two more again for the header.
  EXPECT_EQ(table.RowHeight, BlankHeight(table.DataLogFont) + 2);
  EXPECT_EQ(table.HeaderHeight, table.RowHeight + 2);
  EXPECT_EQ(table.CurCol, 1);
  EXPECT_EQ(table.TopRow, 1);
  // One letter and its terminator fill the buffer. Column numbers start at 1 here, so 3 is "C",
  // while Columns[] starts at 0 with "A".
  char name[2];
  table.Cells.GetColName(name, 3);
  EXPECT_STREQ(name, "C");
  // The bit already set must survive: the style is added to and not replaced.
  uint32_t style = 1;
  table.AddStyleBits(style);
  EXPECT_EQ(style, kTableStyle | 1);

  VTableInfo placed(VPoint(50, 40), VPoint(10, 100));  // the corners are taken as given
  EXPECT_EQ(placed.Attr.X, 50);
  // The size is the second corner less the first: 10 - 50 = -40 across and 100 - 40 = 60 down.
  EXPECT_EQ(placed.Attr.W, -40);
  EXPECT_EQ(placed.Attr.H, 60);
  // A row made without a number holds 0xFFFF, far past the 1024 rows that a new table accepts.
  EXPECT_EQ(VTableRow().Row, 0xFFFF);
}

TEST_F(TableTest, PutCellWithinTheBounds) {
  VTableInfo table;
  table.SetCell("x", 1025, 1);  // past the rows: a beep and nothing stored
  table.SetCell("x", 1, 27);
  EXPECT_EQ(table.Cells.Rows.Count(), 0);
  table.SetCell("last", 1024, 26);
  table.SetCell("zero", 0, 0);  // 0 passes the bounds, though it is never shown
  // Rows stand in the order they were first written, so 1024 comes before 0; nothing sorts them on
  // the way in.
  EXPECT_EQ(Numbers(table.Cells), (std::vector<int>{1024, 0}));
  EXPECT_EQ(Cell(table, 1024, 26), "last");

  table.SetCell("x", 3, 2);
  table.SetCell("", 3, 2);  // an existing cell goes, its row stays
  // FindRow gives null for a row that is not stored, so this line also relies on the emptied row
  // still being there.
  ASSERT_EQ(table.Cells.FindRow(3)->Cells.Count(), 0);
  EXPECT_EQ(Cell(table, 3, 2), "");
  table.SetCell(" ", 4, 1);  // a missing cell takes even one blank
  EXPECT_EQ(Cell(table, 4, 1), " ");
  // The same blank over an existing cell removes it, as the empty text did above. A blank is
  // therefore kept only where no cell stood before.
  table.SetCell(" ", 4, 1);
  EXPECT_EQ(table.Cells.FindRow(4)->Cells.Count(), 0);
  table.SetCell("a", 5, 1);
  table.SetCell("b", 5, 1);
  EXPECT_EQ(Cell(table, 5, 1), "b");
  EXPECT_EQ(table.Cells.FindRow(5)->Cells.Count(), 1);

  // A bound of -1 leaves that side as it was: first only the columns change, then only the rows.
  table.Cells.Restrict(3, -1);
  EXPECT_EQ(table.Cells.GetCols(), 3u);
  EXPECT_EQ(table.Cells.GetRows(), 1024u);
  table.Cells.Restrict(-1, 10);
  EXPECT_EQ(table.Cells.GetCols(), 3u);
  EXPECT_EQ(table.Cells.GetRows(), 10u);
  // Row 11 was within the first bound of 1024, but is refused now that the bound is 10. No empty
  // row is left behind by the refusal.
  table.SetCell("y", 11, 1);
  EXPECT_EQ(table.Cells.FindRow(11), nullptr);
}

TEST_F(TableTest, LongCellsAreCutToEachCallersBuffer) {
  VTableInfo table;
  // NEEDLE starts at offset 1500, well past the 1023 characters that a read of 1024 can return
  // with its terminator.
  const std::string text = std::string(1500, 'a') + "NEEDLE" + std::string(494, 'b');  // 2000
  table.SetCell(text.c_str(), 2, 3);
  for (unsigned size : {255u, 256u, 1024u, 1u})
    EXPECT_EQ(Cell(table, 2, 3, size), text.substr(0, size - 1)) << size;
  // The search and the contents read through 1024 characters: past them nothing is seen.
  EXPECT_EQ(table.SearchString("NEEDLE", 1), 0);
  // "aab" stands nowhere in the cell, while "aaa" stands at its very start. The pair shows that
  // the search does work on this long cell, so the miss of NEEDLE comes from its position.
  EXPECT_EQ(table.SearchString("aab", 1), 0);
  EXPECT_EQ(table.SearchString("aaa", 1), 1);
  std::string out(2100, '#');
  // The limit of 2050 would hold the whole text and its comma, so the cut to 1023 characters comes
  // from reading the cell and not from the size of the output.
  table.GetContentsAsString(out.data(), 2050);
  EXPECT_EQ(std::string(out.c_str()), std::string(1023, 'a') + ",");
}

TEST_F(TableTest, RepeatedRowNumbersAnswerTheFirstInStoreOrder) {
  VTableInfo table;
  // The rows are built by hand because SetCell writes into the row that already has the number and
  // so could not make a second row 7.
  auto* first = new VTableRow(7);
  first->Cells.Add(new VTableCell(1, "first"));
  first->Cells.Add(new VTableCell(1, "shadowed"));
  auto* second = new VTableRow(7);
  second->Cells.Add(new VTableCell(1, "second"));
  second->Cells.Add(new VTableCell(2, "other"));
  table.Cells.Rows.Add(first);
  table.Cells.Rows.Add(second);
  // The rows went straight into the list, past SetCell, so the store is told of the change before
  // the first lookup.
  table.Cells.RowsChanged();
  EXPECT_EQ(Cell(table, 7, 1), "first");
  EXPECT_EQ(Cell(table, 7, 2), "");  // the second row 7 is never reached
  EXPECT_EQ(table.SearchString("second", 1), 0);
  EXPECT_EQ(table.SearchString("shadowed", 1), 0);
  std::string out(64, '#');
  table.GetContentsAsString(out.data(), 64);
  EXPECT_STREQ(out.c_str(), "first,");
  // Writing follows the same rule as reading: the new cell joins the first row 7, which had two
  // cells and now has three.
  table.SetCell("new", 7, 3);
  EXPECT_EQ(first->Cells.Count(), 3);
}

TEST_F(TableTest, SwapRowExchangesNumbersOfStoredRows) {
  VTableInfo table;
  table.SetCell("a", 1, 1);
  table.SetCell("b", 2, 1);
  // Only the numbers change hands. The rows keep their places, which is why the store order reads
  // 2, 1 at the end of the test.
  table.Cells.SwapRow(1, 2);
  EXPECT_EQ(Cell(table, 1, 1), "b");
  EXPECT_EQ(Cell(table, 2, 1), "a");
  table.Cells.SwapRow(1, 9);  // row 9 is not stored
  // Neither this call nor the one before may renumber the one row it does find; otherwise the
  // numbers below would hold a 9 or a -1.
  table.Cells.SwapRow(-1, 1);
  EXPECT_EQ(Numbers(table.Cells), (std::vector<int>{2, 1}));
}

TEST_F(TableTest, SortRenumbersAndKeepsTiesInWrittenOrder) {
  VTableInfo table;
  table.SetCell("10", 9, 1);
  table.SetCell("9", 2, 1);
  table.SetCell("100", 5, 1);
  // All three texts are equal in column 2, so the rows keep their written order and 9, 2, 5 become
  // 1, 2, 3.
  table.SortByCol(2, 1);  // an empty column: only the renumbering shows
  EXPECT_EQ(Numbers(table.Cells), (std::vector<int>{1, 2, 3}));
  // Texts are compared as characters and not as numbers: "10" begins "100" and so comes before it,
  // and both come before "9".
  table.SortByCol(1, 1);
  EXPECT_EQ(Cell(table, 1, 1), "10");
  EXPECT_EQ(Cell(table, 2, 1), "100");
  EXPECT_EQ(Cell(table, 3, 1), "9");
  table.SortByCol(1, -1);
  EXPECT_EQ(Cell(table, 1, 1), "9");
  EXPECT_EQ(Cell(table, 3, 1), "10");

  VTableInfo ties;
  const char* texts[] = {"b", "a", "b", "", "a"};
  // The row numbers fall from 20 to 16 while column 2 records the order of writing. If ties were
  // settled by row number, the two "a" rows would come out as 4, 1 and not 1, 4.
  for (int i = 0; i < 5; ++i) {
    ties.SetCell(texts[i], 20 - i, 1);
    ties.SetCell(std::to_string(i).c_str(), 20 - i, 2);
  }
  ties.SortByCol(1, 1);
  std::string order;
  for (unsigned r = 1; r <= 5; ++r) order += Cell(ties, r, 2);
  EXPECT_EQ(order, "31402");  // the empty text first, equal texts as first written
  // A direction of 0 sorts downwards, as -1 does. Equal texts still keep their written order, so
  // the result is 02143 and not the upward order 31402 reversed.
  ties.SortByCol(1, 0);
  order.clear();
  for (unsigned r = 1; r <= 5; ++r) order += Cell(ties, r, 2);
  EXPECT_EQ(order, "02143");
  // Bytes compare unsigned: a Cyrillic letter sorts after every Latin one.
  VTableInfo bytes;
  // As a signed char this byte would be -32 and sort before "z", which is 122; unsigned it is 224
  // and comes after.
  bytes.SetCell("\xE0", 1, 1);
  bytes.SetCell("z", 2, 1);
  bytes.SortByCol(1, 1);
  EXPECT_EQ(Cell(bytes, 1, 1), "z");
}

TEST_F(TableTest, SearchAndContentsWalkRowsThenColumns) {
  VTableInfo table;
  // Neither rows nor columns are written in order, so the order in the contents must come from
  // their numbers. The empty cell at (2, 2) adds nothing to the output, not even a comma.
  table.SetCell("c3", 3, 1);
  table.SetCell("a2", 1, 2);
  table.SetCell("", 2, 2);
  table.SetCell("a1", 1, 1);
  table.SetCell("\xE8\xE2\xE0\xED", 2, 1);  // "иван"
  std::string out(64, '#');
  table.GetContentsAsString(out.data(), 64);
  EXPECT_STREQ(out.c_str(), "a1,a2,\xE8\xE2\xE0\xED,c3,");
  // Ten bytes hold "a1,a2," and its terminator, but not the next five characters as well. A cell
  // that does not fit is left out whole and not cut.
  table.GetContentsAsString(out.data(), 10);
  EXPECT_STREQ(out.c_str(), "a1,a2,");
  // With exact at 0 the case is ignored, for Cyrillic letters too: C8 and E8 are the two cases of
  // one letter. A part of the cell is enough for a match in either mode.
  const struct {
    const char* text;
    int exact, found;
  } cases[] = {{"A2", 0, 1},         {"A2", 1, 0},         {"c3", 1, 1},
               {"\xC8\xC2", 0, 1},   {"\xC8\xC2", 1, 0},   {"zz", 0, 0},
               {"", 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(table.SearchString(c.text, c.exact), c.found) << c.text;
  table.Cells.Restrict(1, 2);  // cells past the bounds are not read
  EXPECT_EQ(table.SearchString("c3", 1), 0);
  EXPECT_EQ(table.SearchString("a2", 1), 0);
  table.GetContentsAsString(out.data(), 64);
  EXPECT_STREQ(out.c_str(), "a1,\xE8\xE2\xE0\xED,");
  // With the bounds at 0 no cell is read, so even the empty text, found in the cases above, is no
  // longer found.
  table.Cells.Restrict(0, 0);
  EXPECT_EQ(table.SearchString("", 1), 0);
  // The string value is a label and not the cells' contents. Four bytes keep its first three
  // characters and the terminator.
  char small[4];
  table.GetStringValue(small, sizeof small);
  EXPECT_STREQ(small, "[ Q");
  char full[32];
  table.GetStringValue(full, sizeof full);
  EXPECT_STREQ(full, "[ Q7:\xD2\xE0\xE1\xEB\xE8\xF6\xE0 ]");
}

TEST_F(TableTest, TheIndexAnswersAsTheWalk) {
  // Random writes, swaps and sorts, checked against a plain walk of the stored rows.
  std::mt19937 random(7);
  VTableInfo table;
  // Writes use rows 0 to 59 and columns 0 to 4, but questions go up to row 61 and column 5, so
  // numbers that were never written are asked for as well. The fixed seed repeats the same run
  // each time.
  for (int step = 0; step < 3000; ++step) {
    const unsigned row = random() % 60, col = random() % 5;
    switch (random() % 10) {
      case 0: table.Cells.SwapRow(static_cast<int>(row), static_cast<int>(random() % 60)); break;
      case 1: table.SortByCol(static_cast<int>(col), random() % 2 ? 1 : -1); break;
      case 2: table.SetCell("", row, col); break;
      default: table.SetCell(std::to_string(random() % 1000).c_str(), row, col);
    }
    const unsigned askRow = random() % 62, askCol = random() % 6;
    std::string walked;
    // The walk stops at the first row with the number, even when that row lacks the column. This
    // is the rule for repeated row numbers, which GetCell has to follow too.
    for (int i = 0; i < table.Cells.Rows.Count(); ++i) {
      VTableRow& r = table.Cells.Rows[static_cast<short>(i)];
      if (r.Row != askRow) continue;
      if (VTableCell* c = r.FindCell(askCol)) walked = c->Text.Val();
      break;
    }
    ASSERT_EQ(Cell(table, askRow, askCol), walked) << step;
  }
}

TEST_F(TableTest, RecordByteForByte) {
  VTableInfo table;
  table.SetCell("hi", 2, 3);
  table.CurCol = 3;
  table.CurRow = 2;
  table.LeftCol = 1;
  table.TopRow = 4;
  table.GridLines = 3;
  table.RowHeight = 17;
  table.HeaderHeight = 19;
  table.RowNumWidth = 40;
  table.DataLogFont.lfHeight = -12;
  table.HeaderLogFont.lfWeight = 700;
  while (table.Columns.Count() > 2) table.Columns.Remove(static_cast<short>(2));
  table.Columns[1].SetSize(77);

  AMemPack pack;
  table.Pack(&pack);
  // A plain element reads the common part first, which moves the read position to where the
  // table's own bytes begin. The expected bytes below therefore cover only what the table adds.
  VDocElemInfo common;
  common.UnPack(&pack);
  ASSERT_TRUE(common.IsValid());
  EXPECT_EQ(common.Attr.Style, kTableStyle);
  const Bytes all = Contents(pack);
  const Bytes rest(all.begin() + pack.GetReadPos(), all.end());
  auto font = [](const VLogFont& f) {
    AMemPack p;
    WriteLogFont(p, f);
    return Contents(p);
  };
  // The order is fixed: rows, columns, current column and row, left column, top row, grid lines,
  // the three fonts, then the heights and the row-number width. A change here would make stored
  // records unreadable.
  const Bytes want =
      Cat({Vec({Obj(kIdTableRow, Cat({Le16(2), Vec({Obj(kIdTableCell, Cat({Le16(3), Str("hi")}))})}))}),
           Vec({Obj(kIdViewCol, Packed(table.Columns[0])), Obj(kIdViewCol, Packed(table.Columns[1]))}),
           Le16(3), Le16(2), Le16(1), Le16(4), Le16(3), font(table.DataLogFont),
           font(table.HeaderLogFont), font(table.RowNumLogFont), Le16(17), Le16(19), Le16(40)});
  EXPECT_EQ(rest, want);
  EXPECT_EQ(font(table.DataLogFont).size(), 50u);

  // The common element has already moved the read position, so without this the table would start
  // reading in the middle of the record.
  pack.ResetRead();
  VTableInfo back;
  back.UnPack(&pack);
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(Cell(back, 2, 3), "hi");
  ASSERT_EQ(back.Columns.Count(), 2);
  EXPECT_EQ(back.Columns[1].Width, 77);
  EXPECT_EQ(back.TopRow, 4);
  EXPECT_EQ(back.DataLogFont.lfHeight, -12);
  EXPECT_EQ(back.HeaderLogFont.lfWeight, 700);
  EXPECT_EQ(back.RowNumWidth, 40);
  EXPECT_EQ(back.Cells.FindRow(2)->Row, 2);
  // Packing the table just read must give the whole record again, which also covers the fields not
  // compared one by one.
  EXPECT_EQ(Packed(back), all);

  // Every cut is refused without a crash; what was read stays.
  for (size_t cut = 0; cut < all.size(); cut += 7) {
    // The cut stays below the full size, so each of these records lacks at least its last byte.
    AMemPack part;
    Fill(part, Bytes(all.begin(), all.begin() + cut));
    VTableInfo partial;
    partial.UnPack(&part);
    EXPECT_FALSE(partial.IsValid()) << cut;
  }
}

TEST_F(TableTest, ZeroRowHeightReadsAsTwelve) {
  VTableInfo table;
  // Zero is not treated as a damaged record: the table that reads it is valid and gets a usable
  // height instead.
  table.RowHeight = 0;
  AMemPack pack;
  table.Pack(&pack);
  VTableInfo back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.RowHeight, 12);
}

TEST_F(TableTest, MakerRebuildsRowsCellsAndTables) {
  VTableRow row(3);
  row.Cells.Add(new VTableCell(2, "v"));
  // ObjectPack differs from Pack in that the class id goes along, and MAKEAOBJECT needs it to
  // choose the class to build. The caller owns the object it returns.
  AObjectPack pack;
  row.ObjectPack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  auto* back = dynamic_cast<VTableRow*>(made.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Row, 3);
  ASSERT_EQ(back->Cells.Count(), 1);
  EXPECT_EQ(back->Cells[0].Text, "v");

  VTableInfo table;
  table.SetCell("q", 1, 1);
  AObjectPack tablePack;
  table.ObjectPack(&tablePack);
  std::unique_ptr<AObject> rebuilt(MAKEAOBJECT(&tablePack));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetClassId(), kIdTableInfo);
  EXPECT_TRUE(rebuilt->IsValid());
  EXPECT_EQ(Packed(*rebuilt), Packed(table));

  // A row holding an object of another class keeps its cells and is not valid.
  AObjectPack foreign;
  // The pack is put together by hand, because its second element is a point where a row holds
  // cells. The maker still returns the row; the point is left out and only IsValid tells of it.
  foreign.SetPackClassId(kIdTableRow);
  Fill(foreign, Cat({Le16(1), Vec({Obj(kIdTableCell, Cat({Le16(1), Str("c")})), Obj(kIdPoint, Cat({Le16(1), Le16(1)}))})}));
  std::unique_ptr<AObject> mixed(MAKEAOBJECT(&foreign));
  ASSERT_NE(mixed, nullptr);
  EXPECT_FALSE(mixed->IsValid());
  EXPECT_EQ(static_cast<VTableRow*>(mixed.get())->Cells.Count(), 1);
}

TEST_F(TableTest, ValueIsTakenAndChangesNothing) {
  VTableInfo table;
  table.SetCell("keep", 1, 1);
  // A result of 1 says that the key is known, not that the table changed: the cell keeps its text.
  // The key is accepted in capitals by one call and in small letters by the other, while "cells"
  // is no key and gives 0.
  VRTType v("other");
  EXPECT_EQ(table.SetVRTProp("VALUE", v), 1);
  EXPECT_EQ(table.GetVRTProp("value", v), 1);
  EXPECT_STREQ(v.GetString(), "other");
  EXPECT_EQ(Cell(table, 1, 1), "keep");
  EXPECT_EQ(table.SetVRTProp("cells", v), 0);
  VRTType two(2.0);
  EXPECT_EQ(table.SetVRTProp("y", two), 1);
  EXPECT_EQ(table.Attr.Y, 2);
}

}  // namespace
