#pragma once
// The right-pane classes' maker as the client registers it, beside the grid columns'
// maker that the views' columns need.
#include "a_pack.h"
#include "../../../docmodel/tests/dm_test_grid.h"
#include "listpane.h"

inline AObject* TestListMaker(AObjectPack* pack) {
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdTblRow: made = new VTblRow(); break;
    case kIdTable: made = new VTable(); break;
    case kIdFieldColDes: made = new VFieldColDes(); break;
    case kIdRightViewInfo: made = new VRightViewInfo(0, 0); break;
    default: return nullptr;
  }
  made->ObjectUnPack(pack);
  return made;
}

// Once per process, before the first object is rebuilt: MAKEAOBJECT keeps the maker
// that first answered for each id, and an id no maker knew as unknown.
inline void RegisterTestListMakers() {
  static const bool done = [] {
    RegisterTestGridMaker();
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&TestListMaker));
    return true;
  }();
  (void)done;
}
