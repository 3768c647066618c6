#pragma once
// Form views: the window that hosts one canvas and draws the paper frame and the page
// tabs around it. VBaseFormView declares what the canvas and the frames call on their
// view; VPagedFormView holds the tab strip, the paper placement and the scrolling that
// the document, designer and property views share, told apart by their VViewTraits.
#include <cstdint>
#include <vector>

#include "owl.h"
#include "panekit_api.h"
#include "vframe.h"
#include "vgeom.h"

class VFormInfo;
class VFormWindow;

// The view kinds that a canvas asks its view for.
enum VViewKind : int { kViewBase = 1, kViewDesigner = 2, kViewProperty = 4, kViewDocument = 5 };

class PANEKIT_API VBaseFormView : public TWindow {
 public:
  // The form and the integer are not used by the base.
  VBaseFormView(VFormInfo* form, int unused, TWindow* parent);
  ~VBaseFormView() override;
  const char* GetClassName() override { return "VBaseFormView"; }

  virtual void ResetupPager(int invalidate);
  virtual void InitTabs(TDC& dc);
  // The paper's top left corner in the view's client area, after scrolling.
  virtual VPoint GetFormPos();
  virtual int ViewKind();
  virtual void Resize();
  virtual void InvalidateTabs();
  virtual int GetHScrollShift();
  virtual int GetVScrollShift();
  // The caption that names the form: the parent's, when there is a parent.
  virtual void SetFormCaption(const char* name);
  // The canvas's cursor position for the rulers around the view; none by default.
  virtual void DrawRulerPos(VPoint&, int) {}

  VPoint FormPos;        // before scrolling
  VFormWindow* Canvas;   // a child window, destroyed with the view
};

// What sets the three views apart in their shared tab and paper handling.
struct VViewTraits {
  int16_t Margin;        // above the tabs and beside the paper
  int16_t PaperStyle;    // pen style of the paper frame
  bool CentreX;          // the paper centred across the view, else at the margin
  bool TabsAlways;       // the paper below the tab row even for a single page
  bool TabFillCanvas;    // tabs filled with the canvas's colour, else the page's
  bool HitScrolled;      // the hit test adds the view's own scroll offset
  bool RepaintStrip;     // a click repaints the tab strip at once
  bool RedrawTabsOnSwitch;  // a page switch by click redraws the tabs at once
  bool EraseOnSize;      // sizing invalidates the view with erasing
  bool InvalidateAfterSize;  // sizing ends by invalidating the view without erasing
};

inline constexpr VViewTraits kDocumentTraits = {6, 0, true, false, false, true, true, false, true, false};
inline constexpr VViewTraits kDesignerTraits = {20, 0, true, false, true, true, false, false, false, true};
inline constexpr VViewTraits kPropertyTraits = {2, 2, false, true, false, false, false, true, true, false};

// A tab entry: left, top, right, bottom in view coordinates, each kept in 16 bits.
struct VTabRect {
  int16_t left, top, right, bottom;
};

class PANEKIT_API VPagedFormView : public VBaseFormView {
 public:
  VPagedFormView(TWindow* parent, const VViewTraits& traits);
  ~VPagedFormView() override;

  void ResetupPager(int invalidate) override;
  void InitTabs(TDC& dc) override;
  void Resize() override;
  void InvalidateTabs() override;
  // The parent's scroller when it has one, else the view's own; 0 without either.
  int GetHScrollShift() override;
  int GetVScrollShift() override;

  // The paper frame, then the tabs of a form of two or more pages, the current one last.
  void DrawTabs(TDC& dc);
  void DrawTab(TDC& dc, int index, int selected);
  // The index of the tab under a client point, or -1.
  int Contains(TPoint& point);
  // The tab strip grown by 5 on every side; empty without tabs.
  TRect TabStripRect() const;

  int16_t FrameScrolls;  // not 0: the frame around the view scrolls instead of the view
  std::vector<VTabRect> Tabs;
  VFrameDecoration Paper;
  int16_t Margin;
  const VViewTraits Traits;

 protected:
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvSize(uint sizeType, TSize& size);
  // The focus goes on to the canvas.
  void EvSetFocus(HWND lostFocus);
  // The scroll ranges for the paper at the form position, each at least 0.
  void SetScrollRanges();

 private:
  DECLARE_RESPONSE_TABLE(VPagedFormView);
};
