// Script values, case folding and number texts.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <map>
#include <vector>

#include "bas_internal.h"
#include "textbound.h"

namespace {

// Stores the texts and numbers of script values and converts between the two. VRTType owns its
// text through Duplicate and Release: copying duplicates the text, moving hands the pointer over,
// and empty texts share g_empty. The searching, folding and letter tests work byte by byte on
// single-byte text. ParseNumber and ValPrefix both read through ReadNumber and differ in how much
// of the text must be a number, while FromRT and ToRT carry values between VRTType and Value.
std::atomic<long> g_liveTexts{0};
char g_empty[1] = {0};  // the text of every empty value; never freed

char* Duplicate(const char* text, size_t length) {
  if (length == 0) return g_empty;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  // When memory runs out the value gets the shared empty text, which is still terminated and is
  // not counted as live.
  if (!copy) return g_empty;
  std::memcpy(copy, text, length);
  copy[length] = 0;
  ++g_liveTexts;
  return copy;
}

void Release(char*& text) {
  if (text && text != g_empty) {
    std::free(text);
    --g_liveTexts;
  }
  // The null makes a second Release on the same pointer do nothing.
  text = nullptr;
}

}  // namespace

VRTType::VRTType() : tag('S'), num(0), str(g_empty) {}
VRTType::VRTType(double value) : tag('D'), num(value), str(nullptr) {}
VRTType::VRTType(const char* text) : tag('S'), num(0), str(nullptr) { SetString(text); }
// The members start as a number without text because Copy releases str before replacing it.
VRTType::VRTType(const VRTType& other) : tag('D'), num(0), str(nullptr) { Copy(other); }
VRTType::VRTType(VRTType&& other) noexcept : tag(other.tag), num(other.num), str(other.str) {
  // The source becomes the number 0 without text, so its destructor cannot free the text that now
  // belongs here.
  other.tag = 'D';
  other.num = 0;
  other.str = nullptr;
}
VRTType& VRTType::operator=(const VRTType& other) {
  if (this != &other) Copy(other);
  return *this;
}
VRTType& VRTType::operator=(VRTType&& other) noexcept {
  if (this != &other) {
    Release(str);
    tag = other.tag;
    num = other.num;
    str = other.str;
    other.tag = 'D';
    other.num = 0;
    other.str = nullptr;
  }
  return *this;
}
VRTType::~VRTType() { Release(str); }

void VRTType::Clear() {
  Release(str);
  tag = 'D';
  num = 0;
}

void VRTType::SetString(const char* text) { SetString(text, text ? std::strlen(text) : 0); }

void VRTType::SetString(const char* text, size_t length) {
  char* copy = Duplicate(text, length);  // before releasing: text may be our own
  Release(str);
  str = copy;
  tag = 'S';
  num = 0;
}

void VRTType::SetNumber(double value) {
  Release(str);
  tag = 'D';
  num = value;
}

void VRTType::Copy(const VRTType& other) {
  if (this == &other) return;
  if (other.tag == 'S') {
    const char* text = other.GetString();
    SetString(text, std::strlen(text));
  } else {
    SetNumber(other.num);
    // SetNumber has just set the tag to 'D', so the source's own tag is put back afterwards.
    tag = other.tag;
  }
}

long VRTType::LiveTexts() { return g_liveTexts.load(); }

namespace bas {

size_t FindText(std::string_view text, std::string_view needle, size_t from) {
  // Testing from first keeps the unsigned subtraction from wrapping around. An empty needle is
  // found at from itself, even at the very end of the text.
  if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
  if (needle.size() <= 16) return text.find(needle, from);  // at most 16 looks at each byte
  // Knuth-Morris-Pratt: the longest border of each prefix of needle, then one pass.
  std::vector<size_t> border(needle.size(), 0);
  // border[i] is the length of the longest proper prefix that also ends at i; for abab the borders
  // are 0, 0, 1, 2. After a mismatch the search resumes from that length and never steps back in
  // the text.
  for (size_t i = 1, k = 0; i < needle.size(); ++i) {
    while (k > 0 && needle[i] != needle[k]) k = border[k - 1];
    if (needle[i] == needle[k]) ++k;
    border[i] = k;
  }
  for (size_t i = from, k = 0; i < text.size(); ++i) {
    while (k > 0 && text[i] != needle[k]) k = border[k - 1];
    // i is the last byte of the match: a 20-byte needle completed at i = 24 starts at 5.
    if (text[i] == needle[k] && ++k == needle.size()) return i + 1 - needle.size();
  }
  return std::string_view::npos;
}

unsigned char FoldUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Bytes 0xE0 to 0xFF have their capitals 32 lower, so 0xE5 becomes 0xC5.
  if (c >= 0xE0) return static_cast<unsigned char>(c - 32);
  return c;
}

unsigned char FoldLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);
  return c;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters where char is signed: bytes from 0x80 up would otherwise be
  // negative.
  for (char& c : out) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldLower(static_cast<unsigned char>(c)));
  return out;
}

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

const std::string& Text(const char* utf8) {
  // Converted once per message; the map keeps the texts alive for the process.
  static std::mutex lock;
  // The key is the pointer, not the characters, so callers must pass texts that stay in place
  // unchanged, such as literals. Map nodes do not move, which keeps returned references valid
  // after later insertions.
  static std::map<const char*, std::string> texts;
  std::lock_guard<std::mutex> guard(lock);
  auto it = texts.find(utf8);
  if (it == texts.end()) it = texts.emplace(utf8, cp::Cp1251FromUtf8(utf8)).first;
  return it->second;
}

std::string NumberText(double d) {
  if (d == 0) return "0";  // also -0
  char buffer[40];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

namespace {

// Reads a decimal or &H / &O number at text[i]; answers false when none starts there.
bool ReadNumber(std::string_view text, size_t& i, double& out, bool allowComma) {
  size_t n = text.size();
  // On success i ends just behind the number; on failure it returns to start, sign included.
  size_t start = i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i + 1 < n && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h' ||
                                      text[i + 1] == 'O' || text[i + 1] == 'o')) {
    int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
    size_t j = i + 2;
    // Gathering the digits in a double means long digit runs lose precision instead of wrapping;
    // &HFFFF gives 65535.
    double value = 0;
    size_t digits = 0;
    while (j < n) {
      int c = static_cast<unsigned char>(text[j]);
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
      ++j;
      ++digits;
    }
    if (digits == 0) {
      i = start;
      return false;
    }
    i = j;
    out = negative ? -value : value;
    return true;
  }
  std::string digits;
  if (negative) digits.push_back('-');
  size_t mantissa = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]), ++mantissa;
  if (i < n && (text[i] == '.' || (allowComma && text[i] == ','))) {
    size_t save = i;
    // A decimal comma is handed on as a point, so 3,5 reads as 3.5 where commas are allowed.
    digits.push_back('.');
    ++i;
    size_t fraction = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]), ++fraction;
    // A separator without digits on either side is undone, while .5 and 5. both count as numbers.
    if (mantissa == 0 && fraction == 0) i = save, digits.pop_back();
    mantissa += fraction;
  }
  if (mantissa == 0) {
    i = start;
    return false;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t save = i;
    std::string exponent = "e";
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent.push_back(text[i++]);
    size_t count = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9' && count < 6) exponent.push_back(text[i++]), ++count;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    // An e without digits is not part of the number: in 2em reading stops before the e, with the
    // value 2.
    if (count == 0) i = save;
    else digits += exponent;
  }
  // A number too large becomes infinite here; both callers test for that with isfinite.
  out = std::strtod(digits.c_str(), nullptr);
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ParseNumber(std::string_view text, double& out) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size()) {
    out = 0;  // an empty text counts as 0
    return true;
  }
  double value;
  // The whole text must be one number apart from blanks around it: " 12 " gives 12, but "12 x"
  // fails and leaves out unchanged.
  if (!ReadNumber(text, i, value, true)) return false;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

double ValPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  double value = 0;
  // Whatever follows the number is ignored and the comma is not a separator: 12abc gives 12 and
  // 3,5 gives 3. Without a leading number the answer is 0.
  if (!ReadNumber(text, i, value, false) || !std::isfinite(value)) return 0;
  return value;
}

Value FromRT(const VRTType& v) {
  if (v.tag == 'S') return Value::Str(v.GetString());
  // Infinities and NaN become 0, so they do not enter a Value by this route.
  return Value::Num(std::isfinite(v.num) ? v.num : 0);
}

void ToRT(const Value& v, VRTType& out) {
  if (v.isStr) out.SetString(v.str.data(), v.str.size());
  else out.SetNumber(v.num);
}

}  // namespace bas
