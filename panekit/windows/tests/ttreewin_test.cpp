/*
 * Drives a live tree list box inside a popup frame and checks what it reports and paints. Each
 * test starts from one small tree, root with A (A1, A2 (A2a)) and B, built through links. Node
 * changes go through those links, and Update is called before the rows are read back whenever
 * nodes were added or deleted directly. Keyboard and mouse tests send real input, so they need the
 * frame in front and the tree focused, while the painting test calls PaintItem on a small bitmap
 * and looks at single pixels.
 */
#include "ttreewin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl_test_util.h"

namespace {

const TColor kGray(128, 128, 128);

class TTreeTest : public ::testing::Test {
 protected:
  // Only one application object may be made, so an existing one is reused. It is not deleted here
  // and stays for the suites that follow in the same process.
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("panekit_designer_test");
  }
  void SetUp() override {
    Frame = new TWindow(nullptr, "tree test");
    Frame->Attr.Style = WS_POPUP | WS_VISIBLE;
    Frame->Attr.X = 40, Frame->Attr.Y = 40, Frame->Attr.W = 300, Frame->Attr.H = 300;
    // The tree is constructed before Frame->Create, so its window is created as a child together
    // with the frame.
    Tree = new TTreeWindow(Frame, 7, 0, 0, 300, 300, TTreeWindow::kLines | TTreeWindow::kBoxes);
    ASSERT_TRUE(Frame->Create());
    // root: A (A1, A2 (A2a)), B
    TTreeLink root = Tree->GetRoot();
    A = root.AddChild(TTreeItem("A"));
    A1 = A.AddChild(TTreeItem("A1"));
    A2 = A1.AddSibling(TTreeItem("A2"));
    A2a = A2.AddChild(TTreeItem("A2a"));
    B = root.AddChild(TTreeItem("B"));
    // The links above only build nodes; this call brings the list rows into line with them, giving
    // A and B while A is closed.
    Tree->Update();
    ::SetForegroundWindow(Frame->HWindow);
    Tree->SetFocus();
    PumpPending();
  }
  // Deleting the frame also deletes the tree, unless a test has deleted it first. Pumping
  // afterwards keeps leftover messages from reaching the next test.
  void TearDown() override {
    delete Frame;
    PumpPending();
  }
  // Gives one "text:level" entry for each visible row, top down. The root has no row, so its
  // children show as level 1, as in "A:1".
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < Tree->GetCount(); ++r) {
      TTreeNode* n = Tree->GetNode(r);
      rows.push_back(std::string(n->Item->Text) + ":" + std::to_string(n->Level));
    }
    return rows;
  }
  // Answers a screen point for a click on the row's text. At level 1 with an indent of 16 the text
  // starts at x 16, so 40 lies clear of the box drawn around x 8.
  POINT OnRow(int row) const {
    TRect r;
    Tree->GetItemRect(row, r);
    TPoint p(r.left + 40, r.top + r.Height() / 2);
    Tree->ClientToScreen(p);
    return p;
  }
  // Sends a character as Unicode input, press then release, so no keyboard layout is involved. It
  // goes to whichever window has the focus.
  void Char(wchar_t ch) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = ch;
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    // The condition is never true, so the wait runs for its whole time and the key is handled
    // before the test looks.
    PumpUntil([] { return false; }, 80);
  }

  TWindow* Frame = nullptr;
  TTreeWindow* Tree = nullptr;
  TTreeLink A, A1, A2, A2a, B;
};

TEST_F(TTreeTest, ItemsAndIndent) {
  TTreeItem whole("abcdef");
  EXPECT_EQ(whole.Length, 6);
  EXPECT_STREQ(whole.Text, "abcdef");
  TTreeItem cut("abcdef", 3);
  EXPECT_STREQ(cut.Text, "abc");
  EXPECT_EQ(cut.Data, 0u);
  cut.Data = 9;
  TTreeItem copy(cut);
  whole = copy;
  EXPECT_STREQ(whole.Text, "abc");
  EXPECT_EQ(whole.Data, 9u);
  EXPECT_EQ(Tree->GetIndent(), 16);
  // An indent below 11 is raised to 11, so 5 becomes 11, while 11 and 20 are kept.
  Tree->SetIndent(5);
  EXPECT_EQ(Tree->GetIndent(), 11);
  Tree->SetIndent(11);
  EXPECT_EQ(Tree->GetIndent(), 11);
  Tree->SetIndent(20);
  EXPECT_EQ(Tree->GetIndent(), 20);
}

TEST_F(TTreeTest, ExpandAndCollapseRowsAndDescendantsFlags) {
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "B:1"}));
  EXPECT_EQ(A2.ExpandItem(1), 0);  // no row while A is closed
  EXPECT_EQ(A2.GetNode()->Expanded, 0);
  EXPECT_EQ(B.ExpandItem(1), 0);   // a leaf
  // An action number outside 0, 1 and 2 is refused with 0 and changes nothing.
  EXPECT_EQ(A.ExpandItem(7), 0);
  EXPECT_EQ(A.ExpandItem(1), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "A1:2", "A2:2", "B:1"}));
  EXPECT_EQ(A.ExpandItem(1), 1);   // already open: unchanged
  EXPECT_EQ(Tree->GetCount(), 4);
  // Action 2 toggles: A2 is closed, so it opens here, and A is reopened the same way further down.
  EXPECT_EQ(A2.ExpandItem(2), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "A1:2", "A2:2", "A2a:3", "B:1"}));
  EXPECT_EQ(A.ExpandItem(0), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "B:1"}));
  EXPECT_EQ(A2.GetNode()->Expanded, 0);  // collapsing clears open descendants
  EXPECT_EQ(A.ExpandItem(2), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "A1:2", "A2:2", "B:1"}));
}

TEST_F(TTreeTest, LinksNavigateInsertAndDeleteWithoutThrowing) {
  EXPECT_EQ(A.GetNextItem(TTreeNode::kNext).GetNode(), B.GetNode());
  EXPECT_EQ(B.GetNextItem(TTreeNode::kPrevious).GetNode(), A.GetNode());
  EXPECT_EQ(A2a.GetNextItem(TTreeNode::kParent).GetNode(), A2.GetNode());
  EXPECT_EQ(A.GetNextItem(TTreeNode::kFirstChild).GetNode(), A1.GetNode());
  EXPECT_EQ(A2a.GetNextItem(TTreeNode::kRoot).GetNode(), Tree->GetRoot().GetNode());
  // Neighbours that do not exist and unknown directions answer null links.
  EXPECT_TRUE(B.GetNextItem(TTreeNode::kNext).IsNull());
  EXPECT_TRUE(B.GetNextItem(TTreeNode::kFirstChild).IsNull());
  EXPECT_TRUE(Tree->GetRoot().GetNextItem(TTreeNode::kParent).IsNull());
  EXPECT_TRUE(A.GetNextItem(9).IsNull());
  // A null link may be asked again and answers null once more, so chains need no check between
  // steps.
  EXPECT_TRUE(A.GetNextItem(-1).GetNextItem(TTreeNode::kNext).IsNull());

  TTreeLink between = A.InsertAfter(TTreeItem("AB"));
  TTreeItem out("");
  ASSERT_EQ(between.GetItem(out), 1);
  EXPECT_STREQ(out.Text, "AB");
  // Inserting after A puts AB in the middle, so the parent's last child is still B.
  EXPECT_EQ(Tree->GetRoot().GetNode()->LastChild, B.GetNode());
  EXPECT_EQ(Tree->GetRoot().Delete(), 0);
  // A goes with its whole subtree. AB must then become the first child and lose its previous
  // sibling, which the two pointer checks below confirm.
  EXPECT_EQ(A.Delete(), 1);
  Tree->Update();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"AB:1", "B:1"}));
  EXPECT_EQ(Tree->GetRoot().GetNode()->FirstChild, between.GetNode());
  EXPECT_EQ(between.GetNode()->PrevSibling, nullptr);
}

TEST_F(TTreeTest, UpdateKeepsTheSelectedRowByPosition) {
  Tree->SetSelIndex(1);
  ASSERT_EQ(Tree->GetCurrent().GetNode(), B.GetNode());
  // The new node takes row 1 and pushes B to row 2. The selection holds on to the index, so it now
  // names "new" instead of B.
  TTreeLink(Tree->GetRoot()).GetNextItem(TTreeNode::kFirstChild).InsertAfter(TTreeItem("new"));
  Tree->Update();
  EXPECT_EQ(Tree->GetSelIndex(), 1);
  EXPECT_STREQ(Tree->GetCurrent().GetNode()->Item->Text, "new");
  EXPECT_EQ(Tree->GetNode(-1), nullptr);
  EXPECT_EQ(Tree->GetNode(Tree->GetCount()), nullptr);
}

TEST_F(TTreeTest, PlusAndMinusKeysAndDoubleClick) {
  Tree->SetSelIndex(0);
  Char(L'+');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "A1:2", "A2:2", "B:1"}));
  Char(L'+');  // already open
  EXPECT_EQ(Tree->GetCount(), 4);
  Tree->SetSelIndex(1);
  // Selection and caret are moved together, so that both name the row the key is meant for.
  Tree->SetCaretIndex(1, false);
  Char(L'+');  // a leaf
  EXPECT_EQ(Tree->GetCount(), 4);
  Tree->SetSelIndex(0);
  Tree->SetCaretIndex(0, false);
  Char(L'-');
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A:1", "B:1"}));

  POINT onA = OnRow(0);
  // Two quick clicks on one point make a double click. The first pair opens A, giving four rows,
  // and the second pair closes it again.
  ClickAt(onA);
  ClickAt(onA);
  EXPECT_EQ(Tree->GetCount(), 4);
  ClickAt(onA);
  ClickAt(onA);
  EXPECT_EQ(Tree->GetCount(), 2);
  POINT onB = OnRow(1);
  ClickAt(onB);
  ClickAt(onB);  // a leaf stays
  EXPECT_EQ(Tree->GetCount(), 2);
}

TEST_F(TTreeTest, FontMessagesAndMeasuring) {
  HFONT small = ::CreateFontW(6, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  Tree->SetWindowFont(small, false);
  EXPECT_EQ(Tree->GetWindowFont(), small);
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = ODT_LISTBOX;
  mi.itemData = ULONG_PTR(A.GetNode());
  Tree->MeasureItem(mi);
  // A font 6 high would give a lower row, but the height never drops below 11 here; with the 30
  // high font it follows the font.
  EXPECT_EQ(mi.itemHeight, 11u);
  EXPECT_GT(mi.itemWidth, 0u);
  HFONT big = ::CreateFontW(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  Tree->SetWindowFont(big, false);
  Tree->MeasureItem(mi);
  EXPECT_GE(mi.itemHeight, 28u);
  delete Tree;  // the window library deletes children; here the tree first, fonts after
  Tree = nullptr;
  ::DeleteObject(small);
  ::DeleteObject(big);
}

// One row painted into a 24-bit DIB of 60 x 16 on the window colour.
class TRowPaint {
 public:
  // Calls PaintItem directly with a hand-filled draw request, so the result depends neither on the
  // screen nor on the list's real rows. The node travels in itemData, as it does for measuring.
  TRowPaint(TTreeWindow* tree, TTreeNode* node, UINT state) : Dib(60, 16) {
    TDibDC dc(Dib);
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTBOX;
    di.itemID = 0;
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state;
    di.hDC = dc;
    di.rcItem = RECT{0, 0, 60, 16};
    di.itemData = ULONG_PTR(node);
    tree->PaintItem(di);
  }
  bool Gray(int x, int y) const { return Dib.GetPixel(x, y) == kGray; }
  bool Window(int x, int y) const { return Dib.GetPixel(x, y) == TColor(::GetSysColor(COLOR_WINDOW)); }
  TDib Dib;
};

TEST_F(TTreeTest, RowPaintingOfLinesBoxesFocusAndSelection) {
  {
    // With an indent of 16 the level 1 cell spans x 0 to 15, and its centre is (8, 8).
    TRowPaint closed(Tree, A.GetNode(), 0);  // level 1, first child of the root, closed
    EXPECT_TRUE(closed.Gray(8, 14));   // from the bottom centre ...
    EXPECT_TRUE(closed.Window(8, 2));  // ... not above the centre
    EXPECT_TRUE(closed.Gray(14, 8));   // on to the right edge
    EXPECT_TRUE(closed.Gray(4, 6));    // the box's left edge
    EXPECT_TRUE(closed.Gray(7, 8));    // the bar
    EXPECT_TRUE(closed.Gray(8, 6));    // the plus
  }
  A.ExpandItem(1);
  {
    TRowPaint open(Tree, A.GetNode(), 0);
    EXPECT_TRUE(open.Gray(7, 8));
    EXPECT_FALSE(open.Gray(8, 6));  // a minus
  }
  {
    // Level 2 has its cell at x 16 to 31, so its centre is at 16 + 8 = 24; cell 1 belongs to the
    // ancestor.
    TRowPaint middle(Tree, A1.GetNode(), 0);  // level 2, not last; its parent A is not last
    EXPECT_TRUE(middle.Gray(24, 1));
    EXPECT_TRUE(middle.Gray(24, 14));
    EXPECT_TRUE(middle.Gray(30, 8));
    EXPECT_TRUE(middle.Gray(8, 1));  // the ancestor's line in cell 1
    EXPECT_TRUE(middle.Gray(8, 14));
    EXPECT_TRUE(middle.Window(20, 3));  // a leaf has no box
  }
  {
    TRowPaint last(Tree, B.GetNode(), 0);  // the last child: top centre down to the centre
    EXPECT_TRUE(last.Gray(8, 2));
    EXPECT_TRUE(last.Window(8, 13));
  }
  // Clearing the style removes both lines and boxes, so pixels that were gray show the window
  // colour.
  Tree->SetStyle(0);
  {
    TRowPaint bare(Tree, A.GetNode(), 0);
    EXPECT_TRUE(bare.Window(8, 14));
    EXPECT_TRUE(bare.Window(4, 6));
  }
  {
    // The text rectangle starts at indent x level; selection inverts it, focus frames it.
    TRowPaint plain(Tree, A.GetNode(), 0), selected(Tree, A.GetNode(), ODS_SELECTED),
        focused(Tree, A.GetNode(), ODS_FOCUS);
    // For level 1 the text begins at 16 x 1 = 16. Column 15 is the last of the indent and must
    // stay untouched in the selected and focused rows.
    EXPECT_TRUE(plain.Window(16, 0));
    EXPECT_FALSE(selected.Window(16, 0));
    EXPECT_TRUE(selected.Window(15, 0));
    // A focus frame is dotted, so a single pixel may fall on a gap; six neighbours are counted
    // instead.
    int framed = 0;
    for (int x = 16; x < 22; ++x) framed += focused.Window(x, 0) ? 0 : 1;
    EXPECT_GT(framed, 0);
    EXPECT_TRUE(focused.Window(15, 0));
  }
}

}  // namespace
