/*
 * Checks the text of entry fields against a set of permitted characters, a numeric range or a
 * picture template. IsValidInput judges text that may still be growing, so it lets an unfinished
 * picture pass, while IsValid judges the finished field. The range check builds on the character
 * filter and then converts the number. For pictures, Picture runs SyntaxCheck first and then gives
 * a copy of the text to TPicMatcher, whose Sequence and Terms call each other down the nested
 * groups. The matched text, perhaps changed in case or filled out, goes back into the caller's
 * buffer.
 */
#include "owlvalid.h"

#include <cstring>

#include "wintext.h"

TCharSet::TCharSet(const char* spec) {
  if (!spec) return;
  size_t n = std::strlen(spec);
  for (size_t i = 0; i < n; ++i) {
    uint8 c = uint8(spec[i]);
    // A '-' makes a range only between two characters; first or last in the spec it stands for
    // itself. "-+0-9" therefore gives '-', '+' and the ten digits.
    if (i + 2 < n && spec[i + 1] == '-') {
      uint8 last = uint8(spec[i + 2]);
      // The counter is wider than uint8, so a range that ends at 255 still terminates. A reversed
      // range adds nothing.
      for (uint v = c; v <= last; ++v) Bits.set(v);
      i += 2;
    } else {
      Bits.set(c);
    }
  }
}

void TValidator::Error(TWindow*) {}
bool TValidator::IsValidInput(char*, bool) { return true; }
bool TValidator::IsValid(const char*) { return true; }

// "Недопустимый символ в поле ввода"
void TFilterValidator::Error(TWindow* owner) {
  win::ShowMessageBox(owner ? owner->HWindow : nullptr,
                      "\xCD\xE5\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xE9 \xF1\xE8\xEC\xE2\xEE\xEB "
                      "\xE2 \xEF\xEE\xEB\xE5 \xE2\xE2\xEE\xE4\xE0",
                      "\xCE\xF8\xE8\xE1\xEA\xE0", MB_ICONEXCLAMATION | MB_OK);
}

bool TFilterValidator::IsValidInput(char* str, bool) {
  for (const char* p = str; *p; ++p)
    if (!ValidChars.Has(*p)) return false;
  return true;
}

bool TFilterValidator::IsValid(const char* str) {
  for (const char* p = str; *p; ++p)
    if (!ValidChars.Has(*p)) return false;
  return true;
}

// The minus sign is admitted only when the range reaches below zero, so for other ranges it is
// already refused as a character.
TRangeValidator::TRangeValidator(long min, long max)
    : TFilterValidator(min < 0 ? TCharSet("-+0-9") : TCharSet("+0-9")), Min(min), Max(max) {}

// "Значение вне диапазона %ld..%ld"
void TRangeValidator::Error(TWindow* owner) {
  char text[96];
  std::snprintf(text, sizeof text,
                "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xE2\xED\xE5 \xE4\xE8\xE0\xEF\xE0\xE7\xEE\xED\xE0 %ld..%ld",
                Min, Max);
  win::ShowMessageBox(owner ? owner->HWindow : nullptr, text, "\xCE\xF8\xE8\xE1\xEA\xE0",
                      MB_ICONEXCLAMATION | MB_OK);
}

bool TRangeValidator::IsValid(const char* str) {
  // The filter accepts an empty string, so emptiness is refused here separately.
  if (!TFilterValidator::IsValid(str) || !*str) return false;
  char* end = nullptr;
  long v = std::strtol(str, &end, 10);
  // The filter checks characters, not their order: "1-2" passes it with a negative minimum, but
  // strtol stops at the second '-' and the text is refused. A lone "+" converts nothing and fails
  // in the same way.
  if (!end || *end) return false;
  return v >= Min && v <= Max;
}

// ---- picture validator ----

namespace {

bool IsDigit(uint8 c) { return c >= '0' && c <= '9'; }
bool IsLetter1251(uint8 c) {
  // In code page 1251 the Cyrillic letters fill 0xC0 to 0xFF, except for the pair 0xA8 and 0xB8,
  // which lies apart.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}
char Upper1251(char c) {
  uint8 u = uint8(c);
  if (u >= 'a' && u <= 'z') return char(u - 32);
  if (u >= 0xE0) return char(u - 32);
  if (u == 0xB8) return char(0xA8);
  return c;
}

// Matches input against a picture: a recursive walk over the picture text, where each
// term consumes input characters. The input may be changed in place (case, fill).
class TPicMatcher {
 public:
  TPicMatcher(const std::string& pic, std::string& input, bool autoFill)
      : Pic(pic), In(input), AutoFill(autoFill) {}

  TPicResult Run() {
    size_t i = 0, j = 0;
    // Sequence moves j past the input it matched; a complete match that stops short of the end is
    // still an error.
    TPicResult r = Sequence(i, Pic.size(), j);
    if (r == prError || r == prSyntax) return r;
    if (j < In.size()) return prError;  // input left over
    if (r == prIncomplete && In.empty()) return prEmpty;
    return r;
  }

 private:
  // End of the term that starts at i (exclusive).
  size_t TermEnd(size_t i, size_t end) const {
    char c = Pic[i];
    if (c == ';') return std::min(i + 2, end);
    if (c == '*') {
      // A repetition covers its count and the whole term after it: in "*3{#,?}" the term ends
      // behind the closing brace.
      size_t k = i + 1;
      while (k < end && IsDigit(uint8(Pic[k]))) ++k;
      return k < end ? TermEnd(k, end) : k;
    }
    if (c == '[' || c == '{') {
      char close = c == '[' ? ']' : '}';
      // Depth counts both bracket kinds together, so the term ends where everything opened inside
      // it is closed again. Characters escaped with ';' are stepped over and don't count.
      int depth = 0;
      for (size_t k = i; k < end; ++k) {
        if (Pic[k] == ';') { ++k; continue; }
        if (Pic[k] == '[' || Pic[k] == '{') ++depth;
        if (Pic[k] == ']' || Pic[k] == '}') --depth;
        if (depth == 0 && Pic[k] == close) return k + 1;
      }
      return end;  // unbalanced: a syntax error found by the caller
    }
    return i + 1;
  }

  // Finds the alternatives (',' at depth 0) in [i, end).
  std::vector<std::pair<size_t, size_t>> Alternatives(size_t i, size_t end) const {
    std::vector<std::pair<size_t, size_t>> alts;
    size_t start = i;
    int depth = 0;
    for (size_t k = i; k < end; ++k) {
      char c = Pic[k];
      if (c == ';') { ++k; continue; }
      if (c == '[' || c == '{') ++depth;
      else if (c == ']' || c == '}') --depth;
      else if (c == ',' && depth == 0) {
        alts.emplace_back(start, k);
        start = k + 1;
      }
    }
    alts.emplace_back(start, end);
    return alts;
  }

  // A group of alternatives: the first that does not fail wins.
  TPicResult Sequence(size_t i, size_t end, size_t& j) {
    auto alts = Alternatives(i, end);
    if (alts.size() == 1) return Terms(i, end, j);
    TPicResult best = prError;
    std::string saved = In;
    for (auto [a, b] : alts) {
      // Every alternative starts from the same input position and text, because a failed one may
      // already have changed case or filled in literals.
      size_t k = j;
      In = saved;
      TPicResult r = Terms(a, b, k);
      // An alternative that merely ran out of input also wins, since further typing may complete
      // it.
      if (r == prComplete || (r == prIncomplete && k >= In.size())) {
        j = k;
        return r;
      }
      if (r == prSyntax) return r;
      best = r;
    }
    In = saved;
    return best;
  }

  // Terms in order; prIncomplete when the input ends before the picture does.
  TPicResult Terms(size_t i, size_t end, size_t& j) {
    while (i < end) {
      size_t te = TermEnd(i, end);
      if (te > end) return prSyntax;
      char c = Pic[i];
      if (c == ']' || c == '}') return prSyntax;
      if (c == '[') {
        if (te == end && Pic[te - 1] != ']') return prSyntax;
        size_t k = j;
        std::string saved = In;
        if (j >= In.size()) { i = te; continue; }  // an optional part may be absent
        TPicResult r = Sequence(i + 1, te - 1, k);
        if (r == prSyntax) return r;
        // An optional part that was begun but not finished leaves the whole picture incomplete;
        // one that doesn't match is undone, and matching goes on from the same j.
        if (r == prComplete || (r == prIncomplete && k >= In.size())) {
          j = k;
          if (r == prIncomplete) return prIncomplete;
        } else {
          In = saved;  // skip the optional part
        }
        i = te;
        continue;
      }
      if (c == '{') {
        if (Pic[te - 1] != '}') return prSyntax;
        TPicResult r = Sequence(i + 1, te - 1, j);
        if (r != prComplete) return r;
        i = te;
        continue;
      }
      if (c == '*') {
        size_t k = i + 1;
        long count = 0;
        bool counted = false;
        while (k < end && IsDigit(uint8(Pic[k]))) { count = count * 10 + (Pic[k] - '0'); ++k; counted = true; }
        if (k >= end) return prSyntax;
        size_t re = TermEnd(k, end);
        if (counted) {
          // With a count, every repetition is required: "*3#" against "12" matches twice and then
          // returns prIncomplete.
          for (long n = 0; n < count; ++n) {
            TPicResult r = Sequence(k, re, j);
            if (r != prComplete) return r;
          }
        } else {
          // As many as match; an unfinished repetition at the end of input is incomplete.
          for (;;) {
            if (j >= In.size()) break;
            size_t before = j;
            std::string saved = In;
            TPicResult r = Sequence(k, re, j);
            if (r == prIncomplete && j >= In.size()) return prIncomplete;
            // The test for no progress prevents an endless loop when the body can match nothing,
            // as "*[#]" does on a letter. A failed round may have moved j and changed the text, so
            // both are put back.
            if (r != prComplete || j == before) { j = before; In = saved; break; }
          }
        }
        i = re;
        continue;
      }
      // One character position.
      if (j >= In.size()) {
        // Literals are filled in when asked to.
        if (AutoFill && c != '#' && c != '?' && c != '&' && c != '!' && c != '@') {
          char lit = c == ';' ? Pic[i + 1] : c;
          // With picture "##/##" and input "12" the slash is appended here, and the next '#' then
          // returns prIncomplete with the text "12/".
          In.push_back(lit);
          ++j;
          i = te;
          continue;
        }
        return prIncomplete;
      }
      // A reference into the input, so the case changes below are written to the text itself.
      char& ch = In[j];
      switch (c) {
        case '#': if (!IsDigit(uint8(ch))) return prError; break;
        case '?': if (!IsLetter1251(uint8(ch))) return prError; break;
        case '&': if (!IsLetter1251(uint8(ch))) return prError; ch = Upper1251(ch); break;
        case '!': ch = Upper1251(ch); break;
        case '@': break;
        default: {
          char lit = c == ';' ? Pic[i + 1] : c;
          // Literals match without regard to case, and the input takes the picture's spelling:
          // "kg" against "KG" becomes "KG".
          if (Upper1251(ch) != Upper1251(lit)) return prError;
          ch = lit;
        }
      }
      ++j;
      i = te;
    }
    return prComplete;
  }

  // Both are references, so the picture and the text must outlive the matcher.
  const std::string& Pic;
  std::string& In;
  bool AutoFill;
};

}  // namespace

TPXPictureValidator::TPXPictureValidator(const char* picture, bool autoFill) : Pic(picture ? picture : "") {
  if (autoFill) SetOption(voFill);
}

bool TPXPictureValidator::SyntaxCheck() const {
  int square = 0, curly = 0;
  for (size_t i = 0; i < Pic.size(); ++i) {
    char c = Pic[i];
    // Ensures that ';' is always followed by a character, which lets the matcher read Pic[i + 1]
    // unchecked.
    if (c == ';') { if (++i >= Pic.size()) return false; continue; }
    if (c == '[') ++square;
    if (c == ']' && --square < 0) return false;
    if (c == '{') ++curly;
    if (c == '}' && --curly < 0) return false;
    if (c == '*' && (i + 1 >= Pic.size())) return false;
  }
  // The two bracket kinds are counted apart, so "[{]}" passes here; the matcher returns prSyntax
  // for it when the closing bracket doesn't fit.
  return !Pic.empty() && square == 0 && curly == 0;
}

TPicResult TPXPictureValidator::Picture(char* input, bool autoFill) {
  if (!SyntaxCheck()) return prSyntax;
  std::string text = input ? input : "";
  if (text.empty()) return prEmpty;
  TPicResult r = TPicMatcher(Pic, text, autoFill).Run();
  // Filling can lengthen the text, so the caller's buffer must have room for 256 bytes. On an
  // error the input stays as it was.
  if (input && r != prError && r != prSyntax && text.size() < 256) std::memcpy(input, text.c_str(), text.size() + 1);
  return r;
}

// "Поле ввода не соответствует шаблону %s"
void TPXPictureValidator::Error(TWindow* owner) {
  std::string text = "\xCF\xEE\xEB\xE5 \xE2\xE2\xEE\xE4\xE0 \xED\xE5 \xF1\xEE\xEE\xF2\xE2\xE5\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
                     "\xF8\xE0\xE1\xEB\xEE\xED\xF3 " + Pic;
  win::ShowMessageBox(owner ? owner->HWindow : nullptr, text, "\xCE\xF8\xE8\xE1\xEA\xE0",
                      MB_ICONEXCLAMATION | MB_OK);
}

bool TPXPictureValidator::IsValidInput(char* str, bool suppressFill) {
  if (!str) return false;
  TPicResult r = Picture(str, !suppressFill && HasOption(voFill));
  // prIncomplete and prEmpty pass, otherwise no picture could be typed character by character.
  return r != prError && r != prSyntax;
}

bool TPXPictureValidator::IsValid(const char* str) {
  char buffer[256] = {};
  // The matcher may change case, so it gets a copy of the const text. The zeroed last byte, which
  // strncpy doesn't reach, ends the string.
  std::strncpy(buffer, str ? str : "", sizeof buffer - 1);
  TPicResult r = Picture(buffer, false);
  return r == prComplete || r == prEmpty;
}
