#pragma once
// The platform under the shell's file copy and beep.
#include <cstdio>

namespace shellsys {

// fopen with a 1251 path using backslashes.
std::FILE* Open(const char* path, const char* mode);
void DefaultBeep();

}  // namespace shellsys
