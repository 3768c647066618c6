// The post office and each user's mail settings and address book.
#include <memory>

#include "demo.h"
#include "demofiles.h"
#include "kdini.h"
#include "startup.h"
#include "q7adrdict.h"
#include "q7dbf.h"
#include "q7pocnf.h"
#include "q7text.h"

namespace {

constexpr char kMailSettingsFile[] = "q7wmail.ini";
constexpr char kMailSection[] = "Q7WMail";
constexpr char kBookFolder[] = "addrbook\\";
constexpr char kBookFile[] = "ADDRBOOK.DHD";

bool Fail(std::string& failed, const std::string& path) {
  failed = path;
  return false;
}

}  // namespace

// Users with Cyrillic names in code page 1251: "Иванов Иван" and "Петров Пётр".
const DemoUser kDemoUsers[kDemoUserCount] = {
    {"IVANOV", "IVANOV1", "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED"},
    {"PETROV", "PETROV1", "\xCF\xE5\xF2\xF0\xEE\xE2 \xCF\xB8\xF2\xF0"},
};

// Folder names in capitals: the post-office configuration raises its lines.
DemoLayout::DemoLayout(const std::string& folder)
    : root(folder), cnf(folder + "POST\\"), office(folder + "POST\\OFFICE\\") {}

std::string DemoLayout::Work(const DemoUser& user) const { return root + user.name + "\\"; }
std::string DemoLayout::MailSettings(const DemoUser& user) const { return Work(user) + "mail\\"; }
std::string DemoLayout::LocalMail(const DemoUser& user) const { return Work(user) + "mail\\LOCAL\\"; }
std::string DemoLayout::Address(const DemoUser& user) const {
  return std::string(user.name) + "." + kDemoNode;
}

bool BuildPostOffice(const DemoLayout& layout, std::string& failed) {
  if (!MakeFolders(layout.office + "MAILFIL\\")) return Fail(failed, layout.office + "MAILFIL");
  const std::string config = layout.cnf + q7::kPostOfficeConfigName;
  if (!WriteBytes(config, std::string("IDMAIL=") + kDemoNode + "\r\nMAILDIR=" +
                                  WithoutSlash(layout.office) + "\r\n"))
    return Fail(failed, config);
  std::vector<q7::RegisterUser> users;
  for (const DemoUser& user : kDemoUsers) {
    users.push_back({user.name, user.password});
    const std::string box = layout.office + user.name + ".BOX";
    if (!WriteBytes(box, "")) return Fail(failed, box);
  }
  const std::string reg = layout.cnf + q7::kRegisterName;
  return WriteBytes(reg, q7::RegisterBytes(users)) || Fail(failed, reg);
}

namespace {

// The mail settings as the transport, postkit and the mail program read them: postkit
// enters the post office over the LAN around each listing, receive and send.
bool WriteMailSettings(const DemoLayout& layout, const DemoUser& user,
                       const std::string& programFolder, std::string& failed) {
  if (!MakeFolders(layout.LocalMail(user))) return Fail(failed, layout.LocalMail(user));
  CIniFile ini((layout.MailSettings(user) + kMailSettingsFile).c_str());
  ini.SetString(kMailSection, "LocalMailDir", WithoutSlash(layout.LocalMail(user)).c_str());
  ini.SetString(kMailSection, "Name", user.name);
  ini.SetString(kMailSection, "Host", kDemoNode);
  ini.SetString(kMailSection, "PName", user.password);
  ini.SetString(kMailSection, "IsCnfDir", WithoutSlash(layout.cnf).c_str());
  ini.SetString(kMailSection, "ExeMailDir", WithoutSlash(programFolder).c_str());
  ini.SetString("PostKit", "Workstation", "LAN");
  return ini.Save() || Fail(failed, layout.MailSettings(user) + kMailSettingsFile);
}

// Both users in the client's address book; the book's texts are code page 866.
bool WriteAddressBook(const DemoLayout& layout, const DemoUser& owner, std::string& failed) {
  const std::string folder = layout.Work(owner) + kBookFolder;
  auto book = std::make_unique<TAdrDictionary>(WithoutSlash(folder), kBookFile);
  for (const DemoUser& user : kDemoUsers) {
    auto* record = static_cast<TAddresse*>(book->MakeRecord(kAdrIndividual));
    record->SetDescription(q7::To866(user.description));
    record->SetMailName(user.name);
    record->SetNode(kDemoNode);
    book->Add(record, book->root, false);
  }
  book->modified = 1;
  return book->Save() || Fail(failed, folder + kBookFile);
}

// The network build's options: a file of its own, so that the first start opens no help,
// and documents of the system received by the mail check.
bool WriteOptions(const DemoLayout& layout, const DemoUser& user, std::string& failed) {
  const std::string path = layout.Work(user) + "KD.INI";
  CIniFile ini(path.c_str());
  ini.SetInt("OptionsNet", "ReceiveQ7Mail", 1);
  return ini.Save() || Fail(failed, path);
}

}  // namespace

bool BuildWorkFolder(const DemoLayout& layout, const DemoUser& user,
                     const std::string& programFolder, std::string& failed) {
  const std::string work = layout.Work(user);
  if (!MakeFolders(work)) return Fail(failed, work);
  BuildDirectoryTable(work.c_str());
  for (const char* folder : kWorkDirectories)
    if (!MakeFolders(work + folder)) return Fail(failed, work + folder);
  return WriteOptions(layout, user, failed) &&
         WriteMailSettings(layout, user, programFolder, failed) &&
         WriteAddressBook(layout, user, failed);
}
