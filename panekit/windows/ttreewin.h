#pragma once
// A tree shown in an owner-drawn list box: every visible node is one row whose item data is
// the node, indented by its level, with connecting lines and expand boxes. Rows are a view:
// after building or deleting nodes the owner calls TTreeWindow::Update.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"

class TTreeNode;
class TTreeWindow;

// What a node shows and carries.
class PANEKIT_API TTreeItem {
 public:
  // length 0: the text's own length.
  TTreeItem(const char* text, int length = 0);
  TTreeItem(const TTreeItem& other);
  TTreeItem& operator=(const TTreeItem& other);
  ~TTreeItem();

  char* Text;  // owned, zero-terminated
  uint16_t Length;
  uint32_t Data = 0;  // the user's value
};

// The handle through which callers build and query the tree; it never owns its node.
class PANEKIT_API TTreeLink {
 public:
  explicit TTreeLink(TTreeNode* node = nullptr) : Node(node) {}
  TTreeLink(const TTreeLink&) = default;
  TTreeLink& operator=(const TTreeLink&) = default;

  TTreeNode* GetNode() const { return Node; }
  bool IsNull() const { return Node == nullptr; }
  // A null link answers a null link to every question and changes nothing.
  TTreeLink GetNextItem(int direction) const;
  TTreeLink AddChild(const TTreeItem& item);
  TTreeLink AddSibling(const TTreeItem& item);
  TTreeLink InsertAfter(const TTreeItem& item);
  // Removes the node with its subtree; 0 for the root. Rows are left for Update.
  int Delete();
  int GetItem(TTreeItem& out) const;
  // how: 0 collapse, 1 expand, 2 toggle. 1 when the node has children and a row.
  int ExpandItem(int how);

 private:
  TTreeNode* Node;
};

class PANEKIT_API TTreeNode {
 public:
  TTreeNode(TTreeWindow* tree, const TTreeItem& item);
  // Destroys the children, then the item, and unlinks the node from parent and siblings.
  ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  enum { kRoot = 0, kNext = 1, kPrevious = 2, kParent = 3, kFirstChild = 4 };
  // A neighbour by direction; a null link where there is none or for an unknown direction.
  TTreeLink GetNextItem(int direction) const;
  bool HasChildren() const { return FirstChild != nullptr; }
  // Links `child` as the last child, or directly after `after` (one of the children).
  void Append(TTreeNode* child);
  void InsertAfter(TTreeNode* after, TTreeNode* child);

  int16_t Expanded = 0;
  int16_t Level = 0;
  TTreeItem* Item;
  TTreeWindow* Tree;
  TTreeNode* Parent = nullptr;
  TTreeNode* FirstChild = nullptr;
  TTreeNode* LastChild = nullptr;
  TTreeNode* NextSibling = nullptr;
  TTreeNode* PrevSibling = nullptr;
};

class PANEKIT_API TTreeWindow : public TListBox {
 public:
  enum : uint16_t { kLines = 1, kBoxes = 2 };

  TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h, uint16_t style,
              TModule* module = nullptr);
  // On a list box of a dialog template, whose own styles apply; style bits start at 0.
  TTreeWindow(TWindow* parent, int resourceId, TModule* module = nullptr);
  ~TTreeWindow() override;

  void SetStyle(uint16_t bits) { TreeStyle = bits; }
  bool HasStyle(uint16_t bits) const { return (TreeStyle & bits) != 0; }
  void SetIndent(uint16_t pixels);
  uint16_t GetIndent() const { return Indent; }
  TTreeLink GetRoot() const { return TTreeLink(Root); }
  TTreeLink GetCurrent() const { return TTreeLink(GetNode(GetSelIndex())); }
  TTreeNode* GetNode(int row) const;
  // Rebuilds the rows from the tree, keeping the top row and the selection by position.
  void Update();
  // The row that shows the node, -1 when it has none.
  int RowOf(const TTreeNode* node) const;
  void Expand(TTreeNode* node, int row);
  void Collapse(TTreeNode* node, int row);
  // Expands a collapsed node or collapses an expanded one that has children.
  void Toggle(TTreeNode* node, int row);

  void MeasureItem(MEASUREITEMSTRUCT& measureInfo) override;
  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void ODAFocus(DRAWITEMSTRUCT& drawInfo) override;
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override;
  virtual void PaintItem(DRAWITEMSTRUCT& drawInfo);

 protected:
  void EvChar(uint key, uint repeatCount, uint flags);
  void EvLBNDblClk();
  void EvSetFont(HFONT font, bool redraw);
  LRESULT EvGetFont(WPARAM, LPARAM);
  // Inserts the node's rows at `row` with its level; answers the rows inserted.
  int InsertRows(TTreeNode* node, int row, int level);

  uint16_t TreeStyle;
  TFont* Font;  // owned object; a handle given by WM_SETFONT is not owned
  TTreeNode* Root;  // owned
  uint16_t Indent = 16;

 private:
  void Construct();
  void PaintLines(TDC& dc, const TTreeNode* node, const TRect& row);
  void PaintBox(TDC& dc, const TTreeNode* node, const TRect& row);

  DECLARE_RESPONSE_TABLE(TTreeWindow);
};
