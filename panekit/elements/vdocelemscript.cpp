// The field side of scripts: the run of an event in the field's context linked to its
// canvas's form context with the form's grants, the value and named properties, the
// field's timer, the member tables and what the Basic editor learns of the field.
#include "scriptkit.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vscriptrun.h"
#include "vscripttimer.h"

namespace {

// Every field kind offers these texts through FillVESRef. They only describe the members; calls
// are resolved by FindEntry.
const char* const kBaseMethods[] = {
    "SetValue( param )", "GetValue()", "SetTimer()", "KillTimer()", "AddAddressToCopy( Address )",
    "AddAddressToWriteAccess( Address )", "AddAddressToVisibleAccess( Address )", "GetHWND()",
    "GetClientHDC()", "KillAddressFromCopy( Address )", "KillAddressFromWriteAccess( Address )",
    "KillAddressFromVisibleAccess( Address )"};
const char* const kBaseProperties[] = {"visible", "disable", "x", "y", "w", "h", "frame"};
const int kBaseEvents[] = {0x16, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
                           0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x30, 1};

bool IsAutoUpdate(const char* name) {
  if (!name) return false;
  AString a(name);
  a.Upper();
  return a == "AUTOUPDATE";
}

// The kind's own table is searched first, so its entry hides a common one with the same name and
// argument count.
const VMemberEntry* FindEntry(int kind, const char* name, int argc) {
  int count = 0;
  const VMemberEntry* table = GetKindMemberTable(kind, count);
  if (const VMemberEntry* e = FindMemberEntry(table, count, name, argc)) return e;
  return FindMemberEntry(GetCommonMemberTable(), GetCommonMemberCount(), name, argc);
}

// Null both for a field without a window and for a parent that is not a form canvas.
VFormWindow* CanvasOf(VDocElem* field) {
  TWindow* w = field->GetWindowPtr();
  return w ? dynamic_cast<VFormWindow*>(w->GetParentO()) : nullptr;
}

}  // namespace


void VDocElem::FillVESRef(VESRef* ref) {
  if (!ref) return;
  ref->Scripts = &Info->Scripts;
  ref->SetContext(CreateContext());
  for (int id : kBaseEvents) ref->Events.Add(id);
  for (const char* m : kBaseMethods) ref->Methods.Add(new AString(m));
  for (const char* p : kBaseProperties) ref->Properties.Add(new AString(p));
}

VBaseContext* VDocElem::CreateContext() { return nullptr; }

long VDocElem::PlayEvent(int id, VRTType* a1, VRTType* a2, VRTType* a3, VRTType* a4, VRTType*) {
  VEventScript* script = nullptr;
  // The first script with the event's id wins; a later one with the same id is never reached.
  for (int i = 0; i < Info->Scripts.Count() && !script; ++i) {
    auto* s = static_cast<VEventScript*>(Info->Scripts[short(i)]);
    if (s && s->EventId == id) script = s;
  }
  if (!script) return 1;
  // Stops recursion: a change script (0x16) that sets its own field's value through SetVRTType
  // comes back here by ValIsChanged and gets 0.
  if (script->IsRunning()) return 0;
  // Brings what was typed into the description before the script can read it.
  UpdateInfo();
  VFormWindow* canvas = CanvasOf(this);
  VElemContext context(Info, this);
  if (canvas) {
    auto* form = static_cast<VFormContext*>(canvas->CreateContext());
    context.SetGrants(form->GetGrants());
    context.SetFormContext(form);
  }
  const VScriptRequest request{&Info->Scripts, id, &context, GetWindowPtr(), Info->Name.Val(),
                               {a1, a2, a3, a4}, canvas ? &canvas->ReportedScripts : nullptr};
  // The script may close the field, so no member is read after the run.
  return RunEventScript(request);
}

void VDocElem::SetVRTType(VRTType&) {}
void VDocElem::GetVRTType(VRTType&) {}

int VDocElem::SetVRTProp(const char* name, VRTType& value) {
  if (IsAutoUpdate(name)) {
    // The name is handled even when the value is not a number: the setting stays as it was and 1
    // is returned.
    if (!value.IsNumber()) return 1;
    AutoUpdate = value.num != 0;
    // Changes made while this was off reached only the description, so switching it on rebuilds
    // the window to show them all at once.
    if (AutoUpdate) Recreate();
    return 1;
  }
  if (!Info->SetVRTProp(name, value)) return 0;
  if (AutoUpdate) Recreate();
  return 1;
}

int VDocElem::GetVRTProp(const char* name, VRTType& out) {
  if (IsAutoUpdate(name)) {
    out.SetNumber(AutoUpdate ? 1 : 0);
    return 1;
  }
  return Info->GetVRTProp(name, out);
}

void VDocElem::MySetTimer(VRTType& period) {
  TWindow* w = GetWindowPtr();
  SetScriptTimer(w ? w->GetHandle() : nullptr, TimerFlag, period);
}

// A field class must call this from its own destructor: in ~VDocElem the virtual GetWindowPtr no
// longer reaches the field class's version.
void VDocElem::StopTimer() {
  TWindow* w = GetWindowPtr();
  StopScriptTimer(w ? w->GetHandle() : nullptr, TimerFlag);
}

void VDocElem::PlayMessageEvent(uint msg) {
  int id = 0;
  switch (msg) {
    case WM_LBUTTONDOWN: SetPopHelpText(); id = 0x37; break;
    case WM_LBUTTONUP: id = 0x38; break;
    case WM_LBUTTONDBLCLK: id = 0x39; break;
    case WM_RBUTTONDOWN: id = 0x3A; break;
    case WM_RBUTTONUP: id = 0x3B; break;
    case WM_RBUTTONDBLCLK: id = 0x3C; break;
    case WM_TIMER: id = 0x3D; break;
    case WM_MOUSEMOVE: id = 0x3E; break;
    default: return;
  }
  // The result is dropped, so a script cannot hold back the window's own handling through this
  // path.
  PlayEvent(id);
}

long VDocElem::PlayKeyEvent(int id, uint key, uint repeat, uint flags) {
  VRTType k, r, f;
  k.SetNumber(key);
  r.SetNumber(repeat);
  f.SetNumber(flags);
  return PlayEvent(id, &k, &r, &f);
}

// Name and argument count together pick the entry, so Search with 1 and with 5 arguments can be
// separate members. Without a match, 0 is returned and the result is left untouched.
int VDocElem::CallMemberFunc(VBasic* basic, VRTType& result, const char* name, int argc) {
  const VMemberEntry* entry = FindEntry(Info->Kind, name, argc);
  if (!entry) return 0;
  entry->function(Info, this, basic, result);
  return 1;
}

int VDocElem::FindMemberFunc(const char* name, int argc, char& type) {
  const VMemberEntry* entry = FindEntry(Info->Kind, name, argc);
  if (!entry) return 0;
  type = entry->type;
  return 1;
}
