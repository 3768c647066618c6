#pragma once
// Export macro of listpane.dll; empty in the native build, where listpane is static.
#if defined(_WIN32)
#  if defined(listpane_EXPORTS)
#    define LISTPANE_API __declspec(dllexport)
#  else
#    define LISTPANE_API __declspec(dllimport)
#  endif
#else
#  define LISTPANE_API
#endif
