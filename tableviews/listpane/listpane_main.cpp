// The plain entry points of listpane.dll.
#include "listpane.h"

extern "C" void FFFL() {}
