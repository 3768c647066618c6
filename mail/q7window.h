#pragma once
// The library's windows (Windows build only): the debug list, the message box
// dialog and the search prompt that a caller places over its list.
#include <windows.h>

#include <cstddef>

#include "q7ml.h"
#include "q7platform.h"

extern "C" {
Q7ML_API LRESULT CALLBACK DEBUGWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGMESSAGEBOXPROC(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
Q7ML_API INT_PTR CALLBACK DLGINPUTSTRINGWNDPROC(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);
}

namespace q7 {

inline constexpr int kDebugMenu = 14;
inline constexpr int kMessageBoxDialog = 7500;
enum : int { kCmdSave = 101, kCmdClear = 102, kCmdMinimise = 103, kCmdLog = 104 };
enum : int { kBoxIcon = 11, kBoxText = 12, kBoxYesPlace = 13, kBoxNo = 14, kBoxCancelPlace = 15 };
inline constexpr int kSearchEdit = 101;

Q7ML_API HINSTANCE LibraryModule();
// Centres a window on the screen.
Q7ML_API void CentreOnScreen(HWND window);
// Runs a dialog of the library's module and gives the focus back afterwards.
Q7ML_API INT_PTR RunLibraryDialog(int id, HWND parent, DLGPROC procedure, LPARAM param);

// Opens the debug list when [Debug] "DebugWindow" of the settings file is 1; an
// "EMLDebugWindow" of another program is taken instead of a new one.
Q7ML_API HWND OpenDebugWindow(HWND parent, const char* settingsFile);
Q7ML_API HWND DebugWindow();
Q7ML_API HWND DebugList();

// Runs dialog 7500 for the request.
Q7ML_API int RunMessageBox(const MessageBoxRequest& request);

// The caller's dialog "LIST_SEARCH" (from the module of the list window) with the
// prompt over edit 101: 1 with the typed text in the buffer (cut to size - 1), 0
// when cancelled. A size of 0 writes nothing.
Q7ML_API int InputListSearch(HWND list, const char* prompt, char* buffer, size_t size);

}  // namespace q7
