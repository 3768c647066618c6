#pragma once
// The right-pane table model: the text table (VTblRow, VTable), the stored list layouts
// (VFieldColDes, VRightViewInfo) and the document storage buffer (VDocStorageBuffer); on
// Windows also the read-only grid and the document table view. The library registers no
// object maker: the client's maker rebuilds ids 1300 to 1303 (lpformat.h).
#include "lpbuffer.h"
#include "lpformat.h"
#include "lptable.h"
#include "lpview.h"

#if defined(_WIN32)
#  include "easygrid.h"
#  include "lpdocview.h"
extern "C" {
// Does nothing; kept for programs that call it to pull the library in.
LISTPANE_API void FFFL();
}
#endif
