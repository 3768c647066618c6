#pragma once
// The demo working folder: one post office with two users, each with a working folder of
// the client (its 18 folders, "KD.INI", mail settings, the address book, released forms
// with routes between the two users, an album of two of them). Paths are code page 1251;
// folder paths end with a backslash.
#include <string>

struct DemoUser {
  const char* name;         // mail name: at most 7 Latin letters
  const char* password;     // at most 9 characters
  const char* description;  // the address book's name for the user
};

inline constexpr char kDemoNode[] = "MSK";
inline constexpr int kDemoUserCount = 2;
extern const DemoUser kDemoUsers[kDemoUserCount];

// Where the parts lie below the demo's root.
struct DemoLayout {
  explicit DemoLayout(const std::string& root);
  std::string root;
  std::string cnf;     // "tb64.cnf" and "freg.dbf"
  std::string office;  // the post-office directory
  std::string Work(const DemoUser& user) const;          // the user's working folder
  std::string MailSettings(const DemoUser& user) const;  // the folder "MailINI" names
  std::string LocalMail(const DemoUser& user) const;
  std::string Address(const DemoUser& user) const;       // as the transport writes it
};

// Each step answers false with the path it could not make in `failed`.
// The post office: its configuration, the register of both users and their boxes.
bool BuildPostOffice(const DemoLayout& layout, std::string& failed);
// The user's working folder with "KD.INI", the mail settings (the mail program is looked
// for in `programFolder`) and the address book of both users.
bool BuildWorkFolder(const DemoLayout& layout, const DemoUser& user,
                     const std::string& programFolder, std::string& failed);
// The released demo forms in the user's form library, and the album of two of them.
bool BuildForms(const DemoLayout& layout, const DemoUser& user, std::string& failed);
// WIN.INI names the user's working folder and mail settings for the next client start.
bool SelectUser(const DemoLayout& layout, const DemoUser& user);
