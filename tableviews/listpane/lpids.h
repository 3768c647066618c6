#pragma once
// Messages, commands and dialog templates of the document table view. The templates are
// resources of the program (the client's resource script), not of this library.
#include "owldefs.h"

enum : uint {
  UWM_REFRESH = 1124,       // rebuild the rows; posted by the parent
  UWM_TAB = 1168,           // take the focus
  UWM_OPENDOCUMENT = 1170,  // to the parent: lParam is the absolute row to open
  UWM_VIEWSORTED = 1171,    // to the parent: the user sorted the folder
};

enum : int {
  CM_COPYTOCLIPBOARD = 1023,
  CM_RIGHTVIEWDESIGNER = 3227,
  CM_DBEXPORT = 3228,
  CM_SORT = 3229,
  CM_OPTIMIZECOLSIZE = 3265,
  CM_COLPROP = 3266,
};

enum : int { kDlgRightViewDesigner = 1121, kDlgFieldProp = 1122 };
