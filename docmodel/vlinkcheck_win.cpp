/*
 * Probes a file by opening it with read sharing only, so a handle held elsewhere for writing makes
 * it fail.
 */
#include "vlinkcheck.h"
#include "wintext.h"

namespace dmsys {

unsigned long TryOpenDenyWrite(const char* path) {
  HANDLE file = CreateFileW(win::FileName(path ? path : "").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

}  // namespace dmsys
