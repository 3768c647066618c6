/*
 * Positions child windows from constraints. On each axis a child has one edge plus a size or
 * second edge, fixed or tied to the parent, another child or itself. TLayoutWindow stores the
 * constraints and runs Layout during setup and after a resize. Layout drops stale entries, then
 * builds a short-lived solver that records the current rectangles, resolves both axes of each
 * child and only afterwards moves windows. A constraint that refers to another node makes the
 * solver resolve that node first.
 */
#include "owllayout.h"

#include <algorithm>
#include <optional>

// ---- constraints ----

void TEdgeConstraint::Set(int edge, TRelationship rel, TWindow* otherWin, int otherEdge, int value) {
  MyEdge = edge;
  Relationship = rel;
  RelWin = otherWin;
  OtherEdge = otherEdge;
  Value = value;
}

TLayoutMetrics::TLayoutMetrics() {
  // As-is reads the child's own current rectangle, so by default X and Y keep the left and top
  // where they are.
  X.Set(lmLeft, lmAsIs, lmParent, lmLeft);
  Y.Set(lmTop, lmAsIs, lmParent, lmTop);
}

// ---- the solver ----

namespace {

enum TAxis { XAxis, YAxis };

// A centre belongs to neither axis by itself, so the axis being resolved decides. A width always
// means X, even when a height constraint refers to it.
int AxisOf(int edge, TAxis centreAxis) {
  switch (edge) {
    case lmLeft: case lmRight: case lmWidth: return XAxis;
    case lmTop: case lmBottom: case lmHeight: return YAxis;
    default: return centreAxis;
  }
}

// The value of an edge or dimension of a rectangle on one axis.
int Measure(const TRect& r, int edge, TAxis axis) {
  switch (edge) {
    case lmLeft: return r.left;
    case lmTop: return r.top;
    case lmRight: return r.right;
    case lmBottom: return r.bottom;
    case lmWidth: return r.Width();
    case lmHeight: return r.Height();
    default: return axis == XAxis ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2;
  }
}

bool IsLowEdge(int edge) { return edge == lmLeft || edge == lmTop; }
bool IsHighEdge(int edge) { return edge == lmRight || edge == lmBottom; }

}  // namespace

// Resolves one axis of one child at a time, depth first; a node met again while it is
// being resolved closes a cycle, and every node of that cycle fails.
class TLayoutSolver {
 public:
  // Nodes point into window.Metrics, so that vector must not grow or shrink while the solver
  // lives. The empty braces zero State, which makes both axes Unresolved.
  explicit TLayoutSolver(TLayoutWindow& window) : Window(window) {
    Client = window.HWindow ? window.GetClientRect() : TRect(0, 0, window.Attr.W, window.Attr.H);
    for (auto& m : window.Metrics) Nodes.push_back(TNode{&m, CurrentRect(*m.Child), {}, {}});
  }

  void Solve() {
    for (size_t i = 0; i < Nodes.size(); ++i) {
      Resolve(i, XAxis);
      Resolve(i, YAxis);
    }
    // Moving is a separate pass, so resolving works from the rectangles recorded at the start.
    for (TNode& n : Nodes) {
      if (n.State[XAxis] != Done || n.State[YAxis] != Done) continue;  // stays where it was
      TWindow& c = *n.M->Child;
      if (c.HWindow) {
        // An unchanged rectangle is skipped, which spares a needless move and repaint.
        if (n.Result != n.Current) c.MoveWindow(n.Result, true);
      } else {
        // With no window handle yet, the result goes into Attr, where CurrentRect reads it back on
        // a later layout.
        c.Attr.X = n.Result.left;
        c.Attr.Y = n.Result.top;
        c.Attr.W = n.Result.Width();
        c.Attr.H = n.Result.Height();
      }
    }
  }

 private:
  // Unresolved must stay first, because zero-initialised nodes rely on it being 0.
  enum TState { Unresolved, Resolving, Done, Failed };
  struct TNode {
    TLayoutWindow::TChildMetrics* M;
    TRect Current;  // where the child is now
    TRect Result;
    TState State[2];
  };

  TRect CurrentRect(TWindow& child) const {
    if (!child.HWindow) return TRect(child.Attr.X, child.Attr.Y, child.Attr.X + child.Attr.W, child.Attr.Y + child.Attr.H);
    // Window rectangles are in screen coordinates; mapping both corners gives the parent's client
    // coordinates, the same space as Client.
    TRect r = child.GetWindowRect();
    ::MapWindowPoints(HWND_DESKTOP, Window.HWindow, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  int IndexOf(const TWindow* w) const {
    for (size_t i = 0; i < Nodes.size(); ++i)
      if (Nodes[i].M->Child == w) return int(i);
    return -1;
  }

  // The value of another window's edge; nothing when that window is not a child.
  std::optional<int> Other(TWindow* w, int edge, TAxis centreAxis) {
    if (w == lmParent) return Measure(Client, edge, centreAxis);
    TAxis axis = TAxis(AxisOf(edge, centreAxis));
    int i = IndexOf(w);
    if (i >= 0) {
      // The axis comes from the edge referred to, so a child's height may depend on its own width:
      // Y asks for X of the same node, which is no cycle.
      Resolve(size_t(i), axis);
      const TNode& n = Nodes[size_t(i)];
      // A failed node still gives a usable value, its current position, so a failure does not
      // spread to nodes that merely depend on it.
      return Measure(n.State[axis] == Done ? n.Result : n.Current, edge, axis);
    }
    const auto& kids = Window.GetChildren();
    if (std::find(kids.begin(), kids.end(), w) == kids.end()) return std::nullopt;
    // A child without metrics is not laid out, so it is measured where it stands.
    return Measure(CurrentRect(*w), edge, axis);
  }

  std::optional<int> Evaluate(size_t i, const TLayoutConstraint& c, TAxis axis) {
    // As-is and absolute are answered before RelWin is looked at, so neither can take part in a
    // cycle through this constraint.
    if (c.Relationship == lmAsIs) return Measure(Nodes[i].Current, c.MyEdge, axis);
    if (c.Relationship == lmAbsolute) return c.Value;
    std::optional<int> other = Other(c.RelWin, c.OtherEdge, axis);
    if (!other) return std::nullopt;
    switch (c.Relationship) {
      // The product is formed in 64 bits so that it cannot overflow before the division. The
      // result truncates: 33 percent of 200 is 66, 50 percent of 75 is 37.
      case lmPercentOf: return int(int64_t(*other) * c.Value / 100);
      case lmAbove: return *other - c.Value;
      case lmBelow: return *other + c.Value;
      default: return *other + c.Value;  // lmSameAs
    }
  }

  void Resolve(size_t i, TAxis axis) {
    // This reference stays valid through the recursion because Nodes does not change size after
    // construction. Nested calls may alter the state through it.
    TState& state = Nodes[i].State[axis];
    if (state == Done || state == Failed) return;
    if (state == Resolving) {  // a cycle: every node from here to the top of the path fails
      // Path holds the nodes now being resolved. With A, B, C on it and C referring to B, C and B
      // fail while A carries on, using B's current position.
      for (auto it = Path.rbegin(); it != Path.rend(); ++it) {
        Nodes[it->first].State[it->second] = Failed;
        if (it->first == i && it->second == axis) break;
      }
      return;
    }
    state = Resolving;
    Path.emplace_back(i, axis);
    const TLayoutMetrics& m = Nodes[i].M->Metrics;
    const TLayoutConstraint& edge = axis == XAxis ? static_cast<const TLayoutConstraint&>(m.X) : m.Y;
    const TLayoutConstraint& size = axis == XAxis ? static_cast<const TLayoutConstraint&>(m.Width) : m.Height;
    std::optional<int> e = Evaluate(i, edge, axis);
    std::optional<int> s = Evaluate(i, size, axis);
    Path.pop_back();
    // A nested call may have marked this node as part of a cycle; without this check the code
    // below would overwrite Failed with Done.
    if (state == Failed) return;
    std::optional<std::pair<int, int>> span;
    if (e && s) span = Span(edge.MyEdge, *e, size.MyEdge, *s);
    if (!span) {
      state = Failed;
      return;
    }
    TRect& r = Nodes[i].Result;
    if (axis == XAxis) r.left = span->first, r.right = span->second;
    else r.top = span->first, r.bottom = span->second;
    state = Done;
  }

  // The low and high coordinates from an edge and a size or a second edge.
  static std::optional<std::pair<int, int>> Span(int edgeKind, int e, int sizeKind, int s) {
    if (sizeKind == lmWidth || sizeKind == lmHeight) {
      if (IsLowEdge(edgeKind)) return std::make_pair(e, e + s);
      if (IsHighEdge(edgeKind)) return std::make_pair(e - s, e);
      // Adding s back, rather than s / 2, keeps an odd size exact: centre 50 and size 25 give 38
      // to 63.
      return std::make_pair(e - s / 2, e - s / 2 + s);
    }
    if (IsLowEdge(edgeKind) && IsHighEdge(sizeKind)) return std::make_pair(e, s);
    if (IsHighEdge(edgeKind) && IsLowEdge(sizeKind)) return std::make_pair(s, e);
    // The centre lies midway, so the missing edge mirrors the known one: centre 50 and left 10
    // give 10 to 90.
    if (edgeKind == lmCenter && IsLowEdge(sizeKind)) return std::make_pair(s, 2 * e - s);
    if (edgeKind == lmCenter && IsHighEdge(sizeKind)) return std::make_pair(2 * e - s, s);
    if (IsLowEdge(edgeKind) && sizeKind == lmCenter) return std::make_pair(e, 2 * s - e);
    if (IsHighEdge(edgeKind) && sizeKind == lmCenter) return std::make_pair(2 * s - e, e);
    return std::nullopt;  // two edges of one kind say nothing of the other
  }

  TLayoutWindow& Window;
  TRect Client;
  std::vector<TNode> Nodes;
  std::vector<std::pair<size_t, TAxis>> Path;
};

// ---- the layout window ----

DEFINE_RESPONSE_TABLE1(TLayoutWindow, TWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TLayoutWindow::TLayoutWindow(TWindow* parent, const char* title, TModule* module)
    : TWindow(parent, title, module) {
  // Keeps the parent's own painting out of the areas its children cover.
  Attr.Style |= WS_CLIPCHILDREN;
}

void TLayoutWindow::SetChildLayoutMetrics(TWindow& child, const TLayoutMetrics& metrics) {
  // Replacing an existing entry keeps one per child. Nothing moves here; the new metrics take
  // effect at the next Layout.
  for (auto& m : Metrics)
    if (m.Child == &child) {
      m.Metrics = metrics;
      return;
    }
  Metrics.push_back(TChildMetrics{&child, metrics});
}

bool TLayoutWindow::GetChildLayoutMetrics(TWindow& child, TLayoutMetrics& metrics) const {
  for (const auto& m : Metrics)
    if (m.Child == &child) {
      metrics = m.Metrics;
      return true;
    }
  return false;
}

bool TLayoutWindow::RemoveChildLayoutMetrics(TWindow& child) {
  auto it = std::find_if(Metrics.begin(), Metrics.end(), [&](const TChildMetrics& m) { return m.Child == &child; });
  if (it == Metrics.end()) return false;
  Metrics.erase(it);
  return true;
}

void TLayoutWindow::Layout() {
  // Metrics of windows that are no longer children are forgotten.
  Metrics.erase(std::remove_if(Metrics.begin(), Metrics.end(),
                               [&](const TChildMetrics& m) {
                                 // Compares addresses only, so a stale pointer is not
                                 // dereferenced. It must run before the solver, which reads
                                 // through each Child.
                                 return std::find(Children.begin(), Children.end(), m.Child) == Children.end();
                               }),
                Metrics.end());
  TLayoutSolver(*this).Solve();
}

void TLayoutWindow::SetupWindow() {
  TWindow::SetupWindow();
  Layout();
}

void TLayoutWindow::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  // A minimised window has no useful client area, so the children keep their places until it is
  // restored.
  if (sizeType != SIZE_MINIMIZED) Layout();
}
