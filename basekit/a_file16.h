#pragma once
// Error reports. What a report does depends on the process's error level:
//   0  nothing (the level after loading)
//   1  a box naming module, line and code; Shift held as it closes ends the program
//   2  as 1, then a break into an attached debugger
//   3+ as 2, then the code is thrown as an int
#include "basekit_api.h"

extern "C" {
BASEKIT_API void AERROR(const char* module, int line, int code);
BASEKIT_API int SETERRORLEVEL(int level);
BASEKIT_API int GETERRORLEVEL();
}
