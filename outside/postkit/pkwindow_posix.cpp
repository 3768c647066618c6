// Natively there are no windows: no session starts and no choice is made.
#include "pksession.h"

namespace pk {

PKWindow MakeSessionWindow() { return nullptr; }
void DestroySessionWindow(PKWindow) {}

}  // namespace pk

int PKAddress::Select(PKWindow, int, const char*) { return 0; }
