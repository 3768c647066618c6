#pragma once
// The client's small portable functions: Russian count endings, search periods, the
// trailing number of a name, the time of day, timer units and the size of a folder tree.
// Texts are code page 1251.
#include <cstdint>
#include <string>

#include "a_date.h"

// Appends the plural ending for the count ("", "а" or "ов"), then `word` when given.
// `buffer` must have room for the ending and the word after its text.
void AppendCountEnding(char* buffer, long count, const char* word = nullptr);
// The moment n months (0 to 12) earlier: same day of the month, hour and minute, second 0.
TBorlandTime MonthsBefore(const TBorlandTime& moment, int months);
// Index of the first of the decimal digits that end the name; -1 when the name is empty
// or does not end in a digit.
int FindTrailingDigits(const char* name);
// "%2d:%02d:%02d" of the local time now, in one buffer that the next call overwrites.
const char* TimeOfDayText();

// Unit codes of interval options: 0 seconds, 1 minutes, 2 hours, 3 days, others years.
int32_t IntervalUnitSeconds(int unit);

// Deepest folder level DirectoryTreeSize enters below the one it is given.
inline constexpr int kTreeSizeDepth = 64;
// The bytes of every file in the folder and its subfolders, in 64 bits. Entries whose
// names begin with a dot are skipped; links and reparse points are not entered or
// counted, nor is a folder met twice; a file that cannot be opened adds nothing; a trailing backslash is ignored.
uint64_t DirectoryTreeSize(const char* path);
