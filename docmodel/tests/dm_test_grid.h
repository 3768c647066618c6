#pragma once
// The maker of the grid's stored objects, as the client registers it: table fields
// keep their columns as grid columns.
#include "gridex30.h"

inline AObject* TestGridMaker(AObjectPack* pack) {
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdAttr: made = new VAttr; break;
    case kIdViewCol: made = new VViewCol; break;
    default: return nullptr;
  }
  made->ObjectUnPack(pack);
  return made;
}

inline void RegisterTestGridMaker() { REGISTEROBJECTMAKER(reinterpret_cast<void*>(&TestGridMaker)); }
