// The demo set-up program: what it writes, read back with the system's own readers.
#include <memory>
#include <vector>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "demo_fixture.h"
#include "dmfile.h"
#include "kdini.h"
#include "q7adrdict.h"
#include "q7config.h"
#include "q7dbf.h"
#include "q7pocnf.h"
#include "startup.h"
#include "vform.h"

namespace {

using namespace demotest;

// A form with the user flags its storage keeps for it; the flags are read through the storage, so
// they have to be fetched while the library is open.
struct StoredForm {
  std::unique_ptr<VFormInfo> form;
  long flags;
};

// Reads each form in the library's "Main" storage. A library that does not open, or has no such
// storage, gives an empty list, so callers must check the count: a loop over nothing would pass.
std::vector<StoredForm> Library(const std::string& path) {
  std::vector<StoredForm> forms;
  ADWH dwh(path.c_str());
  if (dwh.Open("") != 0) return forms;
  if (ADataStorage* main = dwh.GetStorage("Main")) {
    for (AStorageIterator it(main); it; it.Next()) {
      // Objects of other types fail the cast and are skipped. Each form found is owned by the
      // result, which callers use after the library is closed.
      auto* form = dynamic_cast<VFormInfo*>(main->GetAObject(it.Current()));
      if (form) forms.push_back({std::unique_ptr<VFormInfo>(form), main->GetObjectUserFlags(it.Current())});
    }
  }
  dwh.Close();
  return forms;
}

// Loads a form stored as a file of its own. Null means either that the file could not be loaded or
// that the unpacked form is not valid.
std::unique_ptr<VFormInfo> FormFile(const std::string& path) {
  AMemPack pack;
  if (!dm::LoadRecordFile(path.c_str(), pack)) return nullptr;
  auto form = std::make_unique<VFormInfo>();
  form->UnPack(&pack);
  return form->IsValid() ? std::move(form) : nullptr;
}

// The addressees of the form's pending route points as each user goes along it.
std::vector<std::string> RouteWalk(VFormInfo& form) {
  std::vector<std::string> next;
  // The first user comes round again because the walk changes the form: IVANOV's first turn yields
  // PETROV.MSK, his second an empty address, the route being finished. A form can therefore be
  // walked only once from its start.
  for (const char* user : {"IVANOV.MSK", "PETROV.MSK", "IVANOV.MSK"}) {
    PKAddress own(user);
    form.CheckFirstRoutePoint(own);
    // A fresh address for each turn, so that the previous addressee cannot pass for the next one.
    PKAddress to;
    form.GetFirstRouteOrder(to);
    PKAddressInfo info;
    to.GetInfo(&info, 0);
    next.push_back(info.Address.Val());
  }
  return next;
}

TEST_F(DemoTest, TheFolderHoldsAPostOfficeOfTwoUsersEachWithAWorkingFolder) {
  ASSERT_EQ(RunDemo("demo"), 0u);
  // With no user named on the command line, the first user is chosen.
  EXPECT_EQ(ProfileText(L"Q7Papyrix", L"PapyrixWorkingFolder"), root + "IVANOV\\");
  EXPECT_EQ(ProfileText(L"Q7WMail", L"MailINI"), root + "IVANOV\\mail");

  q7::PostOfficeConfig office;
  ASSERT_EQ(q7::ReadPostOfficeConfig(root + "POST\\tb64.cnf", &office), 1);
  EXPECT_EQ(office.nodeId, "MSK");
  // The configured mail folder is written without its closing backslash, so one is added here.
  EXPECT_TRUE(Exists(office.mailDir + "\\MAILFIL"));
  // These settings are shared by the whole process, so they are cleared at the end of the test.
  // The checks from here on are EXPECTs, which do not return early and skip that.
  q7::Settings().settingsFile = root + "IVANOV\\mail\\q7wmail.ini";
  char record[q7::kLoginRecordSize];
  const std::string reg = root + "POST\\freg.dbf";
  for (const char* user : {"IVANOV", "PETROV"}) {
    const std::string work = root + user + "\\", mail = work + "mail\\q7wmail.ini";
    for (const char* folder : kWorkDirectories) EXPECT_TRUE(Exists(work + folder)) << work + folder;
    EXPECT_TRUE(Exists(work + "KD.INI")) << "so that the first start opens no help";
    EXPECT_TRUE(Exists(office.mailDir + "\\" + user + ".BOX"));
    EXPECT_EQ(ReadIniString(mail.c_str(), "Q7WMail", "Name", "", 64), user);
    EXPECT_EQ(ReadIniString(mail.c_str(), "Q7WMail", "IsCnfDir", "", 256), root + "POST");
    EXPECT_EQ(ReadIniString(mail.c_str(), "PostKit", "Workstation", "", 64), "LAN");
    EXPECT_TRUE(Exists(ReadIniString(mail.c_str(), "Q7WMail", "ExeMailDir", "", 256) + "\\KDDemo.exe"));
    // The password is written twice, to the user's mail settings and to the post office's
    // register; logging in with the first against the second shows that they agree.
    const std::string password = ReadIniString(mail.c_str(), "Q7WMail", "PName", "", 64);
    EXPECT_NE(CheckMailLogin(reg.c_str(), user, password.c_str(), "99", record, sizeof record), nullptr);
    EXPECT_EQ(CheckMailLogin(reg.c_str(), user, "wrong", "99", record, sizeof record), nullptr);

    TAdrDictionary book(work + "addrbook", "ADDRBOOK.DHD");
    std::vector<std::string> addresses;
    // The list is compared in order: both books hold the users as the demo's table lists them, the
    // owner included.
    for (TElement* e = book.individuals->head; e; e = e->next)
      addresses.push_back(q7::AddressText(static_cast<TBaseAdr*>(e)));
    EXPECT_EQ(addresses, (std::vector<std::string>{"IVANOV.MSK", "PETROV.MSK"}));
  }
  q7::Settings().settingsFile.clear();
}

// Every form is released and trusted as the designer stores it, and its route goes from
// the first user to the second and back; the album holds two of them, whole.
TEST_F(DemoTest, ReleasedTrustedFormsRouteBetweenTheUsersAndTwoAreInTheAlbum) {
  ASSERT_EQ(RunDemo("demo"), 0u);
  for (const char* user : {"IVANOV", "PETROV"}) {
    std::vector<StoredForm> forms = Library(root + user + "\\resource\\template\\TEMPLATE.DWH");
    ASSERT_EQ(forms.size(), 3u) << user;
    for (StoredForm& stored : forms) {
      EXPECT_TRUE(stored.form->State & kStateReleased);
      EXPECT_EQ(stored.flags, long(kGrantAll));
      EXPECT_EQ(RouteWalk(*stored.form), (std::vector<std::string>{"PETROV.MSK", "IVANOV.MSK", ""}))
          << stored.form->Name.Val();
    }
    const std::string albums = root + user + "\\ALBUMS\\";
    const std::string catalogue = albums + "FORMLIST.INI";
    // A named first album and a nameless second show that there is exactly one.
    EXPECT_FALSE(ReadIniString(catalogue.c_str(), "ALBUM1", "AlbumName", "", 255).empty());
    EXPECT_TRUE(ReadIniString(catalogue.c_str(), "ALBUM2", "AlbumName", "", 255).empty());
    // Two forms are expected; the third turn only checks that the catalogue ends there, and opens
    // no file.
    for (int m = 1; m <= 3; ++m) {
      const std::string n = std::to_string(m);
      const std::string file = ReadIniString(catalogue.c_str(), "ALBUM1", ("formfile" + n).c_str(), "", 255);
      const std::string title = ReadIniString(catalogue.c_str(), "ALBUM1", ("formname" + n).c_str(), "", 255);
      if (m == 3) {
        EXPECT_EQ(title, "") << "two forms";
        continue;
      }
      std::unique_ptr<VFormInfo> form = FormFile(albums + "ALBUM1\\" + file);
      ASSERT_TRUE(form) << file;
      EXPECT_EQ(title, form->Name.Val());
      EXPECT_TRUE(form->State & kStateReleased);
      EXPECT_EQ(RouteWalk(*form), (std::vector<std::string>{"PETROV.MSK", "IVANOV.MSK", ""}));
    }
  }
}

// On a folder that exists the program only chooses the user: nothing is made again.
TEST_F(DemoTest, AnExistingFolderIsKeptAndTheUserChosen) {
  ASSERT_EQ(RunDemo("demo"), 0u);
  const std::string library = root + "IVANOV\\resource\\template\\TEMPLATE.DWH";
  const std::string before = FileText(library);
  // The added section marks the file: it would be lost if the second run wrote the options anew.
  // The temporary stream closes at the end of this statement, before the program runs.
  std::ofstream(std::filesystem::path(win::FileName(root + "IVANOV\\KD.INI")), std::ios::app) << "[Mine]\r\n";
  // The user is given in small letters and still found as PETROV.
  ASSERT_EQ(RunDemo("demo petrov"), 0u);
  EXPECT_EQ(ProfileText(L"Q7Papyrix", L"PapyrixWorkingFolder"), root + "PETROV\\");
  EXPECT_EQ(ProfileText(L"Q7WMail", L"MailINI"), root + "PETROV\\mail");
  EXPECT_EQ(FileText(library), before);
  EXPECT_NE(FileText(root + "IVANOV\\KD.INI").find("[Mine]"), std::string::npos);

  // An unknown user, no arguments and a foreign folder each end with code 1, and PETROV, chosen
  // above, must remain in WIN.INI after all three.
  EXPECT_EQ(RunDemo("demo SIDOROV"), 1u);
  EXPECT_EQ(RunDemo(""), 1u);
  std::filesystem::create_directories("other");
  EXPECT_EQ(RunDemo("other"), 1u) << "a folder that is not a demo folder";
  EXPECT_EQ(ProfileText(L"Q7Papyrix", L"PapyrixWorkingFolder"), root + "PETROV\\") << "unchanged";
}

}  // namespace
