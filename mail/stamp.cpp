/*
 * Issues envelope stamps that keep rising among all programs sharing one directory. The last stamp
 * issued is kept in a small file, which stays open with sharing denied from the read to the write,
 * so two callers cannot take the same value. The new stamp is the clock's time, or one second past
 * the stored stamp when the clock is not ahead of it.
 */
#include "q7stamp.h"

#include <cerrno>
#include <cstring>

#include "q7config.h"
#include "q7files.h"
#include "q7platform.h"

namespace q7 {

namespace {

constexpr size_t kStampSize = 6;

// Opens "date.rec" for update, creating it exclusively when missing so that a file
// another workstation made meanwhile is never cut back.
std::FILE* HoldRecord(const std::string& path) {
  // The second round opens a file that appeared between the failed open and the exclusive create.
  for (int round = 0; round < 2; ++round) {
    std::FILE* f = OpenShared(path, "r+b", kShareDenyRW);
    if (f) return f;
    int error = 0;
    f = Sys().CreateNew(path, kShareDenyRW, &error);
    if (f || error != EEXIST) return f;
  }
  return nullptr;
}

}  // namespace

bool ValidStamp(const EmDate& s) {
  static const uint8_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > kDays[s.month - 1]) return false;
  if (s.year > 99 || s.hour > 23 || s.minute > 59 || s.second > 59) return false;
  if (s.month == 2 && s.day == 29 && s.year % 4 != 0) return false;  // 1970..2069: every 4th
  return true;
}

bool NewEnvelopeStamp(const std::string& directory, EmDate* result) {
  if (!result || directory.empty()) return false;
  std::FILE* f = HoldRecord(JoinPath(directory, "date.rec"));
  if (!f) return false;
  uint8_t b[kStampSize] = {};
  EmDate last{};
  if (std::fread(b, 1, kStampSize, f) == kStampSize) {
    // Filled by position, so EmDate's field order must match the byte order written below.
    EmDate read{b[0], b[1], b[2], b[3], b[4], b[5]};
    if (ValidStamp(read)) last = read;  // anything else counts as empty
  }
  EmDate now;
  EmDateNow(&now);
  // With 12:00:05 stored and the clock at 12:00:03, the result is 12:00:06.
  if (!ValidStamp(last) || EmDateCompare(&now, &last) > 0) {
    last = now;
  } else {
    EmDateNextSecond(&last);  // never back, never twice, across midnight too
  }
  uint8_t out[kStampSize] = {last.day, last.month, last.year, last.hour, last.minute, last.second};
  bool written = std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(out, 1, kStampSize, f) == kStampSize &&
                 std::fflush(f) == 0;
  Sys().Close(f);
  if (!written) return false;
  *result = last;
  return true;
}

}  // namespace q7

// The buffer must hold six bytes; it is left untouched when 1 is returned, as happens while
// localMailDir is empty.
extern "C" int16_t EMLGetNewEnvId(uint8_t* buffer) {
  if (!buffer) return 1;
  EmDate stamp;
  if (!q7::NewEnvelopeStamp(q7::Settings().localMailDir, &stamp)) return 1;
  uint8_t bytes[6] = {stamp.day, stamp.month, stamp.year, stamp.hour, stamp.minute, stamp.second};
  std::memcpy(buffer, bytes, sizeof bytes);
  return 0;
}
