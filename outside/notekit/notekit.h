#pragma once
// Message boxes whose texts carry an inline mark-up, one-line input boxes and the
// placement mode of both. Texts are code page 1251.
//
// Mark-up: "{b}" or "{B}" starts bold, "{n}" or "{N}" returns to normal, "{4}" starts the
// warning emphasis, "{7}" the accent emphasis and "{$}" the highlight emphasis; each
// lasts until the next mark-up. Any other brace is shown as it stands. Lines break at
// "\r\n", "\n" or "\r".
#include <windows.h>

#if defined(notekit_EXPORTS)
#  define NOTEKIT_API __declspec(dllexport)
#else
#  define NOTEKIT_API __declspec(dllimport)
#endif

extern "C" {

// A modal box over the parent (or over nothing) with the buttons and icon of the
// platform's message-box style (MB_OK ... MB_RETRYCANCEL, MB_ICONxxx, MB_DEFBUTTONn).
// Answers the pressed button (IDOK, IDCANCEL, IDYES, IDNO ...), 0 when no box can be
// shown. Escape and the close box answer as the platform's box does: Cancel where
// there is one, OK in a box with only OK, nothing in Yes/No boxes. The number and the
// three reserved words are not used.
NOTEKIT_API int MarkupMessageBox(HWND parent, const char* text, const char* caption,
                                 unsigned style, int number = 0, int reserved1 = 0,
                                 int reserved2 = 0, int reserved3 = 0);

// A modal one-line input box: the caption, the prompt (with mark-up) and an edit that
// starts with the buffer's text. OK (1) writes the answer into the buffer, cut to
// bufferSize - 1 characters and terminated; Cancel (2) leaves the buffer untouched.
// 0 when no box can be shown.
NOTEKIT_API int InputBox(HWND parent, const char* caption, const char* prompt, char* buffer,
                         int bufferSize, int reserved1 = 0, int reserved2 = 0);

// 1: boxes open under the mouse cursor; 0: centred on the screen. Either way they are
// kept inside the screen's work area. SetSmartDialogs answers the previous setting.
NOTEKIT_API int SetSmartDialogs(int on);
NOTEKIT_API int GetSmartDialogs();

// Draws the marked-up text into the rectangle with the context's font and text colour
// as the normal style, clipped to the rectangle, without wrapping; a text that fits is
// centred vertically. Answers the height of the text, 0 for no text or no context.
// The context's objects, colours and clipping are as they were afterwards.
NOTEKIT_API int DrawMarkupText(HDC dc, const RECT* rect, const char* text);

}  // extern "C"
