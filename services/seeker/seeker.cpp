#include "seeker.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

char* CopyText(const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

bool IsWordChar(unsigned char c) {
  // Cyrillic letters of code page 1251 are letters too, so that a Russian word
  // inside a longer one is not taken for a whole word.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

bool IsSeparator(char c) { return c == ';' || c == ',' || c == ' '; }

}  // namespace

Searcher::Searcher(const char* pattern_, const char* parameters_, int flags_, int number_)
    : pattern(CopyText(pattern_)),
      parameters(CopyText(parameters_)),
      number(static_cast<short>(number_)),
      flags(static_cast<short>(flags_)),
      result(0),
      words(1),
      percentage(90) {
  if (!(flags & kKeepCase)) STRUPPER(pattern);
  const char* p = pattern;
  while (*p) {
    while (*p && IsSeparator(*p)) ++p;
    const char* start = p;
    while (*p && !IsSeparator(*p)) ++p;
    if (p == start) continue;
    AString* word = new AString(std::string(start, p).c_str());
    word->LeftTrim();
    word->RightTrim();
    if (word->Len() == 0 || words.Add(word) != 0) delete word;
  }
}

Searcher::~Searcher() {
  delete[] pattern;
  delete[] parameters;
}

void Searcher::Add(long hits) {
  // The count saturates: wrapping past 32767 could bring a matching text back to 0.
  long sum = result + hits;
  result = static_cast<short>(sum > 32767 ? 32767 : sum);
}

namespace {

// Case folding of every byte by the foundation library's rule, so that texts are
// compared folded in place instead of through an upper-cased copy. `other` is the
// second byte that folds to a byte (the byte itself when there is none).
struct FoldTable {
  unsigned char fold[256];
  unsigned char other[256];
  explicit FoldTable(bool upper) {
    for (int b = 0; b < 256; ++b) {
      char text[2] = {static_cast<char>(b), 0};
      if (upper && b) STRUPPER(text);
      fold[b] = static_cast<unsigned char>(text[0]);
      other[b] = static_cast<unsigned char>(b);
    }
    for (int b = 0; b < 256; ++b)
      if (fold[b] != b) other[fold[b]] = static_cast<unsigned char>(b);
  }
};

const FoldTable& Folding(bool keepCase) {
  static const FoldTable upper(true), identity(false);
  return keepCase ? identity : upper;
}

// First position at or after `from` where the word occurs in the folded text, or npos.
// Candidates are found by the word's first byte in either case, with memchr.
size_t FindFolded(const FoldTable& table, std::string_view text, std::string_view word,
                  size_t from) {
  const size_t n = text.size(), m = word.size();
  if (m == 0) return from <= n ? from : std::string_view::npos;
  if (m > n || from > n - m) return std::string_view::npos;
  const unsigned char* fold = table.fold;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(word.data());
  const unsigned char* end = t + (n - m + 1);  // one past the last possible start
  auto next = [end](const unsigned char* p, unsigned char c) {
    return p < end ? static_cast<const unsigned char*>(std::memchr(p, c, end - p)) : nullptr;
  };
  auto matches = [&](const unsigned char* p) {
    size_t j = 1;
    while (j < m && fold[p[j]] == w[j]) ++j;
    return j == m;
  };
  const unsigned char a = w[0], b = table.other[w[0]];
  const unsigned char* pa = next(t + from, a);
  const unsigned char* pb = a == b ? nullptr : next(t + from, b);
  while (pa || pb) {
    const unsigned char* p = (pa && (!pb || pa < pb)) ? pa : pb;
    if (matches(p)) return static_cast<size_t>(p - t);
    if (p == pa) pa = next(p + 1, a);
    else pb = next(p + 1, b);
  }
  return std::string_view::npos;
}

}  // namespace

long Searcher::LooseMatches(const unsigned char* fold, std::string_view word,
                            std::string_view text, long k) {
  // Positions i with i < t - k, as the loose rule has always counted them.
  const long w = static_cast<long>(word.size()), t = static_cast<long>(text.size());
  if (t < w || k <= 0) return 0;
  const long allowed = w - k;  // mismatches a position may have and still match
  const auto* tx = reinterpret_cast<const unsigned char*>(text.data());
  const auto* wd = reinterpret_cast<const unsigned char*>(word.data());
  long count = 0;
  for (long i = 0; i < t - k; ++i) {
    // Word bytes that would lie past the end of the text are not mismatches.
    const long n = (t - i < w) ? t - i : w;
    long misses = 0;
    for (long j = 0; j < n && misses <= allowed; ++j)
      if (fold[tx[i + j]] != wd[j]) ++misses;
    if (misses <= allowed) ++count;
  }
  return count;
}

void Searcher::AppendString(const char* text) {
  if (!text || words.Count() == 0) return;
  const bool keepCase = flags & kKeepCase;
  const FoldTable& table = Folding(keepCase);
  const std::string_view view(text);
  auto find = [&](std::string_view w, size_t from) {
    return keepCase ? view.find(w, from) : FindFolded(table, view, w, from);
  };

  for (short i = 0; i < words.Count(); ++i) {
    const AString& word = words[i];
    const std::string_view w(word.Val(), word.Len());
    if (flags & kLoose) {
      const long k = static_cast<long>(w.size() / 100.0 * percentage);
      Add(LooseMatches(table.fold, w, view, k));
      continue;
    }
    size_t at = find(w, 0);
    if (at == std::string_view::npos) continue;
    if (!(flags & kWholeWords)) {
      Add(1);
      continue;
    }
    // One whole-word occurrence anywhere counts, once per text.
    for (; at != std::string_view::npos; at = find(w, at + 1)) {
      const size_t end = at + w.size();
      const bool before = at > 0 && IsWordChar(static_cast<unsigned char>(view[at - 1]));
      const bool after = end < view.size() && IsWordChar(static_cast<unsigned char>(view[end]));
      if (!before && !after) {
        Add(1);
        break;
      }
    }
  }
}
