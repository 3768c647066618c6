// The canvas object: construction, placement, form loading, page selection with the
// field windows of every view kind, the smart editor's on-demand edit fields, the flow
// of growing edit fields, and the small services of the views and dialogs.
#include "vformwindow.h"

#include <algorithm>
#include <climits>

#include "panehandles.h"
#include "gxedit.h"
#include "postkit.h"
#include "vbaseformview.h"
#include "vbitmap.h"
#include "vdocelem.h"
#include "vglobal.h"
#include "vline.h"
#include "vroute.h"
#include "vsheetlink.h"
#include "vtext.h"
#include "vtool.h"

namespace {

constexpr uint32_t kMultiLine = 0x0004;  // ES_MULTILINE
// "Элемент контроля активирован !"
constexpr char kActivatedText[] =
    "\xDD\xEB\xE5\xEC\xE5\xED\xF2 \xEA\xEE\xED\xF2\xF0\xEE\xEB\xFF \xE0\xEA\xF2\xE8\xE2\xE8\xF0\xEE\xE2\xE0\xED !";
// Indexed directly by element kind, hence the size kElemSign + 1. The table is shared by all
// canvases and filled through SetElemMaker; a null entry makes CreateNewElem return null for that
// kind.
VElemMaker gMakers[kElemSign + 1] = {};

// Coordinates are stored in 16 bits. The sum is made in a wider type and then limited: 32760 + 20
// gives 32767, where a plain narrowing would wrap to -32756.
int Clamp16(long long v) { return int(std::clamp<long long>(v, INT16_MIN, INT16_MAX)); }

// These are the fields that the smart editor opens on demand; multi-line edits keep a lasting
// window.
bool SingleLineEdit(const VDocElemInfo* info) {
  return info->Kind == kElemEdit && !(info->Attr.Style & kMultiLine);
}

bool SmartEditorOn() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->SmartEditor == 1;
}

// Moves a decoration down by dy; the horizontal shift is always 0.
void ShiftDecoration(VDecoration* d, int dy) {
  if (auto* line = dynamic_cast<VLineDecoration*>(d)) {
    line->Y1 = int16_t(Clamp16(line->Y1 + dy));
    line->Y2 = int16_t(Clamp16(line->Y2 + dy));
    return;
  }
  VRect* bounds = nullptr;
  if (auto* frame = dynamic_cast<VFrameDecoration*>(d)) bounds = &frame->Bounds;
  else if (auto* text = dynamic_cast<VTextDecoration*>(d)) bounds = &text->Bounds;
  else if (auto* picture = dynamic_cast<VBitmapDecoration*>(d)) bounds = &picture->Bounds;
  if (!bounds) return;
  bounds->top = int16_t(Clamp16(bounds->top + dy));
  bounds->bottom = int16_t(Clamp16(bounds->bottom + dy));
}

// True when inner lies wholly within band; touching edges count as inside, a partial overlap does
// not.
bool Inside(const TRect& inner, const TRect& band) {
  return inner.left >= band.left && inner.top >= band.top && inner.right <= band.right &&
         inner.bottom <= band.bottom;
}

}  // namespace

// An empty access list sets no limit; otherwise the user's own address must be on the list.
bool VMaySee(VDocElemInfo* info) {
  return info->VisibleAccess.Count() == 0 || info->VisibleAccess.Contains(OwnAddress);
}

// The designer's commands come first, and only in the designer view: elsewhere a command
// goes on to the view that hosts the canvas. Only commands ask the view, which may be gone
// while the canvas's window is destroyed.
bool VFormWindow::Find(TEventInfo& info, TEqualOperator equal) {
  // Handlers found in this class's tables are called on this object, so it must be set before the
  // tables are searched.
  info.Object = static_cast<void*>(this);
  const bool command = info.Msg == WM_COMMAND || info.Msg == WM_OWL_COMMAND_ENABLE;
  if (command && ViewKind() == kViewDesigner && SearchEntries(DesignerCommands_, info, equal)) return true;
  return SearchEntries(OwlRtEntries_, info, equal) || TWindow::Find(info, equal);
}

OWL_RT_BEGIN_(VFormWindow)
  EV_MESSAGE(UWM_TAB, UwmTab),
  EV_MESSAGE(UWM_SMARTEDITORCLOSE, UwmSmartEditorClose),
  // The in-place text editor's end.
  EV_MESSAGE(UWM_EDITCLOSEOK, UwmEditCloseOk),
  EV_MESSAGE(UWM_EDITCLOSECANCEL, UwmEditCloseCancel),
  EV_WM_CREATE,
  EV_WM_NCCREATE,
  EV_WM_DESTROY,
  EV_WM_NCDESTROY,
  EV_WM_TIMER,
  EV_WM_KEYDOWN,
  EV_WM_LBUTTONDOWN,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
  EV_WM_SIZE,
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

// Starts with a new form set up by SetupInfo. The cast gives a null View when the parent is not a
// VBaseFormView, which is why the other methods test View before use.
VFormWindow::VFormWindow(TWindow* view, int, int placement, int ownsForm)
    : TWindow(view, ""), Undo(1) {
  auto* form = new VFormInfo;
  form->SetupInfo();
  Construct(dynamic_cast<VBaseFormView*>(view), form, placement, ownsForm);
}

VFormWindow::VFormWindow(VFormWindow& other, int, int placement, int ownsForm)
    : TWindow(other.Parent, ""), Undo(1) {
  // The form is copied, so changes on one canvas do not reach the other; the parent window and the
  // view are shared.
  Construct(other.View, new VFormInfo(*other.Form), placement, ownsForm);
}

VFormWindow::VFormWindow(TWindow* view, VFormInfo* form, int, int placement, int ownsForm)
    : TWindow(view, ""), Undo(1) {
  // A null form is replaced by a fresh one. The other constructors also make a form and LoadForm
  // refuses null, so methods here use Form without a test.
  if (!form) {
    form = new VFormInfo;
    form->SetupInfo();
  }
  Construct(dynamic_cast<VBaseFormView*>(view), form, placement, ownsForm);
}

// The common part of the constructors. The order matters: View, Form and a null BkBrush must be in
// place before RebuildBrush, which deletes the old brush and reads the page colour, and Placement
// before SetupFromInfo, which switches on it.
void VFormWindow::Construct(VBaseFormView* view, VFormInfo* form, int placement, int ownsForm) {
  View = view;
  Form = form;
  BkBrush = nullptr;
  RebuildBrush();
  EnableAutoCreate();
  Attr.Style = WS_CHILD | WS_VISIBLE;
  SelectKind = 0;
  Selected = nullptr;
  DrawTool = nullptr;
  Placement = int16_t(placement);
  SetupFromInfo(0);
  ToolMode = 0;
  DragWord = 0;
  KeyMovePending = 0;
  UndoPos = -1;
  State = 0;
  ActiveElem = nullptr;
  MousePressed = 0;
  HelpTarget = nullptr;
  Modified = 0;
  PasteOffset[0] = PasteOffset[1] = PasteOffset[2] = 0;
  TextEditor = nullptr;
  EditedDecor = nullptr;
  EditorExtra = nullptr;
  TimerSet = 0;
  SmartElem = nullptr;
  OwnsForm = int16_t(ownsForm);
  Zoom = 1.0f;
}

VFormWindow::~VFormWindow() {
  // The list is copied and emptied first, so an editor that calls EndEditMacro in answer cannot
  // change the list being walked.
  const std::vector<VMacroEditor*> editors = MacroEditors;
  MacroEditors.clear();
  for (VMacroEditor* editor : editors) editor->CanvasGone(this);
  SmartElem = nullptr;
  KillAllChild();  // the field windows go before the form that holds their descriptions
  delete DrawTool;
  delete BkBrush;
  // With OwnsForm at zero the form outlives the canvas and stays with whoever passed it in.
  if (OwnsForm) delete Form;
}

int VFormWindow::ViewKind() const { return View ? View->ViewKind() : kViewBase; }

void VFormWindow::SetupWindow() {
  TWindow::SetupWindow();
  // The field windows need the canvas's own window as parent, so the first page is built here and
  // not in Construct. Outside the designer this plays event 7 before event 2 is played below.
  SelectPage(0);
  if (ViewKind() != kViewDocument) {
    SetFocus();
    if (View) View->SetFormCaption(Form->Name.Val());
  }
  AddUndo();
  if (ViewKind() != kViewDesigner) PlayEvent(2);
}

bool VFormWindow::CanClose() {
  // The base class asks the child windows first; event 3 is played only when they agree, and not
  // in the designer.
  const bool agreed = TWindow::CanClose();
  if (agreed && ViewKind() != kViewDesigner) PlayEvent(3);
  SmartElem = nullptr;
  return agreed;
}

// ---- Form and pages ----

int VFormWindow::GetPaperW() const {
  // A form without a current page has width 0, and a negative stored size counts as 0 too.
  // GetPaperH does the same for the height.
  VFormPage* page = Form->Current();
  return page ? std::max<int>(0, page->Size.x) : 0;
}

int VFormWindow::GetPaperH() const {
  VFormPage* page = Form->Current();
  return page ? std::max<int>(0, page->Size.y) : 0;
}

TColor VFormWindow::GetBackColor() const {
  VFormPage* page = Form->Current();
  return TColor(page ? page->Color : 0xFFFFFF);
}

// The brush holds a copy of the page colour, so it must be rebuilt after the current page changes;
// SelectPage and SetupFromInfo both do so.
void VFormWindow::RebuildBrush() {
  delete BkBrush;
  BkBrush = new TBrush(GetBackColor());
}

void VFormWindow::SetupFromInfo(int show) {
  const int pw = Parent ? Parent->Attr.W : 0, ph = Parent ? Parent->Attr.H : 0;
  const int w = GetPaperW(), h = GetPaperH();
  int x = 0, y = 0;
  switch (Placement) {
    // Centres the paper in the parent with least margins of 8 and 30. A 400 x 300 paper in an 800
    // x 600 parent lands at 200, 150; a paper 790 wide would give x = 5 and is put at 8.
    case 1: x = std::max(8, (pw - w) / 2); y = std::max(30, (ph - h) / 2); break;
    // Near the bottom, and centred after 60 units of the width are taken off. The same 400 x 300
    // paper in 800 x 600 lands at 170, 292.
    case 2: x = std::max(8, (pw - w - 60) / 2); y = std::max(8, ph - h - 8); break;
    case 3:
      if (View) {
        const VPoint at = View->GetFormPos();
        x = at.x;
        y = at.y;
      }
      break;
    default: break;  // other modes keep the canvas at the parent's corner
  }
  // Attr is set even before the window exists, so a later Create uses these values; an existing
  // window is moved at once.
  Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
  if (HWindow)
    SetWindowPos(nullptr, x, y, w, h,
                 show ? SWP_SHOWWINDOW | SWP_NOZORDER : SWP_NOREDRAW | SWP_NOZORDER);
  RebuildBrush();
  if (ViewKind() != kViewDocument && View) View->SetFormCaption(Form->Name.Val());
}

void VFormWindow::LoadForm(VFormInfo* form) {
  if (!form) return;
  KillAllChild();  // the windows first: they point at the old form's element data
  // Loading the form already shown must not delete it, as Form would then point to freed memory.
  if (OwnsForm && form != Form) delete Form;
  Form = form;
  ReportedScripts.clear();
  SetupFromInfo(0);
  // The page passed is already the form's current one, so SelectPage builds its windows without
  // freeing any page's resources.
  SelectPage(Form->CurrentPage);
  if (View) View->Resize();
  if (HWindow) {
    Invalidate(false);
    UpdateWindow();
  }
}

// The page number is ignored: the resources of the form's current page are freed. SelectPage must
// therefore call this before it changes CurrentPage.
void VFormWindow::FreePage(int) {
  VFormPage* page = Form->Current();
  if (!page) return;
  for (int i = 0; i < page->DecorCount(); ++i) page->Decor(i)->FreeResources();
  for (int i = 0; i < page->ElemCount(); ++i) page->Elem(i)->FreeResources();
}

// Takes over the field: when it has no window object, may not be seen or cannot be created, it is
// deleted and false returned, and the caller must not touch it again. The designer also shows
// fields hidden from this user.
bool VFormWindow::CreateElemWindow(VDocElem* field, bool designer) {
  TWindow* w = field->GetWindowPtr();
  if (!w || (!designer && !VMaySee(field->Info)) || !w->Create()) {
    delete field;
    return false;
  }
  if (field->GetPseudoDisable()) field->SetEnableState(0);
  return true;
}

// Switches pages by taking down the old one fully before building the new. An activated field is
// put to rest while its window still exists, then the tool and the windows go, and only then are
// the old page's resources freed. A page number out of range changes nothing.
void VFormWindow::SelectPage(int page) {
  if (page < 0 || page >= Form->PageCount()) return;
  const int kind = ViewKind();
  const bool designer = kind == kViewDesigner;
  if (State == 1) ActivateElem(static_cast<VDocElem*>(Selected), 0);
  if (View && View->HWindow) View->Invalidate(true);
  InitDrawTool(nullptr);
  KillAllChild();
  if (page != Form->CurrentPage) FreePage(Form->CurrentPage);
  VGlobal* settings = GETGLOBAL();
  // The property view gets field windows only while the property sheet is shown; the other views
  // always get them.
  const bool windows = kind != kViewProperty || (settings && settings->PropSheetShown);
  // The canvas stays hidden while its fields are built, so the user does not see them appear one
  // by one.
  if (HWindow) ShowWindow(SW_HIDE);
  Form->CurrentPage = int16_t(page);
  if (windows) CreatePageWindows();
  if (designer) InitDrawTool(nullptr);
  RebuildBrush();
  if (HWindow) {
    ShowWindow(SW_RESTORE);
    SetWindowPos(nullptr, 0, 0, GetPaperW(), GetPaperH(), SWP_NOMOVE | SWP_NOZORDER);
  }
  if (designer) {
    if (pk::SheetExists()) SetPropSht(CreatePropInfo());
  } else {
    PlayEvent(7);
  }
}

// ---- Field windows ----

void VFormWindow::CreatePageWindows() {
  const bool designer = ViewKind() == kViewDesigner;
  VFormPage* current = Form->Current();
  for (int i = 0; current && i < current->ElemCount(); ++i) {
    VDocElemInfo* info = current->Elem(i);
    // With the smart editor on, single-line edits get no window here; FindElem with a description
    // opens one when it is needed.
    VDocElem* field = info->Kind == kElemEdit && SmartEditorOn() ? CreateNewEditElem(info)
                                                                 : CreateNewElem(info);
    if (field) CreateElemWindow(field, designer);
  }
  // In the designer the fields start disabled, as they are there to be placed and not filled in;
  // ActivateElem enables a chosen one.
  if (designer) EnableAllElem(0);
}

// A kind out of range is ignored, and a later call for the same kind replaces the earlier maker.
void VFormWindow::SetElemMaker(int kind, VElemMaker maker) {
  if (kind >= kElemEdit && kind <= kElemSign) gMakers[kind] = maker;
}

bool VFormWindow::MayFill(VDocElemInfo* info) const {
  // This flag opens every field for filling. Without it a field must be named in OpenElems, so an
  // empty list leaves all fields read-only in the document view.
  if (Form->Flags & kFormPU) return true;
  for (int i = 0; i < Form->OpenElems.Count(); ++i)
    if (static_cast<VElemReference*>(Form->OpenElems[short(i)])->Name == info->Name) return true;
  return false;
}

// Null comes back for a null description, a kind out of range or a kind without a maker, so
// callers must test the result. The fill rights are applied in the document view alone.
VDocElem* VFormWindow::CreateNewElem(VDocElemInfo* info) {
  if (!info || info->Kind < kElemEdit || info->Kind > kElemSign || !gMakers[info->Kind])
    return nullptr;
  VDocElem* field = gMakers[info->Kind](this, info);
  if (field && ViewKind() == kViewDocument && !MayFill(info)) field->SetReadOnly();
  return field;
}

VDocElem* VFormWindow::CreateNewEditElem(VDocElemInfo* info) {
  if (info->Attr.Style & kMultiLine) return CreateNewElem(info);
  // A single-line edit gets its description set up but no window. The null result here means "not
  // yet" and is no failure.
  info->SetupInfo();
  return nullptr;
}

void VFormWindow::KillAllChild() {
  // Deleting a child takes it off Children, so the loop runs over a copy.
  const std::vector<TWindow*> children = Children;
  for (TWindow* child : children) {
    child->Destroy();
    delete child;
  }
  SmartElem = nullptr;
  // The in-place text editor is a child too.
  TextEditor = nullptr;
  EditedDecor = nullptr;
  // A selected or activated field went with its window.
  ActiveElem = nullptr;
  if (State == 1) State = 0;
  // Kind 2 is a selected field, whose window has just gone. A selection of another kind does not
  // point to a window and is kept.
  if (SelectKind == 2) {
    SelectKind = 0;
    Selected = nullptr;
  }
}

void VFormWindow::EnableAllElem(int enable) {
  const std::vector<TWindow*> children = Children;
  for (TWindow* child : children)
    if (auto* field = dynamic_cast<VDocElem*>(child)) field->SetEnableState(enable);
}

VDocElem* VFormWindow::FindElem(const char* name) {
  if (!name) return nullptr;
  // Searches the windows that exist now, so a field on another page or an on-demand edit not yet
  // opened gives null. With equal names the first child wins.
  for (TWindow* child : Children)
    if (auto* field = dynamic_cast<VDocElem*>(child); field && field->Info->Name == name)
      return field;
  return nullptr;
}

VDocElem* VFormWindow::FindElem(VElemReference& ref) { return FindElem(ref.Name.Val()); }

// Unlike the search by name, this one may open a window: an edit field without one is created on
// demand and remembered in SmartElem. Call it only where a new window is welcome.
VDocElem* VFormWindow::FindElem(VDocElemInfo* info) {
  if (!info) return nullptr;
  if (VDocElem* field = FindElem(info->Name.Val())) return field;
  const bool designer = ViewKind() == kViewDesigner;
  // A field hidden from this user gets no window, on demand either.
  if (info->Kind != kElemEdit || (!designer && !VMaySee(info))) return nullptr;
  // The earlier on-demand field hands its contents back and closes before the next one opens.
  if (SmartElem) DeactivateElem(SmartElem);
  VDocElem* field = CreateNewElem(info);
  if (!field) return nullptr;
  TWindow* w = field->GetWindowPtr();
  if (!w || !w->Create()) {
    delete field;
    return nullptr;
  }
  if (field->GetPseudoDisable() || designer) field->SetEnableState(0);
  SmartElem = field;
  return field;
}

void VFormWindow::DeactivateElem(VDocElem* field) {
  if (!field || Children.empty() || !SmartElem || !SmartEditorOn() || !SingleLineEdit(field->Info))
    return;
  // The contents go back to the description before the field is deleted, or the user's typing
  // would be lost. The caller's pointer is invalid afterwards.
  field->UpdateInfo();
  if (field == SmartElem) SmartElem = nullptr;
  delete field;
}

int VFormWindow::SearchElemPage(const char* name) { return Form->GetElemPage(name); }

void VFormWindow::SelectElem(const char* name) {
  const int page = SearchElemPage(name);
  if (page < 0) return;
  // The page must change first, since SelectPage clears the selection and destroys the field
  // windows.
  if (page != Form->CurrentPage) SelectPage(page);
  if (VDocElem* field = FindElem(name)) {
    SelectKind = 2;
    Selected = field;
  }
}

void VFormWindow::ClearModify() {
  // Edit controls keep a modify flag of their own, which has to be cleared along with the
  // canvas's.
  for (TWindow* child : Children)
    if (child->HWindow) child->SendMessage(EM_SETMODIFY, 0);
  Modified = 0;
}

void VFormWindow::PreSave() {
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i) {
      VDocElemInfo* info = page->Elem(i);
      // Only the current page has windows, so fields elsewhere, and edits not opened, are prepared
      // through their descriptions. The lookup by name makes sure that saving opens no window.
      VDocElem* field = p == Form->CurrentPage ? FindElem(info->Name.Val()) : nullptr;
      if (field) field->PreSave();
      else info->ElemHook1();
    }
  }
}

void VFormWindow::PreDelete() {
  for (int p = 0; p < Form->PageCount(); ++p) {
    VFormPage* page = Form->Page(p);
    for (int i = 0; i < page->ElemCount(); ++i) page->Elem(i)->ElemHook2();
  }
}

// Adds the released bit and keeps the other state bits. Nothing is stored here; the designer's
// finish command saves the form afterwards.
void VFormWindow::FinishForm() { Form->State |= kStateReleased; }

void VFormWindow::StartEditMacro(VMacroEditor* editor) {
  if (editor) MacroEditors.push_back(editor);
  if (HWindow) EnableWindow(false);
  if (VGlobal* settings = GETGLOBAL()) settings->HidePropSht();
}

void VFormWindow::EndEditMacro(VMacroEditor* editor) {
  MacroEditors.erase(std::remove(MacroEditors.begin(), MacroEditors.end(), editor), MacroEditors.end());
  // With two editors open, closing the first leaves the canvas disabled and the property sheet
  // hidden; closing the second brings both back.
  if (!MacroEditors.empty()) return;
  if (HWindow) EnableWindow(true);
  if (VGlobal* settings = GETGLOBAL()) settings->RestorePropSht();
}

// ---- The flow of a growing edit field ----

void VFormWindow::EditorFlowResize(TRect r, int dy, TSize) {
  // Moves what lies wholly below r by dy and changes the page height by the same amount. With a
  // page 1000 high, r.bottom at 200 and dy 30, a field at Y 250 goes to 280 and the page becomes
  // 1030, while a field starting at 190 stays.
  VFormPage* page = Form->Current();
  if (!page || dy == 0) return;
  const TRect band(0, r.bottom, GetPaperW(), GetPaperH());
  for (int i = 0; i < page->DecorCount(); ++i) {
    VDecoration* d = page->Decor(i);
    VRect dr = d->GetDecorationRect();
    // A line may run upwards, with its top greater than its bottom; the test against the band
    // needs ordered edges.
    dr.Normalize();
    if (Inside(TRect(dr.left, dr.top, dr.right, dr.bottom), band)) ShiftDecoration(d, dy);
  }
  for (int i = 0; i < page->ElemCount(); ++i) {
    VDocElemInfo* info = page->Elem(i);
    if (!Inside(GetElemRect(info), band)) continue;
    info->Attr.Y = Clamp16(info->Attr.Y + dy);
    // Fields keep their windows as they are: moving opens no on-demand window.
    if (VDocElem* field = FindElem(info->Name.Val())) field->Recreate();
  }
  // The height changes after the moves because the band was measured with the old height. It stays
  // between 0 and 32767.
  page->Size.y = int16_t(std::max(0, Clamp16(page->Size.y + dy)));
  TRect grown(r.left - 5, r.top - 5, r.right + 5, r.bottom + dy + 5);
  InvalidateRect(grown, 1);
  InvalidateRect(band, 1);
  InvalidateRect(r, 1);
  Resize();
}

// ---- Selection helpers used here ----

TRect VFormWindow::GetElemRect(VDocElemInfo* info) {
  const VElemAttr& a = info->Attr;
  return TRect(a.X, a.Y, a.X + a.W, a.Y + a.H);
}

TRect VFormWindow::GetElemFrameRect(VDocElemInfo* info) {
  const VElemAttr& a = info->Attr;
  // The frame starts one unit left of and above the field, and a list gets two more units below. X
  // 10, Y 20, W 100, H 30 gives 9, 19, 110, 50, or 52 at the bottom for a list.
  return TRect(a.X - 1, a.Y - 1, a.X + a.W, a.Y + a.H + (info->Kind == kElemList ? 2 : 0));
}

void VFormWindow::ActivateElem(VDocElem* field, int on) {
  if (on) {
    if (!field) return;
    SetCursor(nullptr, IDC_ARROW);
    InitDrawTool(nullptr);
    State = 1;
    // The field is enabled before it gets the focus, since Windows gives no keyboard input to a
    // disabled window.
    field->SetEnableState(1);
    if (TWindow* w = field->GetWindowPtr(); w && w->HWindow) w->SetFocus();
    ActiveElem = field;
    SETSTATUSBARMESSAGE(kActivatedText);
    return;
  }
  // The focus returns to the canvas before the field is disabled, otherwise it could stay on a
  // window that takes no keys.
  if (HWindow) SetFocus();
  State = 0;
  // A given field is put to rest and stays selected. With null the field remembered in ActiveElem
  // is disabled instead and nothing stays selected.
  if (field) {
    field->SetEnableState(0);
  } else if (ActiveElem) {
    ActiveElem->SetEnableState(0);
  }
  ActiveElem = nullptr;
  SelectKind = field ? 2 : 0;
  Selected = field;
  SETSTATUSBARMESSAGE("");
}

// Takes ownership of the new tool and deletes the old one, whose area is repainted with a margin
// of 10 and which marks the form as modified. A null tool also clears the selection.
void VFormWindow::InitDrawTool(VDrawTool* tool) {
  if (DrawTool) {
    VRect r = DrawTool->GetRect(1);
    InvalidateRect(TRect(r.left - 10, r.top - 10, r.right + 10, r.bottom + 10), 1);
    Modified = 1;
  }
  delete DrawTool;
  DrawTool = tool;
  if (!tool) {
    SelectKind = 0;
    Selected = nullptr;
  }
}

// ---- Geometry ----

void VFormWindow::Resize() {
  if (HWindow) SetWindowPos(nullptr, 0, 0, GetPaperW(), GetPaperH(), SWP_NOZORDER | SWP_NOMOVE);
  // Attr follows the paper size even without a window, so a window created later has the right
  // size.
  Attr.W = GetPaperW();
  Attr.H = GetPaperH();
  if (View) {
    View->ResetupPager(0);
    View->InvalidateTabs();
    if (View->HWindow) View->Invalidate(true);
  }
  if (HWindow) {
    Invalidate(false);
    UpdateWindow();
  }
}

void VFormWindow::InvalidateRect(const TRect& rect, int erase) {
  if (HWindow) TWindow::InvalidateRect(rect, erase != 0);
}

// ---- Messages ----

LRESULT VFormWindow::UwmTab(WPARAM, LPARAM) {
  if (TWindow* first = GetFirstChild(); first && first->HWindow) first->SetFocus();
  return 0;
}

LRESULT VFormWindow::UwmSmartEditorClose(WPARAM, LPARAM field) {
  // The designer manages its fields itself, so the request is ignored there.
  if (ViewKind() == kViewDesigner) return 0;
  // Only a field of this canvas: the message's word is checked against the children,
  // as the field's window object or as its field part.
  for (TWindow* child : Children) {
    auto* closing = dynamic_cast<VDocElem*>(child);
    // One object can have different addresses as a window and as a field, so both are compared
    // with the message's word.
    if (closing && (LPARAM(child) == field || LPARAM(closing) == field)) {
      DeactivateElem(closing);
      // The loop must end here: deactivating may have deleted the child and changed the list being
      // walked.
      break;
    }
  }
  return 0;
}
