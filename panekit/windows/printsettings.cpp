/*
 * A single table pairs key names with record members and drives both reading and writing, so an
 * entry added there is loaded and stored alike. Values come in through the caller's callback, are
 * narrowed to 16 bits and corrected, and only then are the percentages derived and the modes made
 * consistent.
 */
#include "printsettings.h"

namespace {

struct TKey {
  const char* Name;
  int16_t PrintSettings::*Field;
};

// The stored keys in file order; the derived percentages are not stored.
constexpr TKey kKeys[] = {
    {"marginIndividual", &PrintSettings::marginIndividual},
    {"marginLeft", &PrintSettings::marginLeft},
    {"marginTop", &PrintSettings::marginTop},
    {"marginRight", &PrintSettings::marginRight},
    {"marginBottom", &PrintSettings::marginBottom},
    {"scaleX", &PrintSettings::scaleX},
    {"scaleY", &PrintSettings::scaleY},
    {"printOrder", &PrintSettings::printOrder},
    {"adjust", &PrintSettings::adjust},
    {"numPageX", &PrintSettings::numPageX},
    {"numPageY", &PrintSettings::numPageY},
    {"blackWhite", &PrintSettings::blackWhite},
    {"fitA4", &PrintSettings::fitA4},
    {"TextStretch", &PrintSettings::TextStretch},
};

// Saturates instead of wrapping: a stored 40000 becomes 32767, where a plain cast would give a
// negative number.
int16_t Clamp16(int value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<int16_t>(value);
}

void NotNegative(int16_t& value) {
  if (value < 0) value = 0;
}

}  // namespace

// The division truncates, so a scale of 30 gives 333. A scale of 0 gives 0 and is never divided
// by.
void DerivePercentages(PrintSettings& s) {
  s.scaleXPercent = s.scaleX ? static_cast<int16_t>(10000 / s.scaleX) : 0;
  s.scaleYPercent = s.scaleY ? static_cast<int16_t>(10000 / s.scaleY) : 0;
}

// The order of the rules matters. With adjust, counts and scales all 0, the first sets adjust to
// 1, the second puts it back to 0, and the last settles on scale mode at 100.
void ApplyConsistency(PrintSettings& s) {
  if (s.adjust == 0 && s.numPageX == 0 && s.numPageY == 0) s.adjust = 1;
  if (s.adjust != 0 && s.scaleX == 0 && s.scaleY == 0) s.adjust = 0;
  if (s.numPageX == 0 && s.numPageY == 0 && s.scaleX == 0 && s.scaleY == 0) {
    s.adjust = 1;
    s.scaleX = 100;
    s.scaleY = 0;
    // Set by hand, since ReadPrintSettings has already derived the percentages from the old
    // scales.
    s.scaleXPercent = 100;
    s.scaleYPercent = 0;
  }
}

void ReadPrintSettings(const std::function<int(const char*, int)>& read, PrintSettings& s,
                       PrintOptions& options) {
  const PrintSettings defaults;
  for (const TKey& key : kKeys) s.*key.Field = Clamp16(read(key.Name, defaults.*key.Field));
  options.shouldLog = read("shouldLog", 0);
  options.minimum_resource = read("minimum_resource", 20);
  // Must come before the consistency rules, which test for exactly 0 and would take -5 as a usable
  // count.
  for (int16_t* value : {&s.scaleX, &s.scaleY, &s.numPageX, &s.numPageY}) NotNegative(*value);
  DerivePercentages(s);
  ApplyConsistency(s);
}

void WritePrintSettings(const std::function<void(const char*, int)>& write, const PrintSettings& s,
                        const PrintOptions& options) {
  for (const TKey& key : kKeys) write(key.Name, s.*key.Field);
  write("shouldLog", options.shouldLog);
  write("minimum_resource", options.minimum_resource);
}
