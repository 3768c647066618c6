#pragma once
// Win32 calls that take or return text, for code-page-1251 callers: each converts
// at the call and uses the wide (W) function, so the ANSI code page never matters.
// Windows build only.
#include <windows.h>

#include <string>
#include <string_view>

namespace win {

std::wstring Wide(std::string_view cp1251);
std::string Narrow(std::wstring_view utf16);

// A 1251 path as the file calls take it.
inline std::wstring FileName(std::string_view cp1251Path) { return Wide(cp1251Path); }

bool SetText(HWND window, std::string_view text);
std::string GetText(HWND window);
bool SetItemText(HWND dialog, int id, std::string_view text);
std::string GetItemText(HWND dialog, int id);

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

HWND MakeWindow(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                int x, int y, int width, int height, HWND parent, HMENU menu,
                HINSTANCE instance, void* param);

// A string resource; empty when the module has none with that id.
std::string LoadText(HINSTANCE module, UINT id);

}  // namespace win
