#pragma once
// The trouble log "TROUBLE.LOG" and the session lock record "TROUBLE.DAT".
//
// A block of the log: the fault text, a blank line, 14 hyphens separated by blanks and a
// blank line, each line ending in CR LF. A fault text is
//   message TAB CRLF CRLF "Code: " module " \ " line
// at most 255 characters (line breaks of the message counted as one each).
#include <string>

inline constexpr char kTroubleLogName[] = "TROUBLE.LOG";
inline constexpr char kLockFileName[] = "TROUBLE.DAT";
// The 20 bytes of the lock file: 19 characters and a zero.
inline constexpr char kLockRecord[] = "TROUBLE Lock System";
inline constexpr int kLockRecordSize = 20;
inline constexpr int kFaultTextChars = 255;

inline constexpr char kWarningMessage[] =
    "Internal logic warning...\nProgram will be continue.\n\nIf the problem persists, contact program vendor.";
inline constexpr char kErrorMessage[] =
    "Internal logic error...\nProgram will be shut down.\n\nIf the problem persists, contact program vendor.";

// The fault text with "\n" line breaks, cut to 255 characters.
std::string FaultText(const char* message, int line, const char* module);
// Appends one block with the text (cut to 255 characters, its "\n" written as CR LF) to the file, made when
// missing; false, writing nothing more, when the file cannot be opened.
bool WriteTroubleLog(const char* path, const char* text);

// Appends the fault text to "TROUBLE.LOG" in the current folder; shows nothing.
void InternalLogicWarning(const char* message, int line, const char* module);
