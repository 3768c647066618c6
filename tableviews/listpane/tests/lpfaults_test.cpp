// Streams that are cut, damaged or hold counts that do not fit, as folder records and
// outside modules may hand them in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "listpane.h"
#include "lp_test_bytes.h"
#include "lp_test_maker.h"
#include "platform_capture.h"

namespace {

// An object of class id `id` rebuilt from `body` as the maker does.
std::unique_ptr<AObject> Rebuild(int id, const Bytes& body) {
  // The class id is set on the pack and is not part of the body. MAKEAOBJECT picks the class by
  // it, so RegisterTestListMakers has to run before this helper is used. The caller owns the
  // object returned.
  AObjectPack pack;
  pack.SetPackClassId(id);
  Fill(pack, body);
  return std::unique_ptr<AObject>(MAKEAOBJECT(&pack));
}

// Gives one small filled object per class id under test. The default case serves the view: preset
// 1 brings three fields, three columns and three fonts, so the cuts fall inside each kind of part.
std::unique_ptr<AObject> Sample(int id) {
  switch (id) {
    case kIdTblRow: {
      auto row = std::make_unique<VTblRow>(2);
      row->RowId = 11;
      row->SetText(0, "a");
      row->SetText(1, "bc");
      return row;
    }
    case kIdTable: {
      auto table = std::make_unique<VTable>();
      table->Titles.Add(new AString("t"));
      for (int i = 1; i <= 2; ++i) {
        auto* row = new VTblRow(1);
        row->RowId = i;
        row->SetText(0, "cell");
        table->AddRow(row);
      }
      return table;
    }
    case kIdFieldColDes: {
      auto field = std::make_unique<VFieldColDes>();
      field->FieldName = "name";
      return field;
    }
    default:
      return std::make_unique<VRightViewInfo>(1, 0);
  }
}

TEST(ListPaneFaults, EveryCutOfEveryFormIsNotValid) {
  RegisterTestListMakers();
  ACapturePlatform capture;
  for (int id : {kIdTblRow, kIdTable, kIdFieldColDes, kIdRightViewInfo}) {
    AMemPack pack;
    Sample(id)->Pack(&pack);
    const Bytes whole = Contents(pack);
    // The whole stream must be valid first, or the invalid cuts below would prove nothing.
    ASSERT_TRUE(Rebuild(id, whole)->IsValid()) << id;
    // Tries each proper prefix, from no bytes at all to one byte short of the whole. The maker
    // must still return an object, so damage shows through IsValid and not as a null pointer.
    for (size_t n = 0; n < whole.size(); ++n) {
      std::unique_ptr<AObject> cut = Rebuild(id, Bytes(whole.begin(), whole.begin() + n));
      ASSERT_NE(cut, nullptr);
      EXPECT_FALSE(cut->IsValid()) << id << " cut at " << n;
    }
  }
}

TEST(ListPaneFaults, TableRowCounts) {
  RegisterTestListMakers();
  const Bytes titles = StrVec({"t"});
  const Bytes row1 = Cat({W32(1), StrVec({"x"})});
  const Bytes row2 = Cat({W32(2), StrVec({"y"})});
  // `rows` counts the rows taken from the stream. A row counts only when it was read whole:
  // without the last byte of row2 one row is left, while a count of 32767 still yields the two
  // rows that are there.
  const struct {
    const char* what;
    Bytes stream;
    int rows;
    bool valid;
  } cases[] = {
      {"as packed", Cat({titles, W16(2), row1, row2}), 2, true},
      {"negative count", Cat({titles, W16(-1), row1, row2}), 0, false},
      {"count beyond the stream", Cat({titles, W16(32767), row1, row2}), 2, false},
      {"second row cut", Cat({titles, W16(2), row1, Bytes(row2.begin(), row2.end() - 1)}), 1, false},
      {"count cut", Cat({titles, Bytes{1}}), 0, false},
      {"foreign cell ends the read", Cat({titles, W16(2), row1, W32(2), W16(1), W16(1),
                                          Obj(kIdFieldColDes, Cat({Str("f"), W16(0)})), row1}),
       1, false},
  };
  for (const auto& c : cases) {
    AMemPack pack;
    VTable table;
    // UnPack adds behind the rows already held. This one stays at position 0 and the first row
    // read lands at 1, which is why the checks use 1 + c.rows and GetRow(1).
    table.AddRow(new VTblRow(1));
    table.UnPack(&Loaded(pack, c.stream));
    EXPECT_EQ(table.IsValid() != 0, c.valid) << c.what;
    EXPECT_EQ(table.GetRowsNumber(), 1 + c.rows) << c.what;
    if (c.rows >= 1) {
      EXPECT_EQ(table.GetRow(1)->RowId, 1) << c.what;
    }
  }
}

TEST(ListPaneFaults, ForeignItemsAreDropped) {
  RegisterTestListMakers();
  // A complete, empty row with id 5. Its bytes are in order; what makes it foreign is its class,
  // since titles and cells are string objects of class id 4.
  const Bytes foreign = Obj(kIdTblRow, Cat({W32(5), W16(0), W16(1)}));
  {
    AMemPack pack;
    VTable table;
    table.UnPack(&Loaded(pack, Cat({W16(2), W16(1), Obj(4, Str("t")), foreign, W16(0)})));
    EXPECT_FALSE(table.IsValid());
    ASSERT_EQ(table.Titles.Count(), 1);
    EXPECT_EQ(table.Titles[0], "t");
  }
  {
    AMemPack pack;
    VTblRow row;
    // Here the foreign item stands before the good one. Finding "c" as the single cell shows that
    // the vector reads on past an item it drops, though the row is still marked invalid.
    row.UnPack(&Loaded(pack, Cat({W32(3), W16(2), W16(1), foreign, Obj(4, Str("c"))})));
    EXPECT_FALSE(row.IsValid());
    EXPECT_EQ(row.RowId, 3);
    ASSERT_EQ(row.Cells.Count(), 1);
    EXPECT_EQ(row.Cells[0], "c");
  }
}

TEST(ListPaneFaults, RowKeepsWhatWasReadWhole) {
  AMemPack pack;
  VTblRow row(2);
  row.RowId = 4;
  // Three bytes are too few for the four-byte row id. The read stops there, so the id stays 4 and
  // both cells made by the constructor remain.
  row.UnPack(&Loaded(pack, Bytes{1, 2, 3}));
  EXPECT_FALSE(row.IsValid());
  EXPECT_EQ(row.RowId, 4);
  EXPECT_EQ(row.Cells.Count(), 2);
}

// A view's stream with the given fields and columns and heights.
Bytes ViewBytes(int fields, int columns, int rowHeight, int headerHeight) {
  Bytes b = Cat({Str("v"), W16(fields), W16(1)});
  for (int i = 0; i < fields; ++i) b = Cat({b, Obj(kIdFieldColDes, Cat({Str("f"), W16(0)}))});
  b = Cat({b, W16(columns), W16(1)});
  for (int i = 0; i < columns; ++i) {
    VViewCol column;
    AObjectPack pack;
    // The column's body comes from its own packer, so these streams follow whatever form a default
    // column has and need no change when that form does.
    column.ObjectPack(&pack);
    b = Cat({b, Obj(1101, Contents(pack))});
  }
  return Cat({b, Bytes(150, 0), W16(rowHeight), W16(headerHeight), W16(3), W16(4), W16(20),
              W16(1), Str("")});
}

TEST(ListPaneFaults, ViewFieldsAndColumnsAreCutToOneCount) {
  RegisterTestListMakers();
  const struct {
    int fields, columns, kept;
    bool valid;
  } cases[] = {{2, 2, 2, true}, {3, 1, 1, false}, {1, 4, 1, false}, {0, 2, 0, false}};
  // Each count matches the list behind it, so the mismatch between the two lists is the one thing
  // wrong. The longer list is cut to the shorter: 3 fields and 1 column leave 1 of each.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields) + " fields, " + std::to_string(c.columns) + " columns");
    std::unique_ptr<AObject> made = Rebuild(kIdRightViewInfo, ViewBytes(c.fields, c.columns, 18, 20));
    auto* view = dynamic_cast<VRightViewInfo*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->IsValid() != 0, c.valid);
    EXPECT_EQ(view->Fields.Count(), c.kept);
    EXPECT_EQ(view->Columns.Count(), c.kept);
    EXPECT_EQ(view->RowHeight, 18);  // the rest still read
  }
}

TEST(ListPaneFaults, ViewHeightsAreKeptAsRead) {
  RegisterTestListMakers();
  // Zero and negative heights are accepted without clamping. The last pair holds both ends of a
  // signed 16-bit word, so a read that lost the sign would turn -32768 into 32768.
  const int heights[][2] = {{0, 0}, {-5, -1}, {-32768, 32767}};
  for (const auto& h : heights) {
    std::unique_ptr<AObject> made = Rebuild(kIdRightViewInfo, ViewBytes(1, 1, h[0], h[1]));
    auto* view = dynamic_cast<VRightViewInfo*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsValid());
    EXPECT_EQ(view->RowHeight, h[0]);
    EXPECT_EQ(view->HeaderHeight, h[1]);
  }
}

TEST(ListPaneFaults, CutViewKeepsWhatWasReadWhole) {
  RegisterTestListMakers();
  // Counted from the end, the empty second text takes 2 bytes and the six words 12. Another 25
  // bytes is half of a 50-byte font, so the cut below falls in the middle of the third font.
  const Bytes whole = ViewBytes(1, 1, 30, 33);
  // Cut inside the row-number font: name, fields, columns and two fonts are read.
  const size_t cut = whole.size() - (2 + 12 + 25);
  AMemPack pack;
  VRightViewInfo view(0, 0);
  // Copied by value, because a pointer would show whatever UnPack wrote into the record. The
  // preset's character set is 204, so a 0 in the cell font can only have come from the stream.
  const VLogFont before = *view.RowNumFont;
  view.UnPack(&Loaded(pack, Bytes(whole.begin(), whole.begin() + cut)));
  EXPECT_FALSE(view.IsValid());
  EXPECT_EQ(view.Name, "v");
  EXPECT_EQ(view.Fields.Count(), 1);
  EXPECT_EQ(view.CellFont->lfCharSet, 0);   // read
  EXPECT_EQ(view.RowNumFont->lfCharSet, before.lfCharSet);  // not read: unchanged
  EXPECT_NE(view.RowHeight, 30);
}

}  // namespace
