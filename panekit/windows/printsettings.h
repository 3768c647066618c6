#pragma once
// The print settings record and its section "Print" of the settings file. Portable: the
// file itself is read and written by the caller through the two callbacks.
#include <cstdint>
#include <functional>

struct PrintSettings {
  int16_t marginIndividual = 1;  // 1: margins round every sheet; 0: round the mosaic
  int16_t marginLeft = 15;       // millimetres
  int16_t marginTop = 15;
  int16_t marginRight = 5;
  int16_t marginBottom = 5;
  int16_t scaleX = 100;  // percent of the paper width in form units one sheet covers
  int16_t scaleY = 0;
  int16_t printOrder = 1;  // 1 across then down, 0 down then across
  int16_t adjust = 1;      // 1 scale mode, 0 fit mode
  int16_t numPageX = 1;    // fit mode; 0: as many as needed
  int16_t numPageY = 1;
  int16_t scaleXPercent = 100;  // 10000 / scaleX, as the user reads it
  int16_t scaleYPercent = 0;
  int16_t blackWhite = 1;
  int16_t fitA4 = 0;
  int16_t TextStretch = 0;
};

// The two integers kept beside the record in the same section.
struct PrintOptions {
  int shouldLog = 0;
  int minimum_resource = 20;
};

inline constexpr char kPrintSection[] = "Print";

// Reads every key by its name and default; negative counts and scales count as 0 and
// the consistency rules then apply, so a record read here always prints.
void ReadPrintSettings(const std::function<int(const char* key, int def)>& read,
                       PrintSettings& settings, PrintOptions& options);
// Writes the fourteen stored keys, shouldLog and minimum_resource, in that order.
void WritePrintSettings(const std::function<void(const char* key, int value)>& write,
                        const PrintSettings& settings, const PrintOptions& options);
// scaleXPercent and scaleYPercent from scaleX and scaleY.
void DerivePercentages(PrintSettings& settings);
// The consistency rules of the page set-up: fit mode without counts becomes scale mode,
// scale mode without scales fit mode, and nothing at all scale 100 %.
void ApplyConsistency(PrintSettings& settings);
