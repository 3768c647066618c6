#pragma once
// The linked-file field's conversion of a text file between code pages 1251 and 866
// (the basic Cyrillic letters, as AString::WinToDos and DosToWin map them; every other
// byte, zero included, stays). The file is converted piece by piece into a new file
// beside it, which then replaces it in one step: any size works, and a failed read or
// write leaves the file as it was. Portable; the name is code page 1251.
#include <cstddef>

enum class VLinkCodePage { kToDos, kToWin };

enum VLinkConvertResult : int {
  kLinkConverted = 0,
  kLinkFileMissing = 1,  // no such file: nothing done
  kLinkConvertFailed = 2,  // a read, write or the replacement failed: the file is as it was
};

int ConvertLinkedFile(const char* path, VLinkCodePage to);
// One piece, in place.
void ConvertLinkBytes(char* bytes, std::size_t count, VLinkCodePage to);
