#pragma once
// Export macro of basekit.dll; empty in the native build, where basekit is a static library.
#if defined(_WIN32)
#  if defined(basekit_EXPORTS)
#    define BASEKIT_API __declspec(dllexport)
#  else
#    define BASEKIT_API __declspec(dllimport)
#  endif
#else
#  define BASEKIT_API
#endif
