#include "heapquota.h"
#include "toolhelp.h"

namespace {

// The system's limit of window or graphics objects of one process, as the registry sets
// it; 10000 (the system's default) when no value is set.
uint32_t ProcessQuota(const wchar_t* name) {
  DWORD value = 0, size = sizeof value, type = 0;
  LSTATUS r = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                             name, RRF_RT_REG_DWORD, &type, &value, &size);
  return r == ERROR_SUCCESS ? value : 10000;
}

// The process's objects of one kind; false when the system does not count them (a zero
// count with an error set).
bool ObjectCount(DWORD kind, uint32_t& count) {
  ::SetLastError(ERROR_SUCCESS);
  count = ::GetGuiResources(::GetCurrentProcess(), kind);
  return count != 0 || ::GetLastError() == ERROR_SUCCESS;
}

}  // namespace

BOOL WINAPI SystemHeapInfo(SYSHEAPINFO* info) {
  if (!info || info->dwSize != sizeof(SYSHEAPINFO)) return FALSE;
  uint32_t user, gdi;
  if (!ObjectCount(GR_USEROBJECTS, user) || !ObjectCount(GR_GDIOBJECTS, gdi)) return FALSE;
  int userFree = toolhelp::FreePercent(user, ProcessQuota(L"USERProcessHandleQuota"));
  int gdiFree = toolhelp::FreePercent(gdi, ProcessQuota(L"GDIProcessHandleQuota"));
  if (userFree < 0 || gdiFree < 0) return FALSE;
  info->wUserFreePercent = WORD(userFree);
  info->wGDIFreePercent = WORD(gdiFree);
  info->hUserSegment = nullptr;
  info->hGDISegment = nullptr;
  return TRUE;
}
