#pragma once
// The data model's mark-up message boxes: notekit's boxes in the Windows build, the
// platform's plain box (standard error) natively. A program may route them elsewhere.
#include "docmodel_api.h"

class TWindow;

// Button styles and answers, as the platform's message boxes take and give them.
inline constexpr unsigned kBoxOk = 0;
inline constexpr int kBoxAnswerOk = 1;

// text and caption in code page 1251, with mark-up; answers the button pressed.
typedef int (*VMarkupBoxHook)(const char* text, const char* caption, unsigned style);
// Null restores the build's own box; answers the hook it replaces.
DOCMODEL_API VMarkupBoxHook SetMarkupBoxHook(VMarkupBoxHook hook);
DOCMODEL_API int ShowMarkupBox(const char* text, const char* caption, unsigned style);
// The same over the owner window (null: none); a hook answers in the box's place.
DOCMODEL_API int ShowOwnedMarkupBox(TWindow* owner, const char* text, const char* caption,
                                    unsigned style);
