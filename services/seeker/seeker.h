#pragma once
// Text search: one request (a pattern of words) whose hits are counted over the
// texts handed to it. Texts are code page 1251; case is folded by the foundation
// library's rules (Latin and the 64 basic Cyrillic letters).
#include <string_view>

#include "basekit.h"

#if defined(_WIN32)
#  if defined(seeker_EXPORTS)
#    define SEEKER_API __declspec(dllexport)
#  else
#    define SEEKER_API __declspec(dllimport)
#  endif
#else
#  define SEEKER_API
#endif

class SEEKER_API Searcher {
public:
  enum : int {
    kFields = 0x01,     // read by the caller only
    kHeader = 0x02,     // read by the caller only
    kWholeWords = 0x04,
    kKeepCase = 0x08,
    kContinue = 0x10,
    kLoose = 0x20,
  };

  // The pattern is split at ';', ',' and blanks into words; `parameters` and
  // `number` are kept for the caller. Null texts count as empty.
  Searcher(const char* pattern, const char* parameters, int flags, int number);
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // Looks the zero-terminated text through for every word and adds the hits.
  void AppendString(const char* text);

  int Result() const { return result; }
  void ResetResult() { result = 0; }
  // False once something was found, unless the continue flag is set.
  int Continue() const { return (flags & kContinue) || result <= 0; }
  const char* Parameters() const { return parameters; }
  int Flags() const { return flags; }
  int Number() const { return number; }

private:
  void Add(long hits);
  static long LooseMatches(const unsigned char* fold, std::string_view word,
                           std::string_view text, long k);

  char* pattern;
  char* parameters;
  short number;
  short flags;
  short result;
  ATVector<AString> words;
  short percentage;
};
