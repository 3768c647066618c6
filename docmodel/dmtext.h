#pragma once
// Text helpers of the field kinds: script names, cut copies and searches (code page 1251).
#include <cctype>
#include <cstdio>
#include <cstring>

#include "a_str.h"

namespace dm {

// Script property names are Latin words compared without regard to letter case.
inline bool SameWord(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// `text` cut to size - 1 characters and terminated; nothing when size is 0.
inline void CopyCut(char* out, unsigned size, const char* text) {
  if (!out || size == 0) return;
  const size_t n = std::strlen(text ? text : "");
  const size_t cut = n < size - 1 ? n : size - 1;
  if (cut) std::memcpy(out, text, cut);
  out[cut] = 0;
}

// 1 when `text` contains `part`; exact 0 compares both in capitals.
inline int HasText(const AString& text, const char* part, int exact) {
  if (!part) return 0;
  if (exact) return text.Contains(part);
  AString upper(text), wanted(part);
  upper.Upper();
  wanted.Upper();
  return upper.Contains(wanted);
}

}  // namespace dm

#include "vpage.h"

namespace dm {

// The kinds' "value" after the common properties: 1 when the name was taken.
inline int SetValueProp(VDocElemInfo& field, const char* name, VRTType& value) {
  if (field.VDocElemInfo::SetVRTProp(name, value)) return 1;
  if (!SameWord(name, "value")) return 0;
  field.SetVRTType(value);
  return 1;
}

inline int GetValueProp(VDocElemInfo& field, const char* name, VRTType& out) {
  if (field.VDocElemInfo::GetVRTProp(name, out)) return 1;
  if (!SameWord(name, "value")) return 0;
  field.GetVRTType(out);
  return 1;
}

}  // namespace dm
