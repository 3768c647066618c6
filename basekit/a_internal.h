#pragma once
// Internals shared by the modules of basekit; not part of its interface.
#include <cstddef>

#include "a_file16.h"
#include "platform.h"

#define A_REPORT(module, code) AERROR(module, __LINE__, code)

// Growth of every buffer of the library goes through the platform, so a test can refuse it.
inline void* AReallocate(void* block, std::size_t bytes) {
  return APlatform::Current().Reallocate(block, bytes);
}

// The library's load and unload: the maker registry, and at unload its cache. A registry
// that a program already freed is not reported again at unload.
void ALoadMakers();
void AUnloadMakers();
