/*
 * Answers which platform is current: the installed one, or the build's own when none is installed.
 * Install swaps a plain pointer without a lock or ownership, so nested installs must be undone in
 * reverse order.
 */
#include "platform.h"

#include <cstdlib>

APlatform& BuildPlatform();  // platform_win32.cpp or platform_native.cpp

namespace {
APlatform* installed = nullptr;
}

APlatform::~APlatform() = default;

APlatform& APlatform::Current() { return installed ? *installed : BuildPlatform(); }

APlatform* APlatform::Install(APlatform* platform) {
  APlatform* previous = installed;
  installed = platform;
  return previous;
}

void* APlatform::Reallocate(void* block, std::size_t bytes) { return std::realloc(block, bytes); }

void APlatform::Reported(const char*, int, int) {}

bool APlatform::ReadSetting(const char*, const char*, char*, std::size_t) { return false; }
