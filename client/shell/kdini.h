#pragma once
// INI files of the client ("KD.INI", "SAVED.DAT") as installed copies hold them: bytes
// in code page 1251, lines ending in CR LF. The file is read and written as bytes, so
// Cyrillic values keep their bytes whatever the ANSI code page of the machine is.
//
// Rules of the platform's private-profile functions: section and key names are compared
// without regard to Latin letter case; blanks around names and values are dropped, and a
// value in matching quotes loses them; a line without "=" in a section is no key.
#include <cstdint>
#include <string>
#include <vector>

class CIniFile {
 public:
  // Reads the file; a missing or unreadable file is an empty one.
  explicit CIniFile(const char* path);

  // The value cut to size - 1 bytes; `fallback` (cut the same way) when the key is missing.
  std::string GetString(const char* section, const char* key, const char* fallback,
                        size_t size) const;
  // The value as an integer by the platform's rules: `fallback` when the key is missing or
  // empty; otherwise optional blanks and sign, decimal or "0x" hexadecimal digits up to
  // the first other character, wrapped to 32 bits; no digits give 0.
  int32_t GetInt(const char* section, const char* key, int32_t fallback) const;

  // Sets the key in memory (a new section or key goes at the end of its section); a value
  // is cut at its first line break so that it stays one line.
  void SetString(const char* section, const char* key, const char* value);
  void SetInt(const char* section, const char* key, int32_t value);
  // Writes the whole file through a new file put over the old one; false when it could
  // not, and the old file stays as it was.
  bool Save() const;

 private:
  int FindSection(const char* section) const;  // line index of its header, or -1
  int FindKey(const char* section, const char* key) const;  // line index, or -1

  std::string path_;
  std::vector<std::string> lines_;
};

// One read or one write of a file, as the platform's profile calls do.
std::string ReadIniString(const char* path, const char* section, const char* key,
                          const char* fallback, size_t size);
int32_t ReadIniInt(const char* path, const char* section, const char* key, int32_t fallback);
bool WriteIniString(const char* path, const char* section, const char* key, const char* value);
