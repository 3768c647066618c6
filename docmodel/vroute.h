#pragma once
// Route points and element references of a form.
//
//   element reference: counted string Name, uint8 RefFlags, int16 Page
//   route point:       element reference Ref, int16 Amount, uint8 PointFlags
// A route point's passed mark is bit 0 of its reference's RefFlags.
#include <cstdint>

#include "a_str.h"
#include "dmids.h"
#include "docmodel_api.h"

// Names a field of the form: in a route point the route field, in the open-field list a
// field with its page.
class DOCMODEL_API VElemReference : public AObject {
 public:
  enum : uint8_t { kPassed = 0x01 };

  VElemReference();
  explicit VElemReference(const char* name);
  VElemReference(const VElemReference& other);
  VElemReference& operator=(const VElemReference& other);
  ~VElemReference() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the reference not valid.
  void UnPack(APack* pack) override;

  AString Name;
  uint8_t RefFlags;
  int16_t Page;
};

class DOCMODEL_API VRoutePoint : public AObject {
 public:
  // PointFlags. The route dialog sets exactly one of kHours and kDays.
  enum : uint8_t {
    kHours = 0x01,
    kDays = 0x02,
    kCopyToArchive = 0x04,
    kAbsolute = 0x80,  // the deadline counts from the document's creation
  };

  VRoutePoint();
  explicit VRoutePoint(const char* fieldName);
  VRoutePoint(const VRoutePoint& other);
  VRoutePoint& operator=(const VRoutePoint& other);
  ~VRoutePoint() override;

  void Pack(APack* pack) const override;
  // A short stream leaves the defaults and the point not valid.
  void UnPack(APack* pack) override;

  // The time limit in seconds: Amount hours with kHours, otherwise Amount days; clamped to
  // the 32-bit signed range.
  int32_t Seconds() const;

  VElemReference Ref;
  int16_t Amount;
  uint8_t PointFlags;
};
