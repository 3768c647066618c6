// The designer's arranging commands on the selected object: centring on the canvas,
// stretching to the page, and bringing a decoration to the top or the bottom of the
// painting order. None of them records an undo step.
#include <algorithm>

#include "vdecor.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vkeptrect.h"
#include "vtool.h"

namespace {

TRect AsTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

// Leaves the rectangle as it is when there is no settings record.
void Snap(VRect& r) {
  if (VGlobal* settings = GETGLOBAL()) settings->GridRect(r);
}

}  // namespace

// Centre and Stretch both end here. The old rectangle is invalidated before SetNewSize, since
// afterwards the object answers only with its new place and the old picture would stay on the
// canvas. The draw tool is rebuilt after the resize so that it follows the new rectangle.
void VFormWindow::ApplyRect(VRect rect) {
  if (SelectKind == 1 && Selected) {
    auto* decor = static_cast<VDecoration*>(Selected);
    InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
    decor->SetNewSize(rect);
    InitDrawTool(decor->CreateDrawTool(this));
    InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
    RefreshPropSht(decor);
  } else if (SelectKind == 2 && Selected) {
    auto* field = static_cast<VDocElem*>(Selected);
    // A copy, taken before the resize; the old place is repainted with 5 units more on each side.
    const VRect old = field->GetDocElemRect();
    InvalidateRect(TRect(old.left - 5, old.top - 5, old.right + 5, old.bottom + 5), 1);
    field->SetNewSize(rect);
    InitDrawTool(field->CreateDrawTool());
    InvalidateRect(AsTRect(field->GetDocElemRect()), 1);
    field->RefreshPropSht();
  }
}

// The tool's rectangle is the object's own, so the object keeps its size.
void VFormWindow::Centre(bool vertical) {
  if (!DrawTool || (SelectKind != 1 && SelectKind != 2) || !Selected) return;
  const TRect client = HWindow ? GetClientRect() : TRect(0, 0, Attr.W, Attr.H);
  const VRect r = DrawTool->GetRect(1);
  VRect to = r;
  if (vertical) {
    // A client height of 600 and an object height of 100 give top 250 and bottom 350. An object
    // taller than the client gives a negative half, which becomes 1.
    to.top = int16_t(std::max(1, (client.Height() - r.Height()) / 2));
    to.bottom = int16_t(to.top + r.Height());
  } else {
    to.left = int16_t(std::max(1, (client.Width() - r.Width()) / 2));
    to.right = int16_t(to.left + r.Width());
  }
  // Snapping comes last, so the grid may move the object off the exact centre.
  Snap(to);
  ApplyRect(to);
}

void VFormWindow::Stretch(bool across, bool down) {
  VRect r;
  if (SelectKind == 1 && Selected) r = KeptRect(static_cast<VDecoration*>(Selected));
  else if (SelectKind == 2 && Selected) r = static_cast<VDocElem*>(Selected)->GetDocElemRect();
  else return;
  // An axis that isn't stretched keeps its edges here, but Snap still gets the whole rectangle.
  if (across) r.left = 0, r.right = int16_t(GetPaperW());
  if (down) r.top = 0, r.bottom = int16_t(GetPaperH());
  Snap(r);
  ApplyRect(r);
}

void VFormWindow::Restack(bool top) {
  VFormPage* page = Form->Current();
  if (!page || !Selected || (SelectKind != 1 && SelectKind != 2)) return;
  AVector& list = SelectKind == 1 ? page->Decorations : page->Elements;
  // The page lists decorations themselves but fields by their description, so a field is looked up
  // by Info. The inner cast restores the real type before the conversion to the base.
  AObject* object = SelectKind == 1 ? static_cast<AObject*>(static_cast<VDecoration*>(Selected))
                                    : static_cast<VDocElem*>(Selected)->Info;
  const int at = list.Find(object);
  if (at < 0) return;
  // Taken out and put back: the end of the list is painted last, index 0 first.
  list.Extract(short(at));
  if (top) list.Add(object);
  else list.Insert(0, object);
  const VRect r = SelectKind == 1 ? static_cast<VDecoration*>(Selected)->GetDecorationRect()
                                  : static_cast<VDocElem*>(Selected)->GetDocElemRect();
  InvalidateRect(AsTRect(r), 1);
}

void VFormWindow::CmVertCenter() { Centre(true); }
void VFormWindow::CmHorCenter() { Centre(false); }
void VFormWindow::CmFitToPage() { Stretch(true, true); }
void VFormWindow::CmFitToPageHor() { Stretch(true, false); }
void VFormWindow::CmFitToPageVert() { Stretch(false, true); }
void VFormWindow::CmPopUpElem() { Restack(true); }
void VFormWindow::CmPopDownElem() { Restack(false); }
