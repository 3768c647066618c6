#include <windows.h>

#include "shellsys.h"
#include "wintext.h"

namespace shellsys {

std::FILE* Open(const char* path, const char* mode) {
  return _wfopen(win::FileName(path).c_str(), win::Wide(mode).c_str());
}

void DefaultBeep() { MessageBeep(0); }

}  // namespace shellsys
