// The property sheet is a window of its own module, not part of this build yet: a handle
// set by the host names no sheet these calls could reach, so they change nothing.
#include "vsheetlink.h"

#include "panehandles.h"
#include "vform.h"

namespace pk {

bool SheetExists() { return GETPROPSHT() != nullptr; }

void SheetSetState(VFormWindow*, VFormInfo* propForm) { delete propForm; }

void SheetSetPropValue(const char*, void*) {}

}  // namespace pk
