/*
 * Converts Cyrillic text between code pages 866 and 1251 by shifting byte ranges, and compares and
 * tidies such strings. The string and buffer conversions apply the single-character ones byte by
 * byte, so positions do not move. The comparisons share one template and differ in the folding
 * function they plug in.
 */
#include "q7text.h"

#include <cstring>

namespace q7 {

// The letters form two runs in 866, hence two shifts: 0xA0 becomes 0xE0, 0xE1 becomes 0xF1. Other
// bytes pass unchanged, so a round trip is exact for letters but not for 0xC0, which To866 turns
// into 0x80.
char From866(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 0x80 && b <= 0xAF) return static_cast<char>(b + 64);
  if (b >= 0xE0 && b <= 0xEF) return static_cast<char>(b + 16);
  return c;
}

char To866(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 0xC0 && b <= 0xEF) return static_cast<char>(b - 64);
  if (b >= 0xF0) return static_cast<char>(b - 16);
  return c;
}

std::string From866(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = From866(c);
  return out;
}

std::string To866(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = To866(c);
  return out;
}

// The size includes the terminator: "abcde" into 4 bytes gives "abc". A null source gives an empty
// string.
void From866(char* destination, const char* source, size_t size) {
  if (!destination || size == 0) return;
  size_t i = 0;
  for (; source && source[i] && i + 1 < size; ++i) destination[i] = From866(source[i]);
  destination[i] = '\0';
}

void To866(char* destination, const char* source, size_t size) {
  if (!destination || size == 0) return;
  size_t i = 0;
  for (; source && source[i] && i + 1 < size; ++i) destination[i] = To866(source[i]);
  destination[i] = '\0';
}

// The letters ё (0xB8) and Ё (0xA8) lie outside the folded range and so compare as different.
unsigned char Fold1251(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || c >= 0xE0) return static_cast<unsigned char>(c - 32);
  return c;
}

// Capitals are one run but small letters two: 0xA0 folds to 0x80, 0xE0 to 0x90.
unsigned char Fold866(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xAF)) return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 80);
  return c;
}

namespace {

// A null pointer sorts after any string and equals another null. The terminator is the lowest
// byte, so "ab" comes before "ABC".
template <unsigned char (*Fold)(unsigned char)>
int Compare(const char* first, const char* second) {
  if (first == second) return 0;
  if (!first) return 1;
  if (!second) return -1;
  for (;; ++first, ++second) {
    unsigned char a = Fold(static_cast<unsigned char>(*first));
    unsigned char b = Fold(static_cast<unsigned char>(*second));
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

bool IsTrailing(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int CompareNoCase1251(const char* first, const char* second) {
  return Compare<Fold1251>(first, second);
}

int CompareNoCase866(const char* first, const char* second) {
  return Compare<Fold866>(first, second);
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsTrailing(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

// Leaves Cyrillic letters in their case, unlike the folding functions.
std::string UpperLatin(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Normalise(std::string_view text) { return UpperLatin(TrimRight(text)); }

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace q7
