#pragma once
// Two small functions of the client: a file copied into a folder under its own
// name, and the default system beep. Paths are code page 1251.
#include <cstdint>

// The bytes written; 0 when nothing could be copied. An existing target is
// overwritten; a short write ends the copy and leaves the partial target.
uint32_t CopyFileToFolder(const char* folder, const char* source);
// Sounds the platform's default beep; 0.
int Beep();
