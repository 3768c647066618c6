/*
 * Keeps a tree of nodes in memory and mirrors its visible part as rows of an owner-drawn list box.
 * Callers build the tree through TTreeLink, which changes nodes only; Update then clears the list
 * and lets InsertRows walk from the root again. Each row's item data is the node pointer, so
 * measuring, painting, keys and double clicks all get from a row back to its node through it.
 * Expand and Collapse change rows in place and rely on the Level that InsertRows stored when the
 * node got its row.
 */
#include "ttreewin.h"

#include <algorithm>
#include <cstring>

#include "panefont.h"

namespace {

// With at least 11 pixels each way, the expand box of PaintBox, 8 or 9 pixels wide, stays inside
// its cell.
constexpr int kMinRowHeight = 11;
constexpr uint16_t kMinIndent = 11;
const TColor kLineColor(128, 128, 128);

// The source must have `length` readable bytes; it need not be terminated there, as the copy gets
// its own zero.
char* CopyText(const char* text, uint16_t length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

// The cell of level k in a row: (k - 1) * indent to k * indent, the row's full height.
TRect Cell(const TRect& row, int level, int indent) {
  return TRect(row.left + (level - 1) * indent, row.top, row.left + level * indent, row.bottom);
}

TPoint Centre(const TRect& r) { return TPoint(r.left + r.Width() / 2, r.top + r.Height() / 2); }

}  // namespace

// ---- TTreeItem ----

TTreeItem::TTreeItem(const char* text, int length) {
  // A length beyond the text is cut to the text, and zero or less takes all of it: "root" with 10
  // gives 4, with 2 gives "ro". A null text becomes an empty string, so Text is never null here.
  const size_t own = text ? std::strlen(text) : 0;
  size_t n = length > 0 ? std::min(size_t(length), own) : own;
  Length = uint16_t(std::min<size_t>(n, 0xFFFF));
  Text = CopyText(text ? text : "", Length);
}

TTreeItem::TTreeItem(const TTreeItem& other)
    : Text(CopyText(other.Text, other.Length)), Length(other.Length), Data(other.Data) {}

TTreeItem& TTreeItem::operator=(const TTreeItem& other) {
  if (this == &other) return *this;
  // The new copy is made before the old text is freed, so a failed allocation leaves the item as
  // it was.
  char* copy = CopyText(other.Text, other.Length);
  delete[] Text;
  Text = copy;
  Length = other.Length;
  Data = other.Data;
  return *this;
}

TTreeItem::~TTreeItem() { delete[] Text; }

// ---- TTreeNode ----

TTreeNode::TTreeNode(TTreeWindow* tree, const TTreeItem& item) : Item(new TTreeItem(item)), Tree(tree) {}

// Deleting a child moves FirstChild on to the next one, which is what ends the loop. The ends of
// the parent's list are then moved to the neighbours before those are joined; an only child leaves
// both ends null.
TTreeNode::~TTreeNode() {
  while (FirstChild) delete FirstChild;  // each child unlinks itself
  delete Item;
  if (Parent) {
    if (Parent->FirstChild == this) Parent->FirstChild = NextSibling;
    if (Parent->LastChild == this) Parent->LastChild = PrevSibling;
  }
  if (PrevSibling) PrevSibling->NextSibling = NextSibling;
  if (NextSibling) NextSibling->PrevSibling = PrevSibling;
}

TTreeLink TTreeNode::GetNextItem(int direction) const {
  switch (direction) {
    case kRoot: return Tree ? Tree->GetRoot() : TTreeLink();
    case kNext: return TTreeLink(NextSibling);
    case kPrevious: return TTreeLink(PrevSibling);
    case kParent: return TTreeLink(Parent);
    case kFirstChild: return TTreeLink(FirstChild);
    default: return TTreeLink();
  }
}

void TTreeNode::Append(TTreeNode* child) { InsertAfter(LastChild, child); }

// A null `after` puts the child at the front. Append on an empty node passes a null LastChild, so
// the child becomes both first and last. The child must not be linked elsewhere, since its old
// links are simply overwritten.
void TTreeNode::InsertAfter(TTreeNode* after, TTreeNode* child) {
  child->Parent = this;
  child->PrevSibling = after;
  // The successor has to be read before `after` or FirstChild is redirected to the child.
  child->NextSibling = after ? after->NextSibling : FirstChild;
  if (child->NextSibling) child->NextSibling->PrevSibling = child;
  if (after) after->NextSibling = child;
  if (!after) FirstChild = child;
  if (after == LastChild) LastChild = child;
}

// ---- TTreeLink ----

TTreeLink TTreeLink::GetNextItem(int direction) const {
  return Node ? Node->GetNextItem(direction) : TTreeLink();
}

TTreeLink TTreeLink::AddChild(const TTreeItem& item) {
  if (!Node) return TTreeLink();
  auto* child = new TTreeNode(Node->Tree, item);
  Node->Append(child);
  return TTreeLink(child);
}

// The new node goes to the end of the parent's children, not next to this one as with InsertAfter.
// The root has no parent and so gets no siblings.
TTreeLink TTreeLink::AddSibling(const TTreeItem& item) {
  if (!Node || !Node->Parent) return TTreeLink();
  return TTreeLink(Node->Parent).AddChild(item);
}

TTreeLink TTreeLink::InsertAfter(const TTreeItem& item) {
  if (!Node || !Node->Parent) return TTreeLink();
  auto* sibling = new TTreeNode(Node->Tree, item);
  Node->Parent->InsertAfter(Node, sibling);
  return TTreeLink(sibling);
}

int TTreeLink::Delete() {
  if (!Node || !Node->Parent) return 0;
  // Only this link is cleared. Other links to the node or its subtree still hold the old pointers
  // and must not be used.
  delete Node;
  Node = nullptr;
  return 1;
}

int TTreeLink::GetItem(TTreeItem& out) const {
  if (!Node) return 0;
  out = *Node->Item;
  return 1;
}

int TTreeLink::ExpandItem(int how) {
  if (!Node || !Node->HasChildren() || !Node->Tree || how < 0 || how > 2) return 0;
  // A node under a collapsed ancestor has no row, nor has the root, and both answer 0. A node
  // already in the wanted state answers 1 unchanged.
  const int row = Node->Tree->RowOf(Node);
  if (row < 0) return 0;
  const bool open = how == 2 ? !Node->Expanded : how == 1;
  if (open && !Node->Expanded) Node->Tree->Expand(Node, row);
  if (!open && Node->Expanded) Node->Tree->Collapse(Node, row);
  return 1;
}

// ---- TTreeWindow ----

DEFINE_RESPONSE_TABLE1(TTreeWindow, TListBox)
  EV_WM_CHAR,
  EV_NOTIFY_AT_CHILD(LBN_DBLCLK, EvLBNDblClk),
  EV_WM_SETFONT,
  EV_MESSAGE(WM_GETFONT, EvGetFont),
END_RESPONSE_TABLE;

TTreeWindow::TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h, uint16_t style,
                         TModule* module)
    : TListBox(parent, id, x, y, w, h, module), TreeStyle(style) {
  // Without LBS_HASSTRINGS an owner-drawn list stores the pointer passed to LB_INSERTSTRING as
  // item data, on which GetNode depends. Sorting would break the tree's order.
  Attr.Style = (Attr.Style & ~(LBS_SORT | LBS_HASSTRINGS)) | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE |
               LBS_NOINTEGRALHEIGHT;
  Construct();
}

TTreeWindow::TTreeWindow(TWindow* parent, int resourceId, TModule* module)
    : TListBox(parent, resourceId, module), TreeStyle(0) {
  Construct();
}

void TTreeWindow::Construct() {
  // The stock variable font in its Cyrillic set, so that 1251 texts show whatever the
  // system's code page; fonts given later by WM_SETFONT stay their sender's.
  Font = pk::NewVarFont();
  Root = new TTreeNode(this, TTreeItem(""));
  Root->Expanded = 1;  // the root has no row: its children are always shown
  Indent = 16;
}

TTreeWindow::~TTreeWindow() {
  // Rows point at nodes, so they go before the root, whose deletion frees the whole tree.
  if (HWindow) ClearList();
  delete Font;
  delete Root;
}

void TTreeWindow::SetIndent(uint16_t pixels) {
  Indent = std::max(pixels, kMinIndent);
  if (HWindow) Invalidate();
}

TTreeNode* TTreeWindow::GetNode(int row) const {
  if (!HWindow || row < 0 || row >= GetCount()) return nullptr;
  return reinterpret_cast<TTreeNode*>(GetItemData(row));
}

int TTreeWindow::RowOf(const TTreeNode* node) const {
  const int count = HWindow ? GetCount() : 0;
  for (int row = 0; row < count; ++row)
    if (GetNode(row) == node) return row;
  return -1;
}

// Children are inserted from last to first at the same row, each pushing the later ones down. For
// a node at row 5 with children A and B, B goes to 6, then A to 6, and B ends at 7. The root adds
// no row, so its children start at `row` itself.
int TTreeWindow::InsertRows(TTreeNode* node, int row, int level) {
  int rows = 0;
  if (node->Parent) {
    SendMessage(LB_INSERTSTRING, WPARAM(row), LPARAM(node));
    rows = 1;
  }
  if (node->Expanded)
    for (TTreeNode* child = node->LastChild; child; child = child->PrevSibling)
      rows += InsertRows(child, row + (node->Parent ? 1 : 0), level + 1);
  node->Level = int16_t(level);
  return rows;
}

void TTreeWindow::Update() {
  if (!HWindow) return;
  // Positions are remembered, not nodes: after nodes were added or removed above, the selection
  // may fall on another node.
  const int top = GetTopIndex();
  const int selected = GetSelIndex();
  SetRedraw(false);
  ClearList();
  InsertRows(Root, 0, 0);
  SetTopIndex(top);
  if (selected >= 0) SetSelIndex(selected);
  SetRedraw(true);
  Invalidate();
}

void TTreeWindow::Expand(TTreeNode* node, int row) {
  node->Expanded = 1;
  for (TTreeNode* child = node->LastChild; child; child = child->PrevSibling)
    InsertRows(child, row + 1, node->Level + 1);
}

// Rows below belong to the subtree as long as their level is deeper. Expanded descendants are
// collapsed first and lose their flag, so opening the node again shows just its direct children.
// GetNode's null past the last row ends the loop.
void TTreeWindow::Collapse(TTreeNode* node, int row) {
  node->Expanded = 0;
  while (TTreeNode* below = GetNode(row + 1)) {
    if (below->Level <= node->Level) break;
    if (below->Expanded) Collapse(below, row + 1);
    DeleteString(row + 1);
  }
}

void TTreeWindow::Toggle(TTreeNode* node, int row) {
  if (!node || !node->HasChildren()) return;
  if (node->Expanded)
    Collapse(node, row);
  else
    Expand(node, row);
}

void TTreeWindow::EvChar(uint key, uint, uint) {
  const int row = GetCaretIndex();
  TTreeNode* node = GetNode(row);
  if (node && node->HasChildren()) {
    // A key that changes nothing falls through to the list box.
    if (key == '+' && !node->Expanded) return Expand(node, row);
    if (key == '-' && node->Expanded) return Collapse(node, row);
  }
  DefaultProcessing();
}

void TTreeWindow::EvLBNDblClk() {
  const int row = GetSelIndex();
  // With no selection the row is negative, GetNode gives null and Toggle does nothing.
  Toggle(GetNode(row), row);
  DefaultProcessing();
}

void TTreeWindow::EvSetFont(HFONT font, bool) {
  DefaultProcessing();
  delete Font;
  // `false` leaves the handle with its sender; deleting the TFont later frees just the wrapper.
  Font = new TFont(font, false);
}

LRESULT TTreeWindow::EvGetFont(WPARAM, LPARAM) {
  return Font ? LRESULT(HFONT(*Font)) : DefaultProcessing();
}

void TTreeWindow::MeasureItem(MEASUREITEMSTRUCT& info) {
  auto* node = reinterpret_cast<TTreeNode*>(info.itemData);
  TScreenDC dc;
  dc.SelectObject(*Font);
  TSize size = node ? dc.GetTextExtent(node->Item->Text, node->Item->Length) : dc.GetTextExtent("", 0);
  info.itemWidth = uint(size.cx);
  info.itemHeight = uint(std::max(int(size.cy), kMinRowHeight));
}

// Focus and selection changes repaint the whole row too, because PaintItem marks them by inverting
// freshly drawn pixels.
void TTreeWindow::ODADrawEntire(DRAWITEMSTRUCT& info) { PaintItem(info); }
void TTreeWindow::ODAFocus(DRAWITEMSTRUCT& info) { PaintItem(info); }
void TTreeWindow::ODASelect(DRAWITEMSTRUCT& info) { PaintItem(info); }

void TTreeWindow::PaintLines(TDC& dc, const TTreeNode* node, const TRect& row) {
  const TRect own = Cell(row, node->Level, Indent);
  const TPoint c = Centre(own);
  const bool first = node->Parent && node->Parent->FirstChild == node;
  // The first top-level row has nothing above it, so its line runs from the bottom up to the
  // centre. A last sibling gets the upper half, others the full height. Each branch leaves the pen
  // at the centre, where the stroke to the text begins.
  if (first && node->Level == 1) {
    dc.MoveTo(c.x, own.bottom);
    dc.LineTo(c.x, c.y);
  } else if (!node->NextSibling) {
    dc.MoveTo(c.x, own.top);
    dc.LineTo(c.x, c.y);
  } else {
    dc.MoveTo(c.x, own.top);
    dc.LineTo(c.x, own.bottom);
    dc.MoveTo(c.x, c.y);
  }
  dc.LineTo(own.right, c.y);
  // An ancestor with a later sibling needs its vertical line carried through this row. For a node
  // at level 3, the parent is checked for cell 2 and the grandparent for cell 1; the root has no
  // cell.
  int level = node->Level - 1;
  for (const TTreeNode* a = node->Parent; a && level >= 1; a = a->Parent, --level) {
    if (!a->NextSibling) continue;
    const TRect cell = Cell(row, level, Indent);
    const int x = cell.left + cell.Width() / 2;
    dc.MoveTo(x, cell.top);
    dc.LineTo(x, cell.bottom);
  }
}

void TTreeWindow::PaintBox(TDC& dc, const TTreeNode* node, const TRect& row) {
  const TRect own = Cell(row, node->Level, Indent);
  const int h = row.Height();
  // With indent 16 and row height 16 the box spans 4 to 12 both ways within the cell. It is
  // painted after the lines and covers their crossing.
  const TRect box(own.left + Indent / 2 - 4, row.top + h / 2 - 4, own.right - Indent / 2 + 4,
                  row.bottom - h / 2 + 4);
  dc.Rectangle(box);
  const int midY = box.top + box.Height() / 2, midX = box.left + box.Width() / 2;
  dc.MoveTo(box.left + 2, midY);
  dc.LineTo(box.right - 2, midY);
  if (!node->Expanded) {
    dc.MoveTo(midX, box.top + 2);
    dc.LineTo(midX, box.bottom - 2);
  }
}

void TTreeWindow::PaintItem(DRAWITEMSTRUCT& info) {
  // An empty list box can ask for its focus to be drawn with item -1, which has no node behind it.
  TTreeNode* node = info.itemID == UINT(-1) ? nullptr : reinterpret_cast<TTreeNode*>(info.itemData);
  if (!node) return;
  TDC dc(info.hDC);
  const int saved = dc.SaveDC();
  const TRect row(info.rcItem);
  dc.SelectObject(*Font);
  dc.FillRect(row, ::GetSysColorBrush(COLOR_WINDOW));
  TPen pen(kLineColor);
  dc.SelectObject(pen);
  if (HasStyle(kLines)) PaintLines(dc, node, row);
  if (HasStyle(kBoxes) && node->HasChildren()) PaintBox(dc, node, row);
  const TSize size = dc.GetTextExtent(node->Item->Text, node->Item->Length);
  // The text begins where the node's own cell ends: at level 2 with indent 16, 32 pixels in.
  const int left = row.left + Indent * node->Level;
  const TRect text(left, row.top, left + size.cx, row.bottom);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc.DrawText(node->Item->Text, node->Item->Length, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // Restoring takes the pen out of the context before its object is destroyed.
  dc.RestoreDC(saved);
  if (info.itemState & ODS_FOCUS) dc.DrawFocusRect(text);
  if (info.itemState & ODS_SELECTED) dc.InvertRect(text);
}
