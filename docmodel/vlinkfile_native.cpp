// The native build keeps the linked file's record and texts; printing is the Windows build's.
#include "vlinkfile.h"

void VLinkedFileInfo::Print(TDC&, int, TRect&) {}
