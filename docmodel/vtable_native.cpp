// The native build keeps the table's records, store and texts; it has no fonts, no
// beep and no printing.
#include <cstdlib>

#include "vtable.h"

namespace dmsys {
void WarningBeep() {}
}  // namespace dmsys

int BlankHeight(const VLogFont& font) { return std::abs(font.lfHeight); }

void VTableInfo::SetupInfo() { VDocElemInfo::SetupInfo(); }

void VTableInfo::DeleteFonts() { DataFont = HeaderFont = RowNumFont = nullptr; }

void VTableInfo::Print(TDC&, int, TRect&) {}
