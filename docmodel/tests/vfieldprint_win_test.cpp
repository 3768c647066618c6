// Printing the edit field, the choice list, the list and the check box on memory
// contexts, with the line breaks of a hidden edit control under a hidden main window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "dm_test_canvas.h"
#include "owlwindow.h"
#include "platform_capture.h"
#include "vfields.h"
#include "vglobal.h"

namespace {

class FieldPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    settings = GETGLOBAL();
    // Stretching is off at the start of each test; a test that needs it turns it on itself.
    settings->SetPrinterTextStretchMode(0);
    main = ::CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(main, nullptr);
    alias = std::make_unique<TWindow>(main);
    settings->MainWindow = alias.get();
  }
  void TearDown() override {
    // Taken down in the reverse order: the global object lets go of the window object before that
    // is deleted, the window object goes before its handle is destroyed, and the global object
    // goes last because the first step still uses it.
    settings->MainWindow = nullptr;
    alias.reset();
    ::DestroyWindow(main);
    DELETEGLOBAL();
  }

  // A field of the kind at (10, 10) to (110, 50), red text, no frame.
  template <class Field>
  static std::unique_ptr<Field> Make(int w = 100, int h = 40) {
    auto field = std::make_unique<Field>(VPoint(10, 10), VPoint(10 + w, 10 + h));
    field->Frame.Style = kFrameNone;
    field->TextColor = kPen;
    return field;
  }

  // Pixels in the rectangle that are not the canvas.
  static int Ink(Canvas& canvas, int left, int top, int right, int bottom) {
    // The right and bottom bounds are excluded, so the bands of neighbouring text lines share no
    // pixel row.
    int ink = 0;
    const auto rows = canvas.Rows();
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ink += rows[y][x] != '.';
    return ink;
  }
  // The rightmost column with ink between the rows, -1 when none.
  static int RightEdge(Canvas& canvas, int top, int bottom) {
    const auto rows = canvas.Rows();
    int right = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
        if (rows[y][x] != '.') right = std::max(right, x);
    return right;
  }
  // Each call draws on a fresh canvas, so two results can be compared directly. The canvas is
  // larger than the default field, which lets ink outside the field show up as well.
  static std::vector<std::string> Printed(VDocElemInfo& field, int measure = 0, TRect* used = nullptr) {
    Canvas canvas(240, 80);
    TRect scratch;
    field.Print(canvas.dc(), measure, used ? *used : scratch);
    return canvas.Rows();
  }
  static int Count(Canvas& canvas, char letter, int left, int top, int right, int bottom) {
    int n = 0;
    const auto rows = canvas.Rows();
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += rows[y][x] == letter;
    return n;
  }
  // Tests find text lines by this height: line n, counted from 0, covers the rows from 10 + n * lh
  // up to 10 + (n + 1) * lh. Only the font's metrics are read, so the canvas can be tiny.
  static int LineHeight(VDocElemInfo& field) {
    Canvas canvas(10, 10);
    SelectFont(canvas, field);
    TEXTMETRICW metrics;
    canvas.dc().GetTextMetrics(metrics);
    return metrics.tmHeight;
  }
  static void SelectFont(Canvas& canvas, VDocElemInfo& field) {
    // A field without a font keeps the font the context already has.
    if (TFont* font = field.GetFont()) ::SelectObject(canvas.dc().GetHDC(), font->GetHandle());
  }

  ACapturePlatform quiet;
  VGlobal* settings = nullptr;
  HWND main = nullptr;
  std::unique_ptr<TWindow> alias;
};

TEST_F(FieldPrint, EditTextPasswordAndEmpty) {
  auto field = Make<VEditElemInfo>();
  Canvas empty(240, 80);
  TRect used;
  field->Print(empty.dc(), 0, used);
  // With no text and no frame there must be no ink at all, so what the other tests find comes from
  // the contents.
  EXPECT_EQ(Ink(empty, 0, 0, 240, 80), 0);

  field->Text = "abc";
  const auto plain = Printed(*field);
  field->Text = "***";
  const auto stars = Printed(*field);
  EXPECT_NE(plain, stars);
  field->Text = "abc";
  field->Attr.Style |= 0x0020;  // password
  // The password "abc" must give the same pixels as a literal "***", one star for each letter.
  EXPECT_EQ(Printed(*field), stars);
  // Multi-line password fields show their text.
  field->Attr.Style |= kEditMultiLine;
  EXPECT_EQ(Printed(*field), plain);
}

TEST_F(FieldPrint, EditLinesBreakAsTheControlShowsThem) {
  // The field spans columns 10 to 70, too narrow for the three words on one line.
  auto field = Make<VEditElemInfo>(60, 60);
  field->Text = "mmmm mmmm mmmm";
  const int lh = LineHeight(*field);
  Canvas single(240, 80);
  TRect used;
  field->Print(single.dc(), 0, used);
  EXPECT_GT(Ink(single, 10, 10, 240, 10 + lh), 0);
  // The whole width of the canvas is searched below the first line, so text that breaks outside
  // the field would be noticed too.
  EXPECT_EQ(Ink(single, 0, 10 + lh, 240, 80), 0) << "a single-line field keeps one line";

  field->Attr.Style |= kEditMultiLine;
  Canvas wrapped(240, 80);
  field->Print(wrapped.dc(), 0, used);
  EXPECT_GT(Ink(wrapped, 10, 10 + lh, 70, 10 + 2 * lh), 0) << "the control wraps at the width";
  EXPECT_LE(RightEdge(wrapped, 0, 80), 70);
}

TEST_F(FieldPrint, EditMeasureDrawsNothingAndAnswersTheUsedSize) {
  auto field = Make<VEditElemInfo>(200, 60);
  field->Attr.Style |= kEditMultiLine;
  field->Text = "ab\r\nabcdefgh\r\n\r\nabc";
  // The odd starting values prove that Print overwrites the rectangle.
  TRect used(5, 5, 5, 5);
  const auto rows = Printed(*field, 1, &used);
  for (const auto& row : rows) EXPECT_EQ(row.find_first_not_of('.'), std::string::npos);
  Canvas canvas(10, 10);
  SelectFont(canvas, *field);
  const TSize longest = canvas.dc().GetTextExtent("abcdefgh");
  // The expected size is the extent of the longest line alone: the width of "abcdefgh" and the
  // height of one line, although the text has four lines, one of them empty.
  EXPECT_EQ(used, TRect(0, 0, longest.cx, longest.cy));
}

TEST_F(FieldPrint, EditStretchesTooWideLinesInTheStretchMode) {
  auto field = Make<VEditElemInfo>(40, 60);
  field->Attr.Style |= kEditMultiLine | kEditAutoHScroll;  // no wrapping: lines wider than the field
  field->Text = "mmmmmmmmmm\r\nmm";
  const int lh = LineHeight(*field);
  Canvas loose(240, 80);
  TRect used;
  field->Print(loose.dc(), 0, used);
  EXPECT_LE(RightEdge(loose, 10, 10 + lh), 50) << "cut at the field's edge";

  settings->SetPrinterTextStretchMode(1);
  Canvas stretched(240, 80);
  field->Print(stretched.dc(), 0, used);
  // Fitting moves the right edge to 10 + 40 = 50; anything from 46 to 54 passes.
  EXPECT_NEAR(RightEdge(stretched, 10, 10 + lh), 50, 4) << "fitted to the 40 units of the field";
  EXPECT_NE(stretched.Rows(), loose.Rows());
  EXPECT_GT(Ink(stretched, 10, 10 + lh, 240, 10 + 2 * lh), 0);
  // Measuring in the stretched case measures nothing.
  TRect measured(1, 1, 1, 1);
  Printed(*field, 1, &measured);
  EXPECT_EQ(measured, TRect(0, 0, 0, 0));
}

// An empty list prints nothing. With items present, a selection of -1 prints the same as 0, so the
// first item stands in for no choice.
TEST_F(FieldPrint, ChoiceListPrintsTheSelectedItemOrTheFirst) {
  auto field = Make<VComboBoxInfo>();
  for (const auto& row : Printed(*field)) EXPECT_EQ(row.find_first_not_of('.'), std::string::npos);
  field->AddString("first");
  field->AddString("second");
  field->Selection = 0;
  const auto first = Printed(*field);
  field->Selection = -1;
  EXPECT_EQ(Printed(*field), first);
  field->Selection = 1;
  EXPECT_NE(Printed(*field), first);
}

TEST_F(FieldPrint, ListBandAndItems) {
  auto field = Make<VListBoxInfo>(100, 60);
  // A new list already holds one item. Left in, it would push "one" to the second line and shift
  // every row checked below.
  field->Items.RemoveAll();
  for (const char* item : {"one", "two", "six"}) field->AddString(item);
  const int lh = LineHeight(*field);
  field->Selection = 1;
  Canvas canvas(240, 120);
  TRect used;
  field->Print(canvas.dc(), 0, used);
  const auto rows = canvas.Rows();
  // The band's first row: light gray from X + 1 to X + W - 2, text over it.
  EXPECT_EQ(rows[10 + lh].substr(11, 97).find_first_not_of("L?R"), std::string::npos) << rows[10 + lh];
  EXPECT_EQ(rows[10 + lh][10], '.');
  EXPECT_EQ(rows[10 + lh][108], '.');
  EXPECT_GT(Ink(canvas, 10, 10, 110, 10 + lh), 0);
  EXPECT_GT(Ink(canvas, 10, 10 + 2 * lh, 110, 10 + 3 * lh), 0);

  // A selection past the items still has its band, below them; the items print.
  field->Selection = 5;
  // The band is placed by the selection's number, not by the number of items. With a line height
  // of 16 it begins at row 10 + 5 * 16 = 90, while the three items end at row 58, so its first row
  // carries no text.
  Canvas past(240, 200);
  field->Print(past.dc(), 0, used);
  EXPECT_EQ(past.Rows()[10 + 5 * lh].substr(11, 97), std::string(97, 'L'));
  EXPECT_EQ(Count(past, 'L', 0, 0, 240, 10 + 5 * lh), 0);
  EXPECT_GT(Ink(past, 10, 10 + 2 * lh, 110, 10 + 3 * lh), 0);

  field->Selection = -1;
  Canvas none(240, 120);
  field->Print(none.dc(), 0, used);
  for (const auto& row : none.Rows()) EXPECT_EQ(row.find('L'), std::string::npos);
}

TEST_F(FieldPrint, CheckBoxCrossOnlyWhenChecked) {
  auto field = Make<VCheckBoxInfo>();
  // Without a caption only the square and its cross are drawn.
  field->Caption = "";
  const int lh = LineHeight(*field);
  field->State = 0;
  Canvas clear(240, 80);
  TRect used;
  field->Print(clear.dc(), 0, used);
  field->State = 1;
  Canvas checked(240, 80);
  field->Print(checked.dc(), 0, used);
  EXPECT_EQ(Count(clear, 'K', 14, 14, 10 + lh, 10 + lh), 0);
  // The area starts inside the square's edge. With a line height of 16 it is 12 by 12, so two
  // diagonals one pixel wide would give 24 pixels; more than 32 are required, which only thicker
  // strokes reach.
  EXPECT_GT(Count(checked, 'K', 14, 14, 10 + lh, 10 + lh), 2 * lh) << "two black strokes";
  EXPECT_EQ(checked.Rows()[10 + lh / 2 + 2][12], 'K') << "the square's edge";
}

}  // namespace
