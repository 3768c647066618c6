// The native build makes no drawing objects.
#include "vfields.h"

void VEditElemInfo::SetupInfo() {}
