// The native build keeps the signature's record and texts; printing is the Windows build's.
#include "vsignature.h"

void VSignatureInfo::Print(TDC&, int, TRect&) {}
