#include "q7platform.h"

namespace q7 {
namespace {

Platform* current = nullptr;

}  // namespace

Platform::~Platform() = default;

Platform& Sys() { return current ? *current : DefaultPlatform(); }

void SetPlatform(Platform* platform) { current = platform; }

}  // namespace q7
