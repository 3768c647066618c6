/*
 * Wraps the wide Win32 text calls for callers whose strings are in code page 1251. Text going in
 * passes through Wide and text coming out through Narrow, so both rest on the same code page
 * tables and characters outside 1251 come out as '?'.
 */
#include "wintext.h"

#include "textbound.h"

namespace win {

std::wstring Wide(std::string_view cp1251) {
  std::u16string utf16 = cp::Utf16From1251(cp1251);
  // Copied unit by unit because wchar_t and char16_t are distinct types, though both hold UTF-16
  // units on Windows.
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(std::wstring_view utf16) {
  return cp::Cp1251FromUtf16(std::u16string(utf16.begin(), utf16.end()));
}

bool SetText(HWND window, std::string_view text) {
  return SetWindowTextW(window, Wide(text).c_str()) != FALSE;
}

std::string GetText(HWND window) {
  // One more than the length leaves room for the terminator; the resize then cuts to what was
  // really copied, as the reported length may be too large.
  std::wstring buffer(GetWindowTextLengthW(window) + 1, L'\0');
  int length = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
  buffer.resize(length);
  return Narrow(buffer);
}

bool SetItemText(HWND dialog, int id, std::string_view text) {
  return SetDlgItemTextW(dialog, id, Wide(text).c_str()) != FALSE;
}

std::string GetItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // A missing control and an empty one give the same answer.
  return item ? GetText(item) : std::string();
}

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type);
}

HWND MakeWindow(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                int x, int y, int width, int height, HWND parent, HMENU menu,
                HINSTANCE instance, void* param) {
  return CreateWindowExW(exStyle, Wide(className).c_str(), Wide(title).c_str(), style, x, y,
                         width, height, parent, menu, instance, param);
}

std::string LoadText(HINSTANCE module, UINT id) {
  const wchar_t* resource = nullptr;
  // With a zero buffer size LoadStringW hands back a pointer into the resource.
  int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
  // Resource strings need not end in a zero, so the returned length bounds the view.
  return length > 0 ? Narrow(std::wstring_view(resource, length)) : std::string();
}

}  // namespace win
