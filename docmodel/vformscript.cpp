// The form's event scripts and its script members.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "a_file16.h"
#include "dmboxes.h"
#include "dmscript.h"
#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vsignature.h"
#include "vtable.h"

namespace {

// "{B}Макрос ошибочен и не может быть выполнен: \n{N}{4}%s, %d"
const char kCannotStart[] =
    "{B}\xCC\xE0\xEA\xF0\xEE\xF1 \xEE\xF8\xE8\xE1\xEE\xF7\xE5\xED \xE8 \xED\xE5 "
    "\xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED: \n{N}{4}%s, %d";
// "{B}Ошибка периода исполнения макроса: \n{N}{4}%s, %d"
const char kRunFailed[] =
    "{B}\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xE5\xF0\xE8\xEE\xE4\xE0 \xE8\xF1\xEF\xEE\xEB\xED\xE5\xED"
    "\xE8\xFF \xEC\xE0\xEA\xF0\xEE\xF1\xE0: \n{N}{4}%s, %d";
const char kScriptCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
const char kStartFailedLine[] =
    "\xCF\xEE\xEF\xFB\xF2\xEA\xE0 \xED\xE0\xF7\xE0\xF2\xFC \xE2\xFB\xEF\xEE\xEB\xED\xFF\xF2\xFC "
    "\xEC\xE0\xEA\xF0\xEE\xF1 \xEF\xEE\xF2\xE5\xF0\xEF\xE5\xEB\xE0 \xED\xE5\xF3\xE4\xE0\xF7\xF3!";
const char kMonitorTitle[] = "Run_Macro";
const char kScriptLogName[] = "macro.lst";

unsigned g_runGrants = 0;
int g_runDepth = 0;

VEventScript* FindScript(const AVector& scripts, int eventId) {
  for (int i = 0; i < scripts.Count(); ++i) {
    auto* script = static_cast<VEventScript*>(scripts[static_cast<short>(i)]);
    if (script && script->EventId == eventId) return script;
  }
  return nullptr;
}

// The script log, "macro.lst" in the temporary folder, while the settings switch it on.
class ScriptLog {
 public:
  ScriptLog() {
    // The file name is joined to TempPath as it stands, so the setting has to end in a separator.
    // With logging off, or without settings, path_ stays empty and Append does nothing.
    VGlobal* settings = GETGLOBAL();
    if (settings && settings->ScriptLog) path_ = std::string(settings->TempPath.Val()) + kScriptLogName;
  }
  // Opens and closes the file for each text, so no handle stays open while a script runs. A log
  // that cannot be written does not stop the script.
  void Append(const std::string& text) const {
    if (path_.empty()) return;
    AFile16 file(path_.c_str());
    if (!AFile16::FileExists(path_.c_str()) && file.Create() != AFile16::kOk) return;
    if (file.Open() != AFile16::kOk) return;
    if (file.Seek(0, 2) >= 0) file.Put(text.data(), static_cast<long>(text.size()));
    file.Close();
  }

 private:
  std::string path_;
};

void ShowScriptError(TWindow* owner, const char* format, const char* text, int line) {
  const std::string message = text ? text : "";
  // The 32 spare characters cover the terminator and the line number, which takes at most 11
  // characters with its sign.
  std::unique_ptr<char[]> box(new char[message.size() + std::strlen(format) + 32]);
  std::sprintf(box.get(), format, message.c_str(), line);
  ShowOwnedMarkupBox(owner, box.get(), kScriptCaption, kBoxOk);
}

// The event's result as the callers take it: a number cut to 32 bits, a string 1.
long ResultValue(const VRTType& value) {
  // Casting a double outside the 32-bit range is undefined, so NaN and both limits are handled
  // before the cast. 2.9 gives 2 and 3000000000 gives 2147483647.
  if (!value.IsNumber()) return 1;
  if (std::isnan(value.num)) return 0;
  if (value.num >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value.num <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<long>(static_cast<int32_t>(value.num));
}

// Runs one prepared source; the result is left in `result`.
void RunScript(VFormInfo* form, TWindow* owner, const VEventScript& script, const std::string& source,
               int eventId, VRTType* const args[4], VRTType& result) {
  VFormContext context(form, nullptr);
  context.SetGrants(form->GetScriptGrants());
  // Makes these grants the running ones and puts the former ones back on each return below.
  // Declared before basic, so it outlives the interpreter.
  VScriptRunScope scope(context.GetGrants());
  VBasic basic(&context, source.c_str(), owner);
  const ScriptLog log;
  // A script that fails to compile or start leaves `result` as the caller set it; PlayEvent sets
  // 1.0, so such an event reports 1.
  if (!basic.Compile()) {
    log.Append(kStartFailedLine);
    ShowScriptError(owner, kCannotStart, basic.GetCompileMessage(), basic.GetErrorLine());
    return;
  }
  std::string signature;
  // One letter per argument, in order: a string followed by a number gives "SD".
  for (int i = 0; i < 4 && args[i]; ++i) {
    basic.PushArg(args[i]);
    signature += args[i]->IsString() ? 'S' : 'D';
  }
  std::string procedure = GetEventPrototype(eventId);
  procedure = procedure.substr(0, procedure.find('('));
  log.Append("Macro: " + procedure + "\n" + script.Script.Val());
  if (!basic.StartProc(procedure.c_str(), signature.c_str())) {
    log.Append(kStartFailedLine);
    ShowScriptError(owner, kCannotStart, basic.GetErrorString(0), basic.GetErrorLine());
    return;
  }
  int status = kBasRunning;
  // Step does all the work, and any status but kBasRunning ends the loop. The result is copied
  // even after a run-time error.
  while ((status = basic.Step()) == kBasRunning) {
  }
  if (status != kBasFinished)
    ShowScriptError(owner, kRunFailed, basic.GetErrorString(status), basic.GetErrorLine());
  result.Copy(basic.GetResult());
}

// The kinds of AddElem, kinds 1 to 8 in order.
const char* const kKindWords[] = {"edit", "combo", "list", "check", "button", "table", "link", "sign"};

VDocElemInfo* NewField(int kind) {
  const VPoint a(10, 10), b(20, 20);
  switch (kind) {
    case kElemEdit:
      return new VEditElemInfo(a, b);
    case kElemCombo:
      return new VComboBoxInfo(a, b);
    case kElemList:
      return new VListBoxInfo(a, b);
    case kElemCheck:
      return new VCheckBoxInfo(a, b);
    case kElemButton:
      return new VButtonInfo(a, b);
    case kElemTable:
      return new VTableInfo(a, b);
    case kElemLink:
      return new VLinkedFileInfo(a, b);
    case kElemSign:
      return new VSignatureInfo(a, b);
    default:
      return nullptr;
  }
}

// Matches without regard to case, on upper-cased copies. The kind is the index plus one, so
// "Combo" matches entry 1 and gives 2; reordering kKindWords would change the kinds.
int KindOfWord(const char* word) {
  if (!word) return kElemNone;
  for (int i = 0; i < 8; ++i) {
    AString a(word), b(kKindWords[i]);
    a.Upper();
    b.Upper();
    if (a == b) return i + 1;
  }
  return kElemNone;
}

}  // namespace

// The initialisers save the old values before the body overwrites them. Grants are replaced, not
// merged: a script started from another one runs with its own grants at depth 2, and the outer one
// then gets its grants back. Nested scopes must therefore end in reverse order.
VScriptRunScope::VScriptRunScope(unsigned grants)
    : previousGrants_(g_runGrants), previousDepth_(g_runDepth) {
  g_runGrants = grants;
  ++g_runDepth;
}

VScriptRunScope::~VScriptRunScope() {
  g_runGrants = previousGrants_;
  g_runDepth = previousDepth_;
}

int IsScriptRunning() { return g_runDepth > 0 ? 1 : 0; }
unsigned GetRunningScriptGrants() { return g_runDepth > 0 ? g_runGrants : 0; }

long VFormInfo::PlayEvent(TWindow* owner, int eventId, VRTType* a1, VRTType* a2, VRTType* a3,
                          VRTType* a4) {
  VRTType result(1.0);
  VEventScript* script = FindScript(Scripts, eventId);
  if (!script) return 1;
  // The running mark belongs to one script, so an event cannot start itself again, while an event
  // with another script still can run inside it.
  if (script->IsRunning()) return 0;
  MONITOR(kMonitorTitle, (std::string(Name.Val()) + "." + GetEventPrototype(eventId)).c_str());
  script->SetRunning(1);
  std::string source = script->Script.Val();
  VEventScript* general = FindScript(Scripts, 1);
  // The script of event 1 joins the source of the other events, and both compile as one text. It
  // goes last, so lines of the event's own script keep their numbers in error messages. Event 1
  // itself is not doubled.
  if (general && general != script) source += std::string("\r\n") + general->Script.Val();
  VRTType* const args[4] = {a1, a2, a3, a4};
  RunScript(this, owner, *script, source, eventId, args, result);
  script->SetRunning(0);
  return ResultValue(result);
}

// --- Script members

VDocElemInfo* VFormInfo::NamedElem(VBaseObject* object) const {
  return object ? FindElem(object->FieldName.Val(), 0) : nullptr;
}

int VFormInfo::CallElemMemberFunc(VBasic* basic, VRTType& result, VBaseObject* object, const char* name,
                                  int argCount) {
  VDocElemInfo* field = NamedElem(object);
  // A null object gives no field, so the first test also guards the read of PropertyName. An
  // object that names a property has no members here.
  if (!field || object->PropertyName.Len()) return 0;
  return field->CallMemberFunc(basic, result, name, argCount);
}

int VFormInfo::FindElemMemberFunc(VBaseObject* object, const char* name, int argCount, char& type) {
  VDocElemInfo* field = NamedElem(object);
  if (!field || object->PropertyName.Len()) return 0;
  return field->FindMemberFunc(name, argCount, type);
}

// The order matters: UpdateElemRouting looks at the new address list to add a route point, or to
// remove it when the list is empty, and CreateOpenElemList then reads both addresses and route.
void VFormInfo::SetAddress(const char* fieldName, const char* addressText) {
  if (VDocElemInfo* field = fieldName ? FindElem(fieldName, 0) : nullptr) {
    field->Address = PKAddress(addressText);
    UpdateElemRouting(field);
  }
  CreateOpenElemList();
}

void VFormInfo::AddElem(const char* kindName, VRTType& result, double page) {
  const int kind = KindOfWord(kindName);
  // Infinity and NaN are refused before the conversion to int. Pages count from 0 and fractions
  // are cut, so 1.9 means page 1.
  if (kind == kElemNone || !std::isfinite(page)) return;
  const double whole = std::trunc(page);
  if (whole < 0 || whole >= PageCount()) return;
  VDocElemInfo* field = NewField(kind);
  // Named before it joins the page, so the field's own name takes no part in the search for a free
  // one.
  CreateUniqueName(field->Name, kind);
  result.SetString(field->Name.Val());
  if (Page(static_cast<int>(whole))->Elements.Add(field) != kVectorOk) delete field;
}

void VFormInfo::NumPages(VRTType& result) { result.SetNumber(PageCount()); }

void VFormInfo::NumElem(VRTType& result) { result.SetNumber(Current() ? Current()->ElemCount() : 0); }
