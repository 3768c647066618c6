#pragma once
// Layout windows: each child may carry four constraints (an edge or the centre of each
// axis, and a width and a height or a second edge), and the window places its children
// by them whenever its size changes. Sizes are pixels of the parent's client area.
#include <vector>

#include "owlwindow.h"

enum TEdge { lmLeft, lmTop, lmRight, lmBottom, lmCenter };
enum TWidthHeight { lmWidth = lmCenter + 1, lmHeight };
enum TRelationship {
  lmAsIs,       // keeps the child's present value
  lmPercentOf,  // Value percent of the other window's edge or dimension
  lmAbove,      // Value pixels less than the other edge
  lmLeftOf = lmAbove,
  lmBelow,      // Value pixels more than the other edge
  lmRightOf = lmBelow,
  lmSameAs,     // the other edge plus Value
  lmAbsolute,   // Value itself, in the parent's client coordinates
};
// The parent window as the window a constraint refers to.
#define lmParent nullptr

// One constraint: MyEdge of the child from OtherEdge (a TEdge or TWidthHeight) of
// RelWin (lmParent, a sibling, or the child itself).
struct OWL_API TLayoutConstraint {
  TWindow* RelWin = lmParent;
  int MyEdge = lmLeft;
  TRelationship Relationship = lmAsIs;
  int OtherEdge = lmLeft;
  int Value = 0;  // margin, percentage or absolute value
};

struct OWL_API TEdgeConstraint : TLayoutConstraint {
  void Set(int edge, TRelationship rel, TWindow* otherWin, int otherEdge, int value = 0);
  void LeftOf(TWindow* sibling, int margin = 0) { Set(lmRight, lmLeftOf, sibling, lmLeft, margin); }
  void RightOf(TWindow* sibling, int margin = 0) { Set(lmLeft, lmRightOf, sibling, lmRight, margin); }
  void Above(TWindow* sibling, int margin = 0) { Set(lmBottom, lmAbove, sibling, lmTop, margin); }
  void Below(TWindow* sibling, int margin = 0) { Set(lmTop, lmBelow, sibling, lmBottom, margin); }
  void SameAs(TWindow* otherWin, TEdge edge) { Set(edge, lmSameAs, otherWin, edge); }
  void PercentOf(TWindow* otherWin, TEdge edge, int percent) { Set(edge, lmPercentOf, otherWin, edge, percent); }
  void Absolute(TEdge edge, int value) { Set(edge, lmAbsolute, lmParent, edge, value); }
};

// A width or a height (Size is lmWidth or lmHeight), or a second edge of the axis.
template <int Size>
struct TEdgeOrSizeConstraint : TEdgeConstraint {
  TEdgeOrSizeConstraint() { MyEdge = OtherEdge = Size; }
  void Absolute(int value) { Set(Size, lmAbsolute, lmParent, Size, value); }
  void PercentOf(TWindow* otherWin, int percent, TWidthHeight otherSize = TWidthHeight(Size)) {
    Set(Size, lmPercentOf, otherWin, otherSize, percent);
  }
  void SameAs(TWindow* otherWin, TWidthHeight otherSize = TWidthHeight(Size), int value = 0) {
    Set(Size, lmSameAs, otherWin, otherSize, value);
  }
  void AsIs() { Set(Size, lmAsIs, lmParent, Size); }
  using TEdgeConstraint::Absolute;
  using TEdgeConstraint::PercentOf;
  using TEdgeConstraint::SameAs;
};

class OWL_API TLayoutMetrics {
 public:
  TLayoutMetrics();  // every value as it is
  TEdgeConstraint X;  // lmLeft, lmRight or lmCenter
  TEdgeConstraint Y;  // lmTop, lmBottom or lmCenter
  TEdgeOrSizeConstraint<lmWidth> Width;
  TEdgeOrSizeConstraint<lmHeight> Height;
};

class OWL_API TLayoutWindow : public TWindow {
 public:
  TLayoutWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);

  // The child is placed by these metrics from the next Layout on.
  void SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& metrics);
  bool GetChildLayoutMetrics(TWindow& child, TLayoutMetrics& metrics) const;  // false: none
  bool RemoveChildLayoutMetrics(TWindow& child);  // false: it had none
  // Places every child that has metrics. A child whose constraints name a window that is
  // no longer a child, or depend on each other in a cycle, stays where it is.
  virtual void Layout();

 protected:
  void SetupWindow() override;  // lays out once the children exist
  void EvSize(uint sizeType, TSize& size);

 private:
  struct TChildMetrics {
    TWindow* Child;
    TLayoutMetrics Metrics;
  };
  std::vector<TChildMetrics> Metrics;
  friend class TLayoutSolver;

  DECLARE_RESPONSE_TABLE(TLayoutWindow);
};
