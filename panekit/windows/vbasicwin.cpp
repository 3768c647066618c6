// The Basic editor's frame: its bars, the events it shows and stores, its colours, the
// pick lists and the script editing it holds on the canvas.
#include "vbasicwin.h"

#include <cstdio>
#include <cstdlib>

#include "scriptkit.h"
#include "vbuttongadget.h"
#include "vfunclist.h"
#include "vglobal.h"

namespace {

// Control-bar buttons in their order: command, bitmap, hint; a gap of 4 after the marked.
struct VBarButton {
  int command;
  int bitmap;
  const char* hint;
  bool gapAfter;
};
// The constructor inserts the buttons in this order. The hints are Windows-1251 bytes, as the
// gadget's HintText expects.
const VBarButton kBarButtons[] = {
    {CM_BASICERROR, 1053, "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0", true},  // "Проверка макроса"
    {CM_BASICSTART, 1054, "\xC7\xE0\xEF\xF3\xF1\xEA \xEC\xE0\xEA\xF0\xEE\xF1\xE0", true},  // "Запуск макроса"
    {CM_BASICCUT, 1026, "\xC2\xE7\xFF\xF2\xFC \xE2 \xE1\xF3\xF4\xE5\xF0", false},  // "Взять в буфер"
    {CM_BASICCOPY, 1023, "\xD1\xEA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xE2 \xE1\xF3\xF4\xE5\xF0", false},  // "Скопировать в буфер"
    {CM_BASICPASTE, 1057, "\xC2\xF1\xF2\xE0\xE2\xE8\xF2\xFC \xE8\xE7 \xE1\xF3\xF4\xE5\xF0\xE0", true},  // "Вставить из буфера"
    {CM_BASICFIND, 1051, "\xCF\xEE\xE8\xF1\xEA", true},  // "Поиск"
    {CM_BASICUNDO, 1055, "\xCE\xF2\xEC\xE5\xED\xE0", true},  // "Отмена"
    {CM_BASICEVENTS, 1062, "\xD1\xEF\xE8\xF1\xEE\xEA \xF1\xEE\xE1\xFB\xF2\xE8\xE9", false},  // "Список событий"
    {CM_BASICLANG, 1061, "\xD1\xEF\xE8\xF1\xEE\xEA \xEA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF6\xE8\xE9 \xFF\xE7\xFB\xEA\xE0", false},  // "Список конструкций языка"
    {CM_BASICFUNC, 1058, "\xD1\xEF\xE8\xF1\xEE\xEA \xEE\xF1\xED\xEE\xE2\xED\xFB\xF5 \xF4\xF3\xED\xEA\xF6\xE8\xE9", false},  // "Список основных функций"
    {CM_BASICFIELDFUNC, 1059, "\xD1\xEF\xE8\xF1\xEE\xEA \xF4\xF3\xED\xEA\xF6\xE8\xE9 \xEE\xE1\xFA\xE5\xEA\xF2\xE0", false},  // "Список функций объекта"
    {CM_BASICFIELDPROP, 1060, "\xD1\xEF\xE8\xF1\xEE\xEA \xF1\xE2\xEE\xE9\xF1\xF2\xE2 \xEE\xE1\xFA\xE5\xEA\xF2\xE0", false},  // "Список свойств объекта"
};

// Event 10 is shown in green and the other events in blue; EvCtlColor chooses.
const TColor kServerText(0, 127, 0);
const TColor kEventText(0, 0, 127);
constexpr int kServerEvent = 10;
constexpr int kHelpContext = 102;

}  // namespace

DEFINE_RESPONSE_TABLE1(VBasicWindow, TDecoratedFrame)
  EV_COMMAND(CM_BASICSAVE, CmSaveScript),
  EV_COMMAND(CM_BASICLOAD, CmLoadScript),
  EV_COMMAND(CM_BASICUNDO, CmUndo),
  EV_COMMAND(CM_BASICCUT, CmCut),
  EV_COMMAND(CM_BASICCOPY, CmCopy),
  EV_COMMAND(CM_BASICPASTE, CmPaste),
  EV_COMMAND(CM_BASICFIND, CmFind),
  EV_COMMAND(CM_BASICFINDNEXT, CmFindNext),
  EV_COMMAND(CM_BASICREPLACE, CmRemove),
  EV_COMMAND(CM_BASICEVENTS, CmEvents),
  EV_COMMAND(CM_BASICFIELDFUNC, CmFieldFunc),
  EV_COMMAND(CM_BASICFIELDPROP, CmFieldProp),
  EV_COMMAND(CM_BASICFUNC, CmBasicFunc),
  EV_COMMAND(CM_BASICLANG, CmBasicLang),
  EV_COMMAND(CM_BASICERROR, CmBasicError),
  EV_COMMAND(CM_BASICSTART, CmBasicStart),
  EV_COMMAND(CM_BASICSTOP, CmBasicStop),
  EV_COMMAND(CM_BASICPARAMETERS, CmBasicParameters),
  EV_COMMAND(CM_BASICHELP, CmBasicHelp),
  EV_COMMAND_ENABLE(CM_BASICERROR, CeAlways),
  EV_WM_CTLCOLOR,
END_RESPONSE_TABLE;

// The client made here for the base class is the one Editor points to, which is why the
// static_cast holds. CurrentEvent starts at -1, so nothing is saved before a first event is shown.
VBasicWindow::VBasicWindow(TWindow* parent, VESRef* scripts, const char* caption, VFormWindow* canvas)
    : TDecoratedFrame(parent, "Basic editor", new VBasicEditor(nullptr)), Scripts(scripts), Canvas(canvas),
      EditorFont(new TFont("Courier new", 15, 0, 0, 0, FW_NORMAL, DEFAULT_PITCH | FF_DONTCARE, 0, 0, 0,
                           RUSSIAN_CHARSET)),
      StatusBar(nullptr), EditorBrush(new TBrush(TColor::White)), CurrentEvent(-1),
      Editor(static_cast<VBasicEditor*>(GetClientWindow())) {
  Editor->Attr.Style |= VBasicEditor::kEditStyle;  // a frame's client comes as a plain child
  SetCaption(caption);
  AssignMenu(TResId(1005));
  // Without WS_CHILD the frame is a top-level window even though it has a parent.
  Attr.Style = (Attr.Style & ~WS_CHILD) | WS_VISIBLE;
  // The settings keep edges while Attr wants sizes: left 100 and right 740 give a width of 640.
  // Without settings the default place stays.
  if (VGlobal* settings = GETGLOBAL()) {
    const VRect& r = settings->EditorRect;
    Attr.X = r.left, Attr.Y = r.top, Attr.W = r.right - r.left, Attr.H = r.bottom - r.top;
  }
  auto* bar = new TControlBar(nullptr, TGadgetWindow::Horizontal, new TGadgetWindowFont(10));
  for (const VBarButton& b : kBarButtons) {
    // The bar takes the gadget over. Its hint is set before insertion; otherwise the balloon would
    // show the gadget's default text.
    auto* button = new VButtonGadget(TResId(b.bitmap), b.command, TButtonGadget::Command, true);
    button->HintText = b.hint;
    bar->Insert(*button);
    if (b.gapAfter) bar->Insert(*new TSeparatorGadget(4));
  }
  Insert(*bar, TDecoratedFrame::Top);
  StatusBar = new TStatusBar(nullptr, new TFont(HFONT(::GetStockObject(ANSI_VAR_FONT))));
  // SetEditPos finds this gadget by its id 1, so the two must agree.
  auto* position = new TTextGadget(1, TGadget::Recessed, TTextGadget::Left, 10);
  position->SetMargins(TMargins(TMargins::Pixels, 0, 0, 0, 0));
  StatusBar->Insert(*position);
  Insert(*StatusBar, TDecoratedFrame::Bottom);
}

// After CleanupWindow has run, the second EndEditing finds Canvas and Scripts null and has no
// script to save and no reference to free.
VBasicWindow::~VBasicWindow() {
  // Deleted with its window still there, the base classes destroy it after this one is gone.
  EndEditing();
  delete EditorFont;
  delete EditorBrush;
}

void VBasicWindow::SetupWindow() {
  TDecoratedFrame::SetupWindow();
  if (VGlobal* settings = GETGLOBAL()) {
    const VRect& r = settings->EditorRect;
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
  }
  // Started records the call, so that EndEditing gives the canvas an EndEditMacro only when there
  // was a StartEditMacro.
  if (Canvas) Canvas->StartEditMacro(this);
  Started = Canvas != nullptr;
  // No redraw is asked for here, because LoadScript invalidates the editor once it has set the
  // text.
  Editor->SetWindowFont(*EditorFont, false);
  // CurrentEvent is still -1, so this loads the first event without saving anything. With an empty
  // event list nothing is loaded and it stays -1.
  SelEvent(0);
}

bool VBasicWindow::CanClose() {
  // Closing now would pull the window from under StepRun and CmBasicStart, which are still on the
  // call stack. The request is remembered, and CmBasicStart posts a new WM_CLOSE when the run is
  // over.
  if (Running) {  // the run's stepping returns here first; the window closes after it
    StopRequested = CloseAfterRun = true;
    return false;
  }
  // The base class is asked first; if it refuses, the stored script stays as it was.
  if (!TDecoratedFrame::CanClose()) return false;
  if (Canvas && CurrentEvent >= 0) SaveCurrentScriptAs(CurrentEvent);
  return true;
}

void VBasicWindow::CleanupWindow() {
  EndEditing();
  TDecoratedFrame::CleanupWindow();
}

// Called from both CleanupWindow and the destructor. The order matters: the text is stored while
// Scripts and the edit control exist, then the canvas is told, and only then is the reference
// freed. Nulling both pointers makes a second call harmless.
void VBasicWindow::EndEditing() {
  if (Canvas) {
    // The text lives in the edit control, so it is read only while that window exists.
    if (CurrentEvent >= 0 && Editor->GetHandle()) SaveCurrentScriptAs(CurrentEvent);
    if (Started) Canvas->EndEditMacro(this);
    Canvas = nullptr;
  }
  delete Scripts;
  Scripts = nullptr;
  VGlobal* settings = GETGLOBAL();
  // The rectangle can be read only from an existing window; a later call without one leaves the
  // stored value alone.
  if (settings && HWindow) {
    const TRect r = GetWindowRect();
    settings->EditorRect = VRect(r.left, r.top, r.right, r.bottom);
  }
}

// The canvas calls this when it goes. From here on nothing may reach the canvas or the form's
// script list, but the reference object itself still belongs to the editor and is freed by
// EndEditing.
void VBasicWindow::CanvasGone(VFormWindow* canvas) {
  if (canvas != Canvas) return;
  Canvas = nullptr;
  StopRequested = true;
  // The reference's list is the form's, which may go with the canvas; a run in progress
  // ends before its next step.
  if (Scripts) Scripts->Scripts = nullptr;
  // With -1, SelEvent, CanClose and EndEditing skip their saves, which would need the list dropped
  // above.
  CurrentEvent = -1;
  // Posted so that the canvas can finish its own work before the editor starts to close.
  if (HWindow) PostMessage(WM_CLOSE);
}

// Turns a position in the event list into an event id; the two are easily confused. With the ids 1
// and 10 in the list, index 1 gives 10 and index 2 gives -1. Callers also take a result of 0 or
// more as proof that Scripts is not null.
int VBasicWindow::EventIdAt(int index) const {
  if (!Scripts || index < 0 || index >= Scripts->Events.Count()) return -1;
  return Scripts->Events[static_cast<short>(index)];
}

void VBasicWindow::SetEditPos(unsigned line, unsigned column) {
  // Two 32-bit numbers of at most 10 digits, the separator and the zero byte need 24 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%u : %u", line, column);
  if (auto* position = dynamic_cast<TTextGadget*>(StatusBar->GadgetWithId(1))) position->SetText(text);
}

std::string VBasicWindow::EditorText() const { return Editor->GetText(); }

// The old text is saved under the old index before CurrentEvent moves; the other way round it
// would land in the new event's script. An index outside the list changes nothing.
void VBasicWindow::SelEvent(int index) {
  if (EventIdAt(index) < 0) return;
  if (CurrentEvent >= 0) SaveCurrentScriptAs(CurrentEvent);
  CurrentEvent = static_cast<int16_t>(index);
  LoadScript(index);
}

namespace {

// Answers the first script with that event id. Empty slots are skipped, and a null list, as after
// CanvasGone, gives null.
VEventScript* FindScript(AVector* scripts, int eventId) {
  for (int i = 0; scripts && i < scripts->Count(); ++i) {
    auto* script = static_cast<VEventScript*>((*scripts)[static_cast<short>(i)]);
    if (script && script->EventId == eventId) return script;
  }
  return nullptr;
}

}  // namespace

// Takes a list index, not an event id. An existing script is overwritten, otherwise a new one is
// added. The text is not compared with anything, so a template from LoadScript that was left
// unedited is stored as well.
void VBasicWindow::SaveCurrentScriptAs(int index) {
  const int id = EventIdAt(index);
  if (id < 0 || !Scripts->Scripts) return;
  const std::string text = EditorText();
  if (VEventScript* script = FindScript(Scripts->Scripts, id)) script->Script = text.c_str();
  else Scripts->Scripts->Add(new VEventScript(id, text.c_str()));
}

// Only shows the text; it neither saves the previous one nor sets CurrentEvent, which SelEvent
// does around this call.
void VBasicWindow::LoadScript(int index) {
  const int id = EventIdAt(index);
  if (id < 0) return;
  if (VEventScript* script = FindScript(Scripts->Scripts, id)) {
    Editor->SetText(script->Script.Val());
  } else {
    // An event without a script gets an empty function: the prototype "Name(a)" becomes "Function
    // Name(a)" with "end function" on the next line. It enters the list only at the next save. The
    // edit control needs \r\n to break a line.
    const std::string text = std::string("Function ") + GetEventPrototype(id) + "\r\nend function\r\n";
    Editor->SetText(text.c_str());
  }
  // The whole control is redrawn because EvCtlColor may now choose another text colour.
  Editor->Invalidate(true);
}

// Windows asks for these colours whenever a child control is about to paint; children other than
// the editor get the default handling. The brush is used after the return, so it has to be a
// member and not a local.
HBRUSH VBasicWindow::EvCtlColor(HDC dc, HWND child, uint) {
  if (child != Editor->GetHandle()) return HBRUSH(DefaultProcessing());
  ::SetTextColor(dc, (EventIdAt(CurrentEvent) == kServerEvent ? kServerText : kEventText).GetValue());
  ::SetBkColor(dc, TColor(TColor::White).GetValue());
  return *EditorBrush;
}

// ---- Find and replace through the edit control's dialogs ----

void VBasicWindow::CmFind() { Editor->Find(); }
void VBasicWindow::CmFindNext() { Editor->FindNext(); }
// Opens the edit control's replace dialog, despite the method's name; it is bound to
// CM_BASICREPLACE.
void VBasicWindow::CmRemove() { Editor->Replace(); }

// ---- Pick lists ----

int VBasicWindow::PickFromList(const char* caption, int kind, char* result) {
  // The caller's buffer must hold VFuncList::kResultSize characters. It is meaningful only when
  // the answer is IDOK.
  return VFuncList(this, caption, Scripts, kind, result).Execute();
}

void VBasicWindow::CmEvents() {
  if (!Scripts) return;
  char result[VFuncList::kResultSize] = {};
  if (PickFromList("\xD1\xEE\xE1\xFB\xF2\xE8\xFF", VFuncList::EventsList, result) != IDOK) return;  // "События"
  // CanvasGone may have come while the list was open; it leaves -1 here, and there is no event to
  // change to.
  if (CurrentEvent < 0) return;
  // The events list answers a list index as text, not an event id: "2" selects the third event.
  SelEvent(std::atoi(result));
}

// The pick replaces the editor's selection, or goes in at the caret when nothing is selected. A
// cancelled list leaves the text alone.
void VBasicWindow::InsertPick(const char* caption, int kind) {
  if (!Scripts) return;
  char result[VFuncList::kResultSize] = {};
  if (PickFromList(caption, kind, result) == IDOK) Editor->Insert(result);
}

void VBasicWindow::CmFieldFunc() { InsertPick("\xD4\xF3\xED\xEA\xF6\xE8\xE8 \xEE\xE1\xFC\xE5\xEA\xF2\xE0", VFuncList::ObjectFunction); }  // "Функции обьекта"
void VBasicWindow::CmFieldProp() { InsertPick("\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xE0 \xEE\xE1\xFC\xE5\xEA\xF2\xE0", VFuncList::ObjectPropeties); }  // "Свойства обьекта"
void VBasicWindow::CmBasicFunc() { InsertPick("\xD4\xF3\xED\xEA\xF6\xE8\xE8 \xFF\xE7\xFB\xEA\xE0", VFuncList::BasicFunction); }  // "Функции языка"
void VBasicWindow::CmBasicLang() { InsertPick("\xCA\xEE\xED\xF1\xF2\xF0\xF3\xEA\xF6\xE8\xE8 \xFF\xE7\xFB\xEA\xE0", VFuncList::BasicConstructor); }  // "Конструкции языка"

// ---- Help ----

void VBasicWindow::ShowHelp(const char* file, int context) {
  // Help is called from the main window when that exists, and from the editor itself otherwise.
  TFrameWindow* main = GetApplication() ? GetApplication()->GetMainWindow() : nullptr;
  (main && main->GetHandle() ? static_cast<TWindow*>(main) : this)->WinHelp(file, HELP_CONTEXT, context);
}

void VBasicWindow::CmBasicHelp() {
  VGlobal* settings = GETGLOBAL();
  ShowHelp(settings ? settings->HelpFileName() : "", kHelpContext);
}
