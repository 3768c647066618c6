// The base form view: the operations the canvas and the frames call on their view.
#include "vbaseformview.h"

#include "vformwindow.h"

VBaseFormView::VBaseFormView(VFormInfo*, int, TWindow* parent) : TWindow(parent, ""), FormPos(), Canvas(nullptr) {}

// The canvas outlives this part of the view while the window base destroys the windows:
// it must not ask a view that is going.
VBaseFormView::~VBaseFormView() {
  if (Canvas) Canvas->View = nullptr;
}

void VBaseFormView::ResetupPager(int) {}
void VBaseFormView::InitTabs(TDC&) {}
void VBaseFormView::Resize() {}
void VBaseFormView::InvalidateTabs() {}
int VBaseFormView::GetHScrollShift() { return 0; }
int VBaseFormView::GetVScrollShift() { return 0; }
int VBaseFormView::ViewKind() { return kViewBase; }

VPoint VBaseFormView::GetFormPos() {
  return VPoint(FormPos.x - GetHScrollShift(), FormPos.y - GetVScrollShift());
}

void VBaseFormView::SetFormCaption(const char* name) {
  if (Parent) Parent->SetCaption(name ? name : "");
}
