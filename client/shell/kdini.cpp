/*
 * Reads, edits and rewrites INI files held as a plain list of lines. The constructor splits the
 * file, the getters and setters locate a line through FindSection and FindKey, and Save writes the
 * list back. Names and values are parsed afresh on each lookup, so comments, blank lines and
 * unknown lines survive an edit in their places. Changes stay in memory until Save is called.
 */
#include "kdini.h"

#include <cstdio>
#include <memory>

#include "shellsys.h"

namespace {

constexpr char kBlanks[] = " \t";
// The platform reads an integer from a buffer of 30 characters.
constexpr size_t kIntChars = 29;

// Text of blanks only gives an empty string; other text keeps its inner blanks.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Folds only the letters a to z, so Cyrillic bytes must match exactly. The final test rejects a
// name that is merely the beginning of the other.
bool SameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The section name of a header line "[name]", or false.
bool HeaderName(const std::string& line, std::string& name) {
  std::string text = Trim(line);
  if (text.empty() || text[0] != '[') return false;
  size_t close = text.find(']');
  // For "[ Main ]" the bracket closes at index 7, so 6 characters are taken from index 1 and
  // trimmed to "Main". Without a closing bracket the rest of the line is the name.
  name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// The first "=" divides the line, so "a=b=c" gives key "a" and value "b=c". Blanks are trimmed
// before the quotes come off, which keeps blanks inside quotes; a single quote character alone
// stays as the value.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
  size_t equal = line.find('=');
  if (equal == std::string::npos) return false;
  key = Trim(line.substr(0, equal));
  value = Trim(line.substr(equal + 1));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return true;
}

// The size counts a terminating zero, as for a C buffer: size 5 leaves at most 4 bytes. Size 0 is
// handled first because size - 1 would wrap.
std::string Cut(std::string text, size_t size) {
  if (size == 0) return {};
  if (text.size() > size - 1) text.resize(size - 1);
  return text;
}

// The value 99 lies above both bases in use, so a character that is no digit gives -1, as does "A"
// in base 10.
int Digit(char c, int base) {
  int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10
        : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
  return d < base ? d : -1;
}

// "0x1F" gives 1 * 16 + 15 = 31, and "-12abc" stops at "a" with -12. The sum is unsigned because
// overflow must wrap: "4294967295" comes out as -1.
int32_t ParseInt(const std::string& value) {
  std::string text = value.substr(0, kIntChars);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t result = 0;
  for (int d; i < text.size() && (d = Digit(text[i], base)) >= 0; ++i)
    result = result * uint32_t(base) + uint32_t(d);
  return int32_t(negative ? 0u - result : result);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

CIniFile::CIniFile(const char* path) : path_(path ? path : "") {
  std::unique_ptr<std::FILE, FileCloser> file(shellsys::Open(path_.c_str(), "rb"));
  if (!file) return;
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes.append(buffer, n);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    // A last line without a line break still counts, while a break at the very end adds no empty
    // line.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

// The first header with the name wins; a later section of the same name is not reached.
int CIniFile::FindSection(const char* section) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (HeaderName(lines_[i], name) && SameName(name, section)) return int(i);
  return -1;
}

int CIniFile::FindKey(const char* section, const char* key) const {
  int header = FindSection(section);
  if (header < 0) return -1;
  std::string name, value;
  for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
    // The header test comes before the key test, so the search ends at the next section even if
    // its header line contains "=".
    if (HeaderName(lines_[i], name)) break;
    if (KeyOf(lines_[i], name, value) && SameName(name, key)) return int(i);
  }
  return -1;
}

std::string CIniFile::GetString(const char* section, const char* key, const char* fallback,
                                size_t size) const {
  int line = FindKey(section, key);
  // The fallback serves a missing key only; a key with an empty value gives an empty string,
  // unlike in GetInt.
  if (line < 0) return Cut(fallback ? fallback : "", size);
  std::string name, value;
  KeyOf(lines_[size_t(line)], name, value);
  return Cut(value, size);
}

int32_t CIniFile::GetInt(const char* section, const char* key, int32_t fallback) const {
  int line = FindKey(section, key);
  if (line < 0) return fallback;
  std::string name, value;
  KeyOf(lines_[size_t(line)], name, value);
  return value.empty() ? fallback : ParseInt(value);
}

void CIniFile::SetString(const char* section, const char* key, const char* value) {
  std::string text(value ? value : "");
  text = text.substr(0, text.find_first_of("\r\n"));
  std::string line = std::string(key) + "=" + text;
  int found = FindKey(section, key);
  if (found >= 0) {
    // The whole line is replaced, so the key takes the caller's spelling and old blanks or quotes
    // go.
    lines_[size_t(found)] = line;
    return;
  }
  int header = FindSection(section);
  if (header < 0) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(line);
    return;
  }
  // After the last non-empty line of the section.
  size_t at = size_t(header) + 1;
  std::string name;
  // With the header at 3, keys at 4 and 5, a blank line at 6 and the next header at 7, the new key
  // goes in at 6, which keeps the blank line between the sections.
  for (size_t i = at; i < lines_.size() && !HeaderName(lines_[i], name); ++i)
    if (!Trim(lines_[i]).empty()) at = i + 1;
  lines_.insert(lines_.begin() + long(at), line);
}

void CIniFile::SetInt(const char* section, const char* key, int32_t value) {
  SetString(section, key, std::to_string(value).c_str());
}

bool CIniFile::Save() const {
  std::string temporary = path_ + "~";
  std::unique_ptr<std::FILE, FileCloser> file(shellsys::Open(temporary.c_str(), "wb"));
  if (!file) return false;
  bool written = true;
  for (const std::string& line : lines_) {
    written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
              std::fwrite("\r\n", 1, 2, file.get()) == 2;
  }
  // Closing flushes the buffered bytes and can fail itself, so its result counts too. The call
  // stands first in the expression so that the file is closed even after a failed write, before it
  // is renamed or removed.
  written = std::fclose(file.release()) == 0 && written;
  if (written && shellsys::Replace(temporary.c_str(), path_.c_str())) return true;
  shellsys::Remove(temporary.c_str());
  return false;
}

std::string ReadIniString(const char* path, const char* section, const char* key,
                          const char* fallback, size_t size) {
  return CIniFile(path).GetString(section, key, fallback, size);
}

int32_t ReadIniInt(const char* path, const char* section, const char* key, int32_t fallback) {
  return CIniFile(path).GetInt(section, key, fallback);
}

bool WriteIniString(const char* path, const char* section, const char* key, const char* value) {
  CIniFile file(path);
  file.SetString(section, key, value);
  return file.Save();
}
