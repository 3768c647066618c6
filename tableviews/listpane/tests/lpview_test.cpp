/*
 * Checks the view description of a list pane: its presets, its packed form, its copies and who
 * frees its font records. Views are filled by a preset or by hand, packed, and compared byte for
 * byte with streams put together here; the streams are then read back through the class maker or
 * straight into a view. Fields and columns are kept at equal numbers, and the preset tests check
 * that this holds when a filled view is filled again. Packing an incomplete view raises a message
 * box, so those tests install a platform capture before packing.
 */
#include "lpview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lp_test_bytes.h"
#include "lp_test_maker.h"
#include "lpformat.h"
#include "platform_capture.h"

namespace {

// Texts in code page 1251.
const std::string kDocName = "\xC8\xEC\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
const std::string kArrived = "\xCF\xEE\xF1\xF2\xF3\xEF\xE8\xEB";
const std::string kFrom = "\xCE\xF2 \xEA\xEE\xE3\xEE:";
const std::string kDueBy = "\xCE\xE1\xF0\xE0\xE1\xEE\xF2\xE0\xF2\xFC \xE4\xEE";
const std::string kEdited = "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xEB\xF1\xFF";
const std::string kNextTo = "\xCA\xEE\xEC\xF3 \xE4\xE0\xEB\xFC\xF8\xE5:";
const std::string kReceived = "\xCF\xEE\xEB\xF3\xF7\xE5\xED";
const std::string kDocument = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2";
const std::string kCreated = "\xD1\xEE\xE7\xE4\xE0\xED";

// Takes the names in order, so a comparison also catches fields that are present but in the wrong
// place.
std::vector<std::string> FieldNames(VRightViewInfo& view) {
  std::vector<std::string> names;
  for (int i = 0; i < view.Fields.Count(); ++i) names.push_back(view.Fields[static_cast<short>(i)].FieldName.Val());
  return names;
}

// Pairs each title with its width, the two column values that the presets set apart from the
// defaults.
std::vector<std::pair<std::string, int>> ColumnLooks(VRightViewInfo& view) {
  std::vector<std::pair<std::string, int>> looks;
  for (int i = 0; i < view.Columns.Count(); ++i) {
    VViewCol& c = view.Columns[static_cast<short>(i)];
    looks.emplace_back(c.Title.Val(), c.Width);
  }
  return looks;
}

// Compares the stored form and not the structures, so padding or leftover bytes after the face
// name cannot make equal fonts differ.
bool SameFont(const VLogFont& a, const VLogFont& b) {
  AMemPack pa, pb;
  WriteLogFont(pa, a);
  WriteLogFont(pb, b);
  return Contents(pa) == Contents(pb);
}

TEST(VRightViewInfo, Presets) {
  // Field names and column titles are paired by position but need not be the same text: in presets
  // 0 and 2 the second field is kArrived, while its column is titled kCreated.
  const struct {
    int preset;
    std::vector<std::string> fields;
    std::vector<std::pair<std::string, int>> columns;
  } cases[] = {
      {0,
       {kDocName, kArrived, kFrom, kDueBy, kEdited, kNextTo, kReceived},
       {{kDocument, 170}, {kCreated, 110}, {kFrom, 90}, {kDueBy, 110}, {kEdited, 120},
        {kNextTo, 90}, {kReceived, 60}}},
      {1, {kDocName, kCreated, kEdited}, {{kDocument, 170}, {kCreated, 110}, {kEdited, 120}}},
      {2,
       {kDocName, kArrived, kFrom, kDueBy, kEdited, kNextTo, kReceived},
       {{kDocument, 170}, {kCreated, 110}, {kFrom, 90}, {kDueBy, 110}, {kEdited, 120},
        {kNextTo, 90}, {kReceived, 60}}},
  };
#if defined(_WIN32)
  // What GDI says of the stock font is checked in lpsys_win_test.cpp.
  VLogFont stock = *VRightViewInfo(0, 0).CellFont;
  // On Windows the expected font and height come from preset 0 itself, so this test shows that the
  // presets agree with each other. The character set is cleared because the view sets its own.
  stock.lfCharSet = 0;
  const int textHeight = VRightViewInfo(0, 0).RowHeight - 5;
#else
  // The native build's stand-in of a desktop's stock font.
  VLogFont stock{};
  stock.lfHeight = 12;
  stock.lfWeight = 400;
  std::strcpy(stock.lfFaceName, "MS Sans Serif");
  const int textHeight = 13;
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    VRightViewInfo view(c.preset, 0);
    EXPECT_EQ(view.Name, "\xCE\xE1\xFB\xF7\xED\xFB\xE9");
    EXPECT_EQ(FieldNames(view), c.fields);
    for (int i = 0; i < view.Fields.Count(); ++i) EXPECT_EQ(view.Fields[static_cast<short>(i)].Spare, 0);
    EXPECT_EQ(ColumnLooks(view), c.columns);
    // A preset sets title and width; the margin must still be the one a fresh column has.
    EXPECT_EQ(view.Columns[0].RightMargin, VViewCol().RightMargin);  // otherwise defaults
    ASSERT_TRUE(view.CellFont && view.HeaderFont && view.RowNumFont);
    for (const VLogFont* font : {view.CellFont, view.HeaderFont, view.RowNumFont}) {
      EXPECT_EQ(font->lfCharSet, 204);
      EXPECT_STREQ(font->lfFaceName, stock.lfFaceName);
      EXPECT_EQ(font->lfHeight, stock.lfHeight);
    }
    EXPECT_EQ(view.CellFont->lfWeight, stock.lfWeight);
    EXPECT_EQ(view.RowNumFont->lfWeight, stock.lfWeight);
    EXPECT_EQ(view.HeaderFont->lfWeight, 700);
    EXPECT_EQ(view.RowHeight, textHeight + 5);
    // With a text height of 13 the rows are 18 high and the header 20.
    EXPECT_EQ(view.HeaderHeight, view.RowHeight + 2);
    EXPECT_EQ(view.GridLines, 3);
    EXPECT_EQ(view.CellStyle, 4);
    EXPECT_EQ(view.RowNumWidth, 20);
    EXPECT_EQ(view.Pictures, 1);
    EXPECT_EQ(view.OwnsFonts, 1);
    EXPECT_EQ(view.Spare, 0);
    EXPECT_EQ(view.SecondText, "new but ERROR");
  }
  // Presets 0 and 2 give the same stream, so the number of the preset is not stored and cannot be
  // told from the bytes.
  EXPECT_EQ(Packed(VRightViewInfo(2, 0)), Packed(VRightViewInfo(0, 0)));
}

TEST(VRightViewInfo, EmptyViews) {
  // With two arguments the first is the preset, and 3 and -1 match none. With one argument it is
  // the owns-fonts word and no preset is applied. EXPECT lets each pass reach the delete; a
  // failing ASSERT would leave before it.
  for (VRightViewInfo* view : {new VRightViewInfo(3, 0), new VRightViewInfo(-1, 0), new VRightViewInfo(0)}) {
    EXPECT_EQ(view->Name, "");
    EXPECT_EQ(view->Fields.Count(), 0);
    EXPECT_EQ(view->Columns.Count(), 0);
    EXPECT_EQ(view->CellFont, nullptr);
    EXPECT_EQ(view->HeaderFont, nullptr);
    EXPECT_EQ(view->RowNumFont, nullptr);
    EXPECT_EQ(view->Pictures, 1);
    EXPECT_EQ(view->Spare, 0);
    delete view;
  }
  EXPECT_EQ(VRightViewInfo(0).OwnsFonts, 0);
  EXPECT_EQ(VRightViewInfo(1).OwnsFonts, 1);
}

TEST(VRightViewInfo, PresetOnAFilledViewKeepsOneFieldPerColumn) {
  VRightViewInfo view(0, 0);
  VLogFont* cell = view.CellFont;
  // The view already holds 7 fields and 7 columns. The preset has to replace them, or there would
  // be 10 of each; the same holds when InitObject brings back the 7.
  view.DocumentView();
  EXPECT_EQ(view.Fields.Count(), 3);
  EXPECT_EQ(view.Columns.Count(), 3);
  EXPECT_EQ(view.CellFont, cell);  // the records are reused, not leaked
  view.InitObject(0);
  EXPECT_EQ(view.Fields.Count(), 7);
  EXPECT_EQ(view.Columns.Count(), 7);
}

TEST(VFieldColDes, PackedFormAndCopy) {
  // The spare word is stored as 16 bits, so -2 is written as 0xFFFE and must come back as -2.
  const struct {
    std::string name;
    int spare;
    Bytes want;
  } cases[] = {
      {"", 0, Cat({W16(0), W16(0)})},
      {kDocName, 0, Cat({Str(kDocName), W16(0)})},
      {"x", -2, Cat({Str("x"), W16(0xFFFE)})},
  };
  for (const auto& c : cases) {
    VFieldColDes field;
    field.FieldName = c.name.c_str();
    field.Spare = static_cast<int16_t>(c.spare);
    EXPECT_EQ(Packed(field), c.want);
    // The copy must carry its own class id, or it would be rebuilt as something else after
    // packing.
    VFieldColDes copy(field);
    EXPECT_EQ(copy.FieldName, c.name.c_str());
    EXPECT_EQ(copy.Spare, c.spare);
    EXPECT_EQ(copy.GetClassId(), kIdFieldColDes);
    AMemPack pack;
    VFieldColDes back;
    back.UnPack(&Loaded(pack, c.want));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(Packed(back), c.want);
  }
}

// Members not set here are zero, so two fonts made from the same arguments pack to the same bytes.
// The face name is copied unchecked and must fit lfFaceName.
VLogFont Font(const char* face, int height, int weight) {
  VLogFont f{};
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfCharSet = 204;
  std::strcpy(f.lfFaceName, face);
  return f;
}

Bytes FontBytes(const VLogFont& font) {
  AMemPack pack;
  WriteLogFont(pack, font);
  return Contents(pack);
}

// A view with one field and one column, every stored value set apart from the presets'.
std::unique_ptr<VRightViewInfo> SmallView() {
  // The argument 1 makes the view own its fonts, so the records made with new below are freed
  // along with it.
  auto view = std::make_unique<VRightViewInfo>(1);
  view->Name = "Mine";
  auto* field = new VFieldColDes;
  field->FieldName = "Who";
  field->Spare = 5;
  view->Fields.Add(field);
  auto* column = new VViewCol;
  column->Title = "Who?";
  column->SetSize(77);
  view->Columns.Add(column);
  view->CellFont = new VLogFont(Font("Arial", -11, 400));
  view->HeaderFont = new VLogFont(Font("Arial", -11, 700));
  view->RowNumFont = new VLogFont(Font("Tahoma", 9, 300));
  view->RowHeight = 18;
  view->HeaderHeight = 21;
  view->GridLines = 2;
  view->CellStyle = 1;
  view->RowNumWidth = 0;
  view->Pictures = 0;
  view->SecondText = "second";
  return view;
}

Bytes SmallViewBytes(const VRightViewInfo& view) {
  AObjectPack column;
  // The qualified call uses the base vector's operator, which reaches the item through a pointer.
  // The view passed in must have a column and all three fonts, as each is used without a check.
  view.Columns.AVector::operator[](0)->ObjectPack(&column);
  // Names, counts and words are written out as literals, so they test the view's packing. The
  // column and the fonts go through their own packers, so their inner form is not tested here.
  return Cat({Str("Mine"), W16(1), W16(1), Obj(kIdFieldColDes, Cat({Str("Who"), W16(5)})),
              W16(1), W16(1), Obj(1101, Contents(column)), FontBytes(*view.CellFont),
              FontBytes(*view.HeaderFont), FontBytes(*view.RowNumFont), W16(18), W16(21), W16(2),
              W16(1), W16(0), W16(0), Str("second")});
}

TEST(VRightViewInfo, PackedFormAndRoundTrip) {
  RegisterTestListMakers();
  ACapturePlatform capture;
  auto view = SmallView();
  const Bytes bytes = SmallViewBytes(*view);
  EXPECT_EQ(Packed(*view), bytes);
  // A view with columns and all three fonts packs without a message.
  EXPECT_TRUE(capture.boxes.empty());

  AObjectPack pack;
  pack.SetPackClassId(kIdRightViewInfo);
  Fill(pack, bytes);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  auto* back = dynamic_cast<VRightViewInfo*>(made.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsValid());
  // Packing the rebuilt view again covers each stored value at once; the checks after it help to
  // tell which part went wrong.
  EXPECT_EQ(Packed(*back), bytes);
  EXPECT_EQ(FieldNames(*back), std::vector<std::string>{"Who"});
  EXPECT_EQ(back->Fields[0].Spare, 5);
  EXPECT_EQ(ColumnLooks(*back), (std::vector<std::pair<std::string, int>>{{"Who?", 77}}));
  EXPECT_TRUE(SameFont(*back->RowNumFont, *view->RowNumFont));
  EXPECT_EQ(back->HeaderHeight, 21);
  EXPECT_EQ(back->Pictures, 0);
  EXPECT_EQ(back->SecondText, "second");
  EXPECT_EQ(back->OwnsFonts, 1);
  EXPECT_EQ(back->Spare, 0);

  // Owns-fonts and spare words are not stored.
  view->OwnsFonts = 1;
  // Both words are left out of the stream, so a view read back takes them from its constructor:
  // owns-fonts 1 and spare 0.
  view->Spare = 9;
  EXPECT_EQ(Packed(*view), bytes);
}

TEST(VRightViewInfo, ViewWithoutRecordsPacksZerosAfterTheBox) {
  RegisterTestListMakers();
  ACapturePlatform capture;
  VRightViewInfo bare(0);
  // Each missing font is written as 50 zero bytes, 150 in all, so the stream keeps its length and
  // can be read back. Pictures is 1 even in an empty view, which explains the single 1 among the
  // last words.
  const Bytes want = Cat({Str(""), W16(0), W16(1), W16(0), W16(1), Bytes(150, 0), W16(0), W16(0),
                          W16(0), W16(0), W16(0), W16(1), Str("")});
  EXPECT_EQ(Packed(bare), want);
  // The box is a warning; packing carries on after it and the stream above is complete.
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].text, "VRightViewInfo not init for _toStream!\nNow call GPF.");
  EXPECT_EQ(capture.boxes[0].caption, "Error");

  // One record missing: only that one is zero.
  auto view = SmallView();
  // The view owns this record, so it is deleted here, and the pointer is then cleared to keep the
  // destructor from freeing it again.
  delete view->HeaderFont;
  view->HeaderFont = nullptr;
  // Made from a fresh view, because SmallViewBytes reads the header font that was just removed
  // from this one.
  Bytes withoutHeader = SmallViewBytes(*SmallView());
  // "second" takes 8 bytes with its length and the six words 12. Two fonts of 50 bring the start
  // of the header font to 120 bytes before the end.
  const size_t header = withoutHeader.size() - (8 + 12 + 50 + 50);  // before "second", 6 words, 2 fonts
  std::fill(withoutHeader.begin() + header, withoutHeader.begin() + header + 50, 0);
  EXPECT_EQ(Packed(*view), withoutHeader);
  EXPECT_EQ(capture.boxes.size(), 2u);

  // A view with no records reads them back into records of its own.
  AMemPack pack;
  VRightViewInfo into(0);
  into.UnPack(&Loaded(pack, want));
  EXPECT_TRUE(into.IsValid());
  ASSERT_TRUE(into.CellFont && into.HeaderFont && into.RowNumFont);
  EXPECT_TRUE(SameFont(*into.HeaderFont, VLogFont{}));
  // The word stays 0 although UnPack made the records, so it does not tell whether a view's fonts
  // are its own.
  EXPECT_EQ(into.OwnsFonts, 0);

  // A view with columns and records packs without a box.
  capture.Clear();
  Packed(VRightViewInfo(1, 0));
  EXPECT_TRUE(capture.boxes.empty());
  // No columns: the box, and the view packs normally.
  VRightViewInfo noColumns(1, 0);
  // The fonts are still present here, so the missing columns alone are enough to bring up the box.
  noColumns.Columns.RemoveAll();
  noColumns.Fields.RemoveAll();
  Packed(noColumns);
  EXPECT_EQ(capture.boxes.size(), 1u);
}

// Copying a view works but is reported with code 1, so the capture has to be in place before the
// copy is made.
TEST(VRightViewInfo, CopyIsReportedAndOwnsItsParts) {
  ACapturePlatform capture;
  auto view = SmallView();
  const Bytes bytes = SmallViewBytes(*view);
  view->Spare = 4;
  // The source has one field, so exactly one more instance proves that the field was copied and
  // not shared.
  const int32_t fields = VFieldColDes::Instances;
  auto copy = std::make_unique<VRightViewInfo>(*view);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].module, "TBL_BUF");
  EXPECT_EQ(capture.reports[0].line, 203);
  EXPECT_EQ(capture.reports[0].code, 1);
  EXPECT_EQ(VFieldColDes::Instances, fields + 1);
  EXPECT_NE(&copy->Fields[0], &view->Fields[0]);
  EXPECT_NE(&copy->Columns[0], &view->Columns[0]);
  EXPECT_NE(copy->CellFont, view->CellFont);
  EXPECT_EQ(copy->Spare, 4);
  EXPECT_EQ(copy->OwnsFonts, 1);
  // The source goes first. Any part still shared with it would be gone when the copy is packed.
  // The spare value 4 does not disturb the comparison, since it is not stored.
  view.reset();
  EXPECT_EQ(Packed(*copy), bytes);

  // A view that does not own its records: the copy's own records are still freed with it.
  VLogFont shared = Font("Arial", 10, 400);
  VRightViewInfo lender(0);
  // All three pointers lead to one record on the stack. That works only because the lender has
  // owns-fonts 0 and will not delete them.
  lender.CellFont = lender.HeaderFont = lender.RowNumFont = &shared;
  {
    // The inner block ends the copy while the lender and the shared record still live. The copy
    // takes over the word 0 yet gets records of its own.
    VRightViewInfo borrowed(lender);
    EXPECT_EQ(borrowed.OwnsFonts, 0);
    ASSERT_NE(borrowed.CellFont, &shared);
    EXPECT_TRUE(SameFont(*borrowed.CellFont, shared));
  }
  VRightViewInfo bare(0);
  // Missing records are copied as null and not replaced by empty ones.
  VRightViewInfo bareCopy(bare);
  EXPECT_EQ(bareCopy.CellFont, nullptr);
}

}  // namespace
