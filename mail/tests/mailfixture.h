#pragma once
// A post office, a user register and a local mail directory in a fresh folder of
// the test's working folder, and the settings file that names them. Folder names
// are upper-case: the post-office configuration raises its lines.
#include <string>

namespace q7test {

struct MailFixture {
  std::string root;      // the fresh folder, relative to the working folder
  std::string settings;  // root\q7wmail.ini
  std::string cnf;       // root\CNF: tb64.cnf and freg.dbf
  std::string office;    // root\PO, the post-office directory
  std::string local;     // root\LOCAL

  // Empties and builds the folder "root" with a user name and password in the
  // register and a settings file that names all of it.
  void Build(const std::string& folder, const std::string& name = "IVANOV",
             const std::string& password = "SECRET", const std::string& node = "MSK");
  // Sets or removes (value null) a key of the settings file's [Q7WMail].
  void Set(const char* key, const char* value, const char* section = "Q7WMail");
  std::string Get(const char* key, const char* section = "Q7WMail") const;
  std::string InOffice(const std::string& name) const { return office + "\\" + name; }
};

// A register with one row that may log in: name (7), password (9), kind "99",
// valid to 2099-12-31.
std::string RegisterBytes(const std::string& name, const std::string& password);

// The working folder as an absolute path with backslashes (1251).
std::string AbsolutePath(const std::string& relative);
void RemoveTree(const std::string& path);
bool Exists(const std::string& path);

}  // namespace q7test
