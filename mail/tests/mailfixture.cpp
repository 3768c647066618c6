/*
 * Lays out a small post office on disk for tests and edits its settings file. Build clears the
 * folder, creates directories and then writes the configuration, register and settings that refer
 * to each other; Set and Get work on the settings afterwards. Paths are held with backslashes and
 * pass through Native just before std::filesystem sees them.
 */
#include "mailfixture.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "fakeplatform.h"
#include "q7dbf.h"
#include "q7platform.h"

namespace q7test {
namespace {

// Outside Windows a backslash is an ordinary character in a name, so "mf\CNF" would be one file
// and not a folder with a child.
std::filesystem::path Native(const std::string& path) {
  std::string native = path;
  for (char& c : native)
    if (c == '\\') c = '/';
  return std::filesystem::path(native);
}

}  // namespace

std::string RegisterBytes(const std::string& name, const std::string& password) {
  return q7::RegisterBytes({{name, password}});
}

// A missing tree is no error, and a removal that fails goes unreported, leaving old files behind.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(Native(path), ignored);
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(Native(path), ignored);
}

// The path need not exist. Outside Windows the result keeps forward slashes, and parts appended
// with backslashes are turned round later.
std::string AbsolutePath(const std::string& relative) {
  std::string path = std::filesystem::absolute(Native(relative)).string();
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

void MailFixture::Build(const std::string& folder, const std::string& name,
                        const std::string& password, const std::string& node) {
  root = folder;
  RemoveTree(root);
  cnf = root + "\\CNF";
  office = root + "\\PO";
  local = root + "\\LOCAL";
  settings = root + "\\q7wmail.ini";
  std::error_code ignored;
  std::filesystem::create_directories(Native(cnf), ignored);
  // Creates PO on the way. LOCAL is named in the settings but not created here.
  std::filesystem::create_directories(Native(office + "\\MAILFIL"), ignored);
  WriteAll(cnf + "\\tb64.cnf", "IDMAIL=" + node + "\r\nMAILDIR=" + office + "\r\n");
  WriteAll(cnf + "\\freg.dbf", RegisterBytes(name, password));
  WriteAll(settings, "[Q7WMail]\r\nLocalMailDir=" + local + "\r\nName=" + name +
                         "\r\nHost=" + node + "\r\nPName=" + password + "\r\nIsCnfDir=" + cnf +
                         "\r\n");
}

void MailFixture::Set(const char* key, const char* value, const char* section) {
  // The platform's profile writer cannot remove a key; a file without it is rebuilt.
  if (value) {
    q7::DefaultPlatform().WriteProfileString(settings, section, key, value);
    return;
  }
  std::string bytes = ReadAll(settings), kept;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos
                                                                  : end - at + 1);
    at = end == std::string::npos ? bytes.size() : end + 1;
    // The match is tied to the start of the line and is case-sensitive: removing "Name" drops
    // "Name=IVANOV" but keeps "PName=SECRET". Sections are not looked at, so the key goes from all
    // of them.
    if (line.compare(0, std::strlen(key) + 1, std::string(key) + "=") != 0) kept += line;
  }
  WriteAll(settings, kept);
}

std::string MailFixture::Get(const char* key, const char* section) const {
  return q7::DefaultPlatform().ProfileString(settings, section, key, "<none>");
}

}  // namespace q7test
