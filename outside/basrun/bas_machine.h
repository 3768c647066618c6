#pragma once
// The machine that runs a compiled program: a value stack, call frames with their
// local slots, the script's open files, and the error of the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "bas_internal.h"

namespace bas {

struct Array {
  std::vector<size_t> upper;  // inclusive upper bound of each dimension
  std::vector<Value> data;
  char type = 0;
  size_t held = 0;  // bytes of its elements and their texts, as the run's budget counts them
};

struct Slot {
  Value v;
  char type = 0;
  std::unique_ptr<Array> arr;
};

struct Frame {
  int proc;
  size_t pc = 0;
  size_t base = 0;       // first local slot
  size_t gosubBase = 0;
  bool module = false;   // the module-level code that runs before the procedure
};

// Codes that error() answers after a built-in call failed (errormsg gives the text).
enum CallError : int {
  kCallOk = 0,
  kCallBadArgument = 30,
  kCallBadHandle = 31,
  kCallCannotOpen = 32,
  kCallIo = 33,
  kCallBadDate = 34,
  kCallEndOfFile = 35,
  kCallFailed = 36,
};

const char* StatusTextUtf8(int code);  // null for an unknown code

class Machine {
 public:
  Machine(const Program& program, VBasic* basic, VBaseContext* context, TWindow* owner);
  ~Machine();

  // Sets up the run of proc with its arguments; module-level code runs first.
  void Start(int proc, std::vector<Value> args);
  // Runs until budget work units are spent: 0 still running, 1 finished, else the error code.
  int Run(int budget);
  uint64_t work() const { return work_; }  // of the last Run
  size_t peak() const { return peak_; }    // the most the values held within the budget

  // Counts bytes of text walked against the running slice.
  void Charge(size_t bytes) { work_ += bytes / kWorkBytes; }

  // Ends the run with an error; always answers false so built-ins can return it.
  bool Fail(int code, const std::string& text);
  bool Failed() const { return status_ > 1; }

  // Conversions that may end the run (type mismatch).
  bool Number(const Value& v, double& out);
  bool Integer(const Value& v, int64_t& out);  // rounded, within 64-bit range
  bool Truth(const Value& v, bool& out);
  std::string String(const Value& v);
  bool CheckLength(size_t length);

  bool Granted(unsigned grant, const char* function);

  int status() const { return status_; }
  int errorLine() const { return errorLine_; }
  const std::string& errorText() const { return errorText_; }
  const Value& result() const { return result_; }

  int callError = kCallOk;   // of the last failed built-in call
  VBasic* basic;
  VBaseContext* context;
  TWindow* owner;
  std::vector<VRTType> callArgs;  // the arguments of a call to another library
  std::string pendingError;       // set by VBasic::SetRunError during such a call
  bool hasPendingError = false;

  // The script's files: handle n is files[n - 1]; closed when the run ends.
  std::vector<std::FILE*> files;

 private:
  bool Push(Value v);
  // The run's memory budget over slots, arrays and the value stack (false: the run failed).
  bool Hold(size_t bytes);
  void Free(size_t bytes) { held_ -= std::min(bytes, held_); }
  bool WithinBudget();
  // A held value went from before to after bytes (also: the array's count, kept in step).
  bool Changed(size_t before, size_t after, size_t* also = nullptr);
  bool CallProc(int proc, int argc);
  bool Return();
  bool Binary(Op op);
  bool Compare(Op op);
  bool Logical(Op op);
  bool Dim(Slot& slot, int dims, char type, bool redim);
  Value* Element(Slot& slot, int count);
  Slot& LocalSlot(int slot) { return locals_[frames_.back().base + slot]; }
  Slot& GlobalSlot(int slot) { return globals_[slot]; }
  bool Store(Slot& slot, Value v);
  bool Coerce(char type, Value& v);
  bool ObjectName(int a, std::string& name);
  bool CallOut(int kind, const std::string& name, const std::string& member, int argc);
  int CurrentLine() const;

  const Program& p_;
  std::vector<Value> stack_;
  std::vector<Slot> locals_;
  std::vector<Slot> globals_;
  std::vector<Frame> frames_;
  std::vector<size_t> gosubs_;
  Value result_;
  int status_ = 0;
  int errorLine_ = 0;
  std::string errorText_;
  uint64_t work_ = 0;
  size_t held_ = 0;       // slots, arrays and their texts
  size_t stackHeld_ = 0;  // texts pushed since the stack was last counted or empty
  size_t peak_ = 0;
};

}  // namespace bas
