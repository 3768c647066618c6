#pragma once
// Export macro of gridex30.dll; empty in the native build, where gridex30 is static.
#if defined(_WIN32)
#  if defined(gridex30_EXPORTS)
#    define GRIDEX30_API __declspec(dllexport)
#  else
#    define GRIDEX30_API __declspec(dllimport)
#  endif
#else
#  define GRIDEX30_API
#endif
