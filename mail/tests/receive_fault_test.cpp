// Fetches, refusals and receipt closes that fail part of the way: the post office
// must be left as it was, every file present, and the result 1.
#include <gtest/gtest.h>

#include "q7platform.h"
#include "recvfixture.h"

namespace {

using namespace q7test;

enum class Fault { kLocked, kFull, kMissing };

class ReceiveFault : public Receiving {
 protected:
  // Opens of the path for anything but reading fail: locked past the retries, or
  // opened read-only so that every write fails (a full disk).
  void Fail(const std::string& path, Fault fault) {
    fake.openHook = [this, path, fault](const std::string& p, const char* mode, int share,
                                        int* error) -> std::FILE* {
      bool hit = p == path || (path.back() == '\\' && p.compare(0, path.size(), path) == 0);
      if (hit && std::string(mode) != "rb") {
        if (fault == Fault::kLocked) {
          *error = 13;
          return nullptr;
        }
        return fake.real.Open(p, "rb", share, error);
      }
      return fake.real.Open(p, mode, share, error);
    };
  }
  // The post office's files as bytes.
  std::vector<std::string> Office() {
    std::vector<std::string> bytes;
    for (const char* name : {"MAIL.BOX", "IVANOV.BOX", "SPB.BOX"})
      bytes.push_back(ReadAll(mail.InOffice(name)));
    for (const std::string& name : Files(mail.office + "\\MAILFIL")) bytes.push_back(name);
    return bytes;
  }
  bool LocalBoxEmpty() {
    std::string index = ReadAll(mail.local + "\\LOCAL.BOX");
    for (size_t at = 0; at + 13 <= index.size(); at += 13)
      if (index[at + 1] == 6) return false;
    return true;
  }
};

TEST_F(ReceiveFault, AFetchThatCannotFinishLeavesThePostOfficeAsItWas) {
  struct Case {
    const char* what;
    std::string path;
    Fault fault;
  } cases[] = {
      {"a missing post-office mail file", "PO\\MAILFIL\\m000011.fil", Fault::kMissing},
      {"MAIL.BOX locked", "PO\\MAIL.BOX", Fault::kLocked},
      {"MAIL.BOX full", "PO\\MAIL.BOX", Fault::kFull},
      {"the user's box locked", "PO\\IVANOV.BOX", Fault::kLocked},
      {"the user's box full", "PO\\IVANOV.BOX", Fault::kFull},
      {"the gateway's box full", "PO\\SPB.BOX", Fault::kFull},
      {"LOCAL.BOX locked", "LOCAL\\LOCAL.BOX", Fault::kLocked},
      {"LMAIL.BOX full", "LOCAL\\LMAIL.BOX", Fault::kFull},
      {"the local mail files full", "LOCAL\\MAILFIL\\", Fault::kFull},
  };
  for (const Case& c : cases) {
    SetUp();
    WriteAll(mail.cnf + "\\tb64.cnf", ReadAll(mail.cnf + "\\tb64.cnf") + "CONNECTMAIL=SPB\r\n");
    WriteAll(mail.InOffice("SPB.BOX"), "");
    Post("PETROV.SPB", {"SIDOROV.MSK", "IVANOV.MSK"},
         {{"PLAN", "TXT", "the plan"}, {"DATA", "", "packed data", true}});
    Start();
    WriteAll(mail.local + "\\LOCAL.BOX", "");
    EmEnvelope* header = Headers(kEmBoxUser).at(0);
    std::vector<std::string> before = Office();
    std::string path = mail.root + "\\" + c.path;
    std::string moved = path + ".AWAY";
    if (c.fault == Fault::kMissing)
      q7::DefaultPlatform().Rename(path, moved);
    else
      Fail(path, c.fault);

    EXPECT_EQ(EMLReceiveEnvelope(handle, header), 1) << c.what;
    fake.openHook = nullptr;
    if (c.fault == Fault::kMissing) q7::DefaultPlatform().Rename(moved, path);
    EXPECT_EQ(Office(), before) << c.what;
    EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty()) << c.what;
    EXPECT_TRUE(LocalBoxEmpty()) << c.what;
    EXPECT_TRUE(Files(session).empty()) << c.what;
    EXPECT_TRUE(fake.Of(UWM_EML_RECEIVED).empty()) << c.what;

    // Nothing was lost: the same header is fetched whole once the fault is gone.
    EXPECT_EQ(EMLReceiveEnvelope(handle, header), 0) << c.what;
    std::vector<Seen> got = fake.Of(UWM_EML_RECEIVED);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].contents, (std::vector<std::string>{"the plan", "packed data"})) << c.what;
    EXPECT_EQ(ReadAll(mail.InOffice("SPB.BOX")).size(), 13u) << c.what << ": one receipt";
    TearDown();
  }
}

TEST_F(ReceiveFault, ARefusalThatCannotBeWrittenChangesNothing) {
  for (const char* box : {"PO\\MAIL.BOX", "PO\\IVANOV.BOX"}) {
    SetUp();
    Post("PETROV.MSK", {"IVANOV.MSK"}, {{"PLAN", "TXT", "p"}});
    Start();
    EmEnvelope* header = Headers(kEmBoxUser).at(0);
    std::vector<std::string> before = Office();
    Fail(mail.root + "\\" + box, Fault::kFull);
    EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 1) << box;
    EXPECT_EQ(Office(), before) << box;
    EXPECT_TRUE(fake.Of(UWM_EML_STATUS).empty()) << box;
    TearDown();
  }
}

TEST_F(ReceiveFault, AReceiptWhoseStatusCannotBeWrittenStaysOpen) {
  int32_t at = Post("IVANOV.MSK", {"PETROV.MSK"}, {}, "Sent", {"PETROV.BOX"});
  std::string store = ReadAll(mail.InOffice("MAIL.BOX"));
  store[static_cast<size_t>(at) + 1] = 13;
  WriteAll(mail.InOffice("MAIL.BOX"), store);
  q7::UserBox receipt;
  receipt.kind = 8;
  receipt.stamp = StoredAt(mail.InOffice("MAIL.BOX"), at).stamp;
  receipt.position = static_cast<uint32_t>(at);
  receipt.status = 11;
  AppendIndex(mail.InOffice("IVANOV.BOX"), receipt);
  Start();
  EmEnvelope* header = Headers(kEmBoxReceipts).at(0);
  std::vector<std::string> before = Office();
  Fail(mail.root + "\\PO\\IVANOV.BOX", Fault::kFull);
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 1);
  EXPECT_EQ(Office(), before) << "the stored envelope's kind is back at 13";
}

}  // namespace
