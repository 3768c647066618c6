// The native build makes no drawing objects: fields carry their records only.
#include "vpage.h"

void VDocElemInfo::SetupInfo() {}
TFont* VDocElemInfo::GetFont() { return nullptr; }
void VDocElemInfo::DeleteBrush() { BkBrush = nullptr; }
