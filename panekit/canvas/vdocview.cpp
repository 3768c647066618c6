// The document view: construction on a document or a form file, saving, printing, and
// the messages that the client posts to it.
#include "vdocview.h"

#include <string>

#include "dmfile.h"
#include "owlcommdlg.h"
#include "printing.h"
#include "vdoc.h"
#include "veditelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vsheetlink.h"

namespace {

// "Документ: ", "Отладочный документ"
constexpr char kCaptionPrefix[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2: ";
constexpr char kDebugDocumentName[] =
    "\xCE\xF2\xEB\xE0\xE4\xEE\xF7\xED\xFB\xE9 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2";
// The form's event of a debugging document made from a form file.
constexpr int kEventDebugOpened = 5;
constexpr char kFormFilter[] = "Form files (*.frm)|*.frm|";
constexpr char kDocumentFilter[] = "Document files(*.fdc)|*.fdc|";

// Chooses between the two ways of saving. Missing settings count as not being in this mode, so the
// document then goes to the parent.
bool SingleFileMode() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->DesignerMode == 1;
}

// A window of this process: the focus goes back only to one of ours.
bool OwnWindow(HWND window) {
  DWORD process = 0;
  // GetWindowThreadProcessId returns 0 for a window that no longer exists, so a stale handle fails
  // here before the process ids are compared.
  return window && ::GetWindowThreadProcessId(window, &process) && process == ::GetCurrentProcessId();
}

}  // namespace

namespace pk {

// Unpacking runs even after a failed load or a null path, so the object is changed in either case.
// The result is true only when the file loaded and the object is valid afterwards.
bool ReadRecordInto(const char* path, AObject& object) {
  AMemPack pack;
  const bool loaded = path && dm::LoadRecordFile(path, pack);
  // Reading has to start at the beginning of the record.
  pack.ResetRead();
  object.UnPack(&pack);
  return loaded && object.IsValid();
}

}  // namespace pk

// Commands and messages without an entry here are looked up in VPagedFormView's table.
DEFINE_RESPONSE_TABLE1(VDocView, VPagedFormView)
  EV_COMMAND(CM_SAVEDOCUMENT, CmSaveDocument),
  EV_COMMAND(CM_FIRSTROUTEORDER, CmFirstRouteOrder),
  EV_COMMAND(CM_KILLNEXTROUTEORDER, CmKillNextRouteOrder),
  EV_COMMAND(CM_FULLROADMAP, CmFullRoadMap),
  EV_COMMAND(CM_TRACEROADMAP, CmTraceRoadMap),
  EV_COMMAND(CM_PRINT, CmPrint),
  EV_COMMAND(CM_PRINTPREVIEW, CmPrintPreview),
  EV_COMMAND(CM_GETRECEIPTOR, CmGetReceiptor),
  EV_COMMAND(CM_CREATERECEIPT, CmCreateReceipt),
  EV_COMMAND(CM_OPENELEMLIST, CmOpenElemList),
  EV_COMMAND(CM_ALLFIELDLIST, CmAllFieldList),
  EV_COMMAND(CM_ARROWON, CmArrowOn),
  EV_COMMAND(CM_ARROWOFF, CmArrowOff),
  EV_COMMAND(CM_HINTBOX, CmHintbox),
  EV_COMMAND(CM_RUNNEXT, CmRunNext),
  EV_COMMAND(CM_VIEWSTORY, CmViewStory),
  EV_MESSAGE(UWM_DESCRIPTIONMODE, UwmDescriptionMode),
  EV_MESSAGE(UWM_HAND, UwmHand),
  EV_MESSAGE(UWM_TAB, UwmTabToCanvas),
  EV_MESSAGE(UWM_PRINT, UwmPrint),
  EV_MESSAGE(UWM_PRINTPREVIEW, UwmPrintPreview),
END_RESPONSE_TABLE;

// Takes over `doc`, which the destructor deletes. WS_VISIBLE must be cleared after Construct,
// because Construct assigns the whole style and includes that bit.
VDocView::VDocView(TWindow* parent, VDocInfo* doc, int frameScrolls)
    : VPagedFormView(parent, kDocumentTraits), Document(doc) {
  Construct(frameScrolls);
  Attr.Style &= ~WS_VISIBLE;
}

// The form is read before the route check, the event and the list of open elements, which all work
// on its content. Construct comes last because the canvas and the paper frame are built from that
// form.
VDocView::VDocView(TWindow* parent, const char* formPath, int frameScrolls)
    : VPagedFormView(parent, kDocumentTraits), Document(new VDocInfo) {
  Attr.ExStyle |= WS_EX_NOPARENTNOTIFY;
  std::string path = formPath ? formPath : "";
  if (path.empty()) {
    TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                                kFormFilter, nullptr, nullptr, "frm");
    // A cancelled dialog leaves the path empty; the view is then built on the new document's form
    // with no file read.
    if (TFileOpenDialog(parent, data).Execute() == IDOK) path = data.FileName;
  }
  // A form that does not read whole has shown the data model's box; what was read stays.
  if (!path.empty()) pk::ReadRecordInto(path.c_str(), *Document->Form);
  if (OwnAddress) Document->Form->CheckFirstRoutePoint(*OwnAddress);
  Document->PlayEvent(kEventDebugOpened, nullptr, nullptr, nullptr, nullptr, nullptr);
  // This name makes the first save ask for a path.
  FileName = kNoNameDocument;
  Document->Name = kDebugDocumentName;
  Document->CreateOpenElemList();
  Construct(frameScrolls);
}

VDocView::~VDocView() {
  // The canvas and its fields go before the document that holds their form.
  delete Canvas;
  // The base destructor still writes to the canvas when this pointer is set, so it must be null
  // once the canvas is deleted.
  Canvas = nullptr;
  delete Document;
}

// Runs once Document holds its form. With a nonzero frameScrolls neither scroll bars nor a
// scroller are made, and the parent's scrolling applies.
void VDocView::Construct(int frameScrolls) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  FrameScrolls = int16_t(frameScrolls);
  if (!FrameScrolls) {
    Attr.Style |= WS_HSCROLL | WS_VSCROLL;
    Scroller = new TScroller(this, 10, 10, 0, 0);
  }
  Canvas = new VFormWindow(this, Document->Form, 0, 3, 0);
  // The view has no window yet, so the tabs are laid out with the screen's device context.
  TScreenDC dc;
  InitTabs(dc);
  Resize();
  // The frame starts one pixel outside the paper. For a paper of 500 by 400 at (6, 30) the
  // rectangle is 5, 29, 506, 430. FormPos is read only after the tabs and the size have been
  // worked out.
  VRect paper(FormPos.x - 1, FormPos.y - 1, FormPos.x + Canvas->GetPaperW(), FormPos.y + Canvas->GetPaperH());
  Paper.SetNewSize(paper);
}

void VDocView::SetFormCaption(const char* name) {
  if (Parent) Parent->SetCaption((std::string(kCaptionPrefix) + (name ? name : "")).c_str());
}

// The canvas is a child window and needs this view's handle, so it follows the base setup. The
// check avoids creating it twice if the base has already done so.
void VDocView::SetupWindow() {
  TWindow::SetupWindow();
  if (!Canvas->HWindow) Canvas->Create();
}

void VDocView::SetFocus() {
  if (Canvas && Canvas->HWindow) Canvas->SetFocus();
}

// Outside the single-file mode the parent stores the document, and without a parent nothing
// happens. In that mode a named document is written straight to its file, and one still called
// kNoNameDocument asks for a path first.
void VDocView::CmSaveDocument() {
  if (!SingleFileMode()) {
    if (Parent) SaveThroughParent();
    return;
  }
  // Must come before packing, or a value still being typed would be left out of the file.
  HandOverEditedValue();
  if (FileName.Len() && FileName != kNoNameDocument) {
    WriteDocument(FileName.Val());
    return;
  }
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kDocumentFilter, nullptr,
                              nullptr, "fdc");
  if (TFileSaveDialog(this, data).Execute() != IDOK) return;
  // The chosen path is adopted only after a successful write, so after a failure the next save
  // asks again.
  if (WriteDocument(data.FileName)) FileName = data.FileName;
}

bool VDocView::WriteDocument(const char* path) {
  AMemPack pack;
  Document->Pack(&pack);
  if (!dm::ReplaceRecordFile(path, pack)) {
    VShowCannotCreateBox(this, path);
    return false;
  }
  // Reached only when the file is in place; a failed write leaves the modified mark as it was.
  Canvas->ClearModify();
  return true;
}

void VDocView::HandOverEditedValue() {
  // The focus passes through the canvas, so that a field being edited hands its value over.
  const HWND had = ::GetFocus();
  if (Canvas->HWindow) Canvas->SetFocus();
  // If no window of this process had the focus, it stays on the canvas.
  if (OwnWindow(had)) ::SetFocus(had);
}

void VDocView::SaveThroughParent() {
  HandOverEditedValue();
  // SendMessage returns only after the parent has handled the document. The view still owns it
  // afterwards.
  Parent->SendMessage(UWM_SAVEDOCUMENT, 0, LPARAM(Document));
  Canvas->ClearModify();
}

void VDocView::CmSaveAndCompress() {
  CmSaveDocument();
  SAY("say2.wav");
}

void VDocView::CmPrint() { PRINT(Canvas->Form, GETGLOBALMAINWINDOW(), 1); }

void VDocView::CmPrintPreview() { PRINTPREVIEW(Canvas->Form, GETGLOBALMAINWINDOW()); }

// Posted, so the command handler returns before the canvas changes its mode.
void VDocView::CmHintbox() { PostMessage(UWM_DESCRIPTIONMODE); }

LRESULT VDocView::UwmDescriptionMode(WPARAM, LPARAM) {
  Canvas->SetDescriptionMode();
  return 0;
}

LRESULT VDocView::UwmTabToCanvas(WPARAM w, LPARAM l) {
  if (Canvas->HWindow) Canvas->SendMessage(UWM_TAB, w, l);
  return 0;
}

LRESULT VDocView::UwmPrint(WPARAM, LPARAM) {
  CmPrint();
  return 0;
}

LRESULT VDocView::UwmPrintPreview(WPARAM, LPARAM) {
  CmPrintPreview();
  return 0;
}

void VDocView::DuplicateCurrentPage() { Canvas->DuplicatePage(Canvas->Form->CurrentPage); }

void VDocView::SetReadOnly() {
  // Emptied before the page is selected again, because the fields are remade from the form's state
  // at that moment.
  Document->Form->OpenElems.RemoveAll();
  // The shown page's fields are made again, now read-only.
  if (Canvas->HWindow) Canvas->SelectPage(Canvas->Form->CurrentPage);
}

// Sets a field on this view's own canvas, unlike ElemChangeValue, which goes to the designer's
// canvas.
void VDocView::SetPropShtValue(const char* id, void* value) { Canvas->SetField(id, value); }

void VDocView::ElemChangeValue(const char* id, void* value) {
  // SheetCanvas gives null when there is no designer canvas to reach through the parent, and the
  // value is then dropped.
  if (VFormWindow* designer = pk::SheetCanvas(Parent)) designer->SetActiveElemProp(id, value);
}
