#pragma once
// The free share of one object space: the objects in use against the per-process limit.
#include <cstdint>

namespace toolhelp {

// Percent of the limit still free, 0 to 100 (0 when the count reaches the limit).
// A limit of 0 tells nothing: the answer is -1.
int FreePercent(uint32_t used, uint32_t limit);

}  // namespace toolhelp
