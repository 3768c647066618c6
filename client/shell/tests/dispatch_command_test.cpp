// Client-server commands: the address book's staged update (its failures too) and the
// directory update through KEV.
#include <gtest/gtest.h>

#include "addrupdate.h"
#include "dispatch_fixture.h"
#include "envkind.h"
#include "kev.h"
#include "mailtexts.h"
#include "platform_faults.h"

namespace {

// The recorder keeps a box as text, caption and a number joined by bars; these helpers build the
// same form for whole-string comparison.
std::string ErrorBox() { return std::string(kTextDirectoryFailed) + "|" + kCaptionError + "|16"; }
std::string ComingBox() { return std::string(kTextAddrBookComing) + "|-|0"; }

}  // namespace

class CommandTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    std::filesystem::create_directories(NativePath(book));
    OldBook();
  }
  void OldBook() {
    // The two old files differ in content and length, so a file swapped, half replaced or left
    // from the new book shows up in ExpectOldBook.
    ASSERT_TRUE(PutBytes(book + "ADDRBOOK.DHD", {'o', 'l', 'd'}));
    ASSERT_TRUE(PutBytes(book + "GROUPS.DIC", {'o', 'l', 'd', '2'}));
  }
  void SaveCommand(const char* text) {
    AMemPack record;
    // The command is a packed string in a record file, and the tests deliver that file ahead of
    // its attachments.
    AString(text).Pack(&record);
    ASSERT_TRUE(dm::SaveRecordFile((in + "CSC10.TMP").c_str(), record));
  }
  // The new book's two files beside the command.
  std::vector<std::string> NewBook(const char* second = "GROUPS.DIC") {
    EXPECT_TRUE(PutBytes(in + "ADDRBOOK.DHD", FileBytes(40000, 'n')));
    EXPECT_TRUE(PutBytes(in + second, {'n', '2'}));
    return {in + "CSC10.TMP", in + "ADDRBOOK.DHD", in + second};
  }
  void ExpectOldBook() {
    EXPECT_EQ(GetBytes(book + "ADDRBOOK.DHD"), FileBytes({'o', 'l', 'd'}));
    EXPECT_EQ(GetBytes(book + "GROUPS.DIC"), FileBytes({'o', 'l', 'd', '2'}));
  }
  // The base class is constructed first, so root is ready when this initializer uses it.
  const std::string book = root + "ADDRBOOK\\";
};

TEST_F(CommandTest, ANewAddressBookIsStagedThenPutInPlaceAndReloaded) {
  SaveCommand("NEW ADDRESS BOOK");
  DispatchResult result = Deliver(NewBook(), "SERVER.PO");
  EXPECT_EQ(result.kind, kEnvCommand);
  EXPECT_EQ(result.answer, 1);
  EXPECT_EQ(GetBytes(book + "ADDRBOOK.DHD"), FileBytes(40000, 'n'));
  EXPECT_EQ(GetBytes(book + "GROUPS.DIC"), FileBytes({'n', '2'}));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{ComingBox()}));
  // The order matters as much as the calls: the gauge opens for two files and steps once for each,
  // the reload comes after both, and the gauge closes last.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{std::string("gauge ") + kTextAddrBookGauge + " 2", "step",
                                      "step", "reload " + book + "ADDRBOOK.DHD", "gauge closed"}));
  // The staging folder beside the book must not keep the new file once it is in place.
  EXPECT_FALSE(std::filesystem::exists(NativePath(root + "ADDRBOOK.NEW\\ADDRBOOK.DHD")));
}

TEST_F(CommandTest, AFileNameThatIsNoPlainNameRefusesTheWholeUpdate) {
  SaveCommand("NEW ADDRESS BOOK");
  // Windows reserves NUL and COM1 as device names, NUL even with an extension, and drops a
  // trailing dot, so none of these would name the file it spells.
  for (const char* name : {"NUL.DHD", "COM1", "trailing."}) {
    host = DispatchRecorder();
    DispatchResult result = Deliver(NewBook(name));
    EXPECT_EQ(result.answer, 1) << name << ": dropped, not kept for another try";
    EXPECT_EQ(host.boxes, (std::vector<std::string>{ComingBox(), ErrorBox()})) << name;
    ExpectOldBook();
    // The first file has a good name, yet nothing is installed or reloaded: one bad name stops the
    // whole set.
    for (const std::string& call : host.calls) EXPECT_EQ(call.find("reload"), std::string::npos);
  }
  // Straight to the installer: separators and ".." never reach a path.
  for (const char* name : {"..", "x\\.."})
    EXPECT_EQ(InstallAddressBook(root, {in + "ADDRBOOK.DHD", std::string(name)}, nullptr),
              AddrBookUpdate::Refused) << name;
  // An empty list is refused too and does not count as an update with nothing to do.
  EXPECT_EQ(InstallAddressBook(root, {}, nullptr), AddrBookUpdate::Refused);
}

TEST_F(CommandTest, AWriteThatFailsMidwayKeepsTheOldBookAndDoesNotReload) {
  SaveCommand("NEW ADDRESS BOOK");
  std::vector<std::string> files = NewBook();
  // Each failing write or replacement in turn, from the staging copies to the last
  // replacement; the copies the command makes in the link folder come first.
  int failed = 0;
  for (int n = 1; n <= 12; ++n) {
    // Each n is tried twice, once failing the n-th write and once the n-th replacement, which
    // makes 24 passes.
    for (bool replace : {false, true}) {
      // An earlier pass may have completed the update, so the old book is put back first, before
      // the fault object exists and starts to count.
      OldBook();
      host = DispatchRecorder();
      AFaultPlatform faults;
      (replace ? faults.failReplace : faults.failWrite) = n;
      DispatchResult result = Deliver(files);
      // A finished update ends with "reload" and "gauge closed", so the reload is the last call
      // but one. The size test comes first because size() - 2 would wrap round on a shorter list.
      if (host.calls.size() > 2 && host.calls[host.calls.size() - 2].rfind("reload", 0) == 0) {
        EXPECT_EQ(result.answer, 1);
        continue;  // the fault fell after the update
      }
      ++failed;
      // An answer of 0 keeps the command for another try, unlike the 1 given for a refused name,
      // since a failed write may succeed later.
      EXPECT_EQ(result.answer, 0) << n << (replace ? " replace" : " write");
      ExpectOldBook();
      EXPECT_EQ(host.boxes.back(), ErrorBox()) << n;
    }
  }
  // Guards against a loop that proves nothing: if the faults stopped reaching the update, every
  // pass would take the continue above and still succeed.
  EXPECT_GE(failed, 8) << "the link copies, both staging copies, both backups, two replacements";
}

TEST_F(CommandTest, TheDirectoryUpdateShowsOnlyItsOwnBox) {
  SaveCommand("NEW KEV");
  // Three bytes that do not load as an update: the error box must stand alone, without the notice
  // that announces an address book.
  ASSERT_TRUE(PutBytes(in + "bad.upd", {1, 2, 3}));
  Deliver({in + "CSC10.TMP", in + "bad.upd"});
  EXPECT_EQ(host.boxes, (std::vector<std::string>{ErrorBox()}));
  EXPECT_TRUE(host.calls.empty());

  host = DispatchRecorder();
  VKev update;
  // The smallest update that loads: one table with one field, and one row with one text for that
  // field.
  update.Tables.emplace_back();
  update.Tables.back().Descriptor.Name = "Staff";
  update.Tables.back().Descriptor.Fields = {"Name"};
  update.Tables.back().Rows.emplace_back();
  update.Tables.back().Rows.back().Texts = {"Ann"};
  Save(in + "staff.upd", update);
  Deliver({in + "CSC10.TMP", in + "staff.upd"});
  EXPECT_EQ(host.boxes, (std::vector<std::string>{std::string(kTextDirectoryUpdated) + "|" +
                                                  kCaptionAttention + "|0"}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"directory updated"}));

  host = DispatchRecorder();
  // An unknown command is answered with 1, so it is dropped quietly, with no box and no call to
  // the host.
  SaveCommand("SOMETHING ELSE");
  DispatchResult result = Deliver({in + "CSC10.TMP"});
  EXPECT_EQ(result.answer, 1);
  EXPECT_TRUE(host.boxes.empty() && host.calls.empty());
}
