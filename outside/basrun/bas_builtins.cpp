// The built-in functions of the language. A call that fails without ending the run
// (a file that does not open, a date that does not exist, an argument outside a
// function's domain) sets the code that error() answers; every such function clears
// it when it succeeds, so error() speaks of the last of them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "a_date.h"
#include "bas_machine.h"
#include "bas_system.h"

namespace bas {
namespace {

using M = Machine;

bool Arg(M& m, Value* a, int i, double& d) { return m.Number(a[i], d); }
bool ArgInt(M& m, Value* a, int i, int64_t& n) { return m.Integer(a[i], n); }

// A count or position argument, clamped into a range the string functions can use.
bool ArgCount(M& m, Value* a, int i, int64_t& n) {
  // Fractions are cut towards zero before clamping: 2.9 becomes 2 and 1e12 becomes 1000000000, so
  // the cast to int64_t stays in range.
  double d;
  if (!m.Number(a[i], d)) return false;
  d = std::trunc(d);
  n = d < -1e9 ? -1000000000 : d > 1e9 ? 1000000000 : static_cast<int64_t>(d);
  return true;
}

// Success of a call that can also fail softly: besides storing the result it clears the code that
// ERROR answers.
bool Ok(M& m, Value& out, Value v) {
  m.callError = kCallOk;
  out = std::move(v);
  return true;
}

// A soft failure returns true as well, so the script runs on with the substitute value v and can
// ask ERROR for the code. Returning false is kept for failures reported through m.Fail or by a
// conversion.
bool CallFailed(M& m, Value& out, int code, Value v) {
  m.callError = code;
  out = std::move(v);
  return true;
}

// An infinite or NaN result goes to m.Fail instead of becoming a value, as with EXP(1000), which
// exceeds the range of a double.
bool Finite(M& m, double r, Value& out) {
  if (!std::isfinite(r)) return m.Fail(kBasOverflow, Text(StatusTextUtf8(kBasOverflow)));
  out = Value::Num(r);
  return true;
}

// ---- numbers
bool Math(M& m, int id, Value* a, int, Value& out) {
  // One handler serves the one-argument numeric functions and tells them apart by the table name,
  // so a name added to the table without a branch here would act as INT.
  double x;
  if (!Arg(m, a, 0, x)) return false;
  std::string name = GetBuiltin(id).name;
  double r;
  // Cleared by the branches with a restricted domain; the library function is then not called, r
  // is 0 and the call fails softly with 0, as for SQR(-1).
  bool domain = true;
  // FIX and INT differ below zero: FIX(-2.5) is -2, INT(-2.5) is -3. LOG is the natural logarithm
  // like LN, while LG has base 10.
  if (name == "SIN") r = std::sin(x);
  else if (name == "COS") r = std::cos(x);
  else if (name == "TG" || name == "TAN") r = std::tan(x);
  else if (name == "ARCSIN") domain = x >= -1 && x <= 1, r = domain ? std::asin(x) : 0;
  else if (name == "ARCCOS") domain = x >= -1 && x <= 1, r = domain ? std::acos(x) : 0;
  else if (name == "ARCTG" || name == "ATN") r = std::atan(x);
  else if (name == "EXP") r = std::exp(x);
  else if (name == "LN" || name == "LOG") domain = x > 0, r = domain ? std::log(x) : 0;
  else if (name == "LG") domain = x > 0, r = domain ? std::log10(x) : 0;
  else if (name == "SQR" || name == "SQRT") domain = x >= 0, r = domain ? std::sqrt(x) : 0;
  else if (name == "ABS") r = std::fabs(x);
  else if (name == "SGN") r = x > 0 ? 1 : x < 0 ? -1 : 0;
  else if (name == "FIX") r = std::trunc(x);
  else r = std::floor(x);  // INT
  if (!domain) return CallFailed(m, out, kCallBadArgument, Value::Num(0));
  m.callError = kCallOk;
  return Finite(m, r, out);
}

// ---- strings
bool Len(M& m, int, Value* a, int, Value& out) {
  // Stored directly, not through Ok, so a code left by an earlier call stays readable. The length
  // counts bytes.
  out = Value::Num(static_cast<double>(m.String(a[0]).size()));
  return true;
}

bool LeftRight(M& m, int id, Value* a, int, Value& out) {
  std::string s = m.String(a[0]);
  int64_t n;
  if (!ArgCount(m, a, 1, n)) return false;
  if (n < 0) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
  // A count beyond the text takes all of it, and the clamp keeps s.size() - k from wrapping below
  // zero for RIGHT.
  size_t k = std::min<size_t>(static_cast<size_t>(n), s.size());
  bool left = std::strcmp(GetBuiltin(id).name, "LEFT") == 0;
  return Ok(m, out, Value::Str(left ? s.substr(0, k) : s.substr(s.size() - k)));
}

bool Mid(M& m, int, Value* a, int argc, Value& out) {
  std::string s = m.String(a[0]);
  // Without a third argument n stays at the largest count ArgCount yields, which substr cuts to
  // the rest of the text.
  int64_t start, n = 1000000000;
  if (!ArgCount(m, a, 1, start)) return false;
  if (argc > 2 && !ArgCount(m, a, 2, n)) return false;
  if (start < 1 || n < 0) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
  // A start past the end is no error but gives an empty text; the check also keeps substr from
  // throwing. MID("abcd", 2, 2) takes two characters from index 1, "bc".
  if (static_cast<size_t>(start) > s.size()) return Ok(m, out, Value::Str(""));
  return Ok(m, out, Value::Str(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n))));
}

bool Case(M& m, int id, Value* a, int, Value& out) {
  std::string s = m.String(a[0]);
  out = Value::Str(GetBuiltin(id).name[0] == 'U' ? Upper(s) : Lower(s));
  return true;
}

bool TrimFn(M& m, int id, Value* a, int, Value& out) {
  std::string s = m.String(a[0]);
  std::string name = GetBuiltin(id).name;
  // The range from b to e shrinks from the side or sides the name allows. Only spaces go, and e
  // never passes b, so a text of spaces alone ends empty.
  size_t b = 0, e = s.size();
  if (name != "RTRIM")
    while (b < e && s[b] == ' ') ++b;
  if (name != "LTRIM")
    while (e > b && s[e - 1] == ' ') --e;
  out = Value::Str(s.substr(b, e - b));
  return true;
}

bool StrComp(M& m, int, Value* a, int argc, Value& out) {
  std::string x = m.String(a[0]), y = m.String(a[1]);
  bool ignoreCase = false;
  if (argc > 2 && !m.Truth(a[2], ignoreCase)) return false;
  if (ignoreCase) x = Upper(x), y = Upper(y);
  int r = x.compare(0, std::string::npos, y);
  // compare of std::string is by char; the order of 1251 texts is by unsigned byte
  r = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
  // With an equal common part the shorter text comes first: "ab" against "abc" gives -1.
  if (r == 0) r = x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
  out = Value::Num(r < 0 ? -1 : r > 0 ? 1 : 0);
  return true;
}

bool Asc(M& m, int, Value* a, int, Value& out) {
  std::string s = m.String(a[0]);
  if (s.empty()) return CallFailed(m, out, kCallBadArgument, Value::Num(0));
  // The unsigned cast gives bytes above 127 as 128 to 255 instead of negative numbers.
  return Ok(m, out, Value::Num(static_cast<unsigned char>(s[0])));
}

bool Chr(M& m, int, Value* a, int, Value& out) {
  int64_t n;
  if (!ArgInt(m, a, 0, n)) return false;
  if (n < 0 || n > 255) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
  return Ok(m, out, Value::Str(std::string(1, static_cast<char>(n))));
}

bool Val(M&, int, Value* a, int, Value& out) {
  out = Value::Num(a[0].isStr ? ValPrefix(a[0].str) : a[0].num);
  return true;
}

bool Str(M& m, int, Value* a, int, Value& out) {
  double d;
  if (!Arg(m, a, 0, d)) return false;
  out = Value::Str(NumberText(d));
  return true;
}

bool Radix(M& m, int id, Value* a, int, Value& out) {
  int64_t n;
  if (!ArgInt(m, a, 0, n)) return false;
  // Negative numbers that fit 32 bits are shown as 32-bit two's complement, so HEX(-1) is
  // FFFFFFFF; lower ones use all 64 bits.
  uint64_t u = n < 0 && n >= INT32_MIN ? static_cast<uint32_t>(n) : static_cast<uint64_t>(n);
  unsigned base = GetBuiltin(id).name[0] == 'H' ? 16 : 8;
  std::string digits;
  // The loop runs at least once, so zero yields "0". Digits come lowest first and go in front:
  // HEX(254) finds E, then F, and gives FE.
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[u % base]);
    u /= base;
  } while (u);
  out = Value::Str(digits);
  return true;
}

std::string Fixed(double x, int decimals) {
  // The longest double has 309 digits before the point; with a sign, the point and the 30 decimals
  // that a numeric format may ask for, that is 341 characters.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

// A picture like "0.00", "#,##0.00" or "Итого: 0": '0' a digit always shown, '#' a
// digit shown when significant, ',' before the point groups thousands, other
// characters stand as written before and after the digits.
std::string Picture(double x, const std::string& format) {
  // Everything between the first and last placeholder is the number's body. For 1234.5 and
  // "#,##0.00" that is the whole format: two decimals, at least one integer digit and grouping, so
  // Fixed gives 1234.50 and the result is 1,234.50.
  size_t first = format.find_first_of("0#"), last = format.find_last_of("0#");
  if (first == std::string::npos) return format + NumberText(x);
  std::string prefix = format.substr(0, first), suffix = format.substr(last + 1);
  std::string body = format.substr(first, last - first + 1);
  size_t point = body.find('.');
  std::string intPart = body.substr(0, point);
  std::string fracPart = point == std::string::npos ? "" : body.substr(point + 1);
  int decimals = static_cast<int>(std::count_if(fracPart.begin(), fracPart.end(),
                                                [](char c) { return c == '0' || c == '#'; }));
  int minInt = static_cast<int>(std::count(intPart.begin(), intPart.end(), '0'));
  bool group = intPart.find(',') != std::string::npos;
  std::string text = Fixed(std::fabs(x), decimals);
  size_t dot = text.find('.');
  std::string digits = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // '#' decimals drop trailing zeros
  int optional = static_cast<int>(std::count(fracPart.begin(), fracPart.end(), '#'));
  while (optional-- > 0 && !fraction.empty() && fraction.back() == '0') fraction.pop_back();
  while (digits.size() > 1 && digits[0] == '0' && static_cast<int>(digits.size()) > minInt) digits.erase(0, 1);
  // With no '0' before the point the lone zero goes: 0.5 in "#.##" becomes .5.
  if (digits == "0" && minInt == 0) digits.clear();
  while (static_cast<int>(digits.size()) < minInt) digits.insert(0, "0");
  // Runs after the padding, so added zeros are grouped as well: 7 in "0,000" is 0,007.
  if (group)
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  std::string number = digits + (fraction.empty() ? "" : "." + fraction);
  if (number.empty()) number = "0";
  // The minus is kept only if a nonzero digit survives rounding: -0.001 in "0.00" is 0.00. It
  // stands after the prefix.
  bool negative = x < 0 && number.find_first_not_of("0.,") != std::string::npos;
  return prefix + (negative ? "-" : "") + number + suffix;
}

bool FormatNumber(M& m, int, Value* a, int, Value& out) {
  double x;
  if (!Arg(m, a, 0, x)) return false;
  // The type of the second argument picks the meaning: a number is a count of decimals from 0 to
  // 30, a text is a picture.
  if (!a[1].isStr) {
    int64_t n;
    if (!ArgInt(m, a, 1, n)) return false;
    if (n < 0 || n > 30) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
    return Ok(m, out, Value::Str(Fixed(x, static_cast<int>(n))));
  }
  if (a[1].str.size() > 200) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
  return Ok(m, out, Value::Str(Picture(x, a[1].str)));
}

bool InStr(M& m, int, Value* a, int argc, Value& out) {
  int64_t start = 1;
  int k = 0;
  // With three arguments the start comes first and moves the two texts along by one.
  if (argc == 3) {
    if (!ArgCount(m, a, 0, start)) return false;
    k = 1;
  }
  std::string s = m.String(a[k]), sub = m.String(a[k + 1]);
  if (start < 1) return CallFailed(m, out, kCallBadArgument, Value::Num(0));
  // A start one past the last character is still searched; anything further is simply not found.
  // Positions are 1-based for the script, so 0 is free to mean no match.
  if (static_cast<size_t>(start) > s.size() + 1) return Ok(m, out, Value::Num(0));
  size_t at = FindText(s, sub, static_cast<size_t>(start - 1));
  return Ok(m, out, Value::Num(at == std::string::npos ? 0 : static_cast<double>(at + 1)));
}

// ---- dates
std::string Name(const char* name) { return name ? name : ""; }  // code page 1251

std::string Two(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Reads day, month and year, optionally followed by hour, minute and second, into fields in that
// order; their ranges are not checked here but left to clock::Join. "1.2.24 9:05" fills 1, 2, 24,
// 9, 5, 0 and stands for 1 February 2024, 09:05.
bool ParseDate(const std::string& text, double& seconds) {
  clock::Parts p;
  int n = 0;
  int fields[6] = {0, 0, 0, 0, 0, 0};
  size_t i = 0;
  auto skip = [&] { while (i < text.size() && text[i] == ' ') ++i; };
  skip();
  while (n < 6 && i < text.size()) {
    if (!(text[i] >= '0' && text[i] <= '9')) return false;
    int64_t v = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6) v = v * 10 + (text[i++] - '0'), ++digits;
    fields[n++] = static_cast<int>(v);
    skip();
    if (i >= text.size()) break;
    char c = text[i];
    // n counts the fields already read, so it tells which separator may follow: a point, slash or
    // hyphen after the day and month, a colon after the hour and minute. Between year and hour no
    // separator is consumed.
    if (n < 3 && (c == '.' || c == '/' || c == '-')) ++i;
    else if (n >= 4 && n < 6 && c == ':') ++i;
    else if (n != 3) return false;
    skip();
  }
  skip();
  // Leftover text is refused, as are fewer than three fields and an hour without minutes.
  if (i != text.size() || n < 3 || n == 4) return false;
  p.day = fields[0];
  p.month = fields[1];
  p.year = fields[2];
  // Short years split at 50: 49 is 2049, 50 is 1950.
  if (p.year < 100) p.year += p.year < 50 ? 2000 : 1900;
  p.hour = fields[3];
  p.minute = fields[4];
  p.second = fields[5];
  return clock::Join(p, seconds);
}

bool DateFn(M& m, int, Value* a, int, Value& out) {
  if (!a[0].isStr) {
    clock::Parts p;
    if (!clock::Split(a[0].num, p)) return CallFailed(m, out, kCallBadDate, Value::Num(0));
    return Ok(m, out, Value::Num(a[0].num));
  }
  double seconds;
  if (!ParseDate(a[0].str, seconds)) return CallFailed(m, out, kCallBadDate, Value::Num(0));
  return Ok(m, out, Value::Num(seconds));
}

bool Now(M&, int, Value*, int, Value& out) {
  out = Value::Num(clock::Now());
  return true;
}

// Returns true on each path; the outcome is in ok, and p may be used only when ok is true.
bool SplitArg(M&, Value* a, int i, clock::Parts& p, bool& ok) {
  double d;
  ok = false;
  if (!a[i].isStr) d = a[i].num;
  else if (!ParseDate(a[i].str, d)) return true;
  ok = clock::Split(d, p);
  return true;
}

bool DatePart(M& m, int id, Value* a, int, Value& out) {
  clock::Parts p;
  bool ok;
  SplitArg(m, a, 0, p, ok);
  if (!ok) return CallFailed(m, out, kCallBadDate, Value::Num(0));
  std::string name = GetBuiltin(id).name;
  int r = name == "DAY" ? p.day : name == "MONTH" ? p.month : name == "YEAR" ? p.year
        : name == "HOUR" ? p.hour : name == "MINUTE" ? p.minute : p.second;
  return Ok(m, out, Value::Num(r));
}

// Replaces runs of the letters d, m, y, h, n and s, in either case, and copies the rest. The
// length of a run picks the form: 5 March 2024 in "d.mm.yy" is 5.03.24. Minutes are n because m is
// the month.
std::string FormatParts(const clock::Parts& p, const std::string& format) {
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < format.size()) {
    // Setting bit 0x20 folds Latin letters to lower case; other characters may change under it,
    // which is why the copy below takes format[i] and not c.
    char c = static_cast<char>(format[i] | 0x20);
    size_t n = (c >= 'a' && c <= 'z') ? run(c) : 0;
    if (c == 'd' && n > 0) {
      // Four or more letters give the day's name, one the bare number, two or three a two-digit
      // number; for months the name starts at three letters.
      out += n >= 4 ? Name(TBorlandDate::DayName(p.weekDay)) : n == 1 ? std::to_string(p.day) : Two(p.day);
    } else if (c == 'm' && n > 0) {
      out += n >= 3 ? Name(TBorlandDate::MonthName(p.month)) : n == 1 ? std::to_string(p.month) : Two(p.month);
    } else if (c == 'y' && n > 0) {
      out += n >= 3 ? std::to_string(p.year) : Two(p.year % 100);
    } else if (c == 'h' && n > 0) {
      out += n == 1 ? std::to_string(p.hour) : Two(p.hour);
    } else if (c == 'n' && n > 0) {
      out += n == 1 ? std::to_string(p.minute) : Two(p.minute);
    } else if (c == 's' && n > 0) {
      out += n == 1 ? std::to_string(p.second) : Two(p.second);
    } else {
      out.push_back(format[i]);
      n = 1;
    }
    i += n;
  }
  return out;
}

bool FormatDate(M& m, int, Value* a, int argc, Value& out) {
  clock::Parts p;
  bool ok;
  SplitArg(m, a, 0, p, ok);
  if (!ok) return CallFailed(m, out, kCallBadDate, Value::Str(""));
  std::string format = argc > 1 ? m.String(a[1]) : "dd.mm.yyyy";
  if (format.size() > 200) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
  return Ok(m, out, Value::Str(FormatParts(p, format)));
}

bool GetDateTime(M&, int id, Value*, int, Value& out) {
  clock::Parts p;
  clock::Split(clock::Now(), p);
  bool date = std::strcmp(GetBuiltin(id).name, "GETDATE") == 0;
  out = Value::Str(FormatParts(p, date ? "dd.mm.yyyy" : "hh:nn:ss"));
  return true;
}

// ---- errors
bool Error(M& m, int, Value*, int, Value& out) {
  // Reading the code does not clear it, so repeated calls answer the same until another function
  // sets it.
  out = Value::Num(m.callError);
  return true;
}

bool ErrorMsg(M& m, int, Value* a, int argc, Value& out) {
  int64_t code = m.callError;
  if (argc > 0 && !ArgInt(m, a, 0, code)) return false;
  // The range check guards the narrowing to int; a code outside it gives an empty string, as does
  // a null text.
  const char* text = code > INT32_MIN && code < INT32_MAX ? StatusTextUtf8(static_cast<int>(code)) : nullptr;
  out = Value::Str(text ? Text(text) : std::string());
  return true;
}

// ---- files
std::FILE* Handle(M& m, Value* a, int i, bool& ok) {
  // Handles are 1-based positions in m.files. There are three outcomes: ok false for a failed
  // conversion, ok true with null for a number out of range or a closed slot, ok true with a file
  // otherwise.
  int64_t h;
  ok = ArgInt(m, a, i, h);
  if (!ok) return nullptr;
  if (h < 1 || h > static_cast<int64_t>(m.files.size())) return nullptr;
  return m.files[static_cast<size_t>(h - 1)];
}

bool FileOpen(M& m, int, Value* a, int, Value& out) {
  if (!m.Granted(kGrantFiles, "fileopen")) return false;
  std::string name = m.String(a[0]);
  std::string mode;
  if (a[1].isStr) {
    mode = Lower(a[1].str);
    // The letters b and t are dropped before the check, so "RB+" passes as "r+"; binary mode is
    // added back for every file.
    mode.erase(std::remove(mode.begin(), mode.end(), 'b'), mode.end());
    mode.erase(std::remove(mode.begin(), mode.end(), 't'), mode.end());
    if (mode != "r" && mode != "w" && mode != "a" && mode != "r+" && mode != "w+" && mode != "a+")
      return CallFailed(m, out, kCallBadArgument, Value::Num(0));
  } else {
    static const char* modes[] = {"r", "w", "r+", "a"};
    int64_t n;
    if (!ArgInt(m, a, 1, n)) return false;
    if (n < 0 || n > 3) return CallFailed(m, out, kCallBadArgument, Value::Num(0));
    mode = modes[n];
  }
  mode += "b";  // line ends are the script's own business
  // The first closed slot is reused, and the limit is checked before opening, so no file is opened
  // that could not get a handle.
  size_t slot = 0;
  while (slot < m.files.size() && m.files[slot]) ++slot;
  if (slot == m.files.size() && m.files.size() >= static_cast<size_t>(kMaxFiles))
    return m.Fail(kBasFileLimit, Text(StatusTextUtf8(kBasFileLimit)));
  if (name.empty()) return CallFailed(m, out, kCallCannotOpen, Value::Num(0));
  std::FILE* f = sys::OpenFile(name, mode.c_str());
  if (!f) return CallFailed(m, out, kCallCannotOpen, Value::Num(0));
  if (slot == m.files.size()) m.files.push_back(f);
  else m.files[slot] = f;
  return Ok(m, out, Value::Num(static_cast<double>(slot + 1)));
}

bool FileClose(M& m, int, Value* a, int, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Num(0));
  int64_t h;
  m.Integer(a[0], h);
  // The slot is emptied before fclose because the FILE pointer is dead afterwards even if closing
  // fails.
  m.files[static_cast<size_t>(h - 1)] = nullptr;
  bool closed = std::fclose(f) == 0;
  return closed ? Ok(m, out, Value::Num(1)) : CallFailed(m, out, kCallIo, Value::Num(0));
}

bool FileWrite(M& m, int id, Value* a, int argc, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Num(-1));
  std::string s = m.String(a[1]);
  // FILEWRITEN brings a count, writes at most that many bytes and adds no line end; FILEWRITE
  // appends CR LF, which its answer includes: "abc" gives 5.
  if (argc == 3) {
    int64_t n;
    if (!ArgCount(m, a, 2, n)) return false;
    if (n < 0) return CallFailed(m, out, kCallBadArgument, Value::Num(-1));
    s = s.substr(0, static_cast<size_t>(n));
  } else if (std::strcmp(GetBuiltin(id).name, "FILEWRITE") == 0) {
    s += "\r\n";
  }
  std::fseek(f, 0, SEEK_CUR);  // a write may follow a read
  size_t written = std::fwrite(s.data(), 1, s.size(), f);
  if (written != s.size()) return CallFailed(m, out, kCallIo, Value::Num(static_cast<double>(written)));
  return Ok(m, out, Value::Num(static_cast<double>(written)));
}

bool FileRead(M& m, int, Value* a, int argc, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Str(""));
  // C requires repositioning between writing and reading on the same stream; the call also clears
  // the end-of-file mark, so a file that has grown can be read on.
  std::fseek(f, 0, SEEK_CUR);
  std::string s;
  if (argc == 2) {
    int64_t n;
    if (!ArgCount(m, a, 1, n)) return false;
    if (n < 0) return CallFailed(m, out, kCallBadArgument, Value::Str(""));
    // Checked before the buffer is sized, so an oversized count allocates nothing.
    if (static_cast<size_t>(n) > kMaxString) return m.Fail(kBasStringLimit, Text(StatusTextUtf8(kBasStringLimit)));
    s.resize(static_cast<size_t>(n));
    s.resize(std::fread(s.data(), 1, s.size(), f));
    // A short read counts as success; only nothing at all for a positive count is a failure. A
    // count of 0 gives an empty text.
    if (s.empty() && n > 0) return CallFailed(m, out, std::ferror(f) ? kCallIo : kCallEndOfFile, Value::Str(""));
    return Ok(m, out, Value::Str(s));
  }
  int c = 0;
  // Tells an empty line, where a newline was read, from the end of the file.
  bool any = false;
  // A line longer than kMaxString is cut there, and the next call goes on from that point.
  while (s.size() < kMaxString && (c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    s.push_back(static_cast<char>(c));
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  if (!any) return CallFailed(m, out, std::ferror(f) ? kCallIo : kCallEndOfFile, Value::Str(""));
  return Ok(m, out, Value::Str(s));
}

bool FileSeek(M& m, int, Value* a, int, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Num(-1));
  int64_t offset, mode;
  if (!ArgInt(m, a, 1, offset) || !ArgInt(m, a, 2, mode)) return false;
  // The offset must fit a long, which has 32 bits on Windows.
  if (mode < 0 || mode > 2 || offset < INT32_MIN || offset > INT32_MAX)
    return CallFailed(m, out, kCallBadArgument, Value::Num(-1));
  int whence = mode == 0 ? SEEK_SET : mode == 1 ? SEEK_CUR : SEEK_END;
  if (std::fseek(f, static_cast<long>(offset), whence) != 0) return CallFailed(m, out, kCallIo, Value::Num(-1));
  return Ok(m, out, Value::Num(static_cast<double>(std::ftell(f))));
}

bool FileSetEof(M& m, int, Value* a, int, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Num(0));
  return sys::TruncateFile(f) ? Ok(m, out, Value::Num(1)) : CallFailed(m, out, kCallIo, Value::Num(0));
}

bool FileCommit(M& m, int, Value* a, int, Value& out) {
  bool ok;
  std::FILE* f = Handle(m, a, 0, ok);
  if (!ok) return false;
  if (!f) return CallFailed(m, out, kCallBadHandle, Value::Num(0));
  return std::fflush(f) == 0 ? Ok(m, out, Value::Num(1)) : CallFailed(m, out, kCallIo, Value::Num(0));
}

// A new, empty file of a unique name in folder, created exclusively.
bool TempFileIn(M& m, const std::string& folder, Value& out) {
  // Kept across calls, so that two files asked for in the same second start from different names.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[32];
    unsigned stamp = static_cast<unsigned>(clock::Now()) * 7u + counter++ * 7919u + static_cast<unsigned>(attempt);
    // Twenty bits make five hex digits; a stamp of 0x12ABCDE gives kdbabcde.tmp. If
    // CreateExclusive refuses the name, the next attempt changes the stamp.
    std::snprintf(name, sizeof name, "kdb%05x.tmp", stamp & 0xFFFFF);
    // The name is appended as is, so folder has to end in a separator.
    std::string path = folder + name;
    if (sys::CreateExclusive(path)) return Ok(m, out, Value::Str(path));
  }
  return CallFailed(m, out, kCallCannotOpen, Value::Str(""));
}

bool WindowsTmpFile(M& m, int, Value*, int, Value& out) {
  if (!m.Granted(kGrantFiles, "GetWindowsTmpFile")) return false;
  return TempFileIn(m, sys::TempFolder(), out);
}

// ---- functions another library supplies
bool Supplied(M& m, const char* name, const char* library, Value* a, int argc, Value& out) {
  // Looks up a function registered under this name and calls it. Arguments travel in m.callArgs,
  // not as parameters, and an error comes back through m.pendingError.
  VBasicFunction fn = FindRegistered(name);
  if (!fn) {
    return m.Fail(kBasNotAvailable, Text("Функция ") + name + Text(" недоступна: не подключена библиотека ") + library);
  }
  m.callArgs.clear();
  m.callArgs.resize(argc);
  for (int i = 0; i < argc; ++i) ToRT(a[i], m.callArgs[i]);
  // Cleared first, so that an error left from before is not blamed on this call.
  m.hasPendingError = false;
  VRTType result;
  int done = fn(m.basic, result);
  m.callArgs.clear();
  // A pending error outranks the return value; a zero return without one gets a general message.
  if (m.hasPendingError) return m.Fail(kBasError, m.pendingError);
  if (!done) return m.Fail(kBasError, Text("Функция ") + name + Text(" не выполнена"));
  out = FromRT(result);
  return true;
}

bool Library(M& m, int id, Value* a, int argc, Value& out) {
  const Builtin& b = GetBuiltin(id);
  // A grant of 0 in the table means that no permission is asked for.
  if (b.grant && !m.Granted(b.grant, b.name)) return false;
  return Supplied(m, b.name, b.library, a, argc, out);
}

bool LocalTmpFile(M& m, int, Value*, int, Value& out) {
  if (!m.Granted(kGrantFiles, "GetLocalTmpFile")) return false;
  Value folder;
  if (!Supplied(m, "GETLOCALTMPPATH", "docmodel", nullptr, 0, folder)) return false;
  std::string path = m.String(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return TempFileIn(m, path, out);
}

// ---- boxes, programs, devices
bool Box(M& m, int id, Value* a, int argc, Value& out) {
  std::string name = GetBuiltin(id).name;
  unsigned style = name == "MSGYESNO" ? 4 : name == "MSGYESNOCANCEL" ? 3 : name == "MSGOKCANCEL" ? 1 : 0;
  std::string text = m.String(a[0]);
  std::string caption = argc > 1 ? m.String(a[1]) : Text("Сообщение");
  const VBasicUi* ui = CurrentUi();
  int answer;
  // The box supplied through CurrentUi is preferred; the plain one stands in when there is none.
  if (ui && ui->messageBox) answer = ui->messageBox(m.owner, text.c_str(), caption.c_str(), style);
  else answer = sys::PlainMessageBox(m.owner, text, caption, style);
  if (answer < 0)
    return m.Fail(kBasNotAvailable, Text("Функция ") + name + Text(" недоступна: не подключена библиотека notekit"));
  out = Value::Num(answer);
  return true;
}

bool Input(M& m, int, Value* a, int argc, Value& out) {
  const VBasicUi* ui = CurrentUi();
  if (!ui || !ui->inputBox)
    return m.Fail(kBasNotAvailable, Text("Функция INPUT недоступна: не подключена библиотека notekit"));
  std::string prompt = m.String(a[0]);
  std::string initial = argc > 1 ? m.String(a[1]) : "";
  std::vector<char> buffer(256, 0);
  // At most 255 bytes are copied into the zeroed buffer, so the text stays terminated; a longer
  // initial value is cut.
  std::memcpy(buffer.data(), initial.data(), std::min<size_t>(initial.size(), 255));
  int answer = ui->inputBox(m.owner, Text("Ввод").c_str(), prompt.c_str(), buffer.data(), 256);
  buffer[255] = 0;
  // Any answer but 1 yields an empty text with the code cleared, just like an empty entry.
  if (answer != 1) return Ok(m, out, Value::Str(""));
  return Ok(m, out, Value::Str(buffer.data()));
}

bool SelectFile(M& m, int, Value*, int, Value& out) {
  const VBasicUi* ui = CurrentUi();
  if (!ui || !ui->selectFile)
    return m.Fail(kBasNotAvailable, Text("Функция SELECTFILE недоступна: не подключена библиотека окон"));
  std::vector<char> buffer(512, 0);
  int chosen = ui->selectFile(m.owner, buffer.data(), 512);
  buffer[511] = 0;
  out = Value::Str(chosen == 1 ? buffer.data() : "");
  return true;
}

bool SelfName(M& m, int, Value*, int, Value& out) {
  const char* name = m.context ? m.context->GetSelfName() : nullptr;
  if (!name) return m.Fail(kBasNotAvailable, Text("У сценария нет объекта (SelfName)"));
  out = Value::Str(name);
  return true;
}

bool WinExec(M& m, int, Value* a, int, Value& out) {
  if (!m.Granted(kGrantPrograms, "WinExec")) return false;
  int code = sys::Exec(m.String(a[0]));
  // The WinExec of Windows reports success with values above 31; the others are error codes and
  // are passed on to the script.
  if (code <= 31) return CallFailed(m, out, kCallFailed, Value::Num(code));
  return Ok(m, out, Value::Num(code));
}

bool Mci(M& m, int, Value* a, int, Value& out) {
  if (!m.Granted(kGrantDevices, "MCISendString")) return false;
  std::string answer;
  int code = sys::Mci(m.String(a[0]), answer);
  // The sign separates the two kinds of failure: below zero ends the run, above zero is a soft
  // failure whose code the script gets.
  if (code < 0) return m.Fail(kBasNotAvailable, Text("Функция MCISENDSTRING недоступна: нет устройств"));
  if (code != 0) return CallFailed(m, out, kCallFailed, Value::Num(code));
  return Ok(m, out, Value::Num(0));
}

bool Sound(M& m, int, Value* a, int, Value& out) {
  if (!m.Granted(kGrantDevices, "PlaySound")) return false;
  int code = sys::Sound(m.String(a[0]));
  if (code < 0) return m.Fail(kBasNotAvailable, Text("Функция PLAYSOUND недоступна: нет звука"));
  // Here 0 is the soft failure and a positive value the success, the reverse of Mci.
  if (code == 0) return CallFailed(m, out, kCallFailed, Value::Num(0));
  return Ok(m, out, Value::Num(1));
}

bool DebugBeep(M& m, int, Value* a, int argc, Value& out) {
  int64_t kind = -1;
  if (argc > 0 && !ArgInt(m, a, 0, kind)) return false;
  sys::Beep(kind >= INT32_MIN && kind <= INT32_MAX ? static_cast<int>(kind) : -1);
  out = Value::Num(1);
  return true;
}

// Entries made with LIB run through Library, which finds the real function by the entry's name at
// call time.
#define LIB(name, lo, hi, library, grant) {name, lo, hi, Library, library, grant}

// An entry's position is its id. Handlers shared by several entries branch on the name, so
// renaming one can change what it does. They read required arguments without checking argc, so the
// argument bounds must be enforced before the call. Names are in upper case, and FindBuiltin
// compares them exactly.
const Builtin kBuiltins[] = {
    {"SIN", 1, 1, Math, nullptr, 0}, {"COS", 1, 1, Math, nullptr, 0}, {"TG", 1, 1, Math, nullptr, 0}, {"TAN", 1, 1, Math, nullptr, 0},
    {"ARCSIN", 1, 1, Math, nullptr, 0}, {"ARCCOS", 1, 1, Math, nullptr, 0}, {"ARCTG", 1, 1, Math, nullptr, 0}, {"ATN", 1, 1, Math, nullptr, 0},
    {"EXP", 1, 1, Math, nullptr, 0}, {"LN", 1, 1, Math, nullptr, 0}, {"LOG", 1, 1, Math, nullptr, 0}, {"LG", 1, 1, Math, nullptr, 0},
    {"SQR", 1, 1, Math, nullptr, 0}, {"SQRT", 1, 1, Math, nullptr, 0}, {"ABS", 1, 1, Math, nullptr, 0}, {"SGN", 1, 1, Math, nullptr, 0},
    {"FIX", 1, 1, Math, nullptr, 0}, {"INT", 1, 1, Math, nullptr, 0},
    {"LEN", 1, 1, Len, nullptr, 0}, {"LEFT", 2, 2, LeftRight, nullptr, 0}, {"RIGHT", 2, 2, LeftRight, nullptr, 0}, {"MID", 2, 3, Mid, nullptr, 0},
    {"UCASE", 1, 1, Case, nullptr, 0}, {"LCASE", 1, 1, Case, nullptr, 0}, {"LTRIM", 1, 1, TrimFn, nullptr, 0}, {"RTRIM", 1, 1, TrimFn, nullptr, 0},
    {"TRIM", 1, 1, TrimFn, nullptr, 0}, {"STRCOMP", 2, 3, StrComp, nullptr, 0}, {"ASC", 1, 1, Asc, nullptr, 0}, {"CHR", 1, 1, Chr, nullptr, 0},
    {"VAL", 1, 1, Val, nullptr, 0}, {"STR", 1, 1, Str, nullptr, 0}, {"HEX", 1, 1, Radix, nullptr, 0}, {"OCT", 1, 1, Radix, nullptr, 0},
    {"FORMATNUMBER", 2, 2, FormatNumber, nullptr, 0}, {"INSTR", 2, 3, InStr, nullptr, 0},
    {"DATE", 1, 1, DateFn, nullptr, 0}, {"NOW", 0, 0, Now, nullptr, 0}, {"DAY", 1, 1, DatePart, nullptr, 0}, {"MONTH", 1, 1, DatePart, nullptr, 0},
    {"YEAR", 1, 1, DatePart, nullptr, 0}, {"HOUR", 1, 1, DatePart, nullptr, 0}, {"MINUTE", 1, 1, DatePart, nullptr, 0},
    {"SECOND", 1, 1, DatePart, nullptr, 0}, {"FORMATDATE", 1, 2, FormatDate, nullptr, 0},
    {"ERROR", 0, 0, Error, nullptr, 0}, {"ERRORMSG", 0, 1, ErrorMsg, nullptr, 0},
    {"FILEOPEN", 2, 2, FileOpen, nullptr, 0}, {"FILECLOSE", 1, 1, FileClose, nullptr, 0}, {"FILEWRITE", 2, 2, FileWrite, nullptr, 0},
    {"FILEREAD", 1, 1, FileRead, nullptr, 0}, {"FILEWRITEN", 3, 3, FileWrite, nullptr, 0}, {"FILEREADN", 2, 2, FileRead, nullptr, 0},
    {"FILESEEK", 3, 3, FileSeek, nullptr, 0}, {"FILESETEOF", 1, 1, FileSetEof, nullptr, 0}, {"FILECOMMIT", 1, 1, FileCommit, nullptr, 0},
    {"MESSAGEBOX", 1, 2, Box, nullptr, 0}, {"MSGBOX", 1, 2, Box, nullptr, 0}, {"MSGYESNO", 1, 2, Box, nullptr, 0},
    {"MSGYESNOCANCEL", 1, 2, Box, nullptr, 0}, {"MSGOKCANCEL", 1, 2, Box, nullptr, 0}, {"INPUT", 1, 2, Input, nullptr, 0},
    {"PLAYSOUND", 1, 1, Sound, nullptr, 0}, {"GETDATE", 0, 0, GetDateTime, nullptr, 0}, {"GETTIME", 0, 0, GetDateTime, nullptr, 0},
    {"WINEXEC", 1, 2, WinExec, nullptr, 0}, {"DEBUGBEEP", 0, 1, DebugBeep, nullptr, 0}, {"SELECTFILE", 0, 0, SelectFile, nullptr, 0},
    {"SELFNAME", 0, 0, SelfName, nullptr, 0},
    LIB("MAILNAME", 1, 1, "postkit", 0), LIB("MYMAILADDRESS", 0, 0, "postkit", 0),
    LIB("SELECTADDRESS", 0, 1, "postkit", kGrantMail), LIB("QUICKMESSAGE", 1, 1, "postkit", kGrantMail),
    {"MCISENDSTRING", 1, 1, Mci, nullptr, 0},
    LIB("CREATEPROGRESS", 2, 2, "gaugekit", 0), LIB("KILLPROGRESS", 0, 0, "gaugekit", 0),
    LIB("SETPROGRESS", 3, 3, "gaugekit", 0),
    {"GETWINDOWSTMPFILE", 0, 0, WindowsTmpFile, nullptr, 0}, LIB("GETLOCALTMPPATH", 0, 0, "docmodel", 0),
    {"GETLOCALTMPFILE", 0, 0, LocalTmpFile, nullptr, 0},
    LIB("GETDIRECTOR", 1, 1, "postkit", 0), LIB("ISDIRECTOR", 1, 1, "postkit", 0),
    LIB("GETGROUPNAME", 1, 1, "postkit", 0), LIB("GESTAFFCOUNT", 1, 1, "postkit", 0),
    LIB("GETSTAFFCOUNT", 1, 1, "postkit", 0),
    LIB("GETSTAFFNAME", 2, 2, "postkit", 0), LIB("GETSTAFFADDRESS", 2, 2, "postkit", 0),
    LIB("SENDMESSAGE", 3, 3, "postkit", kGrantMail), LIB("GETGROUPDIRECTOR", 1, 1, "postkit", 0),
    LIB("GETGROUPSTAFFCOUNT", 1, 1, "postkit", 0), LIB("GETGROUPSTAFF", 2, 2, "postkit", 0),
    LIB("GETFORMTEMPLATE", 0, 0, "docmodel", 0),
    LIB("OPENISC", 2, 2, "KEV", 0), LIB("OPENISL", 1, 1, "KEV", 0), LIB("GETISFIELD", 3, 3, "KEV", 0),
};

}  // namespace

int FindBuiltin(const std::string& folded) {
  // Built once, on the first call. Were a name listed twice, the later entry would win.
  static const std::map<std::string, int> index = [] {
    std::map<std::string, int> m;
    for (size_t i = 0; i < sizeof kBuiltins / sizeof kBuiltins[0]; ++i) m[kBuiltins[i].name] = static_cast<int>(i);
    return m;
  }();
  std::string name = folded;
  if (!name.empty() && name.back() == '$') name.pop_back();  // LEFT$ is LEFT
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// Unchecked: the -1 that FindBuiltin gives for an unknown name must not get here.
const Builtin& GetBuiltin(int id) { return kBuiltins[id]; }

}  // namespace bas
