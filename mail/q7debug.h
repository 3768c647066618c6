#pragma once
// The debug list: every step of the library is reported as a line. Lines go to the
// list of the window "EMLDebugWindow" (this program's or another's) and, while its
// "Протокол" item is checked, to the log file. Without a window every call returns
// at once. Nothing secret (passwords, register records) is ever written here.
#include <cstdint>
#include <string>

#include "q7ml.h"

extern "C" {
// 0 without a debug window, else the number of lines added so far.
Q7ML_API uint32_t ADDDEBSTR(const char* text);
// The text is in code page 866; at most 255 characters are shown.
Q7ML_API uint32_t ADDOEMDEBSTR(const char* text);
// printf-style; the result is cut to fit 260 bytes.
Q7ML_API uint32_t ADDDEBFSTR(const char* format, ...);
Q7ML_API uint32_t ADDOEMDEBFSTR(const char* format, ...);
// One line for an attempt to open a file; error 40 stands for success.
Q7ML_API uint32_t LANOPENERROR(const char* path, const char* mode, int16_t share,
                               uint16_t attempt, uint16_t error);
}

namespace q7 {

inline constexpr uint16_t kOpenSucceeded = 40;
inline constexpr size_t kDebugFormatSize = 260;

Q7ML_API const char* ShareModeName(int share);
// The log file of the list; empty switches writing off.
Q7ML_API void SetDebugLogFile(const std::string& path);
Q7ML_API std::string DebugLogFile();
Q7ML_API uint32_t DebugLineCount();
// Appends a text to the log file as it stands (the list's markers and lines).
Q7ML_API void AppendToDebugLog(const std::string& text);

}  // namespace q7
