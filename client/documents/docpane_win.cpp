#include "docpane.h"

#include "explorer.h"
#include "vdoc.h"
#include "vdocelem.h"
#include "vformwindow.h"

DEFINE_RESPONSE_TABLE1(CDocPane, VPagedFormView)
  EV_MESSAGE(UWM_TAB, EvTab),
END_RESPONSE_TABLE;

CDocPane::CDocPane(TWindow* parent, VDocInfo* document)
    : VPagedFormView(parent, kDocumentTraits), document(document) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  Canvas = new VFormWindow(this, document->Form, 0, 3, 0);
}

CDocPane::~CDocPane() {
  // The canvas shows the document's form: it goes before the document does.
  Destroy();
  delete Canvas;
  Canvas = nullptr;
  delete document;
}

void CDocPane::SetupWindow() {
  VPagedFormView::SetupWindow();
  if (Canvas && !Canvas->HWindow) Canvas->Create();
  ResetupPager(1);
}

int CDocPane::CanDestroy(int) {
  if (!agreed) agreed = VPagedFormView::CanClose();
  return agreed ? 1 : 0;
}

bool CDocPane::CanClose() { return CanDestroy(0) != 0; }

void CDocPane::CmSaveDocument() {
  if (Parent && Parent->HWindow) Parent->SendMessage(UWM_SAVEDOCUMENT);
}

int CDocPane::Modified() const { return Canvas ? Canvas->Modified : 0; }

void CDocPane::ClearModified() {
  if (Canvas) Canvas->ClearModify();
}

VDocInfo* CDocPane::Content() {
  if (!Canvas || !Canvas->HWindow) return document;
  // A field keeps what is typed in its window until it loses the focus: read them all.
  for (TWindow* child : Canvas->GetChildren())
    if (auto* field = dynamic_cast<VDocElem*>(child)) field->UpdateInfo();
  Canvas->PreSave();
  return document;
}

LRESULT CDocPane::EvTab(WPARAM, LPARAM) {
  if (Canvas && Canvas->HWindow) Canvas->SetFocus();
  return 1;
}
