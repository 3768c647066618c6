// The compiler: a lexer over the 1251 text and a recursive-descent parser that writes
// each procedure's instructions at once. Names are bound after the whole text is read,
// since the general code with the shared declarations follows the handlers.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "bas_internal.h"

namespace bas {
namespace {

// tColon and tEol both end a statement but stay separate: a single-line IF runs on through colons
// and stops only at tEol, and a name followed by tColon at the start of a line is a label. tEnd
// comes once, as the last token.
enum Tok { tEnd, tEol, tColon, tNumber, tString, tIdent, tBracket, tOp };

// The parser tests word and op before it looks at text, so a string that happens to contain a
// keyword or an operator sign is never taken for one: its word stays false and its type is not
// tOp.
struct Token {
  Tok type = tEnd;
  std::string text;   // identifiers folded; strings and bracket names as written
  double num = 0;
  int line = 1;
  bool lineStart = false;
  char op = 0;            // an operator: its character; '#' <>, '{' <=, '}' >=
  bool word = false;      // a word the parser looks for (keywords and a few more)
  bool reserved = false;  // a keyword, never a name
};

bool IsParserWord(const std::string& word, bool& reserved);

// Thrown by Fail from the lexer, the parser or the binding step and caught only in Compile, so one
// error ends the whole compilation and none of the code in between has to undo its state.
struct CompileError {
  int line;
  std::string text;
};

// The noreturn mark lets functions with a result, such as LabelName, end in a call to Fail without
// a return statement.
[[noreturn]] void Fail(int line, const std::string& text) { throw CompileError{line, text}; }

// Only the first %s is replaced, and the argument is pasted in as plain text, so a percent sign in
// a script's own name or text is not read as a format code.
std::string Format(const std::string& pattern, const std::string& arg) {
  std::string out;
  size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  out = pattern.substr(0, at) + arg + pattern.substr(at + 2);
  return out;
}

// Holds a view, not a copy, so the source text must stay alive until Run returns. The tokens own
// their strings and may outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  // Turns the text into tokens in one pass. Even an empty text gives tEol and tEnd, so the
  // parser's list is never empty and a last line without a line break still ends its statement.
  std::vector<Token> Run() {
    std::vector<Token> out;
    out.reserve(s_.size() / 4 + 4);
    bool lineStart = true;
    while (true) {
      SkipBlanks();
      Token t;
      t.line = line_;
      t.lineStart = lineStart;
      lineStart = false;
      if (i_ >= s_.size()) {
        t.type = tEol;
        out.push_back(t);
        t.type = tEnd;
        out.push_back(t);
        return out;
      }
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '\r' || c == '\n') {
        EndLine();
        t.type = tEol;
        out.push_back(t);
        lineStart = true;
        continue;
      }
      if (c == '\'') {
        SkipToLineEnd();
        continue;
      }
      // A continuation writes no tEol, so the statement simply goes on, while EndLine still counts
      // the line and later tokens report their true position. The bounds test is needed because an
      // underscore may be the last thing in the text, and EndLine reads the current character.
      if (c == '_' && IsContinuation()) {
        ++i_;
        SkipBlanks();
        if (i_ < s_.size()) EndLine();
        lineStart = false;
        continue;
      }
      if (c == ':') {
        ++i_;
        t.type = tColon;
        out.push_back(t);
        continue;
      }
      if (c == '"') {
        t.type = tString;
        t.text = ReadString();
        out.push_back(t);
        continue;
      }
      if (c == '[') {
        // The bracket must close on its own line, otherwise a forgotten ] would swallow the lines
        // below up to the next one. The name keeps its case and inner blanks; only blanks at both
        // ends are cut, so [ Total sum ] gives "Total sum".
        size_t end = s_.find(']', i_ + 1);
        size_t eol = s_.find_first_of("\r\n", i_ + 1);
        if (end == std::string_view::npos || (eol != std::string_view::npos && eol < end))
          Fail(line_, Text("ожидается ]"));
        std::string_view inner = s_.substr(i_ + 1, end - i_ - 1);
        while (!inner.empty() && (inner.front() == ' ' || inner.front() == '\t')) inner.remove_prefix(1);
        while (!inner.empty() && (inner.back() == ' ' || inner.back() == '\t')) inner.remove_suffix(1);
        if (inner.empty()) Fail(line_, Text("пустое имя поля в [ ]"));
        t.type = tBracket;
        t.text = std::string(inner);
        i_ = end + 1;
        out.push_back(t);
        continue;
      }
      // A dot starts a number only when a digit follows, as in .5; otherwise it is the member
      // operator. Likewise & starts a number only when H or O and a hexadecimal digit follow, and
      // is the joining operator in other cases.
      if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' &&
                                     s_[i_ + 1] <= '9') ||
          (c == '&' && i_ + 1 < s_.size() &&
           (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h' || s_[i_ + 1] == 'O' || s_[i_ + 1] == 'o') &&
           i_ + 2 < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_ + 2])))) {
        t.type = tNumber;
        t.num = ReadNumberToken();
        out.push_back(t);
        continue;
      }
      if (IsLetter(c)) {
        size_t start = i_;
        while (i_ < s_.size() && (IsLetter(static_cast<unsigned char>(s_[i_])) ||
                                  (s_[i_] >= '0' && s_[i_] <= '9')))
          ++i_;
        // The type sign stays part of the name, so A$ and A are two different variables.
        if (i_ < s_.size() && (s_[i_] == '$' || s_[i_] == '%' || s_[i_] == '!' || s_[i_] == '#')) ++i_;
        std::string word = Upper(s_.substr(start, i_ - start));
        // The whole word has been read by now, so REMARK remains a name. REM starts a comment only
        // before a blank, a line break or the end of the text.
        if (word == "REM" && (i_ >= s_.size() || s_[i_] == ' ' || s_[i_] == '\t' ||
                              s_[i_] == '\r' || s_[i_] == '\n')) {
          SkipToLineEnd();
          continue;
        }
        t.type = tIdent;
        t.word = IsParserWord(word, t.reserved);
        t.text = std::move(word);
        out.push_back(t);
        continue;
      }
      t.type = tOp;
      char next = i_ + 1 < s_.size() ? s_[i_ + 1] : 0;
      // Each pair is accepted in either order, so >< means <>, =< means <= and => means >=. The
      // pairs must be tried before single characters, or <= would come out as two operators.
      if ((c == '<' && next == '>') || (c == '>' && next == '<')) t.text = "<>", t.op = '#';
      else if ((c == '<' && next == '=') || (c == '=' && next == '<')) t.text = "<=", t.op = '{';
      else if ((c == '>' && next == '=') || (c == '=' && next == '>')) t.text = ">=", t.op = '}';
      if (t.text.empty()) {
        if (std::string_view("+-*/\\^&=<>(),.;").find(static_cast<char>(c)) == std::string_view::npos) {
          char code[8];
          std::snprintf(code, sizeof code, "%u", c);
          Fail(line_, Format(Text("недопустимый символ с кодом %s"), code));
        }
        t.text = std::string(1, static_cast<char>(c));
        t.op = static_cast<char>(c);
        ++i_;
      } else {
        i_ += 2;
      }
      out.push_back(t);
    }
  }

 private:
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\f' || s_[i_] == 0)) ++i_;
  }
  void EndLine() {  // CR LF, lone CR and lone LF each end one line
    if (s_[i_] == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
    ++i_;
    ++line_;
  }
  void SkipToLineEnd() {
    while (i_ < s_.size() && s_[i_] != '\r' && s_[i_] != '\n') ++i_;
  }
  // Looks ahead without moving i_, so when the answer is no the underscore is still there for the
  // later tests in Run.
  bool IsContinuation() {
    // " _" at the end of a line joins the next line
    if (i_ > 0 && s_[i_ - 1] != ' ' && s_[i_ - 1] != '\t') return false;
    size_t j = i_ + 1;
    while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
    return j >= s_.size() || s_[j] == '\r' || s_[j] == '\n';
  }
  // A doubled quote inside the string stands for one quote: "a""b" gives a"b. A string cannot span
  // lines. The length limit is checked on the finished text, after doubled quotes have been folded
  // into one.
  std::string ReadString() {
    std::string out;
    ++i_;
    while (true) {
      if (i_ >= s_.size() || s_[i_] == '\r' || s_[i_] == '\n') Fail(line_, Text("строка не закрыта кавычкой"));
      if (s_[i_] == '"') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          out.push_back('"');
          i_ += 2;
          continue;
        }
        ++i_;
        if (out.size() > kMaxString) Fail(line_, Text("слишком длинная строка"));
        return out;
      }
      out.push_back(s_[i_++]);
    }
  }
  // Reads &H and &O numbers digit by digit and leaves decimal ones to strtod. For &H1F the value
  // goes 1, then 1 * 16 + 15 = 31. The sum is kept in a double, so a long number loses low digits
  // rather than wrapping round, and only an infinite result is refused.
  double ReadNumberToken() {
    size_t start = i_;
    if (s_[i_] == '&') {
      int base = (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h') ? 16 : 8;
      i_ += 2;
      double v = 0;
      while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
        int c = static_cast<unsigned char>(s_[i_]);
        int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        // isxdigit lets 8, 9 and the letters through for octal numbers too, so the digit is
        // checked against the base: &O17 gives 15, and in &O18 reading stops after the 1.
        if (d >= base) break;
        v = v * base + d;
        ++i_;
      }
      if (i_ < s_.size() && s_[i_] == '&') ++i_;
      if (!std::isfinite(v)) Fail(line_, Text("слишком большое число"));
      return v;
    }
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      // The exponent is looked at through j first, and i_ moves only when a digit is found. In
      // 2E+3 all of it is taken; in 2E the number is 2 and the E is left to become a name.
      size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (j < s_.size() && s_[j] >= '0' && s_[j] <= '9') {
        i_ = j;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      }
    }
    std::string digits(s_.substr(start, i_ - start));
    // The type sign is skipped after the digits were copied, so strtod does not see it and it has
    // no effect on the value.
    if (i_ < s_.size() && (s_[i_] == '#' || s_[i_] == '!' || s_[i_] == '%')) ++i_;
    double v = std::strtod(digits.c_str(), nullptr);
    if (!std::isfinite(v)) Fail(line_, Text("слишком большое число"));
    return v;
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
};

// Words in this set can't name a variable, a parameter or a label. Adding one here breaks scripts
// that already use it as a name.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {
      "AND", "AS", "CALL", "CONST", "DIM", "DO", "ELSE", "ELSEIF", "END", "ENDIF", "EQV",
      "EXIT", "FOR", "FUNCTION", "GOSUB", "GOTO", "IF", "IMP", "LET", "LOOP", "MOD", "NEXT",
      "NOT", "OR", "REDIM", "RETURN", "STEP", "STOP", "SUB", "THEN", "TO", "UNTIL", "WEND",
      "WHILE", "XOR"};
  return words;
}


// Answers two questions at once: whether the parser ever looks for the word, and whether it is
// barred as a name. BYVAL, BYREF, OPTIONAL and PRESERVE give true with reserved false, so a script
// may still have a variable called PRESERVE.
bool IsParserWord(const std::string& word, bool& reserved) {
  static const std::unordered_map<std::string, bool> words = [] {
    std::unordered_map<std::string, bool> m;
    for (const std::string& k : Keywords()) m[k] = true;
    for (const char* w : {"BYVAL", "BYREF", "OPTIONAL", "PRESERVE"}) m[w] = false;
    return m;
  }();
  auto it = words.find(word);
  reserved = it != words.end() && it->second;
  return it != words.end();
}

// Folds the type names into two kinds: 'S' for text and 'D' for everything numeric, dates and
// truth values included. VARIANT, OBJECT and ANY give 0, the same as a name declared with no AS at
// all.
char TypeOf(const std::string& name) {
  static const std::map<std::string, char> types = {
      {"STRING", 'S'}, {"INTEGER", 'D'}, {"LONG", 'D'}, {"SINGLE", 'D'}, {"DOUBLE", 'D'},
      {"CURRENCY", 'D'}, {"BYTE", 'D'}, {"BOOLEAN", 'D'}, {"DATE", 'D'}, {"VARIANT", 0},
      {"OBJECT", 0}, {"ANY", 0}};
  auto it = types.find(name);
  if (it == types.end()) return -1;
  return it->second;
}

// One name as used within one procedure. Parsing only collects the flags; Bind reads them to
// choose a slot or a call. Until then instructions hold the symbol's index, and slot stays -1 for
// a name that became a call.
struct Sym {
  std::string name;
  bool stored = false;    // assigned, a FOR variable or a parameter
  bool declared = false;  // DIM in this scope
  bool isArray = false;
  bool isParam = false;
  char type = 0;
  int slot = -1;
  bool global = false;
  int callProc = -1, callBuiltin = -1;  // a bare name that turned out to be a call
};

// A name written with arguments. It is kept apart from the symbols because A(1) may be an array
// element, a procedure, a builtin or an external call, which is known only in Rewrite. The line is
// stored because errors found there come long after the text was read.
struct CallSite {
  std::string name;
  int argc;
  int line;
};

struct BracketSite {
  int pc;
  std::string raw;
};

// Working data that runs parallel to Program::procs: builds_[n] belongs to procs[n], so both must
// grow together. It is dropped with the parser once the instructions are final.
struct ProcBuild {
  std::vector<Sym> syms;
  std::map<std::string, int> symIndex;
  std::map<std::string, int> labels;
  std::vector<std::pair<int, int>> gotoSites;  // pc, line
  std::vector<CallSite> calls;
  std::vector<BracketSite> brackets;
};

// Works in two stages. Parsing emits instructions whose names and labels are placeholders; labels
// are resolved at the end of each procedure, and names only after the last line, in Bind. Nothing
// in the first stage may therefore depend on whether a name is an array or a procedure.
class Parser {
 public:
  Parser(std::vector<Token> tokens, Program& program) : t_(std::move(tokens)), p_(program) {}

  void Run() {
    p_.procs.clear();
    // Procedure 0 is the module-level code. Its name is empty and is not entered in procIndex, so
    // scripts cannot call it. Statements found between procedures are all appended to it in the
    // order of the text.
    p_.procs.emplace_back();
    p_.procs[0].name = "";
    builds_.emplace_back();
    cur_ = 0;
    while (Peek().type != tEnd) {
      if (Peek().type == tEol || Peek().type == tColon) {
        Next();
        continue;
      }
      if (IsWord("FUNCTION") || IsWord("SUB")) {
        ParseProcedure();
        continue;
      }
      ParseStatement(true);
    }
    cur_ = 0;
    Emit(kRet);  // the module-level code hands over to the started procedure
    ResolveLabels(0);
    Bind();
  }

 private:
  // ---- tokens
  const Token& Peek(size_t ahead = 0) const {
    size_t at = pos_ + ahead;
    return at < t_.size() ? t_[at] : t_.back();
  }
  // Stops at the last token instead of running past it, so looking for more input at the end keeps
  // answering tEnd. It also moves line_, which Emit records with each instruction and many errors
  // report.
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < t_.size() - 1) ++pos_;
    line_ = t.line;
    return t;
  }
  bool IsWord(const char* word, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.word && t.text == word;
  }
  // Maps the spelling used in the parser to the lexer's one-character code: "<>" to '#', "<=" to
  // '{' and ">=" to '}'. Callers must use these spellings; the reversed ones exist only in
  // scripts.
  static char OpCode(const char* op) {
    if (!op[1]) return op[0];
    return op[1] == '>' ? '#' : op[0] == '<' ? '{' : '}';
  }
  bool IsOp(const char* op, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.type == tOp && t.op == OpCode(op);
  }
  // ELSE counts as an end because in a single-line IF it follows the THEN statement with no colon:
  // IF A THEN B = 1 ELSE B = 2.
  bool AtStatementEnd() const {
    Tok t = Peek().type;
    return t == tEol || t == tColon || t == tEnd || IsWord("ELSE");
  }
  void ExpectOp(const char* op) {
    if (!IsOp(op)) Fail(Peek().line, Format(Text("ожидается %s"), op));
    Next();
  }
  void ExpectWord(const char* word) {
    if (!IsWord(word)) Fail(Peek().line, Format(Text("ожидается %s"), word));
    Next();
  }
  std::string ExpectName() {
    if (Peek().type != tIdent || Peek().reserved) Fail(Peek().line, Text("ожидается имя"));
    return Next().text;
  }
  void EndStatement() {
    if (!AtStatementEnd()) Fail(Peek().line, Text("лишние символы в конце оператора"));
  }
  // Counts nested blocks, expressions and chained prefixes together. Each level is a native
  // recursive call, so the limit makes a deeply nested script fail with a message rather than
  // exhaust the stack.
  void Enter() {
    if (++depth_ > kMaxNesting) Fail(Peek().line, Text("слишком глубокая вложенность"));
  }
  void Leave() { --depth_; }

  // ---- code
  Proc& P() { return p_.procs[cur_]; }
  ProcBuild& B() { return builds_[cur_]; }
  // Returns the index of the new instruction, which callers keep for Patch. Code and lines grow
  // together, so the line of any instruction is found under the same index.
  int Emit(Op op, int a = 0, int b = 0, int c = 0) {
    P().code.push_back(Ins{op, a, b, c});
    P().lines.push_back(line_);
    return static_cast<int>(P().code.size()) - 1;
  }
  int Here() { return static_cast<int>(P().code.size()); }
  void Patch(int at, int target) { P().code[at].a = target; }
  // Equal constants share one entry. 0 and -0 are equal as map keys, so the sign is compared as
  // well, or one would be replaced by the other.
  int Num(double d) {
    auto it = numIndex_.find(d);
    if (it != numIndex_.end() && std::signbit(d) == std::signbit(p_.nums[it->second])) return it->second;
    p_.nums.push_back(d);
    numIndex_[d] = static_cast<int>(p_.nums.size()) - 1;
    return static_cast<int>(p_.nums.size()) - 1;
  }
  int Str(const std::string& s) {
    auto it = strIndex_.find(s);
    if (it != strIndex_.end()) return it->second;
    p_.strs.push_back(s);
    return strIndex_[s] = static_cast<int>(p_.strs.size()) - 1;
  }
  // Returns an index and not a reference, since the vector may move when the next new name is
  // added. Merely asking for a name creates its symbol in the current procedure.
  int SymOf(const std::string& name) {
    auto it = B().symIndex.find(name);
    if (it != B().symIndex.end()) return it->second;
    Sym s;
    s.name = name;
    B().syms.push_back(s);
    return B().symIndex[name] = static_cast<int>(B().syms.size()) - 1;
  }
  int CallSiteOf(const std::string& name, int argc) {
    B().calls.push_back(CallSite{name, argc, line_});
    return static_cast<int>(B().calls.size()) - 1;
  }

  // ---- procedures
  void ParseProcedure() {
    if (cur_ != 0) Fail(Peek().line, Text("процедура внутри процедуры"));
    bool isFunction = IsWord("FUNCTION");
    int line = Next().line;
    // Reserved words are let through here, unlike in ExpectName, so SUB sub() is accepted.
    if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается имя процедуры"));
    std::string name = Next().text;
    if (p_.procIndex.count(name)) Fail(line, Format(Text("процедура %s объявлена дважды"), name));
    Proc proc;
    proc.name = name;
    proc.isFunction = isFunction;
    proc.line = line;
    p_.procs.push_back(std::move(proc));
    builds_.emplace_back();
    cur_ = static_cast<int>(p_.procs.size()) - 1;
    p_.procIndex[name] = cur_;
    line_ = line;
    if (IsOp("(")) {
      Next();
      if (!IsOp(")")) {
        while (true) {
          if (IsWord("BYVAL") || IsWord("BYREF") || IsWord("OPTIONAL")) Next();
          std::string param = ExpectName();
          if (IsOp("(")) {  // an array parameter is not supported
            Fail(Peek().line, Text("массив не может быть параметром"));
          }
          char type = 0;
          if (IsWord("AS")) {
            Next();
            type = ParseTypeName();
          }
          for (const std::string& other : P().params)
            if (other == param) Fail(line_, Format(Text("параметр %s повторяется"), param));
          P().params.push_back(param);
          P().paramTypes.push_back(type);
          // Parameters enter the symbol table before the body is read, so every use in the body
          // finds the symbol already marked. Their slots follow their order: the first gets 1, as
          // slot 0 holds the result.
          int s = SymOf(param);
          B().syms[s].isParam = true;
          B().syms[s].stored = true;
          B().syms[s].type = type;
          if (!IsOp(",")) break;
          Next();
        }
      }
      ExpectOp(")");
    }
    if (IsWord("AS")) {
      Next();
      P().resultType = ParseTypeName();
    }
    EndStatement();
    // Both endings are accepted so that a SUB closed by END FUNCTION is caught just below, with a
    // message that names the right ending.
    std::string end = ParseBlock({"END FUNCTION", "END SUB"});
    if (end != (isFunction ? "END FUNCTION" : "END SUB"))
      Fail(line_, Format(Text("ожидается %s"), isFunction ? "END FUNCTION" : "END SUB"));
    // Added even after an explicit EXIT, so control can't run off the end of the code, and a label
    // on the last line of the body still has an instruction to point to.
    Emit(kRet);
    ResolveLabels(cur_);
    cur_ = 0;
  }

  char ParseTypeName() {
    if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается имя типа"));
    std::string name = Next().text;
    char type = TypeOf(name);
    if (type < 0) Fail(line_, Format(Text("неизвестный тип %s"), name));
    return type;
  }

  // The terminator that ended the block: "END IF", "ELSE", "NEXT" ...
  std::string Terminator() {
    const Token& t = Peek();
    if (!t.word) return "";
    // END with nothing after it is the stop statement, not a block ending. The result is then
    // empty and ParseStatement gets the word.
    if (t.text == "END" && Peek(1).type == tIdent) {
      const std::string& w = Peek(1).text;
      if (w == "IF" || w == "FUNCTION" || w == "SUB" || w == "WHILE") return "END " + w;
    }
    if (t.text == "ENDIF") return "END IF";
    if (t.text == "WEND") return "END WHILE";
    if (t.text == "ELSE" || t.text == "ELSEIF" || t.text == "NEXT" || t.text == "LOOP") return t.text;
    return "";
  }

  // Reads statements until one of the given endings, consumes it and returns it in its full form,
  // so WEND comes back as "END WHILE". The first entry of ends is the one named in messages. An
  // ending that belongs to another kind of block is an error here, which is how crossed blocks are
  // found.
  std::string ParseBlock(std::initializer_list<const char*> ends) {
    Enter();
    while (true) {
      if (Peek().type == tEnd) Fail(Peek().line, Format(Text("ожидается %s"), *ends.begin()));
      if (Peek().type == tEol || Peek().type == tColon) {
        Next();
        continue;
      }
      std::string term = Terminator();
      if (!term.empty()) {
        for (const char* e : ends) {
          if (term == e) {
            bool twoWords = Peek().text == "END";
            Next();
            if (twoWords) Next();
            Leave();
            return term;
          }
        }
        if (term == "END FUNCTION" || term == "END SUB") Fail(Peek().line, Format(Text("ожидается %s"), *ends.begin()));
        Fail(Peek().line, Format(Text("%s без начала блока"), term));
      }
      if (IsWord("FUNCTION") || IsWord("SUB")) Fail(Peek().line, Text("процедура внутри процедуры"));
      ParseStatement(true);
    }
  }

  // ---- statements
  void ParseStatement(bool allowLabel) {
    // The reference stays valid after Next(), because the token list is not changed once the
    // parser is built.
    const Token& t = Peek();
    line_ = t.line;
    // A line number needs no colon: 100 X = 1 defines label 100 and returns, and the caller's loop
    // then reads X = 1 as the next statement.
    if (allowLabel && t.lineStart && t.type == tNumber) {
      DefineLabel(NumberText(t.num));
      Next();
      return;
    }
    // A lone name with a colon at the start of a line is a label, even if a procedure of that name
    // exists. Calling it there takes CALL or parentheses.
    if (allowLabel && t.lineStart && t.type == tIdent && !t.reserved && Peek(1).type == tColon) {
      DefineLabel(t.text);
      Next();
      Next();
      return;
    }
    if (t.type == tBracket) {
      ParseObjectStatement();
      return;
    }
    if (t.type != tIdent) Fail(t.line, Text("ожидается оператор"));
    const std::string w = t.word ? t.text : std::string();
    if (!w.empty()) {
      if (w == "DIM" || w == "REDIM") return ParseDim(w == "REDIM");
      if (w == "IF") return ParseIf();
      if (w == "FOR") return ParseFor();
      if (w == "WHILE") return ParseWhile();
      if (w == "DO") return ParseDo();
      if (w == "EXIT") return ParseExit();
      if (w == "GOTO" || w == "GOSUB") {
        Next();
        // The operand is the label's text for now, since the label may come further down. The site
        // is remembered so that ResolveLabels can put the position in.
        int at = Emit(w == "GOTO" ? kJmpLabel : kGosubLabel, Str(LabelName()));
        B().gotoSites.emplace_back(at, line_);
        return EndStatement();
      }
      if (w == "RETURN") {
        Next();
        Emit(kReturnSub);
        return EndStatement();
      }
      if (w == "STOP" || (w == "END" && (Peek(1).type == tEol || Peek(1).type == tColon ||
                                         Peek(1).type == tEnd))) {
        Next();
        Emit(kStop);
        return EndStatement();
      }
      if (w == "CALL") {
        Next();
        if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается имя"));
        std::string name = Next().text;  // SUB sub() is called as CALL sub()
        int argc = 0;
        if (IsOp("(")) argc = ParseArgs();
        Emit(kCallName, CallSiteOf(name, argc));
        // A call leaves one value on the stack, whether or not it is wanted. As a statement it
        // must drop it, or the stack would grow with each turn of a loop.
        Emit(kPop);
        return EndStatement();
      }
      if (w == "LET" || w == "CONST") {
        Next();
        if (Peek().type == tBracket) return ParseObjectStatement();
      }
    }
    if (Peek().reserved) Fail(Peek().line, Format(Text("неуместное слово %s"), Peek().text));
    std::string name = ExpectName();
    if (IsOp("=")) {
      Next();
      ParseExpr();
      int s = SymOf(name);
      // The mark counts for the whole procedure, including reads above this line: once a name is
      // assigned somewhere, Bind no longer considers it a call without arguments.
      B().syms[s].stored = true;
      Emit(kStoreName, s);
      return EndStatement();
    }
    if (IsOp("(")) {
      int argc = ParseArgs();
      if (IsOp("=")) {
        if (argc == 0) Fail(line_, Text("ожидается индекс"));
        Next();
        ParseExpr();
        // The indexes are pushed first and the value last. For A(2, 3) = 7 the stack holds 2, 3,
        // 7, and the second operand, 2, tells how many of them are indexes.
        Emit(kStoreIndexName, CallSiteOf(name, argc), argc);
        return EndStatement();
      }
      Emit(kCallName, CallSiteOf(name, argc));
      Emit(kPop);
      return EndStatement();
    }
    // A call without parentheses: name arg, arg ...
    int argc = 0;
    // In this position a sign belongs to the first argument: the statement F -1 calls F with -1,
    // while inside an expression F - 1 subtracts.
    if (!AtStatementEnd()) {
      while (true) {
        ParseExpr();
        ++argc;
        if (!IsOp(",")) break;
        Next();
      }
    }
    Emit(kCallName, CallSiteOf(name, argc));
    Emit(kPop);
    EndStatement();
  }

  std::string LabelName() {
    const Token& t = Peek();
    if (t.type == tNumber) {
      Next();
      return NumberText(t.num);
    }
    if (t.type == tIdent && !t.reserved) return Next().text;
    Fail(t.line, Text("ожидается метка"));
  }

  // The label is the index of the next instruction to be emitted. Labels are kept per procedure,
  // so two procedures may use the same one and a jump cannot cross from one to the other.
  void DefineLabel(const std::string& name) {
    if (B().labels.count(name)) Fail(line_, Format(Text("метка %s повторяется"), name));
    B().labels[name] = Here();
  }

  void ResolveLabels(int proc) {
    for (auto [at, line] : builds_[proc].gotoSites) {
      Ins& ins = p_.procs[proc].code[at];
      auto it = builds_[proc].labels.find(p_.strs[ins.a]);
      if (it == builds_[proc].labels.end()) Fail(line, Format(Text("метка %s не найдена"), p_.strs[ins.a]));
      ins.op = ins.op == kJmpLabel ? kJmp : kGosub;
      ins.a = it->second;
    }
  }

  // [name] = v, [name].prop = v, [name].Member(args), [name].Member args
  void ParseObjectStatement() {
    std::string raw = Next().text;
    int line = line_;
    if (IsOp("=")) {
      Next();
      ParseExpr();
      // The -1 marks an assignment to the bracketed object itself; with a property the operand is
      // the index of the property's name. The site is noted because Rewrite may turn the name into
      // a variable reference.
      int at = Emit(kObjSet, Str(raw), -1);
      B().brackets.push_back({at, raw});
      return EndStatement();
    }
    ExpectOp(".");
    if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается имя свойства или функции"));
    std::string member = Next().text;
    std::string written = t_[pos_ - 1].text;
    if (IsOp("=")) {
      Next();
      ParseExpr();
      int at = Emit(kObjSet, Str(raw), Str(Lower(written)));
      B().brackets.push_back({at, raw});
      return EndStatement();
    }
    int argc = 0;
    if (IsOp("(")) {
      argc = ParseArgs();
    } else if (!AtStatementEnd()) {
      while (true) {
        ParseExpr();
        ++argc;
        if (!IsOp(",")) break;
        Next();
      }
    }
    // The arguments may have run over continued lines, so the call is put back on the line where
    // the bracket stands.
    line_ = line;
    int at = Emit(kObjCall, Str(raw), Str(member), argc);
    B().brackets.push_back({at, raw});
    Emit(kPop);
    EndStatement();
  }

  // Arrays produce an instruction that takes the upper bounds from the stack, so bounds may be any
  // expression. A plain variable produces no code: DIM only sets its type and scope for Bind.
  void ParseDim(bool redim) {
    Next();
    if (IsWord("PRESERVE")) Next();
    while (true) {
      std::string name = ExpectName();
      int s = SymOf(name);
      int dims = 0;
      if (IsOp("(")) {
        Next();
        while (true) {
          ParseExpr();
          if (IsWord("TO")) {  // a lower bound: arrays start at 0, the upper bound counts
            Next();
            Emit(kPop);
            ParseExpr();
          }
          ++dims;
          if (dims > kMaxDims) Fail(line_, Text("слишком много измерений массива"));
          if (!IsOp(",")) break;
          Next();
        }
        ExpectOp(")");
      }
      char type = 0;
      if (IsWord("AS")) {
        Next();
        type = ParseTypeName();
      }
      // Taken only now because ParseExpr may add symbols for names used in the bounds, which can
      // move the vector and leave an earlier reference dangling.
      Sym& sym = B().syms[s];
      // REDIM inside a procedure does not claim the name as local, so Bind can still connect it to
      // a shared array of the module-level code. If there is none, the array gets a local slot.
      if (!redim || cur_ == 0) sym.declared = true;
      if (dims > 0) {
        sym.isArray = true;
        Emit(redim ? kReDimName : kDimName, s, dims, type);
      } else {
        if (redim) Fail(line_, Text("REDIM без размеров"));
        sym.type = type;
        sym.stored = sym.stored || cur_ == 0;
      }
      if (!IsOp(",")) break;
      Next();
    }
    EndStatement();
  }

  void ParseIf() {
    Next();
    Enter();
    ParseExpr();
    if (IsWord("GOTO")) {  // IF c GOTO label
      // The condition is inverted by position: false jumps over the next instruction, true falls
      // into it and goes to the label.
      int skip = Emit(kJz);
      Next();
      int at = Emit(kJmpLabel, Str(LabelName()));
      B().gotoSites.emplace_back(at, line_);
      Patch(skip, Here());
      Leave();
      return EndStatement();
    }
    ExpectWord("THEN");
    int jz = Emit(kJz);
    // Comments leave no tokens, so THEN followed by nothing but a remark still opens a block IF.
    if (Peek().type == tEol || Peek().type == tEnd) {
      // block IF
      std::vector<int> toEnd;
      while (true) {
        std::string term = ParseBlock({"ELSEIF", "ELSE", "END IF"});
        if (term == "END IF") {
          Patch(jz, Here());
          break;
        }
        // The jump past the remaining branches is emitted before jz is patched. The other way
        // round, a false condition would land on that jump and skip the ELSEIF and ELSE parts it
        // should try next.
        toEnd.push_back(Emit(kJmp));
        Patch(jz, Here());
        if (term == "ELSE") {
          ParseBlockTo("END IF");
          break;
        }
        ParseExpr();  // ELSEIF
        ExpectWord("THEN");
        jz = Emit(kJz);
      }
      for (int at : toEnd) Patch(at, Here());
      Leave();
      return;
    }
    // single-line IF: THEN part, then an optional ELSE part, up to the end of the line
    ParseLineStatements();
    if (IsWord("ELSE")) {
      Next();
      int toEnd = Emit(kJmp);
      Patch(jz, Here());
      ParseLineStatements();
      Patch(toEnd, Here());
    } else {
      Patch(jz, Here());
    }
    Leave();
  }

  void ParseBlockTo(const char* end) { ParseBlock({end}); }

  // Stops at ELSE without consuming it. In nested single-line IFs the innermost one still open
  // therefore takes the ELSE.
  void ParseLineStatements() {
    if (Peek().type == tNumber) {  // THEN 100 is GOTO 100
      int at = Emit(kJmpLabel, Str(LabelName()));
      B().gotoSites.emplace_back(at, line_);
      return;
    }
    while (true) {
      if (Peek().type == tEol || Peek().type == tEnd || IsWord("ELSE")) return;
      if (Peek().type == tColon) {
        Next();
        continue;
      }
      ParseStatement(false);
    }
  }

  // The loops open at this point, innermost last. exits holds the jumps written by EXIT, whose
  // target is unknown until the loop's end has been emitted.
  struct Loop {
    std::string kind;
    std::vector<int> exits;
  };
  std::vector<Loop> loops_;

  // The start value is stored before the limit is worked out, so FOR I = 1 TO I + 4 runs to 5.
  // Limit and step are evaluated once and kept in hidden variables, so changing their sources in
  // the body does not alter the loop.
  void ParseFor() {
    Next();
    std::string var = ExpectName();
    int s = SymOf(var);
    B().syms[s].stored = true;
    ExpectOp("=");
    ParseExpr();
    Emit(kStoreName, s);
    ExpectWord("TO");
    int limit = Hidden();
    ParseExpr();
    Emit(kStoreName, limit);
    int step = Hidden();
    if (IsWord("STEP")) {
      Next();
      ParseExpr();
    } else {
      Emit(kPushNum, Num(1));
    }
    Emit(kStoreName, step);
    int top = Here();
    Emit(kLoadName, s);
    Emit(kLoadName, limit);
    Emit(kLoadName, step);
    Emit(kForTest);
    int jz = Emit(kJz);
    loops_.push_back({"FOR", {}});
    ParseBlock({"NEXT"});
    if (Peek().type == tIdent && !Peek().reserved) {
      if (Peek().text != var) Fail(Peek().line, Format(Text("NEXT не того цикла: ожидается %s"), var));
      Next();
    }
    Emit(kLoadName, s);
    Emit(kLoadName, step);
    Emit(kAdd);
    Emit(kStoreName, s);
    Emit(kJmp, top);
    Patch(jz, Here());
    for (int at : loops_.back().exits) Patch(at, Here());
    loops_.pop_back();
  }

  // The name starts with a space, which no identifier token can. The counter is never reset, so
  // nested loops don't share a limit, and the declared mark keeps the variable local to its
  // procedure, where a recursive call must not overwrite it.
  int Hidden() {
    // A slot of the loop's own: names no script can write.
    char name[32];
    std::snprintf(name, sizeof name, " for%d", hidden_++);
    int s = SymOf(name);
    B().syms[s].stored = true;
    B().syms[s].declared = true;
    return s;
  }

  void ParseWhile() {
    Next();
    int top = Here();
    ParseExpr();
    int jz = Emit(kJz);
    EndStatement();
    loops_.push_back({"WHILE", {}});
    ParseBlock({"END WHILE"});
    Emit(kJmp, top);
    Patch(jz, Here());
    for (int at : loops_.back().exits) Patch(at, Here());
    loops_.pop_back();
  }

  // The condition may stand at the top, at the bottom or nowhere, but not at both ends. jz stays
  // -1 when the top has none, and a loop without any condition ends only through EXIT or another
  // jump.
  void ParseDo() {
    Next();
    int top = Here();
    int jz = -1;
    if (IsWord("WHILE") || IsWord("UNTIL")) {
      bool until = IsWord("UNTIL");
      Next();
      ParseExpr();
      if (until) Emit(kNot), ConditionNot();
      jz = Emit(kJz);
    }
    EndStatement();
    loops_.push_back({"DO", {}});
    ParseBlock({"LOOP"});
    if (IsWord("WHILE") || IsWord("UNTIL")) {
      if (jz >= 0) Fail(Peek().line, Text("условие и в начале, и в конце цикла DO"));
      bool until = IsWord("UNTIL");
      Next();
      ParseExpr();
      if (until) Emit(kNot), ConditionNot();
      int exit = Emit(kJz);
      Emit(kJmp, top);
      Patch(exit, Here());
    } else {
      Emit(kJmp, top);
    }
    if (jz >= 0) Patch(jz, Here());
    for (int at : loops_.back().exits) Patch(at, Here());
    loops_.pop_back();
  }

  // UNTIL c: the loop goes on while c is false. kNot over a condition must give a
  // truth value, so the emitted NOT is a logical one (see the machine's kNot with c=1).
  void ConditionNot() { P().code.back().c = 1; }

  void ParseExit() {
    Next();
    if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается FOR, DO, WHILE, FUNCTION или SUB"));
    std::string what = Next().text;
    if (what == "FUNCTION" || what == "SUB") {
      if (cur_ == 0 || P().isFunction != (what == "FUNCTION"))
        Fail(line_, Format(Text("EXIT %s вне процедуры"), what));
      Emit(kRet);
      return EndStatement();
    }
    if (what != "FOR" && what != "DO" && what != "WHILE") Fail(line_, Text("ожидается FOR, DO, WHILE, FUNCTION или SUB"));
    // Searches outward for the nearest loop of the named kind, so EXIT FOR inside a DO leaves both
    // loops. Nothing needs undoing on the way, because loops keep their state in variables and not
    // on the stack.
    for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
      if (it->kind == what) {
        it->exits.push_back(Emit(kJmp));
        return EndStatement();
      }
    }
    Fail(line_, Format(Text("EXIT %s вне цикла"), what));
  }

  // ---- expressions
  int ParseArgs() {
    ExpectOp("(");
    int argc = 0;
    if (!IsOp(")")) {
      while (true) {
        ParseExpr();
        ++argc;
        if (argc > 64) Fail(line_, Text("слишком много аргументов"));
        if (!IsOp(",")) break;
        Next();
      }
    }
    ExpectOp(")");
    return argc;
  }

  // The chain from ParseImp down to ParsePrimary goes from the loosest operator to the tightest,
  // and each level leaves exactly one value on the stack. 1 + 2 * 3 becomes push 1, push 2, push
  // 3, multiply, add.
  void ParseExpr() {
    Enter();
    ParseImp();
    Leave();
  }

  void ParseImp() {
    ParseEqv();
    while (IsWord("IMP")) Next(), ParseEqv(), Emit(kImp);
  }
  void ParseEqv() {
    ParseXor();
    while (IsWord("EQV")) Next(), ParseXor(), Emit(kEqv);
  }
  void ParseXor() {
    ParseOr();
    while (IsWord("XOR")) Next(), ParseOr(), Emit(kXor);
  }
  // No jump is emitted between the operands here or in ParseAnd, so both sides are always
  // evaluated. A check on the left does not protect a call on the right.
  void ParseOr() {
    ParseAnd();
    while (IsWord("OR")) Next(), ParseAnd(), Emit(kOr);
  }
  void ParseAnd() {
    ParseNot();
    while (IsWord("AND")) Next(), ParseNot(), Emit(kAnd);
  }
  // Binds looser than comparison, so NOT A = B negates the result of A = B.
  void ParseNot() {
    if (IsWord("NOT")) {
      Next();
      Enter();
      ParseNot();
      Leave();
      Emit(kNot);
      return;
    }
    ParseCompare();
  }
  // An = that gets here is a comparison, since ParseStatement has already taken the first one: A =
  // B = C stores in A whether B equals C. Chains go from left to right.
  void ParseCompare() {
    ParseConcat();
    while (Peek().type == tOp) {
      Op code;
      switch (Peek().op) {
        case '=': code = kEq; break;
        case '#': code = kNe; break;
        case '<': code = kLt; break;
        case '>': code = kGt; break;
        case '{': code = kLe; break;
        case '}': code = kGe; break;
        default: code = kNop; break;
      }
      if (code == kNop) break;
      Next();
      ParseConcat();
      Emit(code);
    }
  }
  void ParseConcat() {
    ParseAdd();
    while (IsOp("&")) Next(), ParseAdd(), Emit(kConcat);
  }
  void ParseAdd() {
    ParseMod();
    while (IsOp("+") || IsOp("-")) {
      Op code = IsOp("+") ? kAdd : kSub;
      Next();
      ParseMod();
      Emit(code);
    }
  }
  void ParseMod() {
    ParseIntDiv();
    while (IsWord("MOD")) Next(), ParseIntDiv(), Emit(kMod);
  }
  void ParseIntDiv() {
    ParseMul();
    while (IsOp("\\")) Next(), ParseMul(), Emit(kIntDiv);
  }
  void ParseMul() {
    ParseUnary();
    while (IsOp("*") || IsOp("/")) {
      Op code = IsOp("*") ? kMul : kDiv;
      Next();
      ParseUnary();
      Emit(code);
    }
  }
  // The sign applies to a whole power, so -2 ^ 2 gives -4, but only to the first factor of a
  // product.
  void ParseUnary() {
    if (IsOp("-") || IsOp("+")) {
      bool negate = IsOp("-");
      Next();
      Enter();
      ParseUnary();
      Leave();
      if (negate) Emit(kNeg);
      return;
    }
    ParsePow();
  }
  // Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. A signed exponent goes through
  // ParseUnary, which takes any following power with it, so 2 ^ -1 ^ 2 is 2 ^ -(1 ^ 2).
  void ParsePow() {
    ParsePrimary();
    while (IsOp("^")) {
      Next();
      Enter();
      if (IsOp("-") || IsOp("+")) ParseUnary();
      else ParsePrimary();
      Leave();
      Emit(kPow);
    }
  }
  void ParsePrimary() {
    const Token& t = Peek();
    switch (t.type) {
      case tNumber:
        Next();
        Emit(kPushNum, Num(t.num));
        return;
      case tString:
        Next();
        Emit(kPushStr, Str(t.text));
        return;
      case tBracket: {
        std::string raw = Next().text;
        int line = line_;
        if (IsOp(".")) {
          Next();
          if (Peek().type != tIdent) Fail(Peek().line, Text("ожидается имя свойства или функции"));
          std::string member = Next().text;
          std::string written = t_[pos_ - 1].text;
          if (IsOp("(")) {
            int argc = ParseArgs();
            line_ = line;
            int at = Emit(kObjCall, Str(raw), Str(member), argc);
            B().brackets.push_back({at, raw});
          } else {
            int at = Emit(kObjGet, Str(raw), Str(Lower(written)));
            B().brackets.push_back({at, raw});
          }
          return;
        }
        int at = Emit(kObjGet, Str(raw), -1);
        B().brackets.push_back({at, raw});
        return;
      }
      case tIdent: {
        if (t.reserved) Fail(t.line, Format(Text("неуместное слово %s"), t.text));
        std::string name = Next().text;
        if (IsOp("(")) {
          int argc = ParseArgs();
          // No symbol is created for a name with parentheses, so a call doesn't turn the name into
          // a variable of this procedure.
          Emit(kCallName, CallSiteOf(name, argc));
          return;
        }
        // Written as a variable read, though the name may prove to be a procedure or builtin
        // called without parentheses; Bind settles it.
        Emit(kLoadName, SymOf(name));
        return;
      }
      case tOp:
        if (t.text == "(") {
          Next();
          ParseExpr();
          ExpectOp(")");
          return;
        }
        break;
      default:
        break;
    }
    Fail(t.line, Text("ожидается выражение"));
  }

  // ---- binding of names, after the whole text
  void Bind() {
    // Globals: every name of the module-level code.
    ProcBuild& module = builds_[0];
    for (Sym& s : module.syms) {
      s.global = true;
      s.slot = static_cast<int>(p_.globalTypes.size());
      p_.globalTypes.push_back(s.type);
    }
    // Procedures see a module-level name only if that code assigns, declares or dimensions it. One
    // that is merely read there has a slot but stays hidden, so a procedure using the same name
    // gets its own variable.
    auto globalOf = [&](const std::string& name) -> const Sym* {
      auto it = module.symIndex.find(name);
      if (it == module.symIndex.end()) return nullptr;
      const Sym& s = module.syms[it->second];
      return (s.stored || s.declared || s.isArray) ? &s : nullptr;
    };
    for (size_t pi = 1; pi < p_.procs.size(); ++pi) {
      Proc& proc = p_.procs[pi];
      ProcBuild& b = builds_[pi];
      // The layout of a procedure's slots: 0 for the result, 1 to n for the parameters, then the
      // locals in the order they first appear. With two parameters the first local gets slot 3.
      proc.slotTypes.assign(1 + proc.params.size(), 0);
      proc.slotTypes[0] = proc.isFunction ? proc.resultType : 0;
      for (size_t k = 0; k < proc.params.size(); ++k) proc.slotTypes[1 + k] = proc.paramTypes[k];
      for (Sym& s : b.syms) {
        if (s.isParam) {
          for (size_t k = 0; k < proc.params.size(); ++k)
            if (proc.params[k] == s.name) s.slot = static_cast<int>(1 + k);
          continue;
        }
        // Within a function its own bare name is the result, for reading as well as for assigning.
        // A recursive call needs parentheses. A DIM of that name in the body makes it an ordinary
        // local instead.
        if (proc.isFunction && s.name == proc.name && !s.declared) {
          s.slot = 0;
          continue;
        }
        if (!s.declared) {
          // Shared variables come before calls and new locals: an assignment to X in a procedure
          // changes the module's X if it has one. DIM X in the procedure prevents this.
          if (const Sym* g = globalOf(s.name)) {
            s.global = true;
            s.slot = g->slot;
            s.isArray = g->isArray;
            continue;
          }
          // Only a name that is read and never written can be a call. A procedure of the script
          // wins over a builtin, and either must accept zero arguments; otherwise the name becomes
          // a local variable.
          if (!s.stored && !s.isArray) {
            auto pit = p_.procIndex.find(s.name);
            if (pit != p_.procIndex.end() && p_.procs[pit->second].params.empty()) {
              s.callProc = pit->second;
              continue;
            }
            int bi = FindBuiltin(s.name);
            if (bi >= 0 && GetBuiltin(bi).minArgs == 0) {
              s.callBuiltin = bi;
              continue;
            }
          }
        }
        s.slot = static_cast<int>(proc.slotTypes.size());
        proc.slotTypes.push_back(s.type);
      }
    }
    for (size_t pi = 0; pi < p_.procs.size(); ++pi) Rewrite(static_cast<int>(pi), globalOf);
  }

  template <class GlobalOf>
  void Rewrite(int pi, GlobalOf globalOf) {
    // Each placeholder is replaced in place by exactly one instruction. Jump targets are already
    // fixed as indexes and the line table runs parallel to the code, so inserting or removing an
    // instruction here would break both.
    Proc& proc = p_.procs[pi];
    ProcBuild& b = builds_[pi];
    // Gives the slot of the array with this name, the procedure's own before a shared one, or -1.
    // The name may lack a local symbol, since A(1) does not create one, so the shared arrays are
    // asked as well.
    auto arrayOf = [&](const std::string& name, bool& global) -> int {
      auto it = b.symIndex.find(name);
      if (it != b.symIndex.end() && b.syms[it->second].isArray && b.syms[it->second].slot >= 0) {
        global = b.syms[it->second].global;
        return b.syms[it->second].slot;
      }
      const Sym* g = globalOf(name);
      if (g && g->isArray) {
        global = true;
        return g->slot;
      }
      return -1;
    };
    for (size_t k = 0; k < proc.code.size(); ++k) {
      Ins& ins = proc.code[k];
      switch (ins.op) {
        case kLoadName: {
          Sym& s = b.syms[ins.a];
          if (s.callProc >= 0) ins = Ins{kCallProc, s.callProc, 0, 0};
          else if (s.callBuiltin >= 0) ins = Ins{kCallBuiltin, s.callBuiltin, 0, 0};
          else ins = Ins{s.global ? kLoadG : kLoadL, s.slot, 0, 0};
          break;
        }
        case kStoreName: {
          Sym& s = b.syms[ins.a];
          ins = Ins{s.global ? kStoreG : kStoreL, s.slot, 0, 0};
          break;
        }
        case kDimName:
        case kReDimName: {
          Sym& s = b.syms[ins.a];
          bool dim = ins.op == kDimName;
          ins.op = s.global ? (dim ? kDimG : kReDimG) : (dim ? kDimL : kReDimL);
          ins.a = s.slot;
          break;
        }
        case kCallName:
        case kStoreIndexName: {
          const CallSite& site = b.calls[ins.a];
          bool global = false;
          // An array is tried first, then a procedure of the script, then a builtin. A script can
          // thus replace a builtin by defining its name, and an array hides both.
          int slot = arrayOf(site.name, global);
          if (ins.op == kStoreIndexName) {
            if (slot < 0) Fail(site.line, Format(Text("массив %s не объявлен"), site.name));
            ins = Ins{global ? kStoreIndexG : kStoreIndexL, slot, site.argc, 0};
            break;
          }
          if (slot >= 0) {
            if (site.argc == 0) Fail(site.line, Text("ожидается индекс"));
            ins = Ins{global ? kIndexG : kIndexL, slot, site.argc, 0};
            break;
          }
          auto pit = p_.procIndex.find(site.name);
          if (pit != p_.procIndex.end()) {
            // Possible only now, as a call may stand above the procedure it names. The count must
            // match exactly.
            if (static_cast<int>(p_.procs[pit->second].params.size()) != site.argc)
              Fail(site.line, Format(Text("неверное число аргументов процедуры %s"), site.name));
            ins = Ins{kCallProc, pit->second, site.argc, 0};
            break;
          }
          int bi = FindBuiltin(site.name);
          if (bi >= 0) {
            const Builtin& f = GetBuiltin(bi);
            if (site.argc < f.minArgs || site.argc > f.maxArgs)
              Fail(site.line, Format(Text("неверное число аргументов функции %s"), site.name));
            ins = Ins{kCallBuiltin, bi, site.argc, 0};
            break;
          }
          // Nothing in the script or the builtins has this name, so the call is kept by name with
          // its argument count. A misspelled function is therefore not an error at this stage.
          ins = Ins{kCallExt, Str(site.name), site.argc, 0};
          break;
        }
        default:
          break;
      }
    }
    // [name] takes the name from a variable when the bracket holds one in scope.
    for (const BracketSite& site : b.brackets) {
      Ins& ins = proc.code[site.pc];
      ins.c = ins.op == kObjCall ? ins.c : 0;
      std::string folded = Upper(site.raw);
      bool identifier = IsLetter(static_cast<unsigned char>(folded[0]));
      for (unsigned char c : folded)
        if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '$') identifier = false;
      // Slots of shared variables carry bit 30 so that one number tells both slot and scope. A
      // local in slot 3 gives ref 3 and operand -5; a shared one in slot 3 gives ref 1073741827
      // and operand -1073741829.
      int ref = -1;
      if (identifier) {
        auto it = b.symIndex.find(folded);
        if (it != b.symIndex.end()) {
          const Sym& s = b.syms[it->second];
          if (s.slot >= 0 && !s.isArray && (s.stored || s.declared || s.global))
            ref = s.global ? (s.slot | (1 << 30)) : s.slot;
        } else if (const Sym* g = globalOf(folded); g && !g->isArray) {
          ref = g->slot | (1 << 30);
        }
      }
      // a >= 0: the name as written; a <= -2: the name is the value of variable -2 - a
      if (ref >= 0) ins.a = -2 - ref;
    }
  }

  std::vector<Token> t_;
  size_t pos_ = 0;
  Program& p_;
  std::vector<ProcBuild> builds_;
  int cur_ = 0;
  int line_ = 1;
  int depth_ = 0;
  int hidden_ = 0;
  // These two tables cover the whole program, not one procedure, so a constant used in several
  // procedures is stored once.
  std::map<double, int> numIndex_;
  std::map<std::string, int> strIndex_;
};

}  // namespace

// On success errorLine and error are left as they were, so only the result tells whether they mean
// anything. On failure the program is emptied again, and the caller never sees a half-built one
// whose placeholders are still unresolved.
bool Compile(std::string_view source, Program& program, int& errorLine, std::string& error) {
  program = Program();
  try {
    Lexer lexer(source);
    Parser parser(lexer.Run(), program);
    parser.Run();
  } catch (const CompileError& e) {
    errorLine = e.line;
    error = e.text;
    program = Program();
    return false;
  } catch (const std::bad_alloc&) {
    // Running out of memory belongs to no line of the script, and since lines count from 1, 0
    // cannot be mistaken for one.
    errorLine = 0;
    error = Text("недостаточно памяти");
    program = Program();
    return false;
  }
  return true;
}

}  // namespace bas
