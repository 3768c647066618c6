#pragma once
// The system's variable-pitch font in its Cyrillic set, so that 1251 texts show whatever
// the system's code page; the caller owns it.
#include "owl.h"

namespace pk {
TFont* NewVarFont();
}
