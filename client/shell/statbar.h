#pragma once
// The client's status bar: a text gadget that shows what the client is doing, painted at
// once since long loops may not run the message loop, and a clock at its right end.
#include <cstdint>

#include "owl.h"

// The clock: hours and minutes with a separator that blinks at every update, red at the
// full hour and dark red in the first half minute of the half hour.
class ClockGadget : public TTextGadget {
 public:
  explicit ClockGadget(int16_t width);
  // The text of the local time now; ":" and "." take turns, ":" first.
  void Update();
  void Paint(TDC& dc) override;

  // The text colour at the time of day.
  static TColor ColorAt(unsigned minute, unsigned second);
  static int16_t BlinkCounter;  // shared by every clock, 229 at start
};

class CStatBar : public TStatusBar {
 public:
  CStatBar(TWindow* parent = nullptr);
  ~CStatBar() override;  // clears StatBar when it points here

  // Shows at most 100 characters of the text, after the time of day while "sys.Debug" is
  // on, and paints the bar before returning; 0.
  int SetText(const char* text);
  // The program's string resource (at most 79 characters; empty when missing).
  int SetTextId(unsigned id);
  // SetText only while "sys.Debug" is on.
  int SetDebugText(const char* text);

  TTextGadget* TextGadget() const { return Text; }
  ClockGadget* Clock() const { return ClockPart; }

  static constexpr int kClockWidth = 60;
  static constexpr unsigned kClockTimer = 1;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvTimer(uint timerId);

 private:
  TTextGadget* Text;
  ClockGadget* ClockPart;
  DECLARE_RESPONSE_TABLE(CStatBar);
};

extern CStatBar* StatBar;
