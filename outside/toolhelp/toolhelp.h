#pragma once
// System heap information: how much of the window system's and the graphics system's
// object space the process has left. The caller sets dwSize to sizeof(SYSHEAPINFO).
#include <windows.h>

#if defined(toolhelp_EXPORTS)
#  define TOOLHELP_API __declspec(dllexport)
#else
#  define TOOLHELP_API __declspec(dllimport)
#endif

struct SYSHEAPINFO {
  DWORD dwSize;
  WORD wUserFreePercent;
  WORD wGDIFreePercent;
  HGLOBAL hUserSegment;  // always 0: the heaps are no segments here
  HGLOBAL hGDISegment;
};

extern "C" {

// Fills the free percentages (0 to 100); FALSE for a record of another size, or when the
// system does not tell the process's object counts (the record is then left as it was).
TOOLHELP_API BOOL WINAPI SystemHeapInfo(SYSHEAPINFO* info);

}  // extern "C"
