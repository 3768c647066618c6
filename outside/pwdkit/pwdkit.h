#pragma once
// Password prompts over a storage key: the typed texts are masked, compared with the
// key and wiped; they reach no log, monitor, last error or message.
#include <windows.h>

#include "pwdkit_ids.h"

#if defined(pwdkit_EXPORTS)
#  define PWDKIT_API __declspec(dllexport)
#else
#  define PWDKIT_API __declspec(dllimport)
#endif

class KeyInfo;

extern "C" {

// Asks for the key's password with the prompt (1251) in a modal box over the parent.
// Non-zero when the typed text is the key's (CHECKKEY). A wrong one says so and asks
// again, three tries in all; Cancel and the third miss answer 0.
PWDKIT_API int AskPassword(HWND parent, KeyInfo* key, const char* prompt);

// Asks for the current password (when currentKey has one) and the new one twice.
// Non-zero when both new ones agree, the current one is right and the new one fits a
// key's 8 characters; only then is newKey given the new text (SetKey). Cancel: 0.
PWDKIT_API int ChangePassword(HWND parent, KeyInfo* newKey, KeyInfo* currentKey);

}  // extern "C"
