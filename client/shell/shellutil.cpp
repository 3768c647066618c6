/*
 * Holds small text and time helpers and the measuring of a folder tree. DirectoryTreeSize prepares
 * the path and an empty set of visited folders, which TreeSize shares through its whole recursion.
 * TimeOfDayText returns one static buffer, so its text lasts only until the next call.
 */
#include "shellutil.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "shellsys.h"

// The buffer must already hold a terminated string, with room for the ending and the word.
void AppendCountEnding(char* buffer, long count, const char* word) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", count);
  size_t n = std::strlen(digits);
  const char* ending;
  // The tens digit is tested first: 11 and 112 take "ов", while 21 takes nothing, 22 takes "а" and
  // 25 "ов".
  if (n >= 2 && digits[n - 2] == '1') {
    ending = "\xEE\xE2";  // "ов"
  } else {
    char last = digits[n - 1];
    ending = last == '1' ? "" : (last >= '2' && last <= '4') ? "\xE0" : "\xEE\xE2";
  }
  std::strcat(buffer, ending);
  if (word) std::strcat(buffer, word);
}

TBorlandTime MonthsBefore(const TBorlandTime& moment, int months) {
  TBorlandDate date(moment);
  int month = int(date.Month()) - months;
  int year = int(date.Year());
  // One year is borrowed at most, so months may not exceed 12. March less 5 gives -2, which
  // becomes October of the year before.
  if (month < 1) {
    --year;
    month += 12;
  }
  TBorlandDate earlier(date.DayOfMonth(), unsigned(month), unsigned(year));
  return TBorlandTime(earlier, moment.Hour(), moment.Minute(), 0);
}

int FindTrailingDigits(const char* name) {
  if (!name) return -1;
  int i = int(std::strlen(name));
  // "Doc12" gives 3, a name of digits alone gives 0.
  if (i == 0 || name[i - 1] < '0' || name[i - 1] > '9') return -1;
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  return i;
}

const char* TimeOfDayText() {
  static char text[16];
  TBorlandTime now;
  std::snprintf(text, sizeof text, "%2u:%02u:%02u", now.Hour(), now.Minute(), now.Second());
  return text;
}

int32_t IntervalUnitSeconds(int unit) {
  switch (unit) {
    case 0: return 1;
    case 1: return 60;
    case 2: return 3600;
    case 3: return 86400;
    default: return 31536000;
  }
}

namespace {

using Visited = std::set<std::pair<uint64_t, uint64_t>>;

// A folder reached a second time (through a link the listing does not show as one) adds
// nothing, so a loop ends.
uint64_t TreeSize(const std::string& folder, int depth, Visited& visited) {
  uint64_t volume, number;
  if (!shellsys::FolderId(folder, volume, number) || !visited.insert({volume, number}).second)
    return 0;
  uint64_t total = 0;
  shellsys::ListFolder(folder, [&](const shellsys::Entry& entry) {
    // The dot test keeps the walk out of the folder itself and its parent, and also skips other
    // names that begin with a dot.
    if (entry.name.empty() || entry.name[0] == '.' || entry.isLink) return;
    std::string path = folder + "\\" + entry.name;
    if (entry.isFolder) {
      // Folders below the depth limit add nothing.
      if (depth < kTreeSizeDepth) total += TreeSize(path, depth + 1, visited);
      return;
    }
    int64_t size = shellsys::FileSize(path);
    // A file that cannot be opened gives -1, which would wrap to a huge unsigned number.
    if (size > 0) total += uint64_t(size);
  });
  return total;
}

}  // namespace

uint64_t DirectoryTreeSize(const char* path) {
  std::string folder(path ? path : "");
  // TreeSize adds its own backslash before each name.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  Visited visited;
  return TreeSize(folder, 0, visited);
}
