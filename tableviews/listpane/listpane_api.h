#pragma once
// Export macro of the table model; empty in the native build, where listpane is static.
// easygrid.dll builds the table classes from the same source and exports them too.
#if defined(_WIN32)
#  if defined(listpane_EXPORTS) || defined(easygrid_EXPORTS)
#    define LISTPANE_API __declspec(dllexport)
#  else
#    define LISTPANE_API __declspec(dllimport)
#  endif
#else
#  define LISTPANE_API
#endif
