// The machine: runs the instructions of a compiled program in bounded slices.
#include "bas_machine.h"

#include <cmath>
#include <cstring>

namespace bas {

// Answers UTF-8 text, which the machine passes through Text() to get code page 1251. A code with
// no case here gives null, so a new status code needs its case before Text(StatusTextUtf8(code))
// is used with it.
const char* StatusTextUtf8(int code) {
  switch (code) {
    case kBasError: return "Ошибка выполнения";
    case kBasDivideByZero: return "Деление на ноль";
    case kBasTypeMismatch: return "Несоответствие типов";
    case kBasOverflow: return "Переполнение";
    case kBasUnknownFunction: return "Неизвестная функция";
    case kBasIndexRange: return "Индекс вне границ массива";
    case kBasCallDepth: return "Слишком глубокая вложенность вызовов";
    case kBasStringLimit: return "Слишком длинная строка";
    case kBasArrayLimit: return "Слишком большой массив";
    case kBasFileLimit: return "Слишком много открытых файлов";
    case kBasRefused: return "Действие запрещено сценарию";
    case kBasNotAvailable: return "Функция недоступна";
    case kBasNoField: return "Поле не найдено";
    case kBasReturnWithoutGosub: return "RETURN без GOSUB";
    case kBasNotCompiled: return "Текст сценария не откомпилирован";
    case kBasNoProcedure: return "Процедура не найдена";
    case kBasBadSignature: return "Аргументы не соответствуют параметрам процедуры";
    case kBasNotStarted: return "Процедура не запущена";
    case kBasOutOfMemory: return "Недостаточно памяти";
    case kCallBadArgument: return "Недопустимый аргумент функции";
    case kCallBadHandle: return "Неверный номер файла";
    case kCallCannotOpen: return "Не удается открыть файл";
    case kCallIo: return "Ошибка чтения или записи файла";
    case kCallBadDate: return "Неверная дата";
    case kCallEndOfFile: return "Конец файла";
    case kCallFailed: return "Функция не выполнена";
    default: return nullptr;
  }
}

namespace {

// A number counts as 0 here because its storage is already inside sizeof(Slot) or sizeof(Value).
size_t TextBytes(const Value& v) { return v.isStr ? v.str.size() : 0; }
// The array's held covers its elements and their texts, so this sum is what a slot must give back
// when it goes away.
size_t SlotBytes(const Slot& s) { return sizeof(Slot) + TextBytes(s.v) + (s.arr ? s.arr->held : 0); }

}  // namespace

// Sets up the globals, which outlive each call. A slot typed 'D' starts as the number 0; others
// keep the default Value, an empty text. The slots enter held_ at once, so the memory limit covers
// them from the start.
Machine::Machine(const Program& program, VBasic* b, VBaseContext* c, TWindow* o)
    : basic(b), context(c), owner(o), p_(program) {
  globals_.resize(p_.globalTypes.size());
  held_ = globals_.size() * sizeof(Slot);
  for (size_t i = 0; i < globals_.size(); ++i) {
    globals_[i].type = p_.globalTypes[i];
    if (globals_[i].type == 'D') globals_[i].v = Value::Num(0);
  }
}

// Closes what the script left open; a null entry stands for a number not in use.
Machine::~Machine() {
  for (std::FILE* f : files)
    if (f) std::fclose(f);
}

// Prepares a run without executing anything. The started procedure's frame goes in first and the
// module-level frame on top of it, so Run executes the module code first and reaches the procedure
// when that frame returns.
void Machine::Start(int proc, std::vector<Value> args) {
  const Proc& target = p_.procs[proc];
  Frame frame{proc};
  frame.base = 0;
  locals_.resize(target.slotTypes.size());
  for (size_t i = 0; i < locals_.size(); ++i) {
    locals_[i].type = target.slotTypes[i];
    if (locals_[i].type == 'D') locals_[i].v = Value::Num(0);
  }
  // Slot 0 is the result, so argument i lands in slot 1 + i. Values are stored as given, without
  // Coerce, and there must be a slot for each.
  for (size_t i = 0; i < args.size(); ++i) locals_[1 + i].v = std::move(args[i]);
  // Counted after the arguments have moved in, so that their texts are included.
  for (const Slot& s : locals_) held_ += SlotBytes(s);
  peak_ = held_;
  frames_.push_back(frame);
  Frame module{0};
  // The module frame starts at the end of locals_ and owns no slots, so its return releases none
  // of the procedure's.
  module.base = locals_.size();
  module.module = true;
  frames_.push_back(module);
  status_ = 0;
}

// Records the first error and keeps it: once status_ is above 1, later failures on the way out
// change neither code, text nor line. The answer is false in both cases, so callers can write
// "return Fail(...)".
bool Machine::Fail(int code, const std::string& text) {
  if (status_ <= 1) {
    status_ = code;
    errorText_ = text;
    errorLine_ = CurrentLine();
  }
  return false;
}

int Machine::CurrentLine() const {
  if (frames_.empty()) return 0;
  const Frame& f = frames_.back();
  const Proc& proc = p_.procs[f.proc];
  if (proc.lines.empty()) return proc.line;
  // Run advances pc before executing, so the current instruction is one back: with pc 5 the line
  // is lines[4]. A frame that has not begun has pc 0 and reports its first line.
  size_t at = f.pc == 0 ? 0 : f.pc - 1;
  if (at >= proc.lines.size()) at = proc.lines.size() - 1;
  return proc.lines[at];
}

bool Machine::CheckLength(size_t length) {
  if (length > kMaxString) return Fail(kBasStringLimit, Text(StatusTextUtf8(kBasStringLimit)));
  return true;
}

// Numbers pass straight through and text must parse as a whole. The message quotes at most 40
// characters of the offending text, which may be as long as kMaxString.
bool Machine::Number(const Value& v, double& out) {
  if (!v.isStr) {
    out = v.num;
    return true;
  }
  if (ParseNumber(v.str, out)) return true;
  return Fail(kBasTypeMismatch, Text("Несоответствие типов: ожидается число, а не \"") +
                                    v.str.substr(0, 40) + "\"");
}

bool Machine::Integer(const Value& v, int64_t& out) {
  double d;
  if (!Number(v, d)) return false;
  d = std::nearbyint(d);
  // The bound lies well inside the int64_t range, so the cast below is defined. Written as a
  // negated range test, it also refuses NaN, for which both comparisons are false.
  if (!(d > -4.6e18 && d < 4.6e18)) return Fail(kBasOverflow, Text(StatusTextUtf8(kBasOverflow)));
  out = static_cast<int64_t>(d);
  return true;
}

// Text is converted first, so a condition holding non-numeric text is a type mismatch and does not
// count as false.
bool Machine::Truth(const Value& v, bool& out) {
  double d;
  if (!Number(v, d)) return false;
  out = d != 0;
  return true;
}

std::string Machine::String(const Value& v) { return v.isStr ? v.str : NumberText(v.num); }

// All the requested bits must be granted, and a machine without a context is refused. When several
// bits are asked for, the message names the first that matches in the order files, programs,
// devices.
bool Machine::Granted(unsigned grant, const char* function) {
  if (context && (context->GetGrants() & grant) == grant) return true;
  const char* what = grant & kGrantFiles      ? "работа с файлами"
                     : grant & kGrantPrograms ? "запуск программ"
                     : grant & kGrantDevices  ? "работа с устройствами"
                                              : "отправка почты";
  return Fail(kBasRefused, Text("Сценарию не разрешено: ") + Text(what) + " (" + function + ")");
}

// The stack's texts are counted on the way in but not on the way out, so stackHeld_ can exceed the
// real amount until WithinBudget recounts it or Run finds the stack empty.
bool Machine::Push(Value v) {
  if (stack_.size() >= kMaxValueStack) return Fail(kBasCallDepth, Text(StatusTextUtf8(kBasCallDepth)));
  size_t bytes = TextBytes(v);
  Charge(bytes);
  stack_.push_back(std::move(v));
  stackHeld_ += bytes;
  return WithinBudget();
}

// The bytes stay counted even when the answer is false; the failure ends the run.
bool Machine::Hold(size_t bytes) {
  held_ += bytes;
  return WithinBudget();
}

// Checks the memory limit with a cheap running total and recounts the stack only when that total
// goes over. For example, pushing and popping a 60,000-character text about 1,119 times above a
// value that stays on the stack passes the 67,108,864-byte limit on paper; the recount brings it
// back to what is really there.
bool Machine::WithinBudget() {
  if (held_ + stackHeld_ > kRunMemory && stackHeld_ > 0) {
    // Texts leave the stack uncounted; count what is still there before refusing.
    stackHeld_ = 0;
    for (const Value& v : stack_) stackHeld_ += TextBytes(v);
    // The recount walks the whole stack, so it is paid for as work.
    work_ += stack_.size() / kWorkElements;
  }
  if (held_ + stackHeld_ > kRunMemory) return Fail(kBasOutOfMemory, Text(StatusTextUtf8(kBasOutOfMemory)));
  peak_ = std::max(peak_, held_ + stackHeld_);
  return true;
}

// Books the replacement of a text of "before" bytes by one of "after" bytes. With "also", an
// array's own total moves by the same amount, so that freeing the array later returns exactly what
// was held: 10 bytes replaced by 4 lowers both totals by 6.
bool Machine::Changed(size_t before, size_t after, size_t* also) {
  Charge(after);
  if (also) *also = *also - before + after;
  if (after <= before) {
    Free(before - after);
    return true;
  }
  return Hold(after - before);
}

// Brings a value to a declared type: 'S' turns a number into text, 'D' requires text that parses,
// and type 0 leaves the value alone.
bool Machine::Coerce(char type, Value& v) {
  if (type == 'S' && !v.isStr) v = Value::Str(NumberText(v.num));
  else if (type == 'D' && v.isStr) {
    double d;
    if (!Number(v, d)) return false;
    v = Value::Num(d);
  }
  return true;
}

bool Machine::Store(Slot& slot, Value v) {
  if (slot.arr) return Fail(kBasTypeMismatch, Text("Массиву нельзя присвоить значение"));
  if (!Coerce(slot.type, v)) return false;
  // Sizes are taken after Coerce, which can change the text, and before the move, which empties v.
  size_t before = TextBytes(slot.v), after = TextBytes(v);
  slot.v = std::move(v);
  return Changed(before, after);
}

// Takes the upper bounds from the stack and builds the array. Bounds are inclusive and start from
// 0, so bounds 9 and 19 give 10 * 20 = 200 elements.
bool Machine::Dim(Slot& slot, int dims, char type, bool redim) {
  std::vector<size_t> upper(dims);
  size_t total = 1;
  // The last bound is on top of the stack, so filling backwards puts the bounds in declared order.
  for (int i = dims - 1; i >= 0; --i) {
    int64_t n;
    if (!Integer(stack_.back(), n)) return false;
    stack_.pop_back();
    if (n < 0 || n >= static_cast<int64_t>(kMaxArray))
      return Fail(kBasArrayLimit, Text(StatusTextUtf8(kBasArrayLimit)));
    upper[i] = static_cast<size_t>(n);
    total *= upper[i] + 1;
    // Tested after each factor, so the product cannot run away over several dimensions.
    if (total > kMaxArray) return Fail(kBasArrayLimit, Text(StatusTextUtf8(kBasArrayLimit)));
  }
  // Placed after the bounds are popped, so the stack is balanced on this path too.
  if (slot.arr && !redim) return true;  // DIM of an existing array keeps it (loops)
  work_ += total / kWorkElements;
  // Memory is claimed before the allocation; on refusal the old array is still in place. While
  // elements move, old and new count together, so REDIM needs room for both.
  if (!Hold(total * sizeof(Value))) return false;
  auto array = std::make_unique<Array>();
  array->held = total * sizeof(Value);
  // REDIM without a type keeps the element type of the array it replaces.
  array->type = slot.arr && type == 0 ? slot.arr->type : type;
  array->upper = upper;
  array->data.resize(total, array->type == 'D' ? Value::Num(0) : Value());
  // Elements survive only when both arrays have one dimension; otherwise the new array starts from
  // its default values.
  if (redim && slot.arr && slot.arr->upper.size() == upper.size() && upper.size() == 1) {
    // REDIM keeps what fits, as REDIM PRESERVE would
    size_t keep = std::min(slot.arr->data.size(), array->data.size());
    work_ += keep / kWorkElements;
    for (size_t i = 0; i < keep; ++i) {
      array->data[i] = std::move(slot.arr->data[i]);
      array->held += TextBytes(array->data[i]);
    }
    held_ += array->held - total * sizeof(Value);  // the moved texts, held by both until the old goes
  }
  if (slot.arr) {
    work_ += slot.arr->data.size() / kWorkElements;
    Free(slot.arr->held);
  }
  slot.arr = std::move(array);
  return true;
}

// Finds an element from the top count values of the stack. The answer is null once Fail has
// recorded the reason, otherwise a pointer into the array's data, valid until the array is
// replaced.
Value* Machine::Element(Slot& slot, int count) {
  if (!slot.arr) {
    Fail(kBasTypeMismatch, Text("Переменная не является массивом"));
    return nullptr;
  }
  Array& a = *slot.arr;
  if (static_cast<size_t>(count) != a.upper.size()) {
    Fail(kBasIndexRange, Text("Неверное число индексов массива"));
    return nullptr;
  }
  size_t offset = 0;
  size_t base = stack_.size() - count;
  for (int i = 0; i < count; ++i) {
    int64_t n;
    if (!Integer(stack_[base + i], n)) return nullptr;
    // The upper bound itself is a valid index, and the sign is tested before the cast to unsigned.
    if (n < 0 || static_cast<uint64_t>(n) > a.upper[i]) {
      Fail(kBasIndexRange, Text(StatusTextUtf8(kBasIndexRange)));
      return nullptr;
    }
    // The last index varies fastest. With bounds 9 and 19, indexes (2, 3) give 2 and then 2 * 20 +
    // 3 = 43.
    offset = offset * (a.upper[i] + 1) + static_cast<size_t>(n);
  }
  // The indexes leave the stack only on success; after a failure Run clears the whole stack.
  stack_.resize(base);
  return &a.data[offset];
}

// Opens a frame at the end of the shared locals_ and moves the top argc values into its parameter
// slots. Growing locals_ can move the slots, so no Slot reference may be kept across this call.
bool Machine::CallProc(int proc, int argc) {
  if (frames_.size() >= static_cast<size_t>(kMaxCallDepth))
    return Fail(kBasCallDepth, Text(StatusTextUtf8(kBasCallDepth)));
  const Proc& target = p_.procs[proc];
  Frame frame{proc};
  frame.base = locals_.size();
  // Marks where this procedure's GOSUB returns begin, so that it cannot use those of its caller.
  frame.gosubBase = gosubs_.size();
  if (!Hold(target.slotTypes.size() * sizeof(Slot))) return false;
  locals_.resize(frame.base + target.slotTypes.size());
  for (size_t i = 0; i < target.slotTypes.size(); ++i) {
    Slot& s = locals_[frame.base + i];
    s.type = target.slotTypes[i];
    if (s.type == 'D') s.v = Value::Num(0);
  }
  size_t first = stack_.size() - argc;
  for (int i = 0; i < argc; ++i) {
    Value v = std::move(stack_[first + i]);
    // Arguments take the declared type of their parameter, and their texts pass from the stack's
    // account to held_.
    if (!Coerce(target.slotTypes[1 + i], v) || !Hold(TextBytes(v))) return false;
    locals_[frame.base + 1 + i].v = std::move(v);
  }
  stack_.resize(first);
  // Pushed last, so that an argument error is reported at the calling line.
  frames_.push_back(frame);
  return true;
}

// Closes the top frame. A procedure that is no function still pushes an empty value, so a call
// made by the script leaves exactly one value on the stack. The module frame pushes nothing, and
// the return of the last frame ends the run with its value in result_.
bool Machine::Return() {
  Frame f = frames_.back();
  for (size_t i = f.base; i < locals_.size(); ++i) {
    // Released while the slots are intact: the result's text is counted out here and back in by
    // Push, and so must not have been moved yet.
    Free(SlotBytes(locals_[i]));
    if (locals_[i].arr) work_ += locals_[i].arr->data.size() / kWorkElements;
  }
  work_ += locals_.size() - f.base;
  Value value = p_.procs[f.proc].isFunction ? std::move(locals_[f.base].v) : Value();
  frames_.pop_back();
  locals_.resize(f.base);
  // Drops GOSUB returns still pending when the procedure was left.
  gosubs_.resize(f.gosubBase);
  if (f.module) return true;  // on to the started procedure
  if (frames_.empty()) {
    result_ = std::move(value);
    status_ = kBasFinished;
    return true;
  }
  return Push(std::move(value));
}

// Replaces the two top values by their result; the right operand is on top. "+" joins two texts
// but adds when either side is a number: "2" + "3" is "23", while "2" + 3 is 5.
bool Machine::Binary(Op op) {
  Value b = std::move(stack_.back());
  stack_.pop_back();
  Value& a = stack_.back();
  if (op == kConcat || (op == kAdd && a.isStr && b.isStr)) {
    std::string left = String(a), right = String(b);
    // Tested before the joined text is built.
    if (!CheckLength(left.size() + right.size())) return false;
    a = Value::Str(left + right);
    Charge(2 * a.str.size());
    // The operands' bytes stay in stackHeld_ as well; the next recount removes them.
    stackHeld_ += a.str.size();
    return WithinBudget();
  }
  double x, y;
  if (!Number(a, x) || !Number(b, y)) return false;
  double r = 0;
  switch (op) {
    case kAdd: r = x + y; break;
    case kSub: r = x - y; break;
    case kMul: r = x * y; break;
    case kDiv:
      if (y == 0) return Fail(kBasDivideByZero, Text(StatusTextUtf8(kBasDivideByZero)));
      r = x / y;
      break;
    case kPow:
      r = std::pow(x, y);
      if (std::isnan(r)) return Fail(kBasError, Text("Недопустимое возведение в степень"));
      break;
    case kIntDiv:
    case kMod: {
      int64_t i, j;
      if (!Integer(a, i) || !Integer(b, j)) return false;
      if (j == 0) return Fail(kBasDivideByZero, Text(StatusTextUtf8(kBasDivideByZero)));
      if (j == -1) r = op == kIntDiv ? -static_cast<double>(i) : 0;
      else r = static_cast<double>(op == kIntDiv ? i / j : i % j);
      break;
    }
    default: break;
  }
  // Keeps infinities out of values: 1e308 * 10 and 0 ^ -1 both end as overflow.
  if (!std::isfinite(r)) return Fail(kBasOverflow, Text(StatusTextUtf8(kBasOverflow)));
  a = Value::Num(r);
  return true;
}

// Two texts compare byte by byte, so case matters and "10" < "9" is true; with a number on either
// side both are compared as numbers. True is -1, all bits set, which lets Logical and kNot work
// bitwise on it.
bool Machine::Compare(Op op) {
  Value b = std::move(stack_.back());
  stack_.pop_back();
  Value& a = stack_.back();
  int c;
  if (a.isStr && b.isStr) {
    Charge(std::min(a.str.size(), b.str.size()));
    int r = std::memcmp(a.str.data(), b.str.data(), std::min(a.str.size(), b.str.size()));
    // When the common part is equal the shorter text comes first: "AB" is less than "ABC".
    c = r != 0 ? (r < 0 ? -1 : 1) : (a.str.size() < b.str.size() ? -1 : a.str.size() > b.str.size());
  } else {
    double x, y;
    if (!Number(a, x) || !Number(b, y)) return false;
    c = x < y ? -1 : x > y ? 1 : 0;
  }
  bool r = false;
  switch (op) {
    case kEq: r = c == 0; break;
    case kNe: r = c != 0; break;
    case kLt: r = c < 0; break;
    case kGt: r = c > 0; break;
    case kLe: r = c <= 0; break;
    case kGe: r = c >= 0; break;
    default: break;
  }
  a = Value::Num(r ? -1 : 0);
  return true;
}

// Works on the bits of both sides as integers, so 5 And 3 is 1, while the truth values -1 and 0
// combine as logic expects.
bool Machine::Logical(Op op) {
  Value b = std::move(stack_.back());
  stack_.pop_back();
  Value& a = stack_.back();
  int64_t x, y;
  if (!Integer(a, x) || !Integer(b, y)) return false;
  uint64_t ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y), r = 0;
  switch (op) {
    case kAnd: r = ux & uy; break;
    case kOr: r = ux | uy; break;
    case kXor: r = ux ^ uy; break;
    case kEqv: r = ~(ux ^ uy); break;
    case kImp: r = ~ux | uy; break;
    default: break;
  }
  a = Value::Num(static_cast<double>(static_cast<int64_t>(r)));
  return true;
}

bool Machine::ObjectName(int a, std::string& name) {
  if (a >= 0) {
    name = p_.strs[a];
    return true;
  }
  // A negative operand names a variable slot holding the name: a is -2 minus the slot, with bit 30
  // of the slot part marking a global. So -5 gives 3, local slot 3.
  int ref = -2 - a;
  bool global = (ref & (1 << 30)) != 0;
  int slot = ref & ~(1 << 30);
  Slot& s = global ? GlobalSlot(slot) : LocalSlot(slot);
  name = String(s.v);
  if (name.empty()) return Fail(kBasNoField, Text("Пустое имя поля в [ ]"));
  return true;
}

// kind 0: a call of the script's own object or form; 1: [name].member; the arguments
// are the top argc values.
bool Machine::CallOut(int kind, const std::string& name, const std::string& member, int argc) {
  callArgs.clear();
  callArgs.resize(argc);
  size_t first = stack_.size() - argc;
  for (int i = 0; i < argc; ++i) {
    Charge(TextBytes(stack_[first + i]));
    ToRT(stack_[first + i], callArgs[i]);
  }
  // The arguments leave the stack before the call, so the result takes their place.
  stack_.resize(first);
  VRTType result;
  // Cleared first, so that an error seen afterwards belongs to this call. Such an error wins over
  // the returned result.
  hasPendingError = false;
  int done = 0;
  if (context) {
    done = kind == 0 ? context->CallMember(basic, result, member.c_str(), argc)
                     : context->CallObjectMember(basic, result, name.c_str(), member.c_str(), argc);
  }
  callArgs.clear();
  if (hasPendingError) return Fail(kBasError, pendingError);
  if (!done) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", argc);
    std::string what = kind == 0 ? member : "[" + name + "]." + member;
    return Fail(kBasUnknownFunction, Text("Неизвестная функция ") + what + Text(" с числом аргументов ") + count);
  }
  return Push(FromRT(result));
}

// Executes instructions until the budget of work units is spent, the run finishes or an error
// occurs. The answer 0 means there is more to do: the state stays in the machine and the next call
// continues from there. An instruction is not cut short, so one slice can exceed its budget.
int Machine::Run(int budget) {
  work_ = 0;
  if (status_ != 0) return status_;
  while (work_ < static_cast<uint64_t>(budget)) {
    ++work_;
    // An empty stack holds no text, so the running count can be corrected for free.
    if (stack_.empty()) stackHeld_ = 0;
    if (frames_.empty()) {
      status_ = kBasFinished;
      break;
    }
    // This reference is dead once Return pops the frame, and CallProc may move it, so neither case
    // uses f after the call.
    Frame& f = frames_.back();
    const Proc& proc = p_.procs[f.proc];
    if (f.pc >= proc.code.size()) {  // cannot happen: every procedure ends with kRet
      if (!Return()) break;
      continue;
    }
    // Advanced before execution: jumps simply overwrite pc, and kGosub saves it as the place to
    // return to.
    const Ins& ins = proc.code[f.pc++];
    bool ok = true;
    switch (ins.op) {
      case kNop: break;
      case kPushNum: ok = Push(Value::Num(p_.nums[ins.a])); break;
      case kPushStr: ok = Push(Value::Str(p_.strs[ins.a])); break;
      case kPop: stack_.pop_back(); break;
      case kLoadL:
      case kLoadG: {
        Slot& s = ins.op == kLoadL ? LocalSlot(ins.a) : GlobalSlot(ins.a);
        if (s.arr) ok = Fail(kBasTypeMismatch, Text("Массив без индекса"));
        else ok = Push(s.v);
        break;
      }
      case kStoreL:
      case kStoreG: {
        Slot& s = ins.op == kStoreL ? LocalSlot(ins.a) : GlobalSlot(ins.a);
        Value v = std::move(stack_.back());
        stack_.pop_back();
        ok = Store(s, std::move(v));
        break;
      }
      case kIndexL:
      case kIndexG: {
        Slot& s = ins.op == kIndexL ? LocalSlot(ins.a) : GlobalSlot(ins.a);
        Value* e = Element(s, ins.b);
        ok = e && Push(*e);
        break;
      }
      case kStoreIndexL:
      case kStoreIndexG: {
        Slot& s = ins.op == kStoreIndexL ? LocalSlot(ins.a) : GlobalSlot(ins.a);
        // The value lies above the indexes and must come off before Element reads them.
        Value v = std::move(stack_.back());
        stack_.pop_back();
        Value* e = Element(s, ins.b);
        if (!e) {
          ok = false;
          break;
        }
        ok = Coerce(s.arr->type, v);
        if (!ok) break;
        {
          size_t before = TextBytes(*e), after = TextBytes(v);
          *e = std::move(v);
          // Passing the array's own total keeps it in step with held_.
          ok = Changed(before, after, &s.arr->held);
        }
        break;
      }
      case kDimL:
      case kDimG:
      case kReDimL:
      case kReDimG: {
        bool local = ins.op == kDimL || ins.op == kReDimL;
        Slot& s = local ? LocalSlot(ins.a) : GlobalSlot(ins.a);
        ok = Dim(s, ins.b, static_cast<char>(ins.c), ins.op == kReDimL || ins.op == kReDimG);
        break;
      }
      case kCallProc: ok = CallProc(ins.a, ins.b); break;
      case kCallBuiltin: {
        const Builtin& b = GetBuiltin(ins.a);
        Value out;
        // Points straight into stack_, so the arguments stay there until the function has answered
        // and they are charged. Growing the stack during the call could leave this pointer
        // dangling.
        Value* args = stack_.data() + stack_.size() - ins.b;
        ok = b.fn(*this, ins.a, args, ins.b, out);
        // Charged before the result is checked, so a failing call costs work too.
        for (int i = 0; i < ins.b; ++i) Charge(TextBytes(args[i]));  // what a built-in walks
        Charge(TextBytes(out));
        if (!ok) break;
        stack_.resize(stack_.size() - ins.b);
        if (out.isStr && !CheckLength(out.str.size())) {
          ok = false;
          break;
        }
        ok = Push(std::move(out));
        break;
      }
      case kCallExt: ok = CallOut(0, "", p_.strs[ins.a], ins.b); break;
      case kAdd: case kSub: case kMul: case kDiv: case kIntDiv: case kMod: case kPow: case kConcat:
        ok = Binary(ins.op);
        break;
      case kEq: case kNe: case kLt: case kGt: case kLe: case kGe:
        ok = Compare(ins.op);
        break;
      case kAnd: case kOr: case kXor: case kEqv: case kImp:
        ok = Logical(ins.op);
        break;
      case kNeg: {
        double d;
        ok = Number(stack_.back(), d);
        if (ok) stack_.back() = Value::Num(-d);
        break;
      }
      case kNot: {
        if (ins.c == 1) {  // the logical NOT of an UNTIL condition
          bool t;
          ok = Truth(stack_.back(), t);
          if (ok) stack_.back() = Value::Num(t ? 0 : -1);
          break;
        }
        // Otherwise bits are inverted: Not -1 is 0, but Not 5 is -6, which still counts as true.
        int64_t i;
        ok = Integer(stack_.back(), i);
        if (ok) stack_.back() = Value::Num(static_cast<double>(~i));
        break;
      }
      case kForTest: {
        double v, limit, step;
        size_t n = stack_.size();
        ok = Number(stack_[n - 3], v) && Number(stack_[n - 2], limit) && Number(stack_[n - 1], step);
        if (!ok) break;
        stack_.resize(n - 2);
        // The sign of the step picks the direction: 10 with limit 1 and step -3 is in range. Step
        // 0 counts as upward. The one answer replaces all three values.
        stack_.back() = Value::Num((step >= 0 ? v <= limit : v >= limit) ? -1 : 0);
        break;
      }
      case kJmp: f.pc = static_cast<size_t>(ins.a); break;
      case kJz: {
        bool t;
        ok = Truth(stack_.back(), t);
        // Popped in both outcomes; t has a value only when ok is true.
        stack_.pop_back();
        if (ok && !t) f.pc = static_cast<size_t>(ins.a);
        break;
      }
      case kGosub:
        // The depth is counted from this frame's base, so each call has its own allowance.
        if (gosubs_.size() - f.gosubBase >= static_cast<size_t>(kMaxGosubDepth)) {
          ok = Fail(kBasCallDepth, Text(StatusTextUtf8(kBasCallDepth)));
          break;
        }
        gosubs_.push_back(f.pc);
        f.pc = static_cast<size_t>(ins.a);
        break;
      case kReturnSub:
        // Returns at or below the base belong to callers, so a RETURN here cannot use them.
        if (gosubs_.size() <= f.gosubBase) {
          ok = Fail(kBasReturnWithoutGosub, Text(StatusTextUtf8(kBasReturnWithoutGosub)));
          break;
        }
        f.pc = gosubs_.back();
        gosubs_.pop_back();
        break;
      case kRet: ok = Return(); break;
      case kStop: {
        // The run ends here; a function's result assigned so far is the answer.
        const Frame& bottom = frames_.front();
        if (p_.procs[bottom.proc].isFunction) result_ = locals_[bottom.base].v;
        frames_.clear();
        status_ = kBasFinished;
        break;
      }
      case kObjGet: {
        std::string name;
        ok = ObjectName(ins.a, name);
        if (!ok) break;
        std::string prop = ins.b >= 0 ? p_.strs[ins.b] : "";
        VRTType value;
        hasPendingError = false;
        int found = context ? context->GetObjectValue(basic, name.c_str(), prop.c_str(), value) : 0;
        // Tested before "found", so an error raised by the context is reported in its own words,
        // not as a missing field.
        if (hasPendingError) {
          ok = Fail(kBasError, pendingError);
          break;
        }
        if (!found) {
          ok = Fail(kBasNoField, Text("Поле не найдено: [") + name + "]" + (prop.empty() ? "" : "." + prop));
          break;
        }
        ok = Push(FromRT(value));
        break;
      }
      case kObjSet: {
        std::string name;
        ok = ObjectName(ins.a, name);
        if (!ok) break;
        std::string prop = ins.b >= 0 ? p_.strs[ins.b] : "";
        VRTType value;
        ToRT(stack_.back(), value);
        // Assignment leaves nothing on the stack, unlike kObjGet and kObjCall, which push a
        // result.
        stack_.pop_back();
        hasPendingError = false;
        int found = context ? context->SetObjectValue(basic, name.c_str(), prop.c_str(), value) : 0;
        if (hasPendingError) ok = Fail(kBasError, pendingError);
        else if (!found)
          ok = Fail(kBasNoField, Text("Поле не найдено: [") + name + "]" + (prop.empty() ? "" : "." + prop));
        break;
      }
      case kObjCall: {
        std::string name;
        ok = ObjectName(ins.a, name);
        if (ok) ok = CallOut(1, name, p_.strs[ins.b], ins.c);
        break;
      }
      default:
        ok = Fail(kBasError, Text("Внутренняя ошибка интерпретатора"));
        break;
    }
    // A finished run leaves ok true, so the status has to be tested as well.
    if (!ok || status_ != 0) break;
  }
  if (status_ > 1) {
    // After an error the answer is what the started function had assigned so far.
    if (!frames_.empty() && p_.procs[frames_.front().proc].isFunction)
      result_ = locals_[frames_.front().base].v;
    // Fail has already stored the line, so the frames are no longer needed.
    frames_.clear();
    stack_.clear();
  }
  return status_;
}

}  // namespace bas
