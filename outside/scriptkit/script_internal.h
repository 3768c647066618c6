#pragma once
// Shared inside the library: the registered hosts and the error of a missing one.
#include <string>

#include "scriptkit.h"

namespace sk {

VScriptHost* DataHost();
VScriptHost* WindowHost();
// Ends the running call: name is not available until the library that does it loads.
void NotAvailable(VBasic* basic, const char* what, const char* library);
bool SameName(const char* a, const char* b);  // 1251, case not regarded

}  // namespace sk
