#pragma once
// Export macro of docmodel.dll; empty in the native build, where docmodel is static.
#if defined(_WIN32)
#  if defined(docmodel_EXPORTS)
#    define DOCMODEL_API __declspec(dllexport)
#  else
#    define DOCMODEL_API __declspec(dllimport)
#  endif
#else
#  define DOCMODEL_API
#endif
