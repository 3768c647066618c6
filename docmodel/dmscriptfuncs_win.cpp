// What scripts reach of the window system through the data model: the input line
// (notekit), the file choice (the common open dialog) and one progress window (gaugekit).
#include <cmath>
#include <cstring>

#include "basrun.h"
#include "gaugekit.h"
#include "notekit.h"
#include "owlcommdlg.h"

namespace {

HWND Handle(TWindow* owner) { return owner ? owner->GetHandle() : nullptr; }

int InputLine(TWindow* owner, const char* caption, const char* prompt, char* buffer, int size) {
  return InputBox(Handle(owner), caption, prompt, buffer, size) == 1 ? 1 : 2;
}

int ChooseFile(TWindow* owner, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // "Все файлы (*.*)|*.*|"
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                              "\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB (*.*)|*.*|", nullptr, nullptr, nullptr,
                              size);
  TFileOpenDialog dialog(owner, data);
  if (dialog.Execute() != IDOK) return 0;
  std::strncpy(buffer, data.FileName, static_cast<size_t>(size) - 1);
  buffer[size - 1] = 0;
  return 1;
}

const VBasicUi kUi = {nullptr, &InputLine, &ChooseFile};

// The one progress window of scripts.
HWND g_progress = nullptr;

// A whole number of steps from a script value; false for a text or a value beyond 32 bits.
bool Steps(VRTType* value, long& steps) {
  if (!value || !value->IsNumber() || !std::isfinite(value->num)) return false;
  const double whole = std::trunc(value->num);
  if (whole < -2147483648.0 || whole > 2147483647.0) return false;
  steps = static_cast<long>(whole);
  return true;
}

int CreateProgress(VBasic* basic, VRTType& result) {
  long total = 0;
  VRTType* text = basic->GetArg(1);
  result.SetNumber(0);
  if (!Steps(basic->GetArg(0), total)) return 1;
  if (g_progress) CloseProgressWindow(g_progress);
  g_progress = OpenProgressWindow(Handle(basic->GetOwner()), total, text ? text->GetString() : "");
  result.SetNumber(g_progress ? 1 : 0);
  return 1;
}

int SetProgress(VBasic* basic, VRTType& result) {
  long position = 0, limit = -1;
  VRTType* text = basic->GetArg(1);
  result.SetNumber(0);
  if (!g_progress || !Steps(basic->GetArg(0), position) || !Steps(basic->GetArg(2), limit)) return 1;
  result.SetNumber(
      SetProgressWindowPos(g_progress, position, text ? text->GetString() : nullptr, limit));
  return 1;
}

int KillProgress(VBasic*, VRTType& result) {
  if (g_progress) CloseProgressWindow(g_progress);
  result.SetNumber(g_progress ? 1 : 0);
  g_progress = nullptr;
  return 1;
}

struct Function {
  const char* name;
  VBasicFunction function;
};
const Function kFunctions[] = {
    {"CREATEPROGRESS", &CreateProgress}, {"SETPROGRESS", &SetProgress}, {"KILLPROGRESS", &KillProgress}};

}  // namespace

namespace dmsys {

void RegisterPlatformFunctions() {
  for (const Function& f : kFunctions) VBasic::RegisterFunction(f.name, f.function);
  VBasic::SetUi(&kUi);
}

void UnregisterPlatformFunctions() {
  for (const Function& f : kFunctions) VBasic::UnregisterFunction(f.name);
  VBasic::SetUi(nullptr);
}

}  // namespace dmsys
