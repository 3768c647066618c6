// The property view of the designer's property sheet.
#include "vpropview.h"

#include <algorithm>

#include "vformwindow.h"
#include "vglobal.h"
#include "vsheetlink.h"

// The constructor makes the canvas and works out the view's size before there is a window;
// SetupWindow then creates the canvas window and selects the page. A later size change is passed
// on to the canvas by EvSize. Edited values leave through the parent sheet for the designer
// canvas, while SetPropShtValue writes into the view's own canvas.
DEFINE_RESPONSE_TABLE1(VPropView, VPagedFormView)
  EV_WM_SIZE,
  EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

VPropView::VPropView(VFormInfo* form) : VPagedFormView(nullptr, kPropertyTraits) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Canvas = new VFormWindow(this, form, 0, 3, 1);
  TScreenDC dc;
  InitTabs(dc);
  // InitTabs comes first because Resize returns while Tabs is empty; without a window the size
  // only goes into Attr.
  Resize();
}

VPropView::~VPropView() = default;

void VPropView::SetupWindow() {
  TWindow::SetupWindow();
  if (!Canvas->HWindow) Canvas->Create();
  VGlobal* settings = GETGLOBAL();
  Canvas->SelectPage(settings ? settings->GetFormTabs() : 0);
}

void VPropView::MoveSheetToCorner() {
  if (!Parent || !Parent->HWindow) return;
  const int x = ::GetSystemMetrics(SM_CXSCREEN) - Parent->Attr.W;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) - Parent->Attr.H;
  Parent->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void VPropView::ResetupPager(int) {
  if (!Canvas) return;
  if (HWindow) {
    TClientDC dc(*this);
    InitTabs(dc);
  } else {
    TScreenDC dc;
    InitTabs(dc);
  }
  // The frame starts one pixel outside the page: with FormPos (10, 30) and a page of 400 x 300 it
  // runs from (9, 29) to (410, 330).
  VRect paper(FormPos.x - 1, FormPos.y - 1, FormPos.x + Canvas->GetPaperW(), FormPos.y + Canvas->GetPaperH());
  Paper.SetNewSize(paper);
  MoveSheetToCorner();
}

void VPropView::Resize() {
  if (!Canvas || Tabs.empty()) return;
  const int tabsW = Tabs.back().right - Tabs.front().left;
  const int paperW = Canvas->GetPaperW(), paperH = Canvas->GetPaperH();
  // The paper sets the width when it is wider than the tabs with their margins, otherwise the tabs
  // do: tabs 300, paper 400 and Margin 5 give 410.
  const int w = (tabsW + 2 * Margin < paperW ? paperW : tabsW) + 2 * Margin;
  const int h = paperH + Tabs.front().bottom + 2 * Margin;
  Attr.W = w;
  Attr.H = h;
  if (HWindow) SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void VPropView::InvalidateTabs() {
  if (!Canvas || !HWindow) return;
  const VRect r = Paper.GetDecorationRect();
  // An invalidated rectangle excludes its right and bottom edges, so the added pixel covers the
  // frame's last column and row.
  TWindow::InvalidateRect(TRect(r.left, r.top, r.right + 1, r.bottom + 1), true);
  TClientDC dc(*this);
  DrawTabs(dc);
}

void VPropView::SetFocus() {
  SAY("ding.wav");
  if (Canvas && Canvas->HWindow) Canvas->SetFocus();
}

void VPropView::EvSize(uint sizeType, TSize& size) {
  TWindow::EvSize(sizeType, size);
  if (Canvas) Canvas->SetupFromInfo(0);
  Invalidate(true);
}

void VPropView::EvRButtonDown(uint modKeys, TPoint& point) {
  TWindow::EvRButtonDown(modKeys, point);
  MoveSheetToCorner();
}

void VPropView::ElemChangeValue(const char* id, void* value) {
  if (VFormWindow* designer = pk::SheetCanvas(Parent)) designer->SetActiveElemProp(id, value);
}

int VPropView::GetActiveElemProp(const char* id, void* value) {
  VFormWindow* designer = pk::SheetCanvas(Parent);
  return designer ? designer->GetActiveElemProp(id, value) : 0;
}

void VPropView::SetPropShtValue(const char* id, void* value) {
  if (Canvas) Canvas->SetField(id, value);
}
