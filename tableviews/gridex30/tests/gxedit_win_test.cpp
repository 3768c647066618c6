// Editing in place: the grid's editing cycle over VEdit, the growing VStaticTextEdit and
// GETTEXTRECTSIZE.
#include "gxgrid_fixture.h"

namespace {

using GridEdit = GridTest;

std::string EditorText(TTestGrid* g) {
  return g->GetEditor() && g->GetEditor()->HWindow ? g->GetEditor()->GetText() : std::string("<none>");
}

// The window rectangle comes in screen coordinates and is mapped as two points into the grid's
// client area. The editor must be open: its pointer is not checked here.
TRect EditorRect(TTestGrid* g) {
  TRect r = g->GetEditor()->GetWindowRect();
  ::MapWindowPoints(nullptr, *g, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Editable, with column 2 in red on yellow.
TTestGrid* MakeEditable(TTestGrid* g) {
  // The grid is constructed with ReadOnly at 1, and ReadOnlyGridOpensNoEditor shows that no editor
  // opens in that state.
  g->ReadOnlyRef() = 0;
  // Index 0 is the row-number column, so 2 is the second data column. Make must have run first,
  // because the columns are added in DBInitCols.
  g->ColAt(2).Attr->TextColor = RGB(200, 0, 0);
  g->ColAt(2).Attr->BkColor = RGB(255, 255, 0);
  return g;
}

TEST_F(GridEdit, F2DoubleClickAndTypingOpenTheEditor) {
  MakeEditable(Make(10, 3));
  // From the starting cell, row 1 column 1, these two keys lead to row 2 column 2, whose text is
  // "r2c2".
  Tap(VK_RIGHT);
  Tap(VK_DOWN);
  Tap(VK_F2);
  // Fatal on failure, because the lines below use the editor's pointer.
  ASSERT_NE(Grid->GetEditor(), nullptr);
  EXPECT_EQ(EditorText(Grid), "r2c2");
  EXPECT_EQ(::GetFocus(), Grid->GetEditor()->HWindow);
  // Over the cell less its margins: x 85 + 4 to 85 + 60 - 4 - 1, y 42 to 42 + 20 - 1.
  EXPECT_EQ(EditorRect(Grid), TRect(89, 42, 140, 61));
  // The scroll bar bits are masked out, so the comparison holds with or without bars.
  EXPECT_EQ(Grid->GetEditor()->GetStyle() & ~uint32(WS_VSCROLL | WS_HSCROLL),
            uint32(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE |
                   ES_AUTOVSCROLL | ES_AUTOHSCROLL));
  // The column's colours: yellow background, red text.
  HDC dc = ::GetDC(*Grid->GetEditor());
  TRect client = Grid->GetEditor()->GetClientRect();
  // Two pixels in from the bottom right corner lies clear of the short text at the left, so this
  // reads plain background.
  EXPECT_EQ(Rgb(::GetPixel(dc, client.right - 2, client.bottom - 2)), 0xFFFF00u);
  int red = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF p = ::GetPixel(dc, x, y);
      // Counts pixels that are clearly red. The yellow background also has a high red part, but
      // its green of 255 keeps it out; the loose limits still admit smoothed edges of the letters.
      red += GetRValue(p) > 100 && GetGValue(p) < 100 && GetBValue(p) < 100;
    }
  ::ReleaseDC(*Grid->GetEditor(), dc);
  EXPECT_GT(red, 5);
  Tap(VK_ESCAPE);
  EXPECT_EQ(Grid->GetEditor(), nullptr);

  // Column 3 starts at 25 + 60 + 60 = 145 and row 3 covers y 62 to 81.
  DoubleClick(150, 70);  // column 3, row 3
  EXPECT_EQ(EditorText(Grid), "r3c3");
  Tap(VK_ESCAPE);

  // A typed character replaces the cell's text, while F2 and the double click above keep it.
  Type(L'x');
  EXPECT_EQ(EditorText(Grid), "x");
  Tap(VK_ESCAPE);
  Type(L'\u0416');  // Cyrillic capital Zhe: 0xC6 in 1251
  EXPECT_EQ(EditorText(Grid), "\xC6");
  Tap(VK_ESCAPE);
  Type(L'\u4E00');  // not in 1251: ignored
  EXPECT_EQ(Grid->GetEditor(), nullptr);
  // One cancel for each of the four editors closed with Esc; the ignored character opened none and
  // so adds nothing.
  EXPECT_EQ(Grid->CloseCancel, 4);
  EXPECT_EQ(Grid->CloseOk, 0);
  EXPECT_TRUE(Grid->Puts.empty());
  // Each finished editor was freed: the grid keeps no child windows.
  EXPECT_EQ(Grid->NumChildren(), 0u);
}

// The counters run on through all four steps, so each expectation also proves that the steps
// before it sent no late or second message.
TEST_F(GridEdit, EndingsGiveExactlyOneMessageEach) {
  MakeEditable(Make(10, 3));
  // Enter accepts.
  Tap(VK_F2);
  // After F2 the caret stands behind the existing text, so typing appends.
  Type(L'A');
  Tap(VK_RETURN);
  EXPECT_EQ(Grid->GetEditor(), nullptr);
  EXPECT_EQ(Grid->CloseOk, 1);
  ASSERT_EQ(Grid->Puts.size(), 1u);
  EXPECT_EQ(Grid->Puts[0].text, "r1c1A");
  EXPECT_EQ(Grid->Puts[0].row, 1u);
  EXPECT_EQ(Grid->Puts[0].col, 1u);
  EXPECT_EQ(::GetFocus(), Grid->HWindow);

  // Esc cancels: nothing stored.
  Tap(VK_F2);
  Type(L'B');
  Tap(VK_ESCAPE);
  EXPECT_EQ(Grid->CloseCancel, 1);
  EXPECT_EQ(Grid->Puts.size(), 1u);

  // A click elsewhere in the grid accepts and does nothing else.
  Tap(VK_F2);
  Type(L'C');
  // The point lies in row 5, column 3. The current row still being 1 afterwards shows that the
  // click was used up by closing the editor.
  Click(200, 120);
  PumpFor(50);
  EXPECT_EQ(Grid->GetEditor(), nullptr);
  EXPECT_EQ(Grid->CloseOk, 2);
  ASSERT_EQ(Grid->Puts.size(), 2u);
  // DBPutCell records the text but does not change what DBGetCell returns, so each new editor
  // starts from "r1c1" again, and the "A" accepted earlier is absent.
  EXPECT_EQ(Grid->Puts[1].text, "r1c1C");
  EXPECT_EQ(Grid->AbsRow(), 1u);

  // Ctrl+Enter breaks the line; Enter then accepts both lines.
  Tap(VK_F2);
  Tap(VK_RETURN, {VK_CONTROL});
  ASSERT_NE(Grid->GetEditor(), nullptr);
  Type(L'D');
  Tap(VK_RETURN);
  EXPECT_EQ(Grid->CloseOk, 3);
  ASSERT_EQ(Grid->Puts.size(), 3u);
  EXPECT_EQ(Grid->Puts[2].text, "r1c1\r\nD");
  EXPECT_EQ(Grid->CloseCancel, 1);
  EXPECT_EQ(Grid->NumChildren(), 0u);
}

TEST_F(GridEdit, LongTextIsCutTo254) {
  MakeEditable(Make(10, 3));
  Tap(VK_F2);
  // Set directly rather than typed, since an edit control's length limit holds back typing but not
  // WM_SETTEXT. With its terminator, the expected 254 characters fill 255 bytes.
  Grid->GetEditor()->SetText(std::string(300, 'z').c_str());
  Tap(VK_RETURN);
  ASSERT_EQ(Grid->Puts.size(), 1u);
  EXPECT_EQ(Grid->Puts[0].text, std::string(254, 'z'));
}

TEST_F(GridEdit, ReadOnlyGridOpensNoEditor) {
  // No call to MakeEditable, so the three ways of opening an editor meet a read-only grid.
  Make(10, 3);
  Tap(VK_F2);
  Type(L'x');
  DoubleClick(100, 50);
  EXPECT_EQ(Grid->GetEditor(), nullptr);
  EXPECT_EQ(Grid->NumChildren(), 0u);
  // A column in edit mode 1 stays closed in an editable grid.
  Grid->ReadOnlyRef() = 0;
  // The double click may have moved the current cell, so the mode is set on whichever column is
  // current now.
  Grid->ColAt(Grid->AbsCol()).EditMode = 1;
  Tap(VK_F2);
  EXPECT_EQ(Grid->GetEditor(), nullptr);
}

// ---- The growing editor ----

// A parent that paints itself green, for what the editor uncovers.
class TGreen : public TWindow {
 public:
  // The attributes have to be set before the window is created. At 400 by 200 the parent leaves
  // room around the editor for the uncovered area to be sampled.
  explicit TGreen(TWindow* parent) : TWindow(parent) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = 0;
    Attr.Y = 0;
    Attr.W = 400;
    Attr.H = 200;
  }
  int Oks = 0, Cancels = 0;

 protected:
  void Paint(TDC& dc, bool, TRect&) override {
    TBrush green(TColor(0, 160, 0));
    dc.FillRect(GetClientRect(), green);
  }
  // Counts and leaves the editor open, which lets a test look at the window after it has ended.
  LRESULT Ok(WPARAM, LPARAM) {
    ++Oks;
    return 0;
  }
  LRESULT Cancel(WPARAM, LPARAM) {
    ++Cancels;
    return 0;
  }
  DECLARE_RESPONSE_TABLE(TGreen);
};

DEFINE_RESPONSE_TABLE1(TGreen, TWindow)
  EV_MESSAGE(UWM_EDITCLOSEOK, Ok),
  EV_MESSAGE(UWM_EDITCLOSECANCEL, Cancel),
END_RESPONSE_TABLE;

// Holds a lone editor in a green parent. The frame, the parent and the editor form one window tree
// that goes with the frame, while the font and the text buffer belong to the fixture and must
// outlive the editor.
class StaticEdit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("gridex30_edit_test"); }
  static void TearDownTestSuite() { delete App; }
  void SetUp() override {
    Frame = new TFrameWindow(nullptr, "e");
    Frame->Attr.X = Frame->Attr.Y = 0;
    Frame->Attr.W = 460;
    Frame->Attr.H = 280;
    Parent = new TGreen(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    ::SetForegroundWindow(*Frame);
    // Paints the green before the editor covers part of it.
    Frame->UpdateWindow();
    std::strcpy(Buffer, "ab");
    Font = new TFont(HFONT(::GetStockObject(ANSI_VAR_FONT)));
    Edit = new VStaticTextEdit(Parent, Buffer, TRect(40, 40, 60, 60), Font);
    // The frame and its children were created above, so an editor added afterwards needs its own
    // Create.
    ASSERT_TRUE(Edit->Create());
    PumpFor(50);
  }
  void TearDown() override {
    ::ReleaseCapture();
    // The frame goes first and takes the editor with it; the font may be deleted only once no
    // window uses it.
    delete Frame;
    delete Font;
    PumpFor(20);
  }
  TSize Size() { return Edit->GetWindowRect().Size(); }
  // Measures with the editor's own font, so the expected window sizes follow from GETTEXTRECTSIZE,
  // which TextRectSize checks separately.
  TSize Block(const char* text) {
    HDC dc = ::GetDC(*Edit);
    HGDIOBJ old = ::SelectObject(dc, *Font);
    TDC tdc(dc);
    const TSize s = GETTEXTRECTSIZE(tdc, text);
    ::SelectObject(dc, old);
    ::ReleaseDC(*Edit, dc);
    return s;
  }
  static void Tap(WORD vk, std::initializer_list<WORD> mods = {}) { SendTap(vk, mods); }
  static void Type(wchar_t ch) { SendChar(ch); }

  static TApplication* App;
  TFrameWindow* Frame = nullptr;
  TGreen* Parent = nullptr;
  TFont* Font = nullptr;
  VStaticTextEdit* Edit = nullptr;
  char Buffer[255];
};
TApplication* StaticEdit::App = nullptr;

TEST_F(StaticEdit, GrowsWithTypingAndALineOnEnter) {
  EXPECT_TRUE(Edit->Attr.Style & WS_BORDER);  // the edit control draws it itself
  EXPECT_TRUE(Edit->GetStyle() & ES_CENTER);
  EXPECT_EQ(::GetFocus(), Edit->HWindow);
  EXPECT_EQ(::GetCapture(), Edit->HWindow);
  const TSize first = Size();
  // The window is the text block plus 6 pixels across and 4 down; the sizes after typing and after
  // Enter keep to the same sums.
  EXPECT_EQ(first, TSize(Block("ab").cx + 6, Block("ab").cy + 4));
  for (wchar_t c : std::wstring(L"cdefgh")) Type(c);
  EXPECT_EQ(Edit->GetText(), "abcdefgh");
  EXPECT_GT(Size().cx, first.cx);
  EXPECT_EQ(Size().cx, Block("abcdefgh").cx + 6);
  const int oneLine = Size().cy;
  Tap(VK_RETURN);
  EXPECT_EQ(Edit->GetText(), "abcdefgh\r\n");
  // The empty line after the break counts, so the window is a line higher before anything is typed
  // on it.
  EXPECT_EQ(Size().cy, Block("abcdefgh\r\n").cy + 4);
  EXPECT_GT(Size().cy, oneLine);
  EXPECT_EQ(Parent->Oks + Parent->Cancels, 0);
  // Ctrl+Enter accepts, once, and keeps the window for the parent to close.
  Tap(VK_RETURN, {VK_CONTROL});
  EXPECT_EQ(Parent->Oks, 1);
  EXPECT_EQ(Edit->GetText(), "abcdefgh\r\n");
  EXPECT_TRUE(Edit->IsWindow());
  // An editor that has ended ignores further endings, so the counts stay at one accept and no
  // cancel.
  Edit->EditOk();
  Edit->EditCancel();
  PumpFor(30);
  EXPECT_EQ(Parent->Oks, 1);
  EXPECT_EQ(Parent->Cancels, 0);
}

TEST_F(StaticEdit, ShrinkingHasTheParentRepaintWhatItUncovered) {
  for (wchar_t c : std::wstring(L"cdefghijkl")) Type(c);
  const TRect wide = Edit->GetWindowRect();
  // The screen rectangle is kept for comparing widths; this copy is mapped because the pixels are
  // read in the parent's client coordinates.
  TRect inParent = wide;
  ::MapWindowPoints(nullptr, *Parent, reinterpret_cast<POINT*>(&inParent), 2);
  // Select all and delete.
  Edit->SendMessage(EM_SETSEL, 0, -1);
  Tap(VK_BACK);
  EXPECT_EQ(Edit->GetText(), "");
  EXPECT_LT(Edit->GetWindowRect().Width(), wide.Width());
  PumpFor(30);
  HDC dc = ::GetDC(*Parent);
  // Just inside the old right edge, now uncovered: green again.
  EXPECT_EQ(Rgb(::GetPixel(dc, inParent.right - 2, inParent.top + 3)), 0x00A000u);
  // Right and bottom are exclusive, so this is the very last pixel of the old window. 0x00A000 is
  // the parent's green, 160 being 0xA0.
  EXPECT_EQ(Rgb(::GetPixel(dc, inParent.right - 1, inParent.bottom - 1)), 0x00A000u);
  ::ReleaseDC(*Parent, dc);
}

TEST_F(StaticEdit, ClickOutsideAcceptsEscCancelsFocusLossDoesNeither) {
  ::SetFocus(*Frame);
  PumpFor(30);
  EXPECT_EQ(Parent->Oks + Parent->Cancels, 0);
  // Focus went to the frame above, so focus and capture are restored to the state of an editor in
  // use.
  Edit->SetFocus();
  Edit->SetCapture();
  TPoint outside(300, 150);
  // With the capture held, Windows delivers outside clicks to the editor in its own client
  // coordinates. The message is sent directly in that form, at a point far beyond its small
  // window.
  Edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(outside.x, outside.y));
  PumpFor(30);
  EXPECT_EQ(Parent->Oks, 1);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(StaticEdit, EscCancels) {
  Tap(VK_ESCAPE);
  EXPECT_EQ(Parent->Cancels, 1);
  EXPECT_EQ(Parent->Oks, 0);
  // Ending by Esc must also give up the mouse capture, or later clicks would still go to the
  // editor.
  EXPECT_EQ(::GetCapture(), nullptr);
}

struct TBlockCase {
  const char* text;
  const char* widest;  // the line whose width the block has
  // A trailing break opens a further line: "a\r\n" has 2.
  int lines;
};

TEST(TextRectSize, TableOfTexts) {
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(mem, ::GetStockObject(ANSI_VAR_FONT));
  TDC dc(mem);
  // The line height depends on the font and not on the letters, so one measurement serves all
  // cases.
  const int h = dc.GetTextExtent("ab").cy;
  // Empty text has no size at all, not the height of one line.
  EXPECT_EQ(GETTEXTRECTSIZE(dc, ""), TSize(0, 0));
  for (const TBlockCase c : {TBlockCase{"ab", "ab", 1}, TBlockCase{"ab\r\nabcd", "abcd", 2},
                             TBlockCase{"abcd\r\nab", "abcd", 2}, TBlockCase{"a\r\n", "a", 2},
                             TBlockCase{"W\r\nii\r\nWWW", "WWW", 3},
                             TBlockCase{"\xC6\xC6\xC6\r\nx", "\xC6\xC6\xC6", 2}}) {
    SCOPED_TRACE(c.text);
    // For "W\r\nii\r\nWWW" this expects the width of "WWW" and three line heights.
    EXPECT_EQ(GETTEXTRECTSIZE(dc, c.text), TSize(dc.GetTextExtent(c.widest).cx, h * c.lines));
  }
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

}  // namespace
