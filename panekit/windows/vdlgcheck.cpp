/*
 * Runs a one-time check of a form from the dialog's first paint and writes its findings into a
 * list box as it goes. RunCheck calls the sections in a fixed order on the message thread, and
 * each of them reports through Line. Form and field settings are read straight from the form's
 * data, while scripts also need the canvas, which supplies the context they are compiled in. A
 * faulty script or an exception during its compilation becomes report text and does not stop the
 * rest of the run.
 */
#include "vdlgcheck.h"

#include "basrun.h"
#include "scriptkit.h"
#include "vdocelem.h"
#include "vform.h"
#include "vformwindow.h"

namespace {

constexpr int kTemplate = 1129, kReportId = 101;

constexpr char kFormSection[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA \xF4\xEE\xF0\xEC\xFB:";
constexpr char kNoName[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE5 \xF3\xEA\xE0\xE7\xE0\xED\xEE \xE8\xEC\xFF \xF4\xEE\xF0\xEC\xFB !";
constexpr char kNoDescription[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5 "
    "\xF4\xEE\xF0\xEC\xFB !";
constexpr char kOk[] = "   Ok.";
constexpr char kFieldSection[] =
    "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA \xE2\xF1\xE5\xF5 \xEF\xEE\xEB\xE5\xE9:";
// The order must match the conditions in CheckFieldSettings: no help text, no address, invisible,
// disabled. The index is the only link between them.
constexpr const char* kFieldWarnings[4] = {
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xEF\xEE\xEB\xFF \xE1\xE5\xE7 "
    "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE9:",
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xEF\xEE\xEB\xFF \xE1\xE5\xE7 "
    "\xE0\xE4\xF0\xE5\xF1\xE0\xF2\xEE\xE2:",
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xED\xE5\xE2\xE8\xE4\xE8\xEC\xFB\xE5 \xEF\xEE\xEB\xFF:",
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xE7\xE0\xEF\xF0\xE5\xF9\xE5\xED\xED\xFB\xE5 "
    "\xEF\xEE\xEB\xFF:",
};
constexpr char kScriptSection[] =
    "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC \xED\xE0 \xC1\xE5\xE9\xF1\xE8\xEA\xE5:";
constexpr char kFormLine[] = "   \xD4\xEE\xF0\xEC\xE0";
constexpr char kFormCount[] = "      \xCF\xF0\xEE\xE2\xE5\xF0\xE5\xED\xEE: ";
constexpr char kFieldCount[] = "      \xCF\xF0\xEE\xE2\xE5\xF0\xE5\xED\xEE ";
constexpr char kPrograms[] = " \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC";
constexpr char kFieldLine[] = "   \xCF\xEE\xEB\xE5 - \"";
constexpr char kNoWindow[] =
    "      \xF1\xF2\xF0\xE0\xED\xED\xEE - \xED\xE5 \xEC\xEE\xE3\xF3 \xED\xE0\xE9\xF2\xE8 \xEF\xEE\xEB\xE5 \xF1 "
    "\xE8\xEC\xE5\xED\xE5\xEC \"";
constexpr char kRouteSection[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0:";
constexpr char kParseError[] = "\xEE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xE7\xE1\xEE\xF0\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB";
// Each field list begins with these eight spaces, and CheckFieldSettings uses their length to tell
// whether a list is still empty.
constexpr char kListStart[] = "        ";

std::string Text(const AString& s) { return s.Val() ? s.Val() : ""; }

VEventScript* ScriptAt(AVector& scripts, int i) { return static_cast<VEventScript*>(scripts[short(i)]); }

}  // namespace

DEFINE_RESPONSE_TABLE1(VDlgCheckFormInfo, VDialog)
  EV_WM_PAINT,
END_RESPONSE_TABLE;

VDlgCheckFormInfo::VDlgCheckFormInfo(TWindow* parent, VFormInfo* form, VFormWindow* canvas)
    : VDialog(parent, kTemplate), Form(form), Canvas(canvas), Report(new TListBox(this, kReportId)),
      Ok(new TButton(this, IDOK)), Cancel(new TButton(this, IDCANCEL)) {}

// Both buttons are locked before the dialog is first painted, so it cannot be closed through them
// halfway through the run. RunCheck unlocks them.
void VDlgCheckFormInfo::SetupWindow() {
  VDialog::SetupWindow();
  Ok->EnableWindow(false);
  Cancel->EnableWindow(false);
}

void VDlgCheckFormInfo::EvPaint() {
  // The default painting comes first, so the dialog's own drawing is done before the long check
  // starts.
  DefaultProcessing();
  if (Checked) return;
  // Set before the check starts, because RunCheck updates the window and can bring another paint
  // message in; a flag set afterwards would let the check start again inside itself.
  Checked = 1;
  RunCheck();
}

void VDlgCheckFormInfo::RunCheck() {
  HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  // The class's own cursor is set as well as the system one, since a mouse move over the dialog
  // would otherwise bring the arrow back during the check.
  SetCursor(nullptr, IDC_WAIT);
  UpdateWindow();
  CheckFormSettings();
  CheckFieldSettings();
  CheckScripts();
  Line(kRouteSection);
  Line(kOk);
  Line("");
  Ok->EnableWindow(true);
  Cancel->EnableWindow(true);
  SetCursor(nullptr, IDC_ARROW);
  ::SetCursor(previous);
}

void VDlgCheckFormInfo::Line(const std::string& text) {
  Report->AddString(text.c_str());
  // The check does not return to the message loop between lines, so the list is repainted here to
  // show progress.
  Report->UpdateWindow();
}

void VDlgCheckFormInfo::CheckFormSettings() {
  Line(kFormSection);
  if (Form && Text(Form->Name).empty()) Line(kNoName);
  if (Form && Text(Form->Description).empty()) Line(kNoDescription);
  Line(kOk);
  Line("");
}

void VDlgCheckFormInfo::CheckFieldSettings() {
  Line(kFieldSection);
  // One list for each warning, filled in a single pass over all pages. A field can land in
  // several: one without help text that is also disabled is named in the first and the fourth.
  std::string lists[4] = {kListStart, kListStart, kListStart, kListStart};
  for (int p = 0; Form && p < Form->PageCount(); ++p)
    for (int f = 0; f < Form->Page(p)->ElemCount(); ++f) {
      VDocElemInfo* field = Form->Page(p)->Elem(f);
      if (!field) continue;
      const std::string entry = "\"" + Text(field->Name) + "\", ";
      // Visibility needs both the style bit and the element flag, so one missing bit makes the
      // field invisible. For disabling, either bit is enough.
      const bool matches[4] = {
          Text(field->HelpText).empty(),
          field->Address.Count() == 0,
          !(field->Attr.Style & kStyleVisible) || !(field->Flags & kElemVisible),
          (field->Attr.Style & kStyleDisabled) || (field->Flags & kElemDisabled),
      };
      for (int i = 0; i < 4; ++i)
        if (matches[i]) lists[i] += entry;
    }
  // A list longer than its eight leading spaces holds at least one name. For a field called A the
  // entry adds five characters, the quotes, comma and space included, giving 13, and the warning
  // is printed.
  for (int i = 0; i < 4; ++i)
    if (lists[i].size() > sizeof kListStart - 1) {
      Line(kFieldWarnings[i]);
      Line(lists[i]);
    }
  Line(kOk);
  Line("");
}

// The caller must pass an empty error string: after compiling, any text in it counts as a fault,
// including text that was there before.
bool VDlgCheckFormInfo::CheckScript(VBaseContext* context, const char* script, int eventId, std::string& error) {
  try {
    const std::string copy = script ? script : "";
    VBasic basic(context, copy.c_str(), this);
    basic.Compile();
    const char* message = basic.GetCompileMessage();
    error += message ? message : "";
    bool faulty = !error.empty();
    std::string procedure = GetEventPrototype(eventId);
    // Keeps only what precedes the parameter list, so a prototype such as "Sub Click(x)" is looked
    // up as "Sub Click". Without a parenthesis the whole text is used.
    procedure = procedure.substr(0, procedure.find('('));
    const int answer = basic.CheckProc(procedure.c_str());
    // Only the answer 1 means the procedure was found. Any other answer is turned into text and
    // added after the compile message, so one script can report both faults.
    if (answer != 1) {
      faulty = true;
      const char* why = basic.GetErrorString(answer);
      error += " ... ";
      error += why ? why : "";
    }
    return faulty;
  } catch (...) {
    // An exception counts as a fault of this script alone; the caller goes on with the next one.
    error += kParseError;
    return true;
  }
}

void VDlgCheckFormInfo::ReportFault(int eventId, const std::string& error) {
  Line(std::string("      ") + GetEventPrototype(eventId));
  Line("          " + error);
}

void VDlgCheckFormInfo::CheckScripts() {
  Line(kScriptSection);
  Line(kFormLine);
  if (Form && Canvas) {
    VESRef ref;
    // One context serves all scripts of the form; the scripts of a field each get a freshly filled
    // one in CheckFieldScripts.
    Canvas->FillVESRef(&ref);
    for (int i = 0; i < Form->Scripts.Count(); ++i) {
      VEventScript* s = ScriptAt(Form->Scripts, i);
      std::string error;
      if (s && CheckScript(ref.Context, s->Script.Val(), s->EventId, error)) ReportFault(s->EventId, error);
    }
    if (Form->Scripts.Count() > 0) Line(kFormCount + std::to_string(Form->Scripts.Count()) + kPrograms);
    for (int p = 0; p < Form->PageCount(); ++p) {
      // The page is selected before its fields are checked, because CheckFieldScripts looks up
      // their windows on the canvas by name.
      Canvas->SelectPage(p);
      for (int f = 0; f < Form->Page(p)->ElemCount(); ++f)
        if (VDocElemInfo* field = Form->Page(p)->Elem(f)) CheckFieldScripts(field);
    }
    Canvas->SelectPage(0);
  }
  Line(kOk);
  Line("");
}

void VDlgCheckFormInfo::CheckFieldScripts(VDocElemInfo* field) {
  const std::string name = Text(field->Name);
  Line(kFieldLine + name + "\"");
  for (int i = 0; i < field->Scripts.Count(); ++i) {
    // The context comes from the field's window and not from its data. Without a window the script
    // cannot be compiled, so the line is reported and the script skipped.
    VDocElem* window = Canvas->FindElem(name.c_str());
    if (!window) {
      Line(kNoWindow + name + "\"");
      continue;
    }
    VEventScript* s = ScriptAt(field->Scripts, i);
    if (!s) continue;
    VESRef ref;
    window->FillVESRef(&ref);
    // A field's context also needs the form's context behind it. Contexts of another type are used
    // as they were filled.
    if (auto* context = dynamic_cast<VElemContext*>(ref.Context))
      context->SetFormContext(static_cast<VFormContext*>(Canvas->CreateContext()));
    std::string error;
    if (CheckScript(ref.Context, s->Script.Val(), s->EventId, error)) ReportFault(s->EventId, error);
  }
  if (field->Scripts.Count() > 0) Line(kFieldCount + std::to_string(field->Scripts.Count()) + kPrograms);
}
