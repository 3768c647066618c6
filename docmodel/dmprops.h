#pragma once
// Property-sheet forms of the decorations: system form n filled with values by key.
class VFormInfo;

namespace dm {

// The frame's and the line's own system forms (their kinds minus 10 would swap them).
inline constexpr int kFramePropForm = 10;
inline constexpr int kLinePropForm = 11;
inline constexpr int kTextPropForm = 12;
inline constexpr int kPicturePropForm = 13;

// A new form read from system form `number`; a missing or damaged one gives a form
// with one page that is not valid. The caller owns the form.
VFormInfo* LoadPropForm(int number);
// The field named `key` takes `value` as a decimal text.
void PropText(VFormInfo& form, const char* key, int value);
// The field named `key` takes `value` as a 16-bit number (followed by zero bytes, so a
// field that reads a text there reads a short one).
void PropWord(VFormInfo& form, const char* key, int value);

}  // namespace dm
