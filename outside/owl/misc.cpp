/*
 * Wraps the Windows clipboard and profile (INI) calls, taking and giving narrow strings while the
 * system side uses UTF-16. A clipboard object tries to open the clipboard when made and closes it
 * when destroyed; its Open flag decides whether SetData and GetData do anything, and the text
 * methods go through those two. A profile object fixes its section and file once, and HasFile
 * sends a read or write either to that file or to WIN.INI.
 */
#include "owlmisc.h"

#include <cstring>

#include "wintext.h"

// ---- clipboard ----

TClipboard::TClipboard(HWND owner) { OpenClipboard(owner); }

TClipboard::~TClipboard() { CloseClipboard(); }

bool TClipboard::OpenClipboard(HWND owner) {
  // With Open already set, a repeated call answers true without asking the system, so the first
  // owner stays. After a failure the next call tries again.
  if (!Open) Open = ::OpenClipboard(owner) != 0;
  return Open;
}

void TClipboard::CloseClipboard() {
  if (Open) ::CloseClipboard();
  Open = false;
}

uint TClipboard::RegisterClipboardFormat(const char* name) {
  return ::RegisterClipboardFormatW(win::Wide(name ? name : "").c_str());
}

std::string TClipboard::GetClipboardFormatName(uint format) {
  wchar_t name[256] = {};
  int n = ::GetClipboardFormatNameW(format, name, 256);
  return n > 0 ? win::Narrow(std::wstring_view(name, size_t(n))) : std::string();
}

bool TClipboard::SetData(uint format, const void* bytes, size_t size) {
  if (!Open) return false;
  // A moveable block of zero bytes would be made as discarded and could not be locked, hence at
  // least one byte.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!mem) return false;
  void* p = ::GlobalLock(mem);
  if (size) std::memcpy(p, bytes, size);
  ::GlobalUnlock(mem);
  // On success the system owns the block and it must not be freed here; a refused block is still
  // ours.
  if (!::SetClipboardData(format, mem)) {
    ::GlobalFree(mem);
    return false;
  }
  return true;
}

std::string TClipboard::GetData(uint format) const {
  if (!Open) return std::string();
  HANDLE h = ::GetClipboardData(format);
  if (!h) return std::string();
  const char* p = static_cast<const char*>(::GlobalLock(h));
  if (!p) return std::string();
  // Copied because the handle stays the clipboard's. GlobalSize may exceed the size once asked
  // for, so bytes can carry a tail.
  std::string bytes(p, ::GlobalSize(h));
  ::GlobalUnlock(h);
  return bytes;
}

bool TClipboard::SetText(const char* text) {
  std::wstring w = win::Wide(text ? text : "");
  // The closing zero is part of the format: "abc" goes out as (3 + 1) * 2 = 8 bytes.
  return SetData(CF_UNICODETEXT, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
}

std::string TClipboard::GetText() const {
  std::string bytes = GetData(CF_UNICODETEXT);
  std::wstring w(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  size_t end = w.find(L'\0');
  if (end != std::wstring::npos) w.resize(end);
  return win::Narrow(w);
}

// ---- profiles ----

TProfile::TProfile(const char* section, const char* fileName)
    : Section(win::Wide(section ? section : "")), File(win::FileName(fileName ? fileName : "")),
      HasFile(fileName != nullptr) {}

int TProfile::GetInt(const char* key, int defaultInt) const {
  std::wstring k = win::Wide(key ? key : "");
  // The system answers an unsigned value and the cast restores the sign: a default of -1 comes
  // back as 4294967295 and leaves as -1.
  if (HasFile) return int(::GetPrivateProfileIntW(Section.c_str(), k.c_str(), defaultInt, File.c_str()));
  return int(::GetProfileIntW(Section.c_str(), k.c_str(), defaultInt));
}

namespace {

// Reads one key; found tells whether it exists (told apart from the default by a marker).
std::wstring ReadKey(const std::wstring& section, const std::wstring& key, const std::wstring* file,
                     bool& found) {
  const wchar_t marker[] = L"\x1\x2\x3";
  std::wstring buffer(4096, L'\0');
  DWORD n = file ? ::GetPrivateProfileStringW(section.c_str(), key.c_str(), marker, buffer.data(),
                                              DWORD(buffer.size()), file->c_str())
                 : ::GetProfileStringW(section.c_str(), key.c_str(), marker, buffer.data(), DWORD(buffer.size()));
  buffer.resize(n);
  // A key with an empty value gives n = 0 and counts as found, while a missing key brings back the
  // marker.
  found = buffer != marker;
  return found ? buffer : std::wstring();
}

}  // namespace

std::string TProfile::GetString(const char* key, const char* defaultString) const {
  bool found;
  std::wstring v = ReadKey(Section, win::Wide(key ? key : ""), HasFile ? &File : nullptr, found);
  return found ? win::Narrow(v) : std::string(defaultString ? defaultString : "");
}

bool TProfile::GetString(const char* key, char* buffer, uint size, const char* defaultString) const {
  bool found;
  std::wstring v = ReadKey(Section, win::Wide(key ? key : ""), HasFile ? &File : nullptr, found);
  std::string s = found ? win::Narrow(v) : std::string(defaultString ? defaultString : "");
  if (buffer && size) {
    // With size 4 and "abcdef", n = min(6, 3) = 3, which leaves "abc" and the zero. The test above
    // keeps size - 1 from wrapping at 0.
    size_t n = std::min<size_t>(s.size(), size - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
  }
  return found;
}

bool TProfile::WriteInt(const char* key, int value) {
  return WriteString(key, std::to_string(value).c_str());
}

bool TProfile::WriteString(const char* key, const char* str) {
  std::wstring k = win::Wide(key ? key : "");
  std::wstring v = win::Wide(str ? str : "");
  if (HasFile && ::GetFileAttributesW(File.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // A new file is made UTF-16 (with its byte-order mark) so that Russian sections, keys
    // and values survive whatever the ANSI code page is; existing files keep their form.
    HANDLE h = ::CreateFileW(File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD written;
      ::WriteFile(h, "\xFF\xFE\r\0\n\0", 6, &written, nullptr);
      ::CloseHandle(h);
    }
  }
  // A null str deletes the key, an empty one stores an empty value; v looks the same for both, so
  // str is tested again.
  if (HasFile)
    return ::WritePrivateProfileStringW(Section.c_str(), k.c_str(), str ? v.c_str() : nullptr, File.c_str());
  return ::WriteProfileStringW(Section.c_str(), k.c_str(), str ? v.c_str() : nullptr);
}
