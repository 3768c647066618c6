// The table field over the grid: a full 26 x 1024 table edited, copied, sorted and renamed
// by real input; the column and row limits (a limit past the column views cut, a row limit
// below 1 refused); the fixed table's row height and locked column widths; the colour and
// face properties; and the names kept when the window goes without a focus change.
#include "field_fixture.h"
#include "textbound.h"
#include "vtable.h"
#include "vtableelem.h"
#include "wintext.h"

#include <thread>

namespace {

// The grid's protected layout, read through a member pointer of a derived class.
struct Peek : VTableElem {
  using VGridex::ColCount;
  using VGridex::Col;
  using VGridex::HeaderHeight;
  using VGridex::ScreenRows;
};
// A using-declaration names the member of VGridex itself, so the pointer has that class's type and
// applies to a VTableElem without a cast to Peek. The count includes the index column 0.
int Cols(VTableElem* f) { return (f->*(&Peek::ColCount))(); }
VViewCol& GridCol(VTableElem* f, int i) { return (f->*(&Peek::Col))(i); }
int Header(VTableElem* f) { return f->*(&Peek::HeaderHeight); }
uint ShownRows(VTableElem* f) { return f->*(&Peek::ScreenRows); }

// DBGetCell may fill up to kGridBufferBytes with the final zero, so the buffer has exactly that
// size.
std::string Cell(VTableElem* f, unsigned row, unsigned col) {
  char text[kGridBufferBytes];
  f->DBGetCell(text, row, col);
  return text;
}

std::wstring ClipboardText() {
  std::wstring text;
  // The marker keeps a clipboard that would not open apart from one without text.
  if (!::OpenClipboard(nullptr)) return L"<busy>";
  // The handle stays the clipboard's property, so the text is copied out and the handle is not
  // freed.
  if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(::GlobalLock(h));
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return text;
}

void SetClipboardText(const wchar_t* text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The final zero is included, as CF_UNICODETEXT needs it to find the end.
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  // SetClipboardData wants movable memory and then owns it, which is why there is no GlobalFree
  // here.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(::GlobalLock(h), text, bytes);
  ::GlobalUnlock(h);
  ::SetClipboardData(CF_UNICODETEXT, h);
  ::CloseClipboard();
}

// The grid holds a left button in a loop of its own until it is released: the press and
// the release (after moves to `path`) are queued together before the queue runs.
void Click(POINT at, std::initializer_list<POINT> path = {}) {
  ::SetCursorPos(at.x, at.y);
  std::vector<INPUT> in;
  // With dx and dy zero this move goes nowhere, but it makes the window under the cursor see the
  // mouse before the press.
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  in.push_back(move);
  INPUT press = move;
  press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in.push_back(press);
  for (POINT p : path) {
    INPUT to = move;
    // Absolute moves run from 0 to 65535 across the primary screen, whatever its size. On a screen
    // 1920 wide, x = 960 becomes 960 * 65535 / 1919 = 32784.
    to.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    to.mi.dx = p.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    to.mi.dy = p.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.push_back(to);
  }
  INPUT release = move;
  release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  in.push_back(release);
  ::SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
  PumpUntil([] { return false; }, 150);
}

// Sends the character itself and not a key, so Cyrillic text can be typed under any keyboard
// layout. The second record is the release.
void TypeChar(wchar_t ch) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wScan = ch;
    in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
  }
  ::SendInput(2, in, sizeof in[0]);
  PumpUntil([] { return false; }, 60);
}

// "Привет" in code page 1251 and as typed.
const char kHello[] = "\xCF\xF0\xE8\xE2\xE5\xF2";
const wchar_t kHelloWide[] = L"\u041F\u0440\u0438\u0432\u0435\u0442";

}  // namespace

// Opens one table field in a view and keeps the form itself, so that a test can read the info
// after the window has gone. A test that makes several tables deletes the view and the form
// between them and nulls both pointers, which leaves TearDown nothing to delete twice.
class TableFieldTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    VFormWindow::SetElemMaker(kElemTable, &VTableElem::Make);
  }
  // A table field at 10,10 of the given size; `prepare` sets the info up before the window.
  VTableElem* Make(int kind, int w, int h, const std::function<void(VTableInfo&)>& prepare = {},
                   const std::string& keyDown = "") {
    Form_ = Form(1);
    Form_->Flags |= kFormPU;
    auto* info = new VTableInfo(VPoint(10, 10), VPoint(10 + w, 10 + h));
    info->Name = "table";
    Handler(info, 0x16);
    if (!keyDown.empty()) Handler(info, 0x34, keyDown);
    // Runs before the window exists, so the grid is built from the limits, cells and flags set
    // here.
    if (prepare) prepare(*info);
    Form_->AddElem(info);
    Info_ = info;
    View = MakeView(kind, Form_, 0);
    auto* field = dynamic_cast<VTableElem*>(View->Canvas->FindElem("table"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  void TearDown() override {
    // The view goes before the form, because the window's destruction writes column names back
    // into the info that the form owns.
    delete View;
    PumpPending();
    delete Form_;
    FieldTest::TearDown();
  }
  // The screen point of a cell's middle (screen row and column, from 1).
  POINT CellPoint(VTableElem* f, int row, int col) {
    VViewCol& c = GridCol(f, col);
    // Rows count from 1 below the header. With a header of 20 and rows of 16, row 2 gives 20 + 16
    // + 8 = 44.
    return At(f, c.Left + c.Width / 2, Header(f) + (row - 1) * f->GetRowHeight() + f->GetRowHeight() / 2);
  }
  VTableInfo* Info(VTableElem* f) { return f->Table(); }
  TestView* View = nullptr;
  VFormInfo* Form_ = nullptr;
  VTableInfo* Info_ = nullptr;  // owned by Form_
};

TEST_F(TableFieldTest, AFullTableIsEditedAndItsCellCopiedAsUnicode) {
  VTableElem* f = Make(kViewDocument, 400, 250);
  ASSERT_NE(f, nullptr);
  // 26 data columns and the index column 0.
  ASSERT_EQ(Cols(f), 27);
  EXPECT_EQ(f->DBGetRows(), 1024u);
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(std::string(GridCol(f, i).Title.Val()), std::string(1, char('A' + i - 1)));

  Click(CellPoint(f, 2, 2));
  EXPECT_EQ(::GetFocus(), f->HWindow);
  // The wstring leaves out the array's final zero, which a loop over the array itself would type
  // as well.
  for (wchar_t c : std::wstring(kHelloWide)) TypeChar(c);
  Press(VK_RETURN);
  PumpPending();
  // The typed UTF-16 is stored in code page 1251, and the copy below has to turn it back.
  EXPECT_EQ(Cell(f, 2, 2), kHello);
  EXPECT_EQ(View->Canvas->Modified, 1);
  EXPECT_EQ(Count(0x16), 1);
  EXPECT_TRUE(f->Info->FilledBy.Contains(OwnAddress));

  // Ctrl+Insert on the cell: its text, as Unicode.
  SetClipboardText(L"before");
  // The click puts the cursor on row 2, column 2 again, wherever Return left it.
  Click(CellPoint(f, 2, 2));
  Key(VK_CONTROL, false);
  Press(VK_INSERT);
  Key(VK_CONTROL, true);
  EXPECT_EQ(ClipboardText(), kHelloWide);

  // The last row keeps what is written there; a row past the limit is refused.
  f->DBPutCell(const_cast<char*>("last"), 1024, 26);
  EXPECT_EQ(Cell(f, 1024, 26), "last");
  f->DBPutCell(const_cast<char*>("past"), 1025, 1);  // beyond the store's limit: refused
  EXPECT_EQ(Cell(f, 1025, 1), "");
}

TEST_F(TableFieldTest, ACellLongerThanTheGridBufferIsCutNotOverrun) {
  const std::string longText(600, 'q');
  VTableElem* f = Make(kViewDocument, 300, 200, [&](VTableInfo& t) { t.SetCell(longText.c_str(), 1, 1); });
  ASSERT_NE(f, nullptr);
  // The eight bytes beyond the grid's size are a guard, and the fill makes any write into them
  // visible.
  char buffer[kGridBufferBytes + 8];
  std::memset(buffer, 'Z', sizeof buffer);
  f->DBGetCell(buffer, 1, 1);
  // The 600 characters are cut to one less than the buffer, which leaves room for the final zero.
  EXPECT_EQ(std::strlen(buffer), size_t(kGridBufferBytes - 1));
  EXPECT_EQ(buffer[kGridBufferBytes], 'Z');  // nothing written past the grid's buffer
  Click(CellPoint(f, 1, 1));
  Key(VK_CONTROL, false);
  Press(VK_INSERT);
  Key(VK_CONTROL, true);
  EXPECT_EQ(ClipboardText(), std::wstring(kGridBufferBytes - 1, L'q'));
}

TEST_F(TableFieldTest, AKeyDownScriptAnsweringZeroSwallowsCtrlInsert) {
  // The last argument becomes the 0x34 handler. A result of 0 from it must keep the key from the
  // grid, so the old clipboard text survives.
  VTableElem* f = Make(kViewDocument, 300, 200, [](VTableInfo& t) { t.SetCell("copy me", 1, 1); },
                       "KeyDown = 0");
  ASSERT_NE(f, nullptr);
  SetClipboardText(L"before");
  Click(CellPoint(f, 1, 1));
  Key(VK_CONTROL, false);
  Press(VK_INSERT);
  Key(VK_CONTROL, true);
  EXPECT_EQ(ClipboardText(), L"before");
}

TEST_F(TableFieldTest, CtrlInsertWhileTheClipboardIsHeldShowsTheBoxAndChangesNothing) {
  VTableElem* f = Make(kViewDocument, 300, 200, [](VTableInfo& t) { t.SetCell("copy me", 1, 1); });
  ASSERT_NE(f, nullptr);
  SetClipboardText(L"before");
  Click(CellPoint(f, 1, 1));
  // Another thread holds the clipboard open until the box has been answered.
  HANDLE held = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool opened = false;
  // The clipboard is held by the thread that opened it, so a second thread is needed to make the
  // field's own attempt fail.
  std::thread holder([&] {
    opened = ::OpenClipboard(nullptr) != 0;
    ::SetEvent(held);
    ::WaitForSingleObject(release, 10000);
    // The thread that opened the clipboard must also close it. The wait above ends after 10
    // seconds even if the main thread never signals.
    if (opened) ::CloseClipboard();
  });
  ::WaitForSingleObject(held, 5000);
  std::string caption, text;
  {
    TDialogAnswer answer([&](HWND d) {
      caption = win::GetText(d);
      // A system message box gives its text control the id 0xFFFF. Control 100 is tried when there
      // is none.
      HWND label = ::GetDlgItem(d, 0xFFFF) ? ::GetDlgItem(d, 0xFFFF) : ::GetDlgItem(d, 100);
      if (label) text = win::GetText(label);
      ClickButton(d, IDOK);
    });
    Key(VK_CONTROL, false);
    Press(VK_INSERT);
    Key(VK_CONTROL, true);
    PumpUntil([&] { return !caption.empty(); }, 3000);
    PumpPending();
  }
  ::SetEvent(release);
  // The release event is set before this, otherwise the join would sit out the holder's full wait.
  holder.join();
  ::CloseHandle(held);
  ::CloseHandle(release);
  // Read after the join, when the other thread can no longer write it. Asserting any earlier could
  // leave the test with a running std::thread, whose destructor ends the program.
  ASSERT_TRUE(opened);
  EXPECT_EQ(caption, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");  // "Внимание"
  // "Не могу поместить данные в буфер обмена." / "Буфер обмена недоступен."
  EXPECT_NE(text.find("\xCD\xE5 \xEC\xEE\xE3\xF3 \xEF\xEE\xEC\xE5\xF1\xF2\xE8\xF2\xFC"), std::string::npos) << text;
  EXPECT_NE(text.find("\xED\xE5\xE4\xEE\xF1\xF2\xF3\xEF\xE5\xED."), std::string::npos) << text;
  EXPECT_EQ(ClipboardText(), L"before");
  EXPECT_EQ(Cell(f, 1, 1), "copy me");
}

TEST_F(TableFieldTest, ColumnAndRowLimitsTakeEffectWhenTheWindowIsMadeAgain) {
  // The cell lies outside both limits set below, in row 20 of 10 and column 8 of 5.
  VTableElem* f = Make(kViewDocument, 300, 200, [](VTableInfo& t) { t.SetCell("far", 20, 8); });
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->SetProp("130", const_cast<char*>("5")), 1);
  EXPECT_EQ(f->SetProp("131", const_cast<char*>("10")), 1);
  // The new limits show in the grid after this, as 5 data columns plus the index column.
  f->Recreate();
  PumpPending();
  EXPECT_EQ(Cols(f), 6);
  EXPECT_EQ(f->DBGetRows(), 10u);
  EXPECT_EQ(Info(f)->Cells.FindRow(20)->FindCell(8)->Text, AString("far"));  // kept in the store

  // A column limit past the 26 column views is cut to them; row limits below 1 are refused.
  struct Case { const char* id; const char* value; int cols; int rows; };
  // The cases build on each other. 40 columns become 26, the row limits 0 and -3 leave the earlier
  // 10, and 12 is taken. SetProp answers 1 even for a refused value.
  const Case cases[] = {{"130", "40", 26, 10}, {"131", "0", 26, 10}, {"131", "-3", 26, 10}, {"131", "12", 26, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "=" + c.value);
    EXPECT_EQ(f->SetProp(c.id, const_cast<char*>(c.value)), 1);
    f->Recreate();
    PumpPending();
    EXPECT_EQ(Cols(f), c.cols + 1);
    EXPECT_EQ(int(f->DBGetRows()), c.rows);
  }
}

TEST_F(TableFieldTest, LimitsOfZeroOrBelowInTheStorePaintAnEmptyTable) {
  for (int16_t bound : {int16_t(0), int16_t(-5)}) {
    SCOPED_TRACE(bound);
    VTableElem* f = Make(kViewDocument, 300, 200, [&](VTableInfo& t) {
      // Written straight into the store, since the row property refuses values below 1.
      t.Cells.ColBound = bound;
      t.Cells.RowBound = bound;
      t.GridLines |= kGridNoScroll;
    });
    ASSERT_NE(f, nullptr);
    // What remains is the index column.
    EXPECT_EQ(Cols(f), 1);
    EXPECT_EQ(f->DBGetRows(), 0u);
    f->SetNewSize(VRect(10, 10, 200, 120));  // a fixed table without rows divides nothing
    f->Invalidate(true);
    f->UpdateWindow();
    PumpPending();
    EXPECT_TRUE(::IsWindow(f->HWindow));
    delete View;
    View = nullptr;
    PumpPending();
    delete Form_;
    Form_ = nullptr;
  }
}

TEST_F(TableFieldTest, AFixedTableSharesItsHeightAmongItsRows) {
  auto fixed = [](VTableInfo& t) {
    t.GridLines |= kGridNoScroll;
    t.HeaderHeight = 20;
    // The second argument is the row limit, 8, which the row height below is worked out from.
    t.Cells.Restrict(-1, 8);
  };
  VTableElem* f = Make(kViewDocument, 300, 100, fixed);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
  EXPECT_EQ(Info(f)->Attr.H, 100);
  EXPECT_EQ(f->SetProp("5", const_cast<char*>("100")), 1);
  // The 100 less the header's 20 leaves 80, and shared among 8 rows that makes 10 each.
  EXPECT_EQ(f->GetRowHeight(), 10);
  EXPECT_EQ(Info(f)->RowHeight, 10);
  EXPECT_EQ(int(ShownRows(f)), (f->GetClientRect().Height() - 20) / 10);  // counted with the new height
  // The lambda deletes the first table, so `f` must not be used after it. A table without
  // kGridNoScroll has to keep its row height when property 5 changes.
  const int16_t plain = [&] {
    delete View;
    View = nullptr;
    delete Form_;
    Form_ = nullptr;
    VTableElem* g = Make(kViewDocument, 300, 99, [](VTableInfo& t) { t.Cells.Restrict(-1, 8); });
    const int16_t before = int16_t(g->GetRowHeight());
    g->SetProp("5", const_cast<char*>("100"));
    EXPECT_EQ(g->GetRowHeight(), before);
    return before;
  }();
  // Shows that the unchanged height compared above was a real one and not zero on both sides.
  EXPECT_GT(plain, 0);
}

TEST_F(TableFieldTest, DraggingAColumnBorderResizesOnlyATableThatIsNotFixed) {
  for (bool isFixed : {false, true}) {
    SCOPED_TRACE(isFixed);
    VTableElem* f = Make(kViewDocument, 400, 200, [&](VTableInfo& t) {
      if (isFixed) t.GridLines |= kGridNoScroll;
    });
    ASSERT_NE(f, nullptr);
    VViewCol& c = GridCol(f, 1);
    const int before = c.Width;
    // The press lands one pixel inside the column's right edge, halfway down the header. The drag
    // ends 31 pixels further right, so the check for more than 20 leaves some slack.
    Click(At(f, c.Left + c.Width - 1, Header(f) / 2), {At(f, c.Left + c.Width + 30, Header(f) / 2)});
    // Brings the grid's widths into the info. Grid column 1 is Columns[0] there, as the info does
    // not count the index column.
    f->UpdateInfo();
    if (isFixed)
      EXPECT_EQ(Info(f)->Columns[0].Width, before);
    else
      EXPECT_GT(Info(f)->Columns[0].Width, before + 20);
    delete View;
    View = nullptr;
    delete Form_;
    Form_ = nullptr;
  }
}

TEST_F(TableFieldTest, RenamingThroughThePopupMenuIsKeptWhenTheWindowGoes) {
  VTableElem* f = Make(kViewDocument, 400, 200);
  ASSERT_NE(f, nullptr);
  Click(CellPoint(f, 1, 3));
  bool answered = false;
  // Set up before the menu opens, because the rename box follows straight from the menu choice.
  TDialogAnswer answer([&](HWND d) {
    HWND edit = ::FindWindowExW(d, nullptr, L"Edit", nullptr);
    ::SetWindowTextW(edit, L"\u0421\u0443\u043C\u043C\u0430");  // "Сумма"
    ClickButton(d, IDOK);
    answered = true;
  });
  // The first item of the menu the right button opens.
  ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // The menu runs a message loop of its own, so the keys come from a timer that fires inside it,
    // once, as it kills itself first. Down marks the first item and Return takes it.
    for (WORD vk : {WORD(VK_DOWN), WORD(VK_RETURN)}) {
      INPUT in[2] = {};
      for (int i = 0; i < 2; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = vk;
        in[i].ki.dwFlags = i ? KEYEVENTF_KEYUP : 0;
      }
      ::SendInput(2, in, sizeof in[0]);
    }
  });
  MouseTo(CellPoint(f, 1, 3));
  INPUT right[2] = {};
  right[0].type = right[1].type = INPUT_MOUSE;
  right[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  right[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  ::SendInput(2, right, sizeof right[0]);
  PumpUntil([&] { return answered; }, 5000);
  PumpUntil([] { return false; }, 200);
  ASSERT_TRUE(answered);
  // The grid has the new title now. The store is checked separately, after the window has gone.
  EXPECT_EQ(std::string(GridCol(f, 3).Title.Val()), "\xD1\xF3\xEC\xEC\xE0");
  delete View;  // no focus change: the window's destruction writes the name back
  View = nullptr;
  PumpPending();
  // Read through Info_, because the field went with the view. Grid column 3 is index 2 in the
  // info.
  EXPECT_EQ(std::string(Info_->Columns[2].Title.Val()), "\xD1\xF3\xEC\xEC\xE0");
}

TEST_F(TableFieldTest, SortingOrdersTheFilledRowsByTheCurrentColumn) {
  VTableElem* f = Make(kViewDocument, 400, 200, [](VTableInfo& t) {
    // The filled rows are 3 and 7, with empty ones around them. Sorting must close the gaps,
    // giving "a" in row 1, "b" in row 2 and nothing in row 3.
    t.SetCell("b", 3, 1);
    t.SetCell("a", 7, 1);
  });
  ASSERT_NE(f, nullptr);
  // The click makes column 1 current, and the sort command takes its column from there.
  Click(CellPoint(f, 1, 1));
  f->SendMessage(WM_COMMAND, 1131, 0);
  PumpPending();
  EXPECT_EQ(Cell(f, 1, 1), "a");
  EXPECT_EQ(Cell(f, 2, 1), "b");
  EXPECT_EQ(Cell(f, 3, 1), "");
}

TEST_F(TableFieldTest, ColourAndFaceProperties) {
  VTableElem* f = Make(kViewDocument, 400, 200);
  ASSERT_NE(f, nullptr);
  uint32_t out = 0;
  // Colours are COLORREFs with red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue.
  const uint32_t red = 0x0000FF, blue = 0xFF0000;
  EXPECT_EQ(f->SetProp("62", const_cast<uint32_t*>(&red)), 1);
  EXPECT_EQ(f->GetProp("62", &out), 1);
  EXPECT_EQ(out, red);
  // The last column is checked, to show that the colour is not confined to the first ones.
  EXPECT_EQ(GridCol(f, 26).Attr->TextColor, red);
  EXPECT_EQ(f->SetProp("52", const_cast<uint32_t*>(&blue)), 1);
  EXPECT_EQ(GridCol(f, 5).Attr->FocusFillColor, blue);
  // Property 52 sets the focus fill and the plain background together.
  EXPECT_EQ(GridCol(f, 5).Attr->BkColor, blue);
  EXPECT_EQ(f->SetProp("56", const_cast<uint32_t*>(&red)), 1);
  EXPECT_EQ(GridCol(f, 0).Attr->FocusTextColor, red);
  EXPECT_EQ(Info(f)->Columns[0].Attr->TextColor, red);
  // 57 and 60 are taken and change nothing of the grid.
  const uint32_t index4 = GridCol(f, 0).Attr->BkColor, data5 = GridCol(f, 1).Attr->HeaderBkColor;
  EXPECT_EQ(f->SetProp("57", const_cast<uint32_t*>(&blue)), 1);
  EXPECT_EQ(f->SetProp("60", const_cast<uint32_t*>(&blue)), 1);
  EXPECT_EQ(GridCol(f, 0).Attr->BkColor, index4);
  EXPECT_EQ(GridCol(f, 1).Attr->HeaderBkColor, data5);
  EXPECT_EQ(f->GetProp("60", &out), 1);
  // Reading 60 still gives the header colour from before, and not the blue just passed.
  EXPECT_EQ(out, data5);
  // A face record reaches the grid and the info.
  uint8_t face[kLogFontBytes] = {};
  ASSERT_EQ(f->GetProp("58", face), 1);
  VLogFont header{};
  {
    AMemPack bytes;
    bytes.Write(face, kLogFontBytes);
    // Reading has to start again from the first byte after the write.
    bytes.ResetRead();
    ReadLogFont(bytes, header);
  }
  header.lfHeight = -30;
  AMemPack bytes;
  WriteLogFont(bytes, header);
  // The record goes in as the same bytes that GetProp gave out, with one field changed. The
  // pointer is into `bytes`, which must live through the call.
  EXPECT_EQ(f->SetProp("58", const_cast<void*>(static_cast<const void*>(bytes.GetData()))), 1);
  EXPECT_EQ(Info(f)->HeaderLogFont.lfHeight, -30);
  EXPECT_EQ(f->SetProp("999", nullptr), 0);
}

TEST_F(TableFieldTest, ScriptsSetReadAndSortCellsAndReadTheCursor) {
  VTableElem* f = Make(kViewDocument, 400, 200);
  ASSERT_NE(f, nullptr);
  // Puts the cursor on row 2, column 4, which the script reports as 2 * 100 + 4 = 204.
  Click(CellPoint(f, 2, 4));
  const std::string result = Proc(0x35);
  // The sort moves "a" from row 5 to row 1 and "x" stays in row 2, so GetCell(1, 3) copies "a" to
  // row 9. The cursor is read last and must not have moved with the sort. Assigning to the
  // procedure's own name gives the event its result.
  Handler(f->Info, 0x35,
          "SetCell(2, 3, \"x\")\r\nSetCell(5, 3, \"a\")\r\nSortByCol(3, 1)\r\n"
          "SetCell(9, 9, GetCell(1, 3))\r\n" + result + " = CurrentRow() * 100 + CurrentCol()");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  EXPECT_EQ(f->PlayEvent(0x35, &key, &repeat, &flags), 204);
  EXPECT_EQ(Cell(f, 1, 3), "a");
  EXPECT_EQ(Cell(f, 2, 3), "x");
  EXPECT_EQ(Cell(f, 9, 9), "a");
  EXPECT_EQ(View->Canvas->Modified, 1);
}
