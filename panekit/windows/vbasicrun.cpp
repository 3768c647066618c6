// The Basic editor's syntax check and trial run. A run pumps the message queue between
// its steps, so the editor answers and command 1017 ends it; it runs with the grants
// the canvas gives the form's own runs.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "dmboxes.h"
#include "dmscript.h"
#include "hostcard.h"
#include "scriptkit.h"
#include "vbasicwin.h"

namespace {

// "Ошибка макроса"
const char kScriptError[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
// "Проверка макроса"
const char kCheckCaption[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
// "Синтаксических ошибок не найдено!"
const char kNoErrors[] = "\xD1\xE8\xED\xF2\xE0\xEA\xF1\xE8\xF7\xE5\xF1\xEA\xE8\xF5 \xEE\xF8\xE8\xE1\xEE\xEA \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE!";
// "Макрос содержит ошибочный код не поддающийся распознаванию."
const char kUnrecognised[] = "\xCC\xE0\xEA\xF0\xEE\xF1 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 \xEE\xF8\xE8\xE1\xEE\xF7\xED\xFB\xE9 \xEA\xEE\xE4 \xED\xE5 \xEF\xEE\xE4\xE4\xE0\xFE\xF9\xE8\xE9\xF1\xFF \xF0\xE0\xF1\xEF\xEE\xE7\xED\xE0\xE2\xE0\xED\xE8\xFE.";
// "Попытка начать выполнять макрос потерпела неудачу!"
const char kStartFailed[] = "\xCF\xEE\xEF\xFB\xF2\xEA\xE0 \xED\xE0\xF7\xE0\xF2\xFC \xE2\xFB\xEF\xEE\xEB\xED\xFF\xF2\xFC \xEC\xE0\xEA\xF0\xEE\xF1 \xEF\xEE\xF2\xE5\xF0\xEF\xE5\xEB\xE0 \xED\xE5\xF3\xE4\xE0\xF7\xF3!";
// "{B}Ошибка при работе макроса: {N}{4}%s{N}, строка: {$}%d{N}."
const char kRunFailed[] = "{B}\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 \xF0\xE0\xE1\xEE\xF2\xE5 \xEC\xE0\xEA\xF0\xEE\xF1\xE0: {N}{4}%s{N}, \xF1\xF2\xF0\xEE\xEA\xE0: {$}%d{N}.";
// "Макрос выполнен"
const char kRunCaption[] = "\xCC\xE0\xEA\xF0\xEE\xF1 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED";
// Event 10 alone gets a VServerRun in CmBasicStart. vbasicwin.cpp holds its own constant of the
// same name and value for the text colour, so the two must change together.
constexpr int kServerEvent = 10;
// The script stored under this event id is appended to the source of a trial run.
constexpr int kGeneralCode = 1;

// The server settings of an event-10 run, published process-wide while it lasts.
class VServerRun {
 public:
  // Info comes first because the context keeps working with the raw pointer it is given. The
  // pointer is published last, when the settings are loaded and the context has the form's grants.
  explicit VServerRun(VFormInfo* form) : Info(new VServerInfo) {
    Info->LoadIni();
    Info->InitActiveDWH();
    Info->OpenDWH(Info->ActiveDWH);
    Context = std::make_unique<VServerContext>(form, Info.get());
    Context->SetGrants(form->GetScriptGrants());
    SETSERVERINFO(Info.get());
  }
  // Undoes the constructor in reverse: the context goes while Info is still there, and the
  // published pointer is cleared before the member Info is freed after this body.
  ~VServerRun() {
    Context.reset();
    Info->CloseDWH(Info->ActiveDWH);
    SETSERVERINFO(nullptr);
  }
  VServerRun(const VServerRun&) = delete;
  VServerRun& operator=(const VServerRun&) = delete;
  VBaseContext* GetContext() const { return Context.get(); }

 private:
  // Declared before Context, so that it is also destroyed after it.
  std::unique_ptr<VServerInfo> Info;
  std::unique_ptr<VServerContext> Context;
};

void Box(TWindow* owner, const char* text, const char* caption) {
  ShowOwnedMarkupBox(owner, text, caption, kBoxOk);
}

}  // namespace

// Compiles the shown text alone, without the general code that CmBasicStart appends. An empty
// compile message counts as success; any other text is shown as the error.
void VBasicWindow::CmBasicError() {
  if (!Canvas || !Scripts) return;
  const std::string text = EditorText();
  try {
    VBasic basic(Scripts->Context, text.c_str(), GetApplication() ? GetApplication()->GetMainWindow() : nullptr);
    basic.Compile();
    const std::string message = basic.GetCompileMessage();
    if (!message.empty()) Box(this, message.c_str(), kScriptError);
    else Box(this, kNoErrors, kCheckCaption);
  } catch (const std::exception&) {
    // A compile that throws has no message to show, so a fixed text stands in and the exception
    // stays inside this command handler.
    Box(this, kUnrecognised, kScriptError);
  }
}

// Messages are handled between two steps, so StopRequested and Canvas can change during the loop
// and are tested after each pump. A run broken off still has the status kBasRunning; it is
// answered as kBasFinished so that CmBasicStart reports no error for it.
int VBasicWindow::StepRun(VBasic& basic) {
  int status = kBasRunning;
  while ((status = basic.Step()) == kBasRunning) {
    TApplication* app = GetApplication();
    if (app && !app->PumpWaitingMessages()) break;  // the program is ending
    if (StopRequested || !Canvas) break;
  }
  return status == kBasRunning ? kBasFinished : status;
}

// The pump in StepRun can deliver this command again during a run, and Running turns that second
// start away. An id of 0 or more also proves that Scripts is not null, since EventIdAt answers -1
// without it.
void VBasicWindow::CmBasicStart() {
  const int id = EventIdAt(CurrentEvent);
  if (Running || !Canvas || id < 0) return;
  std::string source = EditorText();
  // The general code goes after the shown text, so the line numbers of the shown text stay those
  // of the editor.
  for (int i = 0; Scripts->Scripts && i < Scripts->Scripts->Count(); ++i) {
    auto* script = static_cast<VEventScript*>((*Scripts->Scripts)[static_cast<short>(i)]);
    if (script && script->EventId == kGeneralCode) {
      source += "\r\n";
      source += script->Script.Val();
      break;
    }
  }
  // Declared before the interpreter, so it is destroyed after it and the context outlives its
  // user.
  std::unique_ptr<VServerRun> server;
  if (id == kServerEvent) server = std::make_unique<VServerRun>(Canvas->Form);
  VBaseContext* context = server ? server->GetContext() : Scripts->Context;
  VScriptRunScope scope(context ? context->GetGrants() : 0);
  VBasic basic(context, source.c_str(), this);
  if (!basic.Compile()) {
    Box(this, basic.GetCompileMessage(), kScriptError);
    return;
  }
  // The procedure name is the prototype up to its bracket: "Name(a, b)" gives "Name". Without a
  // bracket, find answers npos and the whole prototype is kept.
  std::string procedure = GetEventPrototype(id);
  procedure = procedure.substr(0, procedure.find('('));
  if (!basic.StartProc(procedure.c_str(), "")) {
    Box(this, kStartFailed, kScriptError);
    return;
  }
  // Set only once the procedure has started, so the early returns above leave no flag behind.
  // Clearing StopRequested keeps a stop pressed before the run from ending it at its first step.
  Running = true;
  StopRequested = false;
  const int status = StepRun(basic);
  Running = false;
  if (status != kBasFinished) {
    const std::string error = basic.GetErrorString(status);
    // The format's size covers its fixed text and the final zero; 16 more bytes hold the line
    // number, at most 11 characters for a 32-bit int. The resize then cuts the text to the length
    // snprintf answers.
    std::string text(error.size() + sizeof kRunFailed + 16, '\0');
    text.resize(std::snprintf(text.data(), text.size(), kRunFailed, error.c_str(), basic.GetErrorLine()));
    Box(this, text.c_str(), kRunCaption);
  }
  // CanClose refused a close during the run and left this flag. The message is posted, not sent,
  // so this method returns and destroys its interpreter before the close is handled.
  if (CloseAfterRun && HWindow) PostMessage(WM_CLOSE);
  CloseAfterRun = false;
}
