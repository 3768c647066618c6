// The event-script runner shared by the canvas and its fields.
#include "vscriptrun.h"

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
#include "vglobal.h"

namespace {

// "Макрос ошибочен и не может быть выполнен: {4}%d, %s{N}."
const char kCannotStart[] =
    "\xCC\xE0\xEA\xF0\xEE\xF1 \xEE\xF8\xE8\xE1\xEE\xF7\xE5\xED \xE8 \xED\xE5 \xEC\xEE\xE6\xE5\xF2 "
    "\xE1\xFB\xF2\xFC \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED: {4}%d, %s{N}.";
// "{B}Ошибка периода исполнения макроса: {N}{4}%s{N}, строка: {4}%d{N}."
const char kRunFailed[] =
    "{B}\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xE5\xF0\xE8\xEE\xE4\xE0 \xE8\xF1\xEF\xEE\xEB\xED\xE5\xED\xE8\xFF "
    "\xEC\xE0\xEA\xF0\xEE\xF1\xE0: {N}{4}%s{N}, \xF1\xF2\xF0\xEE\xEA\xE0: {4}%d{N}.";
// "Ошибка макроса"
const char kCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
// "Попытка начать выполнять макрос потерпела неудачу!"
const char kStartFailedLine[] =
    "\xCF\xEE\xEF\xFB\xF2\xEA\xE0 \xED\xE0\xF7\xE0\xF2\xFC \xE2\xFB\xEF\xEE\xEB\xED\xFF\xF2\xFC "
    "\xEC\xE0\xEA\xF0\xEE\xF1 \xEF\xEE\xF2\xE5\xF0\xEF\xE5\xEB\xE0 \xED\xE5\xF3\xE4\xE0\xF7\xF3!";
// "Макрос прерван: выполнено более %ld шагов"
const char kBoundText[] =
    "\xCC\xE0\xEA\xF0\xEE\xF1 \xEF\xF0\xE5\xF0\xE2\xE0\xED: \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xEE "
    "\xE1\xEE\xEB\xE5\xE5 %ld \xF8\xE0\xE3\xEE\xE2";

// About a second of stepping: a received form cannot hold the program longer.
long gRunBound = 50000000;

// The first script with the event's number wins, so a later duplicate is not reached. A null list
// gives null, and empty slots are skipped.
VEventScript* FindScript(AVector* scripts, int eventId) {
  for (int i = 0; scripts && i < scripts->Count(); ++i) {
    auto* script = static_cast<VEventScript*>((*scripts)[static_cast<short>(i)]);
    if (script && script->EventId == eventId) return script;
  }
  return nullptr;
}

// "macro.lst" in the temporary folder, appended while the settings switch the log on.
void AppendLog(const std::string& text) {
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->ScriptLog) return;
  const std::string path = std::string(settings->TempPath.Val()) + "macro.lst";
  AFile16 file(path.c_str());
  // Create runs only when the file is missing, so earlier entries survive. A failed create or open
  // drops the entry silently and the script still runs.
  if (!AFile16::FileExists(path.c_str()) && file.Create() != AFile16::kOk) return;
  if (file.Open() != AFile16::kOk) return;
  if (file.Seek(0, 2) >= 0) file.Put(text.data(), static_cast<long>(text.size()));
  file.Close();
}

// The box with the property sheet hidden meanwhile.
void ShowBox(TWindow* owner, const std::string& text) {
  VGlobal* settings = GETGLOBAL();
  if (settings) settings->HidePropSht();
  ShowOwnedMarkupBox(owner, text.c_str(), kCaption, kBoxOk);
  if (settings) settings->RestorePropSht();
}

// One %d and one %s are expected, and numberFirst must match their order in the format: true for
// kCannotStart, false for kRunFailed. The 32 spare bytes hold the digits and sign of the number
// and the ending zero.
std::string Format(const char* format, const char* text, long number, bool numberFirst) {
  const std::string value = text ? text : "";
  std::unique_ptr<char[]> out(new char[value.size() + std::strlen(format) + 32]);
  if (numberFirst) std::sprintf(out.get(), format, static_cast<int>(number), value.c_str());
  else std::sprintf(out.get(), format, value.c_str(), static_cast<int>(number));
  return out.get();
}

// Not-a-number is tested first because it fails both range comparisons and would reach the cast.
// In range the fraction is cut toward zero: 2.9 gives 2, -2.9 gives -2, while 3e9 gives
// 2147483647.
long ResultValue(const VRTType& value) {
  if (!value.IsNumber()) return 1;
  if (std::isnan(value.num)) return 0;
  if (value.num >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value.num <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<long>(static_cast<int32_t>(value.num));
}

// Steps to the end or the bound; the status, kBasError at the bound.
int StepToEnd(VBasic& basic, bool& bounded) {
  long work = 0;
  int status = kBasRunning;
  while ((status = basic.Step()) == kBasRunning) {
    // Work is added after the step that did it, so a run can pass the bound by the work of its
    // last step. The finishing step is not counted.
    work += basic.GetStepWork();
    if (work > gRunBound) {
      bounded = true;
      return kBasError;
    }
  }
  return status;
}

// The caller's result is written only at the end, so a failed compile or start leaves it at its
// initial 1.
void Run(const VScriptRequest& r, VEventScript& script, const std::string& source, VRTType& result) {
  VScriptRunScope scope(r.context->GetGrants());
  VBasic basic(r.context, source.c_str(), r.owner);
  std::string procedure = GetEventPrototype(r.eventId);
  // Keeps the bare procedure name: "Name(a, b)" becomes "Name". Without a parenthesis find gives
  // npos and the whole text stays.
  procedure = procedure.substr(0, procedure.find('('));
  if (!basic.Compile()) {
    AppendLog(kStartFailedLine);
    // Insert answers false for a script already in the set, so its box shows once per set while
    // the log gets a line each time. Without a set the box shows every time.
    if (r.reported && !r.reported->insert(&script).second) return;
    ShowBox(r.owner, Format(kCannotStart, basic.GetCompileMessage(), 1, true));
    return;
  }
  std::string signature;
  // The signature gets one letter per pushed argument, S for text and D for anything else: a
  // number followed by a text gives "DS".
  for (int i = 0; i < 4 && r.args[i]; ++i) {
    basic.PushArg(r.args[i]);
    signature += r.args[i]->IsString() ? 'S' : 'D';
  }
  AppendLog("Macro: " + procedure + "\n" + script.Script.Val());
  if (!basic.StartProc(procedure.c_str(), signature.c_str())) {
    AppendLog(kStartFailedLine);
    ShowBox(r.owner, Format(kCannotStart, basic.GetErrorString(1), 1, true));
    return;
  }
  bool bounded = false;
  const int status = StepToEnd(basic, bounded);
  // The bound is told apart by its flag, since its status is the plain kBasError. Its own text
  // then fills the message slot of the run-time box.
  if (bounded) {
    char text[160];
    std::snprintf(text, sizeof text, kBoundText, gRunBound);
    ShowBox(r.owner, Format(kRunFailed, text, basic.GetErrorLine(), false));
  } else if (status != kBasFinished) {
    ShowBox(r.owner, Format(kRunFailed, basic.GetErrorString(status), basic.GetErrorLine(), false));
  }
  // Reached after a run-time error or the bound too, so the result then comes from the interpreter
  // and not from the initial 1.
  result.Copy(basic.GetResult());
}

}  // namespace

long RunEventScript(const VScriptRequest& r) {
  VEventScript* script = FindScript(r.scripts, r.eventId);
  if (!script) return 1;
  // An event raised again from inside its own handler, or while that handler's box is open, ends
  // here instead of recursing.
  if (script->IsRunning()) return 0;
  MONITOR("Run_Macro", (std::string(r.ownerName ? r.ownerName : "") + "." +
                        GetEventPrototype(r.eventId)).c_str());
  std::string source = script->Script.Val();
  // The general code goes after the handler, which keeps its place at the start of the source.
  // When event 1 itself runs, the comparison stops its text from being added twice.
  if (VEventScript* general = FindScript(r.scripts, 1); general && general != script)
    source += std::string("\r\n") + general->Script.Val();
  VRTType result(1.0);
  script->SetRunning(1);
  Run(r, *script, source, result);
  script->SetRunning(0);
  return ResultValue(result);
}

// Zero and negative bounds become 1. The bound is shared by all runs, so a temporary change should
// be undone with the returned value.
long SetScriptRunBound(long units) {
  const long old = gRunBound;
  gRunBound = units > 0 ? units : 1;
  return old;
}
