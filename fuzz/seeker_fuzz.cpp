// Search texts come from documents that arrive by mail: the searcher never reads
// past a text, and its folded, in-place search counts what a plain search over
// upper-cased copies counts.
// Input: one flag byte, the pattern, a newline, the text (cut at a zero byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "seeker.h"

namespace {

bool IsWordChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

std::string Folded(std::string text, bool keepCase) {
  if (!keepCase) STRUPPER(text.data());
  return text;
}

// The counting rules, written the slow and obvious way.
long Expected(const std::string& pattern, const std::string& text, int flags) {
  const bool keepCase = flags & Searcher::kKeepCase;
  const std::string p = Folded(pattern, keepCase), t = Folded(text, keepCase);
  std::vector<std::string> words;
  std::string word;
  for (char c : p + ";") {
    if (c == ';' || c == ',' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  long hits = 0;
  for (const std::string& w : words) {
    const long n = static_cast<long>(w.size()), m = static_cast<long>(t.size());
    if (flags & Searcher::kLoose) {
      const long k = static_cast<long>(n / 100.0 * 90);
      if (m < n || k == 0) continue;
      for (long i = 0; i < m - k; ++i) {
        long misses = 0;
        for (long j = 0; j < n && i + j < m; ++j) misses += t[i + j] != w[j];
        hits += n - misses >= k;
      }
      continue;
    }
    for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
      const size_t end = at + w.size();
      const bool whole = (at == 0 || !IsWordChar(t[at - 1])) &&
                         (end == t.size() || !IsWordChar(t[end]));
      if (!(flags & Searcher::kWholeWords) || whole) {
        ++hits;
        break;
      }
    }
  }
  return hits > 32767 ? 32767 : hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const int flags = data[0] | Searcher::kContinue;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t newline = rest.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::string pattern(rest.substr(0, newline)), text(rest.substr(newline + 1));
  pattern = pattern.c_str();
  text = text.c_str();
  // Exactly sized heap copy, so that a read past the terminator is caught.
  std::vector<char> exact(text.begin(), text.end());
  exact.push_back('\0');

  Searcher searcher(pattern.c_str(), "", flags, 0);
  searcher.AppendString(exact.data());
  if (searcher.Result() != Expected(pattern, text, flags)) std::abort();
  return 0;
}
