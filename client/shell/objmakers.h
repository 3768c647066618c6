#pragma once
// Object makers for classes of other libraries that occur in the client's stored data and
// that those libraries do not register: the grid columns, the right pane's tables and
// layouts, and the outside reference tables. Each answers null for an id it does not
// know, without reading the pack.
#include "a_pack.h"

AObject* MakeGridObject(AObjectPack* pack);       // 1100 VAttr, 1101 VViewCol
AObject* MakeRightPaneObject(AObjectPack* pack);  // 1300 to 1303
AObject* MakeKevObject(AObjectPack* pack);        // 4000 to 4003, keeping their own ids
