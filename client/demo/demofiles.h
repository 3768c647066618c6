#pragma once
// File helpers of the demo set-up; paths are code page 1251.
#include <string>

// Makes the folder and the folders above it; true when it exists after.
bool MakeFolders(const std::string& path);
// The bytes as the whole new file (the data model's writer); false when it could not.
bool WriteBytes(const std::string& path, const std::string& bytes);
// The path without its closing backslash, as the mail settings name folders.
std::string WithoutSlash(const std::string& folder);
