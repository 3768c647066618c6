// The read-only grid as a real child window under the test display: its hooks over the
// table, the marked-up cells' pixels, the refused editing keys and the row repaints.
#include "easygrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "notekit.h"
#include "owl.h"
#include "platform_capture.h"

namespace {

// A 32-bit top-down memory bitmap selected into a memory context.
class TPixels {
 public:
  // Builds the bitmap and fills it with the window colour, so that pixels nobody draws on compare
  // equal to the background.
  TPixels(int w, int h) : W(w), H(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height stores the top line first, and 32 bits a pixel leave no padding between
    // lines, so At can index with y * W + x.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    Dc = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(Dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                 nullptr, 0);
    // The previous bitmap is kept because the destructor must select it back: a bitmap cannot be
    // deleted while it is selected into a context.
    old_ = ::SelectObject(Dc, bitmap_);
    RECT all{0, 0, w, h};
    HBRUSH white = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(Dc, &all, white);
    ::DeleteObject(white);
  }
  ~TPixels() {
    ::SelectObject(Dc, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(Dc);
  }
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    // GDI batches its drawing, hence the flush before the memory is read. The mask drops the
    // unused high byte, which would otherwise spoil comparisons of colours.
    return bits_[y * W + x] & 0xFFFFFF;
  }

  int W, H;
  HDC Dc;

 private:
  HBITMAP bitmap_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

// Counts the hooks and keeps what was drawn in each cell.
class TCountingView : public VEasyTableView {
 public:
  using VEasyTableView::VEasyTableView;
  // Counts the attempt and then runs the real hook, so a test sees both that a write was tried and
  // what it did.
  int DBPutCell(char* text, uint row, uint col) override {
    ++Puts;
    return VEasyTableView::DBPutCell(text, row, col);
  }
  void DrawFieldText(TDC& dc, uint row, uint col, TRect& rect, const char* text) override {
    ++Draws;
    // Keeps the rectangle and a copy of the text, since both arguments belong to the caller.
    Drawn.push_back({row, col, rect, text});
    VEasyTableView::DrawFieldText(dc, row, col, rect, text);
  }
  void ActivateEditor() override {
    ++Activations;
    VEasyTableView::ActivateEditor();
  }
  // Paints the whole client area into a foreign context, so that pixels can be read without
  // depending on what the screen shows.
  void Render(HDC target) {
    TDC dc(target);
    TRect client = GetClientRect();
    Paint(dc, true, client);
  }
  VViewCol& ColAt(int i) { return Col(i); }
  int ColumnCount() const { return Columns.Count(); }
  uint8_t Lines() const { return GridLines; }
  int16_t ReadOnlyFlag() const { return ReadOnly; }
  // Returned by reference so that a test can move the first row directly, without scroll messages
  // and the repaints they bring.
  uint& Top() { return TopRow; }
  uint Shown() const { return ScreenRows; }
  int16_t Height() const { return RowHeight; }
  int16_t Header() const { return HeaderHeight; }

  struct Cell {
    uint row, col;
    TRect rect;
    std::string text;
  };
  std::vector<Cell> Drawn;
  int Puts = 0, Draws = 0, Activations = 0;
};

// Empties the queue without waiting, so that pending paints and posted messages are handled before
// a test checks its counters.
void Pump() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
}

// The row gets exactly as many cells as there are texts; {"c"} makes a one-cell row, which the
// tests use for columns that are missing in some rows.
void AddRow(VTable& table, std::initializer_list<const char*> texts, int32_t id = 0) {
  auto* row = new VTblRow(static_cast<unsigned>(texts.size()));
  row->RowId = id;
  unsigned i = 0;
  for (const char* t : texts) row->SetText(i++, t);
  table.AddRow(row);
}

class EasyGridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("easygrid_test"); }
  static void TearDownTestSuite() {
    delete App;
    App = nullptr;
  }
  void TearDown() override {
    // Deleting the frame takes its child grid along, so View is not deleted itself. A test that
    // never called Make has a null frame here, which delete accepts.
    delete Frame;
    Pump();
  }

  // The frame and the grid over a table of `rows` rows ("r<i>", "x") under titles A and B.
  TCountingView* Make(int rows, int height = 200) {
    Frame = new TFrameWindow(nullptr, "easygrid");
    View = new TCountingView(Frame);
    View->Table.Titles.Add(new AString("A"));
    View->Table.Titles.Add(new AString("B"));
    for (int i = 0; i < rows; ++i) AddRow(View->Table, {("r" + std::to_string(i)).c_str(), "x"}, i);
    View->Attr.X = View->Attr.Y = 0;
    View->Attr.W = 300;
    View->Attr.H = height;
    Frame->Attr.X = Frame->Attr.Y = 0;
    // The frame is larger than the grid, 360 against 300 wide, so that its borders and caption do
    // not clip the child.
    Frame->Attr.W = 360;
    Frame->Attr.H = height + 80;
    // An EXPECT, because an ASSERT returns without a value and does not compile in a function that
    // returns one.
    EXPECT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    Frame->UpdateWindow();
    Pump();
    return View;
  }

  static TApplication* App;
  TFrameWindow* Frame = nullptr;
  TCountingView* View = nullptr;
};

TApplication* EasyGridTest::App = nullptr;

TEST(EasyTableView, HooksOverTheTable) {
  ACapturePlatform quiet;
  // There is no parent and no window here: these methods work on the table alone.
  VEasyTableView view(nullptr);
  AddRow(view.Table, {"a", "b"}, 4);
  AddRow(view.Table, {"c"}, 5);
  // Repeats the first row, so that finding "a" must give 0 and not 2.
  AddRow(view.Table, {"a", "b"}, 6);
  EXPECT_EQ(view.DBGetRows(), 3u);
  char buffer[kGridBufferBytes];
  std::strcpy(buffer, "old");
  // Grid cell (1, 2) is table cell (0, 1), hence "b".
  EXPECT_EQ(view.DBGetCell(buffer, 1, 2), 1);
  EXPECT_STREQ(buffer, "b");
  char put[] = "new";
  EXPECT_EQ(view.DBPutCell(put, 1, 1), 1);
  view.DBGetCell(buffer, 1, 1);
  EXPECT_STREQ(buffer, "a");

  // "A" fails because case counts, the empty text because no cell in column 0 is empty, and
  // columns 2 and -1 because no row has them.
  const struct {
    const char* text;
    int col, row;
  } finds[] = {{"a", 0, 0}, {"c", 0, 1}, {"b", 1, 0}, {"z", 0, -1}, {"", 0, -1},
               {"A", 0, -1}, {"a", 2, -1}, {"a", -1, -1}};
  for (const auto& f : finds) EXPECT_EQ(view.FindRow(f.text, f.col), f.row) << f.text << " " << f.col;

  // Only this call names an existing cell. The four after it miss by column or by row and must
  // leave no trace of "lost".
  view.SetRowText("changed", 1, 0);
  view.SetRowText("lost", 1, 1);   // the row has one cell
  view.SetRowText("lost", 3, 0);
  view.SetRowText("lost", -1, 0);
  view.SetRowText("lost", 0, -1);
  EXPECT_EQ(view.FindRow("changed", 0), 1);
  EXPECT_EQ(view.FindRow("lost", 0), -1);
  EXPECT_EQ(view.FindRow("lost", 1), -1);
  EXPECT_TRUE(quiet.reports.empty());
}

TEST_F(EasyGridTest, NoRowNumbersNoLinesOneDefaultColumnPerTitle) {
  TCountingView* view = Make(3);
  // Two titles and the row-number column at index 0.
  ASSERT_EQ(view->ColumnCount(), 3);
  EXPECT_EQ(view->ColAt(0).Width, 0);
  EXPECT_EQ(std::string(view->ColAt(1).Title.Val()), "A");
  EXPECT_EQ(std::string(view->ColAt(2).Title.Val()), "B");
  EXPECT_EQ(view->ColAt(2).Width, VViewCol().Width);
  EXPECT_EQ(view->Lines(), 0);
  EXPECT_EQ(view->ReadOnlyFlag(), 1);
  EXPECT_TRUE(view->Attr.Style & WS_VSCROLL);

  TRect client = view->GetClientRect();
  TPixels grid(client.Width(), client.Height());
  view->Render(grid.Dc);
  const uint32_t back = ::GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  const int top = view->Header();
  const int h = view->Height();
  // Row 3 is not current: its first pixel column and its bottom line show the background,
  // and so does the boundary between its two cells.
  const int y = top + 2 * h;
  // Column 0 has no width, so column 1 starts at x 0 and its last pixel is Width - 1: with a width
  // of 70, x is 69.
  const int border = view->ColAt(1).Width - 1;
  for (int x = 0; x < 2 * view->ColAt(1).Width; ++x)
    EXPECT_EQ(grid.At(x, y + h - 1), back) << "line pixel at x " << x;
  for (int dy = 0; dy < h; ++dy) {
    EXPECT_EQ(grid.At(0, y + dy), back) << "row number pixel at y " << y + dy;
    EXPECT_EQ(grid.At(border, y + dy), back) << "column line pixel at y " << y + dy;
  }
}

TEST_F(EasyGridTest, MarkedUpCellDrawsAsDrawMarkupText) {
  TCountingView* view = Make(3);
  const char* text = "{b}Bold{n} and plain";
  // Table cell (1, 0) is the one drawn as grid row 2, column 1.
  view->SetRowText(text, 1, 0);
  TRect client = view->GetClientRect();
  TPixels grid(client.Width(), client.Height());
  // Showing the window may already have recorded cells; only those of the next rendering are
  // wanted.
  view->Drawn.clear();
  view->Render(grid.Dc);
  // Will point into Drawn, so it must not be used after that vector is cleared further down.
  const TCountingView::Cell* cell = nullptr;
  for (const auto& c : view->Drawn)
    if (c.row == 2 && c.col == 1) cell = &c;
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->text, text);

  // The same text into the same rectangle of a reference context with the grid's font.
  TPixels ref(client.Width(), client.Height());
  LOGFONTW stock{};
  ::GetObjectW(::GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock);
  HFONT font = ::CreateFontIndirectW(&stock);
  HGDIOBJ old = ::SelectObject(ref.Dc, font);
  ::SetTextColor(ref.Dc, view->ColAt(1).Attr->TextColor);
  ::SetBkMode(ref.Dc, TRANSPARENT);
  EXPECT_GT(DrawMarkupText(ref.Dc, &cell->rect, text), 0);
  // And the raw text drawn plainly, which the mark-up must change.
  TPixels plain(client.Width(), client.Height());
  HGDIOBJ oldPlain = ::SelectObject(plain.Dc, font);
  ::SetBkMode(plain.Dc, TRANSPARENT);
  // DrawTextW takes a rectangle it may write to, and the recorded one is const.
  RECT r = cell->rect;
  ::DrawTextW(plain.Dc, L"Bold and plain", -1, &r, DT_SINGLELINE | DT_VCENTER);
  ::SelectObject(plain.Dc, oldPlain);
  ::SelectObject(ref.Dc, old);
  ::DeleteObject(font);

  // The ink count keeps two blank pictures from passing as equal. No pixel may differ from the
  // reference, and some must differ from the plain text, or the mark-up had no effect.
  int inked = 0, differ = 0, plainDiffer = 0;
  const uint32_t back = ::GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
  for (int y = cell->rect.top; y < cell->rect.bottom; ++y)
    for (int x = cell->rect.left; x < cell->rect.right; ++x) {
      if (grid.At(x, y) != back) ++inked;
      if (grid.At(x, y) != ref.At(x, y)) ++differ;
      if (grid.At(x, y) != plain.At(x, y)) ++plainDiffer;
    }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(plainDiffer, 0);

  // An empty cell is left blank.
  view->SetRowText("", 2, 1);
  view->Drawn.clear();
  // The bitmap still holds the "x" of the first rendering, so blank pixels also prove that the
  // cell's background was painted again.
  view->Render(grid.Dc);
  for (const auto& c : view->Drawn) {
    if (c.row != 3 || c.col != 2) continue;
    for (int y = c.rect.top; y < c.rect.bottom; ++y)
      for (int x = c.rect.left; x < c.rect.right; ++x) ASSERT_EQ(grid.At(x, y), back);
  }
}

TEST_F(EasyGridTest, EditingKeysAreRefusedAndDeleteChangesNothing) {
  TCountingView* view = Make(3);
  view->SetFocus();
  Pump();
  ::SendMessageW(view->HWindow, WM_KEYDOWN, VK_F2, 0);
  ::SendMessageW(view->HWindow, WM_CHAR, 'q', 0);
  Pump();
  // One activation for F2 and one for the character. Both reach the hook, yet no editor comes of
  // them.
  EXPECT_EQ(view->Activations, 2);
  EXPECT_EQ(view->GetEditor(), nullptr);
  ::SendMessageW(view->HWindow, WM_KEYDOWN, VK_DELETE, 0);
  Pump();
  // Delete does call the put hook once; the cell keeps "r0" because that hook stores nothing.
  EXPECT_EQ(view->Puts, 1);
  char buffer[kGridBufferBytes];
  view->DBGetCell(buffer, 1, 1);
  EXPECT_STREQ(buffer, "r0");
}

TEST_F(EasyGridTest, UpdateRowRepaintsOnlyAShownRow) {
  TCountingView* view = Make(40, 120);
  // The cases below need rows 1 and 2 on screen and row 30 well off it.
  ASSERT_GT(view->Shown(), 1u);
  ASSERT_LT(view->Shown(), 20u);
  // A shown row costs two draws, one for each titled column. Rows 0 and 41 lie just outside the
  // table's 1 to 40.
  const struct {
    int row;
    int draws;
  } cases[] = {{2, 2}, {1, 2}, {0, 0}, {41, 0}, {-1, 0}, {30, 0}};
  for (const auto& c : cases) {
    view->Draws = 0;
    view->UpdateRow(c.row);
    EXPECT_EQ(view->Draws, c.draws) << "row " << c.row;
  }
  view->SetRowText("new", 1, 0);
  view->Drawn.clear();
  view->UpdateRow(2);
  ASSERT_FALSE(view->Drawn.empty());
  // Table row 1 is grid row 2, so the repaint fetches the text just set.
  EXPECT_EQ(view->Drawn[0].text, "new");
  EXPECT_EQ(view->Drawn[0].row, 2u);

  view->Top() = 20;  // rows 1 and 2 scrolled out of view
  view->Draws = 0;
  view->UpdateRow(2);
  EXPECT_EQ(view->Draws, 0);
  // With row 20 at the top, row 21 is the second line and is painted again.
  view->UpdateRow(21);
  EXPECT_EQ(view->Draws, 2);
}

}  // namespace
