/*
 * Checks rows and tables of text cells: filling and reading cells, the exact bytes they pack to,
 * and reading those bytes back. Expected streams are put together from small byte helpers and
 * compared whole, so a change in the stored form fails here. Reading strings back needs the test
 * makers registered first, because titles and cells are objects rebuilt by class id. Calls with a
 * bad index run under a platform capture that collects the reports and boxes for checking. Rows
 * handed to a table belong to it, which the tests follow through the row class's instance counter.
 */
#include "lptable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lp_test_bytes.h"
#include "lp_test_maker.h"
#include "platform_capture.h"

namespace {

// The buffer starts zeroed, so a cell that GetText refuses reads as empty text and not as garbage.
std::string Text(const VTblRow& row, unsigned i) {
  char buffer[300] = {};
  row.GetText(i, buffer, sizeof buffer);
  return buffer;
}

TEST(VTblRow, MadeWithEmptyCellsAndInitRowAppends) {
  VTblRow row(3);
  EXPECT_EQ(row.Cells.Count(), 3);
  EXPECT_EQ(row.RowId, 0);
  row.SetText(1, "b");
  row.RowId = 9;
  // InitRow adds to the 3 cells present and gives 5. It also sets the row id back to 0, so an id
  // has to be set after it.
  row.InitRow(2);
  ASSERT_EQ(row.Cells.Count(), 5);
  EXPECT_EQ(row.RowId, 0);
  EXPECT_EQ(Text(row, 1), "b");  // cells already present stay
  EXPECT_EQ(Text(row, 4), "");
  EXPECT_EQ(VTblRow().Cells.Count(), 0);
}

TEST(VTblRow, CellOutOfRangeIsReportedAndTouchesNothing) {
  ACapturePlatform capture;
  VTblRow row(3);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  row.GetText(3, buffer, sizeof buffer);
  // The buffer has no terminator, so it is compared by its full length.
  EXPECT_EQ(std::string(buffer, sizeof buffer), "xxxxxxxx");
  row.SetText(3, "lost");
  // This is -1 seen as unsigned. It must fail the range check like any other large index and not
  // wrap to a valid cell.
  row.SetText(0xFFFFFFFFu, "lost");
  ASSERT_EQ(capture.reports.size(), 3u);
  EXPECT_EQ(capture.reports[0].module, "TBL_BUF");
  // GetText reports 41 and SetText 32, so the values also show which of the two refused the index.
  EXPECT_EQ(capture.reports[0].line, 41);
  EXPECT_EQ(capture.reports[1].line, 32);
  EXPECT_EQ(capture.reports[2].line, 32);
  EXPECT_EQ(capture.Codes(), (std::vector<int>{10, 10, 10}));
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Text(row, i), "");
}

TEST(VTblRow, GetTextCutsToTheBuffer) {
  const char seven[] = "\xC0\xE1\xE2\xE3\xE4\xE5\xE6";  // seven Cyrillic letters in 1251
  // The size includes the terminator: 5 leaves room for four letters, 7 for six, and 8 is the
  // first that holds all seven.
  const struct {
    unsigned size;
    std::string want;
  } cases[] = {
      {5, "\xC0\xE1\xE2\xE3"}, {1, ""}, {7, "\xC0\xE1\xE2\xE3\xE4\xE5"}, {8, seven}, {100, seven},
  };
  VTblRow row(1);
  row.SetText(0, seven);
  for (const auto& c : cases) {
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    row.GetText(0, buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.want) << "size " << c.size;
    // The byte just past the given size must be untouched, whatever the length of the text.
    EXPECT_EQ(buffer[c.size < 100 ? c.size : 100], 'x') << "size " << c.size;
  }
  char untouched = 'x';
  // With size 0 there is no room even for a terminator, so nothing at all is written.
  row.GetText(0, &untouched, 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(VTblRow, PackedForm) {
  // The id 0x01020304 has four different bytes, so a wrong byte order would show. A row without
  // cells still packs two words, the count 0 and the word 1 that follows it.
  const struct {
    int32_t id;
    std::vector<std::string> cells;
    Bytes want;
  } cases[] = {
      {7, {"ab", "c"}, Cat({W32(7), StrVec({"ab", "c"})})},
      {-1, {}, Cat({W32(-1), W16(0), W16(1)})},
      {0x01020304, {""}, Cat({W32(0x01020304), StrVec({""})})},
  };
  RegisterTestListMakers();
  for (const auto& c : cases) {
    VTblRow row(static_cast<unsigned>(c.cells.size()));
    row.RowId = c.id;
    for (size_t i = 0; i < c.cells.size(); ++i) row.SetText(static_cast<unsigned>(i), c.cells[i].c_str());
    EXPECT_EQ(Packed(row), c.want) << "row " << c.id;
    AMemPack pack;
    VTblRow back(5);  // its cells are replaced
    back.UnPack(&Loaded(pack, c.want));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.RowId, c.id);
    ASSERT_EQ(back.Cells.Count(), static_cast<int>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(Text(back, static_cast<unsigned>(i)), c.cells[i]);
  }
}

// Two titles and one row (id 7, two cells).
std::unique_ptr<VTable> SmallTable() {
  auto table = std::make_unique<VTable>();
  table->Titles.Add(new AString("\xC8\xEC\xFF"));  // "Имя"
  table->Titles.Add(new AString("Date"));
  auto* row = new VTblRow(2);
  row->RowId = 7;
  row->SetText(0, "one");
  row->SetText(1, "two");
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void. AddRow gives 0 on
  // success, and the table then owns the row.
  EXPECT_EQ(table->AddRow(row), 0);
  return table;
}

// Rows follow their count directly, with no class id of their own, unlike the titles and cells,
// which are written as objects.
const Bytes kSmallTable = Cat({StrVec({"\xC8\xEC\xFF", "Date"}), W16(1), W32(7), StrVec({"one", "two"})});

TEST(VTable, PackedFormAndRebuiltByClassId) {
  RegisterTestListMakers();
  EXPECT_EQ(Packed(*SmallTable()), kSmallTable);
  EXPECT_EQ(Packed(VTable()), Cat({W16(0), W16(1), W16(0)}));

  AObjectPack pack;
  pack.SetPackClassId(kIdTable);
  Fill(pack, kSmallTable);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  auto* table = dynamic_cast<VTable*>(made.get());
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsValid());
  ASSERT_EQ(table->Titles.Count(), 2);
  EXPECT_EQ(table->Titles[1], "Date");
  ASSERT_EQ(table->GetRowsNumber(), 1);
  EXPECT_EQ(table->GetRow(0)->RowId, 7);
  char buffer[16];
  table->GetText(0, 1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "two");
}

TEST(VTable, UnPackKeepsHeldRowsInFrontAndReplacesTitles) {
  RegisterTestListMakers();
  VTable table;
  table.Titles.Add(new AString("old"));
  auto* held = new VTblRow(1);
  held->RowId = 3;
  table.AddRow(held);
  AMemPack pack;
  table.UnPack(&Loaded(pack, kSmallTable));
  EXPECT_TRUE(table.IsValid());
  ASSERT_EQ(table.Titles.Count(), 2);
  EXPECT_EQ(table.Titles[0], "\xC8\xEC\xFF");
  ASSERT_EQ(table.GetRowsNumber(), 2);
  // Compares the pointer, so a held row that was copied or rebuilt would fail even with the same
  // id.
  EXPECT_EQ(table.GetRow(0), held);
  EXPECT_EQ(table.GetRow(1)->RowId, 7);
}

TEST(VTable, RowsByPositionAndMissingRows) {
  ACapturePlatform capture;
  auto table = SmallTable();
  auto* first = new VTblRow(2);
  first->RowId = 1;
  EXPECT_EQ(table->InsertRow(first, 0), 0);
  auto* last = new VTblRow(2);
  last->RowId = 2;
  // Position 2 equals the row count at this moment, so inserting at the end is allowed. The ids
  // then read 1, 7, 2.
  EXPECT_EQ(table->InsertRow(last, 2), 0);
  ASSERT_EQ(table->GetRowsNumber(), 3);
  EXPECT_EQ(table->GetRow(0)->RowId, 1);
  EXPECT_EQ(table->GetRow(1)->RowId, 7);
  EXPECT_EQ(table->GetRow(2)->RowId, 2);

  // A row the vector refuses is deleted, since the table took it.
  const int32_t rows = VTblRow::Instances;
  // Positions below 0 and past the end are refused. Both new rows are counted when made, so an
  // unchanged total proves they were destroyed and the caller must not use them again.
  EXPECT_NE(table->InsertRow(new VTblRow(1), -1), 0);
  EXPECT_NE(table->InsertRow(new VTblRow(1), 9), 0);
  EXPECT_EQ(VTblRow::Instances, rows);

  table->SetText(1, 0, "changed");
  // Starts the box count afresh. GetRow, SetText and GetText on row 3 give one box each; the call
  // with size -1 names a row that exists, so it adds none and leaves the buffer alone.
  capture.Clear();
  EXPECT_EQ(table->GetRow(3), nullptr);
  table->SetText(3, 0, "lost");
  char buffer[8] = "keep";
  table->GetText(3, 0, buffer, sizeof buffer);
  table->GetText(1, 0, buffer, -1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(capture.boxes.size(), 3u);  // the vector's box for each missing row
  table->GetText(1, 0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "changed");

  table->ClearRows();
  EXPECT_EQ(table->GetRowsNumber(), 0);
  EXPECT_EQ(table->Titles.Count(), 2);
  // The three rows in the table are destroyed, not merely taken out, while the titles stay.
  EXPECT_EQ(VTblRow::Instances, rows - 3);
}

}  // namespace
