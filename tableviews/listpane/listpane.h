#pragma once
// The right-pane table model: the text table (VTblRow, VTable) and the stored list
// layouts (VFieldColDes, VRightViewInfo); on Windows also the read-only grid. The library registers no object maker: the
// client's maker rebuilds ids 1300 to 1303 (lpformat.h).
#include "lpformat.h"
#include "lptable.h"
#include "lpview.h"

#if defined(_WIN32)
#  include "easygrid.h"
extern "C" {
// Does nothing; kept for programs that call it to pull the library in.
LISTPANE_API void FFFL();
}
#endif
