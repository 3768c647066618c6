#pragma once
// Text helpers of the mail transport: its own 866<->1251 rules for the Cyrillic
// letters (every other byte passes unchanged), case folds, trimming.
#include <cstddef>
#include <string>
#include <string_view>

#include "q7ml.h"

namespace q7 {

Q7ML_API char From866(char c);
Q7ML_API char To866(char c);
Q7ML_API std::string From866(std::string_view text);
Q7ML_API std::string To866(std::string_view text);
// Converts up to the terminator into a buffer of the given size, cut and terminated.
Q7ML_API void From866(char* destination, const char* source, size_t size);
Q7ML_API void To866(char* destination, const char* source, size_t size);

Q7ML_API unsigned char Fold1251(unsigned char c);
Q7ML_API unsigned char Fold866(unsigned char c);
// -1, 0 or 1. A null first string is greater, a null second one smaller.
Q7ML_API int CompareNoCase1251(const char* first, const char* second);
Q7ML_API int CompareNoCase866(const char* first, const char* second);

// Trailing blanks, tabs and line ends removed; a..z raised.
Q7ML_API std::string Normalise(std::string_view text);
Q7ML_API std::string RemoveBlanks(std::string_view text);
Q7ML_API std::string TrimRight(std::string_view text);
Q7ML_API std::string UpperLatin(std::string_view text);

}  // namespace q7
