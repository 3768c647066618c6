/*
 * Reads, clamps and steps small numbers typed into edit controls, and for intervals moves the
 * number into a neighbouring unit. Reading goes through GetValue and writing through the virtual
 * SetValue, so the base class's Normalize and scroll handling also refresh an interval's unit
 * label. An interval's scroll handler lets the base class step first and then corrects the unit.
 */
#include "numedit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kValueChars = 11;

// "сек.", "мин.", "час.", "дн.", "год."
constexpr const char* kUnitNames[5] = {"\xF1\xE5\xEA.", "\xEC\xE8\xED.", "\xF7\xE0\xF1.",
                                       "\xE4\xED.", "\xE3\xEE\xE4."};

int16_t Leading(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  // Digits stop being added once the value passes 32768, so it stays at or below 327689 and cannot
  // overflow a long. For 999999 it stops at 99999, which is then held to 32767.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= 32768) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(CNumberEdit, TEdit)
  EV_WM_VSCROLL,
  EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;

CNumberEdit::CNumberEdit(TWindow* parent, int resourceId) : TEdit(parent, resourceId) {}

void CNumberEdit::SetValue(int16_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(value));
  SetText(text);
  SetSelection(0, uint(-1));
}

int16_t CNumberEdit::GetValue() { return Leading(GetText().substr(0, kValueChars)); }

void CNumberEdit::Normalize() {
  int16_t value = GetValue();
  SetValue(value < 0 ? 0 : value);
}

void CNumberEdit::EvVScroll(uint scrollCode, uint, HWND) {
  int16_t value = GetValue();
  Normalize();
  if (scrollCode == SB_LINEUP && value < 32767)
    ++value;
  else if (scrollCode == SB_LINEDOWN && value > 0)
    --value;
  SetValue(value);
}

void CNumberEdit::EvKillFocus(HWND) {
  // The edit handles the loss of focus first; the text is rewritten afterwards.
  DefaultProcessing();
  Normalize();
}

DEFINE_RESPONSE_TABLE1(CIntervalEdit, CNumberEdit)
  EV_WM_VSCROLL,
END_RESPONSE_TABLE;

CIntervalEdit::CIntervalEdit(TWindow* parent, int resourceId, TStatic* label, int unit)
    : CNumberEdit(parent, resourceId),
      Unit(int16_t(unit < 0 ? 0 : unit > 4 ? 4 : unit)),
      Label(label) {
  for (int i = 0; i < 5; ++i) std::strncpy(UnitNames[i], kUnitNames[i], kUnitNameSize);
}

void CIntervalEdit::SetValue(int16_t value) {
  CNumberEdit::SetValue(value);
  // Unit must already be updated when this runs, or the label would name the old one.
  if (Label) Label->SetText(UnitNames[Unit]);
}

void CIntervalEdit::EvVScroll(uint scrollCode, uint thumbPos, HWND control) {
  int16_t before = GetValue();
  CNumberEdit::EvVScroll(scrollCode, thumbPos, control);
  int16_t value = GetValue();
  // Each carry sees the result of the one before.
  struct Carry {
    int16_t unit, limit, divisor;
  };
  // Stepping 59 seconds up gives 60, which becomes 1 minute. Carries can chain: a typed 3700
  // seconds steps to 3701, becomes 61 minutes and then 1 hour.
  if (value > before) {
    static constexpr Carry up[] = {{0, 59, 60}, {1, 59, 60}, {2, 23, 24}, {3, 364, 365}};
    for (const Carry& c : up) {
      if (Unit == c.unit && value > c.limit) {
        Unit = int16_t(c.unit + 1);
        value = int16_t(value / c.divisor);
        SetValue(value);
      }
    }
  } else {
    // Here limit is the value to start from in the smaller unit: 1 minute stepped down reads 0 and
    // becomes 59 seconds. Zero seconds has no entry and stays.
    static constexpr Carry down[] = {{4, 364, 0}, {3, 23, 0}, {2, 59, 0}, {1, 59, 0}};
    for (const Carry& c : down) {
      if (Unit == c.unit && value == 0) {
        Unit = int16_t(c.unit - 1);
        value = c.limit;
        SetValue(value);
      }
    }
  }
}
