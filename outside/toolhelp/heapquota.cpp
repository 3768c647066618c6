/*
 * Computes a rounded-down percentage, widened to 64 bits so the product cannot overflow.
 */
#include "heapquota.h"

namespace toolhelp {

int FreePercent(uint32_t used, uint32_t limit) {
  if (limit == 0) return -1;
  if (used >= limit) return 0;
  return int(uint64_t(limit - used) * 100 / limit);
}

}  // namespace toolhelp
