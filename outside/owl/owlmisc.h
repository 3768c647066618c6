#pragma once
// The clipboard and INI-file profiles. Texts are 1251.
#include <string>

#include "owlwindow.h"

// Opens the clipboard for the object's life (IsOpen false when another holds it).
class OWL_API TClipboard {
 public:
  TClipboard(HWND owner = nullptr);
  ~TClipboard();
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;
  bool IsOpen() const { return Open; }
  operator bool() const { return Open; }
  bool OpenClipboard(HWND owner);
  void CloseClipboard();
  bool EmptyClipboard() { return ::EmptyClipboard(); }
  HANDLE SetClipboardData(uint format, HANDLE data) { return ::SetClipboardData(format, data); }
  HANDLE GetClipboardData(uint format) const { return ::GetClipboardData(format); }
  uint EnumClipboardFormats(uint format) const { return ::EnumClipboardFormats(format); }
  static int CountClipboardFormats() { return ::CountClipboardFormats(); }
  static bool IsClipboardFormatAvailable(uint format) { return ::IsClipboardFormatAvailable(format); }
  static uint RegisterClipboardFormat(const char* name);
  static std::string GetClipboardFormatName(uint format);
  // Text (given to the system as CF_UNICODETEXT) and raw bytes of any format.
  bool SetText(const char* text);
  std::string GetText() const;
  bool SetData(uint format, const void* bytes, size_t size);
  std::string GetData(uint format) const;

 private:
  bool Open = false;
};

// One section of an INI file; a null file name means WIN.INI.
class OWL_API TProfile {
 public:
  TProfile(const char* section, const char* fileName = nullptr);
  int GetInt(const char* key, int defaultInt = 0) const;
  std::string GetString(const char* key, const char* defaultString = "") const;
  // Copies at most size - 1 characters; false when the key is absent (the default is copied).
  bool GetString(const char* key, char* buffer, uint size, const char* defaultString = "") const;
  bool WriteInt(const char* key, int value);
  bool WriteString(const char* key, const char* str);

 private:
  std::wstring Section, File;
  bool HasFile;
};
