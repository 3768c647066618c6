// The native build makes no drawing objects and prints nothing.
#include "vfields.h"

void VEditElemInfo::SetupInfo() {}
void VComboBoxInfo::Print(TDC&, int, TRect&) {}
void VListBoxInfo::Print(TDC&, int, TRect&) {}
void VCheckBoxInfo::Print(TDC&, int, TRect&) {}
void VEditElemInfo::Print(TDC&, int, TRect&) {}
