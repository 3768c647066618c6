// The designer view: construction on a form file or a form, the caption, the question
// before closing, scrolling and the joint to the rulers window around it.
#include "vformview.h"

#include <string>

#include "notekit.h"
#include "vdocview.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vrulerswin.h"

namespace {

// "Форма: "
constexpr char kCaptionPrefix[] = "\xD4\xEE\xF0\xEC\xE0: ";
// "Внимание!\r\nФорма <{B}{7}" name ">{N} изменена. \r\nСохранить ее ?", "Сообщение"
constexpr char kModifiedHead[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!\r\n\xD4\xEE\xF0\xEC\xE0 <{B}{7}";
constexpr char kModifiedTail[] =
    ">{N} \xE8\xE7\xEC\xE5\xED\xE5\xED\xE0. \r\n\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE5\xE5 ?";
constexpr char kMessageCaption[] = "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5";

// Without a settings record the rulers count as hidden.
bool RulersShown() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->ShowRulers;
}

}  // namespace

// The base class is named here so that its mouse, size and focus handlers still receive the
// messages this table does not list.
DEFINE_RESPONSE_TABLE1(VFormView, VPagedFormView)
  EV_WM_HSCROLL,
  EV_WM_VSCROLL,
  EV_COMMAND(CM_GRID, CmGrid),
  EV_COMMAND_ENABLE(CM_GRID, CeGrid),
  EV_COMMAND(CM_REFRESH, CmRefresh),
  EV_COMMAND(CM_PRINT, CmPrint),
  EV_COMMAND(CM_PRINTPREVIEW, CmPrintPreview),
  EV_COMMAND(CM_SAVEFORM, CmSaveForm),
  EV_COMMAND(CM_SAVEFORMAS, CmSaveFormAs),
  EV_COMMAND(CM_SENDFORMTO, CmSendFormTo),
  EV_COMMAND(CM_DBADDFORMINFO, CmDbAddFormInfo),
  EV_COMMAND(CM_MACROINFILE, CmMacroInFile),
  EV_COMMAND(CM_FORMFINISH, CmFormFinish),
  EV_COMMAND(CM_NEWFORMID, CmNewFormId),
  EV_COMMAND(CM_EASYDEBUG, CmEasyDebug),
  EV_COMMAND(CM_NETDEBUG, CmNetDebug),
  EV_MESSAGE(UWM_VSCROLL, UwmVScroll),
  EV_MESSAGE(UWM_HSCROLL, UwmHScroll),
END_RESPONSE_TABLE;

VFormView::VFormView(TWindow* parent, const char* path, int frameScrolls)
    : VPagedFormView(parent, kDesignerTraits), FileName(kNoNameForm) {
  VFormInfo* form = new VFormInfo;
  if (path && *path) {
    FileName = path;
    // A file that does not hold a whole form has shown the data model's box; nothing of
    // it is taken.
    if (!pk::ReadRecordInto(path, *form)) {
      delete form;
      form = new VFormInfo;
    }
  }
  // The canvas must exist before Construct, which lays out the tabs and sizes the paper from it.
  Canvas = new VFormWindow(this, form, 1, 3, 1);
  Construct(frameScrolls);
}

// Hands the caller's form itself to the canvas, not a copy, and keeps the default file name.
VFormView::VFormView(TWindow* parent, VFormInfo* form, int frameScrolls)
    : VPagedFormView(parent, kDesignerTraits), FileName(kNoNameForm) {
  Canvas = new VFormWindow(this, form, 1, 3, 1);
  Construct(frameScrolls);
}

VFormView::~VFormView() = default;

// Shared by both constructors and run before there is a window, hence the screen context for
// measuring. With frameScrolls set, the view has neither scroll bars nor a scroller and leaves
// scrolling to the window around it.
void VFormView::Construct(int frameScrolls) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  FrameScrolls = int16_t(frameScrolls);
  if (!FrameScrolls) {
    Attr.Style |= WS_HSCROLL | WS_VSCROLL;
    // One unit is 10 pixels. The ranges start at 0 and are set by SetScrollRanges once the size is
    // known.
    Scroller = new TScroller(this, 10, 10, 0, 0);
  }
  TScreenDC dc;
  InitTabs(dc);
  Resize();
  // FormPos is valid only after InitTabs. The extra pixel on the left and top lies outside the
  // canvas.
  VRect paper(FormPos.x - 1, FormPos.y - 1, FormPos.x + Canvas->GetPaperW(), FormPos.y + Canvas->GetPaperH());
  Paper.SetNewSize(paper);
}

void VFormView::SetFormCaption(const char* name) {
  // Inside the rulers window the caption belongs to the frame around it.
  TWindow* frame = Rulers() && Parent->Parent ? Parent->Parent : Parent;
  // A null name leaves just the prefix as the caption.
  if (frame) frame->SetCaption((std::string(kCaptionPrefix) + (name ? name : "")).c_str());
}

void VFormView::SetupWindow() {
  TWindow::SetupWindow();
  // The canvas is a child window, so it is created only once this window has a handle; the test
  // keeps it from being created twice.
  if (!Canvas->HWindow) Canvas->Create();
  Canvas->SetFocus();
}

// Does nothing until the canvas has its window, so it can be called early.
void VFormView::SetFocus() {
  if (Canvas && Canvas->HWindow) Canvas->SetFocus();
}

// The question only decides whether to save. Neither answer keeps the view open; that is left to
// the base class.
bool VFormView::CanClose() {
  if (Canvas->Modified) {
    const std::string text = std::string(kModifiedHead) + Canvas->Form->Name.Val() + kModifiedTail;
    if (MarkupMessageBox(HWindow, text.c_str(), kMessageCaption, MB_YESNO) == IDYES) SaveForm();
  }
  return TWindow::CanClose();
}

bool VFormView::MainCheckForm() { return Canvas->CheckForm(); }

// Null when the view stands directly in a frame; the ruler methods below then do nothing. The
// parent is looked up on each call, so no pointer is kept that could go stale.
VRulersWindow* VFormView::Rulers() const { return dynamic_cast<VRulersWindow*>(Parent); }

void VFormView::DrawRulerPos(VPoint& p, int eraseOnly) {
  if (VRulersWindow* rulers = Rulers()) rulers->DrawRulerPos(p, eraseOnly);
}

void VFormView::DrawSingleActiveRulerPos(TDC& dc, VPoint& p) {
  if (VRulersWindow* rulers = Rulers()) rulers->DrawSingleActiveRulerPos(dc, p);
}

void VFormView::DrawRulers(TDC& dc) {
  if (VRulersWindow* rulers = Rulers()) rulers->DrawRulers(dc);
}

// The base class scrolls first, so the ruler is moved after the view has its new position.
// Argument 0 stands for the horizontal ruler and 1 for the vertical one.
void VFormView::EvHScroll(uint code, uint pos, HWND control) {
  TWindow::EvHScroll(code, pos, control);
  if (VRulersWindow* rulers = Rulers(); rulers && RulersShown()) rulers->ScrollRuler(0);
}

void VFormView::EvVScroll(uint code, uint pos, HWND control) {
  TWindow::EvVScroll(code, pos, control);
  if (VRulersWindow* rulers = Rulers(); rulers && RulersShown()) rulers->ScrollRuler(1);
}

// The message carries a count of scroll units, turned into pixels here: 3 becomes 30 with a unit
// of 10. Without a scroller of its own the view passes the count on as pixels.
LRESULT VFormView::UwmVScroll(WPARAM n, LPARAM) {
  Canvas->VScroll(int(n) * (Scroller ? Scroller->YUnit : 1));
  return 0;
}

LRESULT VFormView::UwmHScroll(WPARAM n, LPARAM) {
  Canvas->HScroll(int(n) * (Scroller ? Scroller->XUnit : 1));
  return 0;
}
