/*
 * Holds the check of an edit field as a type code and a picture, stores and reads both, and
 * answers which picture a window should check with. The base class accepts every text; the number
 * check rejects typed characters and rewrites finished text through LeadingInteger. Replacement
 * texts are allocated with new[] and pass to the caller, while null means no objection.
 */
#include "vvalid.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dmids.h"
#include "dmstream.h"

int32_t VValidator::Instances = 0;
int32_t VNumValidator::Instances = 0;
int32_t VDateValidator::Instances = 0;

namespace {

char* NewText(const char* text) {
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

int32_t LeadingInteger(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Accumulated in 64 bits and held at the range's edge once past it.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Since value never exceeds the limit here, this cannot overflow 64 bits. "-3000000000" is
    // held at 2147483648 and gives -2147483648; "12abc" stops at 12.
    value = value * 10 + (*p - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// --- VValidator

VValidator::VValidator() : Type(kCheckNone) {
  classId = kIdValidator;
  ++Instances;
}

VValidator::VValidator(int type) : VValidator() { Type = static_cast<int16_t>(type); }

VValidator::VValidator(const VValidator* other) : VValidator() {
  // Assignment takes only picture and type, so the new object keeps the base class id even when
  // other is a derived validator.
  if (other) *this = *other;
}

VValidator::VValidator(const VValidator& other) : AObject(other), Picture(other.Picture), Type(other.Type) {
  // This constructor does not delegate, so it must count the object itself to balance the
  // destructor.
  ++Instances;
}

VValidator& VValidator::operator=(const VValidator& other) {
  Picture = other.Picture;
  Type = other.Type;
  return *this;
}

VValidator::~VValidator() { --Instances; }

void VValidator::Pack(APack* pack) const {
  if (!pack) return;
  dm::Write16(pack, Type);
  Picture.Pack(pack);
}

void VValidator::UnPack(APack* pack) {
  int16_t type = 0;
  AString picture;
  bool ok = pack && pack->IsValid() && dm::Read16(pack, type);
  // Each field is taken only after its own read succeeds: a record that ends after the type
  // changes Type and keeps the old Picture.
  if (ok) Type = type;
  ok = ok && dm::ReadString(pack, picture);
  if (ok) Picture = picture;
  SetValid(ok);
}

char* VValidator::IsValid(const char*) { return nullptr; }
char* VValidator::IsValidInput(const char*, char) { return nullptr; }
void VValidator::SetPic(const char* picture) { Picture = picture ? picture : ""; }

const char* VValidator::CheckPicture() const {
  switch (Type) {
    case kCheckNumber: return kNumberPicture;
    case kCheckDate: return kDatePicture;
    case kCheckPicture: return Picture.Len() ? Picture.Val() : kAnyPicture;
    default: return nullptr;
  }
}

// --- VNumValidator

VNumValidator::VNumValidator() : VValidator(kCheckNumber) {
  classId = kIdNumValidator;
  ++Instances;
}

VNumValidator::~VNumValidator() { --Instances; }

char* VNumValidator::IsValid(const char* text) {
  if (Picture.Len()) return nullptr;
  char* out = new char[33];
  // Text without a number, or null, gives "0". The longest result has 11 characters, so the buffer
  // suffices.
  std::snprintf(out, 33, "%ld", static_cast<long>(LeadingInteger(text)));
  return out;
}

char* VNumValidator::IsValidInput(const char* text, char ch) {
  std::string typed(text ? text : "");
  typed += ch;
  // The character is judged as if added at the end: "5" passes, "0" is rejected, and "12x" passes
  // because its leading integer is 12.
  if (LeadingInteger(typed.c_str()) != 0) return nullptr;
  return NewText("");
}

// --- VDateValidator

VDateValidator::VDateValidator() : VValidator(kCheckDate) {
  classId = kIdDateValidator;
  ++Instances;
}

VDateValidator::~VDateValidator() { --Instances; }

char* VDateValidator::IsValid(const char*) { return nullptr; }
