#include "docpane.h"

#include "vdocelem.h"
#include "vdocview.h"
#include "vformwindow.h"

int DocumentModified(const VDocView& view) { return view.Canvas ? view.Canvas->Modified : 0; }

void ClearDocumentModified(VDocView& view) {
  if (view.Canvas) view.Canvas->ClearModify();
}

VDocInfo* DocumentContent(VDocView& view) {
  VFormWindow* canvas = view.Canvas;
  if (!canvas || !canvas->HWindow) return view.Document;
  // A field keeps what is typed in its window until it loses the focus: read them all.
  for (TWindow* child : canvas->GetChildren())
    if (auto* field = dynamic_cast<VDocElem*>(child)) field->UpdateInfo();
  canvas->PreSave();
  return view.Document;
}

namespace {

// Runs a command of the view's canvas once the canvas has its window.
void OnCanvas(VDocView& view, void (VFormWindow::*command)()) {
  if (view.Canvas && view.Canvas->HWindow) (view.Canvas->*command)();
}

}  // namespace

void DeleteCurrentPage(VDocView& view) { OnCanvas(view, &VFormWindow::CmDeletePage); }

void PrintCurrentPageToFile(VDocView& view) { OnCanvas(view, &VFormWindow::CmPrintToFile); }

void SetSelectionBold(VDocView& view) { OnCanvas(view, &VFormWindow::CmFontBold); }
