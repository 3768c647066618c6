#pragma once
// Inside the interpreter: values, the compiled program (one instruction list per
// procedure, procedure 0 being the module-level code), the compiler and the machine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basrun.h"

namespace bas {

// Limits of one text and one run.
inline constexpr size_t kMaxString = 65535;      // characters in one string value
inline constexpr size_t kMaxArray = 65536;       // elements of one array
inline constexpr int kMaxDims = 8;
inline constexpr int kMaxCallDepth = 200;
inline constexpr int kMaxGosubDepth = 200;
inline constexpr int kMaxNesting = 120;          // parentheses and blocks in the text
inline constexpr int kMaxFiles = 16;
inline constexpr size_t kMaxValueStack = 100000;
inline constexpr size_t kRunMemory = size_t{64} << 20;  // bytes all values of one run hold together
// Work units of a step: one an instruction, one per kWorkBytes of text copied, compared
// or searched, one per kWorkElements array elements made, moved or freed.
inline constexpr size_t kWorkBytes = 64;
inline constexpr size_t kWorkElements = 8;

// Code page 1251 case folding: Latin letters and the 64 basic Cyrillic letters.
unsigned char FoldUpper(unsigned char c);
unsigned char FoldLower(unsigned char c);
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool IsLetter(unsigned char c);

// A message of the interpreter, code page 1251 (the sources hold them in UTF-8).
const std::string& Text(const char* utf8);

struct Value {
  bool isStr = true;
  double num = 0;
  std::string str;

  static Value Num(double d) { Value v; v.isStr = false; v.num = d; return v; }
  static Value Str(std::string s) { Value v; v.str = std::move(s); return v; }
};

// The first place of needle in text at from or after, npos when none; linear time in both.
size_t FindText(std::string_view text, std::string_view needle, size_t from);

std::string NumberText(double d);              // as Str and the & operator write it
bool ParseNumber(std::string_view text, double& out);  // the whole text (blanks around)
double ValPrefix(std::string_view text);       // Val: the leading number, else 0

Value FromRT(const VRTType& v);
void ToRT(const Value& v, VRTType& out);

enum Op : uint8_t {
  kNop,
  kPushNum, kPushStr, kPop,
  kLoadName, kStoreName,              // a: symbol of the procedure (resolved below)
  kLoadL, kLoadG, kStoreL, kStoreG,   // a: slot
  kCallName,                          // a: call site (resolved below)
  kIndexL, kIndexG,                   // a: slot, b: index count
  kStoreIndexName,                    // a: call site of the array store
  kStoreIndexL, kStoreIndexG,         // a: slot, b: index count; value on top
  kCallProc,                          // a: procedure, b: argument count
  kCallBuiltin,                       // a: built-in, b: argument count
  kCallExt,                           // a: name string, b: argument count
  kDimName, kReDimName,               // a: symbol, b: dimensions on the stack
  kDimL, kDimG, kReDimL, kReDimG,     // a: slot, b: dimensions
  kAdd, kSub, kMul, kDiv, kIntDiv, kMod, kPow, kConcat,
  kEq, kNe, kLt, kGt, kLe, kGe, kAnd, kOr, kXor, kEqv, kImp, kNeg, kNot,
  kForTest,                           // value, limit, step on the stack: true while in range
  kJmp, kJz,                          // a: target
  kJmpLabel, kGosubLabel,             // a: label string (resolved below)
  kGosub, kReturnSub,
  kRet, kStop,
  kObjGet, kObjSet,                   // a: name string or -1 (name on the stack), b: property string
  kObjCall,                           // a: name string or -1, b: member string, c: argument count
};

struct Ins {
  Op op;
  int32_t a = 0, b = 0, c = 0;
};

// Declared types: 0 any, 'S' text, 'D' number.
struct Proc {
  std::string name;                   // folded
  bool isFunction = false;
  char resultType = 0;
  int line = 0;
  std::vector<std::string> params;    // folded
  std::vector<char> paramTypes;
  std::vector<Ins> code;
  std::vector<int> lines;
  std::vector<char> slotTypes;        // of every local slot; slot 0 is the result
};

struct Program {
  std::vector<Proc> procs;            // 0: the module-level code
  std::unordered_map<std::string, int> procIndex;
  std::vector<double> nums;
  std::vector<std::string> strs;
  std::vector<char> globalTypes;
};

// Compiles source into program; on failure answers false with the line and the text.
bool Compile(std::string_view source, Program& program, int& errorLine, std::string& error);

// Built-in functions.
class Machine;
using BuiltinFn = bool (*)(Machine& m, int id, Value* args, int argc, Value& out);
struct Builtin {
  const char* name;   // folded
  int8_t minArgs, maxArgs;
  BuiltinFn fn;
  const char* library;  // set for functions another library supplies
  unsigned grant;
};
int FindBuiltin(const std::string& folded);
const Builtin& GetBuiltin(int id);

}  // namespace bas

namespace bas {
// The functions other libraries registered (VBasic::RegisterFunction), by folded name.
VBasicFunction FindRegistered(const std::string& folded);
const VBasicUi* CurrentUi();  // null: none installed
}  // namespace bas
