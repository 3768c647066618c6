#pragma once
// The client's small functions that need windows: the HTML program, standard boxes,
// file and name checks, key states, a combo box history, the message pump and the help
// file. Texts are code page 1251; boxes open over the settings record's main window.
#include <windows.h>

#include <string>

class TComboBox;

// Starts the program associated with HTML files, with the text as its one argument;
// 1 when it was started, else 0 (after a box, except when "HTML.HTM" cannot be made in
// the temporary folder).
int LaunchHtml(const char* text);
// The program the shell associates with HTML files, asked through an empty "HTML.HTM" in
// the temporary folder (left in place): 1 found, 0 none, -1 when the file cannot be made.
int FindHtmlProgram(std::wstring& program);
// The box for a document missing from the database, with centred placement.
void ShowDocumentDamaged();
// 1 when the file exists; else 0, after a stop box when `warn` is set.
int CheckFileExists(const char* path, int warn);
// 0 after a box for an empty name, else 1.
int CheckNameLength(const char* name);

bool IsAltPressed();
bool IsShiftPressed();
bool IsCtrlPressed();
// The key flags of a mouse message.
inline bool HasShiftFlag(unsigned flags) { return (flags & MK_SHIFT) != 0; }
inline bool HasCtrlFlag(unsigned flags) { return (flags & MK_CONTROL) != 0; }

// The edit text moves to the top of the list, once.
void RememberComboText(TComboBox& box);

// Handles up to 64 waiting messages. A quit message is posted again with its code and
// ends the pumping with 1, so the caller's loop stops at its next step and the main loop
// ends in its own time; else 0.
int PumpMessages();

// Opens "kd.hlp" of the settings record at the context through Windows Help; context 0
// closes it.
void ShowHelp(unsigned long context);

// The command line of a program and one argument, each quoted by the Windows rules.
std::wstring QuotedCommandLine(const std::wstring& program, const std::wstring& argument);
