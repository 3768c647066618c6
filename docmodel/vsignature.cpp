/*
 * Keeps a signer's name as a field of a form, stores it behind the common field record and offers
 * it as text and for searching. Property access asks the base field first and then handles "value"
 * here. Since the value methods are empty, a script can name that property but neither reads nor
 * changes the signer.
 */
#include "vsignature.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dmstream.h"

int32_t VSignatureInfo::Instances = 0;

namespace {

// "Подписано: %s" in code page 1251.
const char kSignedFormat[] = "\xCF\xEE\xE4\xEF\xE8\xF1\xE0\xED\xEE: %s";

// Compares without regard to case. The loop ends at the shorter word, so the last test tells "val"
// from "value". The casts are needed because tolower does not accept negative characters.
bool SameWord(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

}  // namespace

VSignatureInfo::VSignatureInfo() {
  classId = kIdSignatureInfo;
  Attr.Style = kSignatureStyle;
  Kind = kElemSign;
  Frame.Style = kFrameRect;
  ++Instances;
}

VSignatureInfo::VSignatureInfo(VPoint a, VPoint b) : VSignatureInfo() {
  Attr.X = a.x;
  Attr.Y = a.y;
  Attr.W = b.x - a.x;
  Attr.H = b.y - a.y;
}

// Position, size and the other field properties are not copied; they keep the defaults of a new
// field.
VSignatureInfo::VSignatureInfo(VSignatureInfo& other) : VSignatureInfo() { Signer = other.Signer; }

VSignatureInfo::~VSignatureInfo() { --Instances; }

void VSignatureInfo::Pack(APack* pack) const {
  if (!pack) return;
  VDocElemInfo::Pack(pack);
  Signer.Pack(pack);
}

void VSignatureInfo::UnPack(APack* pack) {
  VDocElemInfo::UnPack(pack);
  if (!IsValid()) return;
  AString signer;
  const bool ok = dm::ReadString(pack, signer);
  // Assigned after a full read, so a damaged record leaves the earlier signer in place.
  if (ok) Signer = signer;
  SetValid(ok);
}

void VSignatureInfo::SetupInfo() { VDocElemInfo::SetupInfo(); }

void VSignatureInfo::SetValue(void*) {}
void VSignatureInfo::GetValue(void*) {}
void VSignatureInfo::SetVRTType(VRTType&) {}
void VSignatureInfo::GetVRTType(VRTType&) {}

int VSignatureInfo::SetVRTProp(const char* name, VRTType& value) {
  if (VDocElemInfo::SetVRTProp(name, value)) return 1;
  if (!SameWord(name, "value")) return 0;
  SetVRTType(value);
  return 1;
}

int VSignatureInfo::GetVRTProp(const char* name, VRTType& out) {
  if (VDocElemInfo::GetVRTProp(name, out)) return 1;
  if (!SameWord(name, "value")) return 0;
  GetVRTType(out);
  return 1;
}

void VSignatureInfo::GetStringValue(char* out, unsigned size) {
  // The signer comes from the stream and may be long: the text keeps within `size`.
  if (!out || size == 0) return;
  if (Signer.Len() == 0)
    out[0] = 0;
  else
    std::snprintf(out, size, kSignedFormat, Signer.Val());
}

int VSignatureInfo::SearchString(const char* text, int exact) {
  if (!text) return 0;
  if (exact) return Signer.Contains(text);
  // Upper changes its string in place, so copies are capitalised and Signer keeps its spelling.
  AString signer(Signer), part(text);
  signer.Upper();
  part.Upper();
  return signer.Contains(part);
}

void VSignatureInfo::GetContentsAsString(char* out, unsigned size) {
  if (!out || size == 0) return;
  // Leaves room for the terminator: with size 5, a signer of 8 characters gives 4. Size 0 has to
  // be turned away first, or size - 1 would wrap round.
  const unsigned n = Signer.Len() < size - 1 ? Signer.Len() : size - 1;
  std::memcpy(out, Signer.Val(), n);
  out[n] = 0;
}

void VSignatureInfo::AddStyleBits(uint32_t& style) { style |= kSignatureStyle; }
