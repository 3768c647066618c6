/*
 * Stores route points and element references, reads them back, and turns a point's amount into
 * seconds. A point writes its reference first and then its own fields, and reading follows the
 * same order. After a failed read both kinds hold their defaults, not a mixture of old and new
 * values.
 */
#include "vroute.h"

#include <cstdint>
#include <limits>

#include "dmstream.h"

VElemReference::VElemReference() : RefFlags(0), Page(0) { classId = kIdElemReference; }

VElemReference::VElemReference(const char* name) : VElemReference() { Name = name ? name : ""; }

VElemReference::VElemReference(const VElemReference& other)
    : AObject(other), Name(other.Name), RefFlags(other.RefFlags), Page(other.Page) {}

// Takes over the three fields alone; unlike the copy constructor it leaves the base part as it
// was.
VElemReference& VElemReference::operator=(const VElemReference& other) {
  Name = other.Name;
  RefFlags = other.RefFlags;
  Page = other.Page;
  return *this;
}

VElemReference::~VElemReference() = default;

void VElemReference::Pack(APack* pack) const {
  if (!pack) return;
  Name.Pack(pack);
  pack->Write(&RefFlags, 1);
  dm::Write16(pack, Page);
}

void VElemReference::UnPack(APack* pack) {
  AString name;
  uint8_t flags = 0;
  int16_t page = 0;
  // Stops at the first value that cannot be read. The locals keep a partial read out of the
  // members.
  const bool ok = dm::ReadString(pack, name) && dm::Read8(pack, flags) && dm::Read16(pack, page);
  if (ok)
    Name = name;
  else
    Name = "";
  RefFlags = ok ? flags : 0;
  Page = ok ? page : 0;
  SetValid(ok);
}

VRoutePoint::VRoutePoint() : Amount(0), PointFlags(kDays | kCopyToArchive) {
  classId = kIdRoutePoint;
}

VRoutePoint::VRoutePoint(const char* fieldName) : VRoutePoint() { Ref.Name = fieldName ? fieldName : ""; }

VRoutePoint::VRoutePoint(const VRoutePoint& other)
    : AObject(other), Ref(other.Ref), Amount(other.Amount), PointFlags(other.PointFlags) {}

VRoutePoint& VRoutePoint::operator=(const VRoutePoint& other) {
  Ref = other.Ref;
  Amount = other.Amount;
  PointFlags = other.PointFlags;
  return *this;
}

VRoutePoint::~VRoutePoint() = default;

void VRoutePoint::Pack(APack* pack) const {
  if (!pack) return;
  Ref.Pack(pack);
  dm::Write16(pack, Amount);
  pack->Write(&PointFlags, 1);
}

void VRoutePoint::UnPack(APack* pack) {
  Ref.UnPack(pack);
  int16_t amount = 0;
  uint8_t flags = 0;
  // The reference must be whole before the point's own fields are read, since they follow it in
  // the stream.
  const bool ok = Ref.IsValid() && dm::Read16(pack, amount) && dm::Read8(pack, flags);
  Amount = ok ? amount : 0;
  PointFlags = ok ? flags : uint8_t{kDays | kCopyToArchive};
  if (!ok) Ref = VElemReference();
  SetValid(ok);
}

int32_t VRoutePoint::Seconds() const {
  // 32,767 days pass the 32-bit range: the product is formed in 64 bits and clamped.
  const int64_t unit = (PointFlags & kHours) ? 3600 : 86400;
  // 24,855 days give 2,147,472,000 seconds and still fit; 24,856 days give 2,147,558,400 and are
  // clamped to 2,147,483,647. Hours stay within range for every 16-bit amount.
  const int64_t seconds = unit * Amount;
  if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(seconds);
}
