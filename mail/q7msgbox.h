#pragma once
// The library's own message box: a dialog that closes by itself after a time.
// Texts are 1251. A text is a printf format only in the functions that say so.
#include <string>

#include "q7ml.h"

namespace q7 {

enum : unsigned {
  kBoxOk = 0, kBoxOkCancel = 1, kBoxAbortRetryIgnore = 2, kBoxYesNoCancel = 3, kBoxYesNo = 4,
  kBoxRetryCancel = 5,
  kBoxIconStop = 0x10, kBoxIconQuestion = 0x20, kBoxIconExclamation = 0x30,
  kBoxIconInformation = 0x40,
  kBoxTaskModal = 0x2000,
};

// Results, as the buttons give them.
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6,
             kIdNo = 7 };

inline constexpr int kLibraryBoxTimeout = 20;
inline constexpr size_t kBoxTextSize = 1024;

Q7ML_API int MessageBoxTimed(void* owner, const std::string& text, const std::string& caption,
                             unsigned flags, int timeoutSeconds, int timeoutResult);
// The library's messages: no owner, task-modal, 20 seconds, then Cancel.
Q7ML_API int LibraryMessage(unsigned flags, const std::string& caption, const std::string& text);
Q7ML_API int LibraryMessageF(unsigned flags, const std::string& caption, const char* format, ...);
// Caption and text from the string table; the text is a format of the library's own.
Q7ML_API int LibraryMessageRes(unsigned flags, unsigned captionId, unsigned textId, ...);

}  // namespace q7
