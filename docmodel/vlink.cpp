#include "vlink.h"

#include <cstring>

extern "C" int ISRESOURCE(const char* path) {
  if (!path) return 1;
  return std::strpbrk(path, ":\\/") ? 0 : 1;
}
