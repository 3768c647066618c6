#pragma once
// The splash window: a picture window of its own shown at start-up (with a title and a
// status line) or as the information window (with a running text). One at a time per
// process; every call with no window open does nothing. Texts are code page 1251.
#include <windows.h>

#include <cstdint>

#if defined(splashkit_EXPORTS)
#  define SPLASHKIT_API __declspec(dllexport)
#else
#  define SPLASHKIT_API __declspec(dllimport)
#endif

// Modes of OpenSplash and the ends of ShowAboutText.
enum : int16_t {
  kSplashStartUp = 0,
  kSplashInformation = 2,
  kSplashCredits = 3,
  kSplashEndedByClick = 1,
  kSplashEndedByKey = 2,
};

// Ids of the title and status lines, child windows of the splash.
enum : int { kSplashTitleId = 1, kSplashStatusId = 2 };

extern "C" {

// Opens the splash window in the mode (an open one is closed first) and paints it at
// once. Answers the window, 0 when none can be made.
SPLASHKIT_API HWND OpenSplash(int16_t mode);
// Set the title and the status line; each is painted before the call returns, since no
// message loop may run yet.
SPLASHKIT_API void SetSplashTitle(const char* text);
SPLASHKIT_API void SetSplashStatus(const char* text);
// Closes the splash window and activates the window given (when not 0).
SPLASHKIT_API void CloseSplash(HWND window);
// Runs the open window with the text running across it, modal until a click on it or a
// key; then closes it. Answers kSplashEndedByClick or kSplashEndedByKey, 0 without a window.
SPLASHKIT_API int16_t ShowAboutText(const char* text);

}  // extern "C"
