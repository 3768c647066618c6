#pragma once
// The export macro of panekit.dll.
#if defined(panekit_EXPORTS)
#  define PANEKIT_API __declspec(dllexport)
#else
#  define PANEKIT_API __declspec(dllimport)
#endif
