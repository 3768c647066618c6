// VBasic: the interpreter's interface over the compiler and the machine.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "bas_machine.h"

namespace {

// Units of work that one Step hands to Machine::Run. It is shared by all interpreters, so a change
// also affects runs already under way.
int g_stepSlice = 20000;
// Only the pointer is kept, so the structure given to SetUi must live as long as it may be used.
const VBasicUi* g_ui = nullptr;

// Being a local static, the map is built on first use, so functions can be registered even while
// other static objects are being constructed.
std::map<std::string, VBasicFunction>& Registry() {
  static std::map<std::string, VBasicFunction> functions;
  return functions;
}

}  // namespace

namespace bas {

// The name must already be folded with bas::Upper, as RegisterFunction stores it; an unfolded name
// finds nothing and gives nullptr.
VBasicFunction FindRegistered(const std::string& folded) {
  auto it = Registry().find(folded);
  return it == Registry().end() ? nullptr : it->second;
}

const VBasicUi* CurrentUi() { return g_ui; }

}  // namespace bas

VBaseContext::VBaseContext() = default;
VBaseContext::~VBaseContext() = default;
// The defaults below answer 0, which is also what an override returns for a name it does not
// serve, so a context overrides only the parts it has.
int VBaseContext::GetObjectValue(VBasic*, const char*, const char*, VRTType&) { return 0; }
int VBaseContext::SetObjectValue(VBasic*, const char*, const char*, VRTType&) { return 0; }
int VBaseContext::CallObjectMember(VBasic*, VRTType&, const char*, const char*, int) { return 0; }
int VBaseContext::CallMember(VBasic*, VRTType&, const char*, int) { return 0; }
const char* VBaseContext::GetSelfName() { return nullptr; }

// All state of one interpreter. The machine exists from a successful StartProc until the run ends;
// status, result and the error fields outlive it, so callers can still ask afterwards. started is
// not reset, so one object makes one run.
struct VBasicImpl {
  VBaseContext* context;
  TWindow* owner;
  std::string source;
  bas::Program program;
  bool compiled = false;
  bool triedCompile = false;
  std::string compileMessage;
  std::vector<bas::Value> args;
  std::unique_ptr<bas::Machine> machine;
  bool started = false;
  int status = kBasNotStarted;
  int errorCode = 0;
  int errorLine = 0;
  std::string errorText;   // of the last error, start failures included
  // Kept here because GetErrorString returns a bare pointer into it; the next call of
  // GetErrorString overwrites it.
  std::string answerText;  // what GetErrorString handed out last
  VRTType result;
  long stepWork = 0;    // of the last Step
  long memoryPeak = 0;  // of the run
};

// No exception leaves the constructor. If memory runs out, impl_ stays null, and that is why the
// other methods test it first. The source is copied, so the caller's buffer may go away.
VBasic::VBasic(VBaseContext* context, const char* source, TWindow* owner) : impl_(nullptr) {
  try {
    impl_ = new VBasicImpl();
    impl_->context = context;
    impl_->owner = owner;
    impl_->source = source ? source : "";
  } catch (...) {
    delete impl_;
    impl_ = nullptr;
  }
}

VBasic::~VBasic() { delete impl_; }

int VBasic::Compile() {
  if (!impl_) return 0;
  try {
    impl_->triedCompile = true;
    int line = 0;
    std::string error;
    impl_->compiled = bas::Compile(impl_->source, impl_->program, line, error);
    if (impl_->compiled) {
      impl_->compileMessage.clear();
    } else {
      char head[64];
      std::snprintf(head, sizeof head, "%d: ", line);
      // Gives for example "Строка 2: " followed by the compiler's reason. The same text becomes
      // the last error, so GetErrorString reports it as well.
      impl_->compileMessage = bas::Text("Строка ") + head + error;
      impl_->errorCode = kBasNotCompiled;
      impl_->errorLine = line;
      impl_->errorText = impl_->compileMessage;
    }
  } catch (...) {
    impl_->compiled = false;
    impl_->compileMessage = bas::Text("Недостаточно памяти для разбора сценария");
  }
  return impl_->compiled ? 1 : 0;
}

const char* VBasic::GetCompileMessage() { return impl_ ? impl_->compileMessage.c_str() : ""; }

// Returns 1 when the procedure exists and an error code otherwise, so the answer must be compared
// with 1, not tested for nonzero. A miss also becomes the last error.
int VBasic::CheckProc(const char* name) {
  if (!impl_ || !impl_->compiled) return kBasNotCompiled;
  // Folding and trimming match StartProc: " keydown " is looked up as KEYDOWN in both.
  std::string folded = bas::Upper(name ? name : "");
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  while (!folded.empty() && folded.front() == ' ') folded.erase(0, 1);
  if (impl_->program.procIndex.count(folded)) return 1;
  impl_->errorCode = kBasNoProcedure;
  impl_->errorLine = 0;
  impl_->errorText = bas::Text("Процедура ") + folded + bas::Text(" не найдена");
  return kBasNoProcedure;
}

// The value is converted at once and kept in the object until StartProc. If the conversion throws,
// the argument is missing from the list, and StartProc then refuses because the counts differ.
void VBasic::PushArg(VRTType* value) {
  if (!impl_ || !value) return;
  try {
    impl_->args.push_back(bas::FromRT(*value));
  } catch (...) {
  }
}

int VBasic::StartProc(const char* name, const char* signature) {
  if (!impl_) return 0;
  // Storing the code in status as well makes a later Step return it, so a caller that ignores the
  // 0 from StartProc does not step forever.
  auto refuse = [&](int code, const std::string& text) {
    impl_->errorCode = code;
    impl_->errorText = text;
    impl_->status = code;
    return 0;
  };
  try {
    if (!impl_->compiled) return refuse(kBasNotCompiled, bas::Text(bas::StatusTextUtf8(kBasNotCompiled)));
    if (impl_->started) return refuse(kBasError, bas::Text("Процедура уже запущена"));
    std::string folded = bas::Upper(name ? name : "");
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    while (!folded.empty() && folded.front() == ' ') folded.erase(0, 1);
    auto it = impl_->program.procIndex.find(folded);
    if (it == impl_->program.procIndex.end()) {
      impl_->errorLine = 0;
      return refuse(kBasNoProcedure, bas::Text("Процедура ") + folded + bas::Text(" не найдена"));
    }
    const bas::Proc& proc = impl_->program.procs[it->second];
    // Set before the signature checks, so that a refusal there points to the line of the
    // procedure's declaration.
    impl_->errorLine = proc.line;
    std::string sig = signature ? signature : "";
    char counts[96];
    // Signature, pushed and declared counts in that order: one letter with two pushed values for
    // two parameters reads ": 1 / 2 / 2".
    std::snprintf(counts, sizeof counts, ": %zu / %zu / %zu", sig.size(), impl_->args.size(), proc.params.size());
    if (sig.size() != impl_->args.size() || sig.size() != proc.params.size())
      return refuse(kBasBadSignature,
                    bas::Text("Число аргументов (сигнатура / переданные / параметры) процедуры ") + folded + counts);
    // Each letter must agree with the pushed value and with the declared type, where 0 means
    // undeclared and accepts both. Letters may be in either case, and the position in the message
    // counts from 1.
    for (size_t i = 0; i < sig.size(); ++i) {
      char letter = static_cast<char>(bas::FoldUpper(static_cast<unsigned char>(sig[i])));
      bool wantString = letter == 'S';
      if ((letter != 'S' && letter != 'D') || impl_->args[i].isStr != wantString ||
          (proc.paramTypes[i] != 0 && proc.paramTypes[i] != letter)) {
        char at[32];
        std::snprintf(at, sizeof at, "%zu", i + 1);
        return refuse(kBasBadSignature, bas::Text("Тип аргумента ") + at + bas::Text(" не соответствует параметру процедуры ") + folded);
      }
    }
    impl_->machine = std::make_unique<bas::Machine>(impl_->program, this, impl_->context, impl_->owner);
    impl_->machine->Start(it->second, std::move(impl_->args));
    // The list was moved from, which leaves its content unspecified, so it is emptied explicitly.
    impl_->args.clear();
    // Set only after Start has returned. If something throws earlier, the object does not count as
    // started.
    impl_->started = true;
    impl_->status = kBasRunning;
    return 1;
  } catch (...) {
    impl_->machine.reset();
    return refuse(kBasError, bas::Text("Недостаточно памяти"));
  }
}

// Returns 0 while the script still runs, 1 when it has finished and a larger code after an error.
// Once the run is over, further calls repeat the final status without doing any work.
int VBasic::Step() {
  if (!impl_) return kBasError;
  if (!impl_->started || !impl_->machine) return impl_->status == kBasRunning ? kBasNotStarted : impl_->status;
  if (impl_->status != kBasRunning) return impl_->status;
  try {
    int status = impl_->machine->Run(g_stepSlice);
    impl_->status = status;
    // Copied on every Step, because the machine that holds these figures is destroyed when the run
    // ends.
    impl_->stepWork = static_cast<long>(impl_->machine->work());
    impl_->memoryPeak = static_cast<long>(impl_->machine->peak());
    if (status == kBasFinished || status > 1) {
      // The result is taken after an error too, which keeps a value the procedure assigned before
      // it failed.
      bas::ToRT(impl_->machine->result(), impl_->result);
      if (status > 1) {
        impl_->errorCode = status;
        impl_->errorLine = impl_->machine->errorLine();
        impl_->errorText = impl_->machine->errorText();
      }
      impl_->machine.reset();  // closes the script's files
    }
    return status;
  } catch (...) {
    impl_->machine.reset();
    impl_->status = kBasOutOfMemory;
    impl_->errorCode = kBasOutOfMemory;
    impl_->errorText = bas::Text("Недостаточно памяти");
    return kBasOutOfMemory;
  }
}

const char* VBasic::GetErrorString(int code) {
  if (!impl_) return "";
  try {
    // The last error's own text names what went wrong; a start failure is asked for
    // with 0 or 1.
    if (!impl_->errorText.empty() && (code == impl_->errorCode || code == 0 || code == 1)) {
      // The stored text wins for its own code and for 0 or 1. After a division by zero, asking for
      // another known code still gives that code's general text.
      impl_->answerText = impl_->errorText;
    } else if (const char* text = bas::StatusTextUtf8(code)) {
      impl_->answerText = bas::Text(text);
    } else if (code == 0 || code == 1) {
      impl_->answerText = bas::Text("Ошибок нет");
    } else {
      char number[32];
      std::snprintf(number, sizeof number, "%d", code);
      impl_->answerText = bas::Text("Неизвестная ошибка ") + number;
    }
  } catch (...) {
    return "";
  }
  return impl_->answerText.c_str();
}

int VBasic::GetErrorLine() { return impl_ ? impl_->errorLine : 0; }

VRTType VBasic::GetResult() { return impl_ ? impl_->result : VRTType(); }

// Counts the arguments in the machine's callArgs, for contexts and functions called from a script.
// Without a machine, before the start or after the end, it is 0.
int VBasic::GetArgCount() const {
  return impl_ && impl_->machine ? static_cast<int>(impl_->machine->callArgs.size()) : 0;
}

VRTType* VBasic::GetArg(int index) {
  if (!impl_ || !impl_->machine || index < 0 || index >= static_cast<int>(impl_->machine->callArgs.size()))
    return nullptr;
  // Points into the machine's own vector, so the caller must neither free it nor keep it beyond
  // the call it belongs to.
  return &impl_->machine->callArgs[static_cast<size_t>(index)];
}

// Only leaves a note for the machine and does not stop anything itself. An empty or null text is
// replaced by the general one, so the error has words either way.
void VBasic::SetRunError(const char* text) {
  if (!impl_ || !impl_->machine) return;
  impl_->machine->pendingError = text && *text ? text : bas::Text(bas::StatusTextUtf8(kBasError));
  impl_->machine->hasPendingError = true;
}

VBaseContext* VBasic::GetContext() const { return impl_ ? impl_->context : nullptr; }
TWindow* VBasic::GetOwner() const { return impl_ ? impl_->owner : nullptr; }

long VBasic::GetStepWork() const { return impl_ ? impl_->stepWork : 0; }
long VBasic::GetMemoryPeak() const { return impl_ ? impl_->memoryPeak : 0; }

// Zero and negative values become 1, so the machine is not given an empty budget.
void VBasic::SetStepSlice(int units) { g_stepSlice = units > 0 ? units : 1; }

void VBasic::RegisterFunction(const char* name, VBasicFunction function) {
  if (!name || !function) return;
  // A second registration under the same name, in whatever case, replaces the first.
  Registry()[bas::Upper(name)] = function;
}

void VBasic::UnregisterFunction(const char* name) {
  if (name) Registry().erase(bas::Upper(name));
}

void VBasic::SetUi(const VBasicUi* ui) { g_ui = ui; }
