// Sends that meet locked boxes, full disks and missing files: nothing may be lost,
// no box may keep a piece of a record, and no failure may answer 0.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numeric>

#include "q7files.h"
#include "q7send.h"
#include "sendfixture.h"
#include "textbound.h"

using namespace q7test;

namespace {

// Runs whole sends against a post office where chosen opens or writes fail. Lock and Fill each
// replace fake.openHook, so one fault is installed at a time. The Expect helpers clear it before
// they look, which is why a test checks what the fault itself left behind before it calls them.
class SendFault : public Sending {
 protected:
  // Opens of the paths fail as when another workstation holds them.
  void Lock(std::vector<std::string> paths) {
    // The paths are captured by value, as the hook outlives this call. Other files open normally,
    // so the send runs on until it needs a locked one.
    fake.openHook = [this, paths](const std::string& path, const char* mode, int share,
                                  int* error) -> std::FILE* {
      for (const std::string& p : paths)
        if (path == p) {
          // Counts each refused open, retries included. 13 is EACCES, the error a sharing refusal
          // gives.
          ++refused[p];
          *error = 13;
          return nullptr;
        }
      return fake.real.Open(path, mode, share, error);
    };
  }
  // Writes to the path (or, with prefix, to any path that begins so) take 5 bytes.
  void Fill(const std::string& target, bool prefix = false) {
    fake.openHook = [this, target, prefix](const std::string& path, const char* mode, int share,
                                           int* error) -> std::FILE* {
      bool hit = prefix ? path.compare(0, target.size(), target) == 0 : path == target;
      // Plain reads pass: "rb" is opened normally, while "ab" or "r+b" gets the stream that stops
      // after 5 bytes. That is less than one 13-byte index record, so a write is cut inside a
      // record.
      if (hit && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')))
        return fake.OpenFilling(path, mode, share, error, 5);
      return fake.real.Open(path, mode, share, error);
    };
  }

  // Every box holds whole records, and every store file whole stored envelopes.
  void ExpectWholeRecords() {
    // The checks read the same boxes, so the fault has to go first. It stays off for whatever the
    // caller does next.
    fake.openHook = nullptr;
    for (const std::string& dir : {mail.office, mail.local})
      for (const std::string& name : Files(dir)) {
        std::string path = dir + "\\" + name;
        size_t size = ReadAll(path).size();
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".BOX" ||
                                name.substr(name.size() - 4) == ".ADD")) {
          if (name == "MAIL.BOX" || name == "LMAIL.BOX") {
            std::vector<q7::MailBox> records = Stored(path);
            // Stored stops at the first record it cannot read. A torn tail therefore leaves the
            // sum of the record sizes below the file size.
            size_t taken = std::accumulate(records.begin(), records.end(), size_t{0},
                                           [](size_t n, const q7::MailBox& m) {
                                             return n + m.DiskSize();
                                           });
            EXPECT_EQ(taken, size) << path;
          } else {
            // Index files are runs of 13-byte records. One record and 5 stray bytes would make 18,
            // and 18 % 13 is 5.
            EXPECT_EQ(size % 13, 0u) << path;
          }
        }
      }
  }

  // A failed send leaves the envelope in the outbox at 17 with every local file, and
  // nothing of it in the post office; a send without faults then delivers it once.
  void ExpectKeptForLater(const std::string& what) {
    SCOPED_TRACE(what);
    ExpectWholeRecords();
    EXPECT_EQ(SentMessages(), 0u);
    EXPECT_TRUE(Files(mail.office + "\\MAILFIL").empty());
    // A stored envelope that reached MAIL.BOX before the failure may stay there, but only as kind
    // 14. A delivered one has kind 11.
    for (const q7::MailBox& m : Stored(Office("MAIL.BOX"))) EXPECT_EQ(m.kind, 14);
    // Index records may stay as well, if they are no longer live: a live one has stampLength 6,
    // these must hold 68. Boxes without records pass.
    for (const char* box : {"PETROV.BOX", "PETROV.ADD", "SPB.BOX", "IVANOV.BOX"})
      for (const q7::UserBox& r : Index(Office(box))) EXPECT_EQ(r.stampLength, 68) << box;
    std::vector<q7::UserBox> local = Index(Local("LOCAL.BOX"));
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].status, 17);
    fake.openHook = nullptr;
    // The resend starts from the envelope rebuilt out of LOCAL.BOX and LMAIL.BOX, not from the
    // caller's, which proves that the outbox alone is enough.
    EmEnvelope* saved = Outgoing(0);
    ASSERT_NE(saved, nullptr);
    for (uint16_t i = 0; i < saved->files->count; ++i)
      EXPECT_TRUE(Exists(mail.local + "\\MAILFIL\\" + saved->files->items[i]->storedName));
    EXPECT_EQ(EMLSendEnvelope(handle, saved), 0);
    EMLFreeEnvelope(saved);
    ExpectDeliveredOnce();
  }

  // Holds only for envelopes made by Envelope(): two files, and PETROV as the one addressee with a
  // box of his own.
  void ExpectDeliveredOnce() {
    ExpectWholeRecords();
    size_t live = 0;
    // Both places are summed, so a record in either gives 1 and a record in both gives 2 and
    // fails.
    for (const char* box : {"PETROV.BOX", "PETROV.ADD"})
      for (const q7::UserBox& r : Index(Office(box))) live += r.stampLength == 6;
    EXPECT_EQ(live, 1u) << "PETROV's record, in the box or left beside it";
    EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 2u);
    // fake.sent grows from SetUp on, so this also catches a notice given by an earlier failed
    // attempt.
    EXPECT_EQ(SentMessages(), 1u);
  }

  // One addressee behind the gateway and one with a box here, so a send touches MAIL.BOX, SPB.BOX,
  // PETROV.BOX and the sender's IVANOV.BOX. Each of these can then be made to fail.
  EmEnvelope* Envelope() { return NewEnvelope({700, 30000}, {"A.SPB", "PETROV.MSK"}); }

  // Refused opens by path. SetUp does not clear it, so counts add up in a test that runs SetUp for
  // several cases.
  std::map<std::string, int> refused;
};

TEST_F(SendFault, MailBoxLockedPastTheRetries) {
  Start();
  Lock({Office("MAIL.BOX")});
  EmEnvelope* e = Envelope();
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  // The send gives up after exactly ten refused opens.
  EXPECT_EQ(refused[Office("MAIL.BOX")], 10);
  ExpectKeptForLater("MAIL.BOX locked");
  EMLFreeEnvelope(e);
}

// A locked addressee's box is no failure: the record goes to PETROV.ADD and the send answers 0.
TEST_F(SendFault, ALockedBoxLeavesTheRecordBesideIt) {
  Start();
  Lock({Office("PETROV.BOX")});
  EmEnvelope* e = Envelope();
  EXPECT_EQ(EMLSendEnvelope(handle, e), 0);
  EXPECT_TRUE(Index(Office("PETROV.BOX")).empty());
  ASSERT_EQ(Index(Office("PETROV.ADD")).size(), 1u);
  ExpectDeliveredOnce();
  EMLFreeEnvelope(e);
}

TEST_F(SendFault, LockedBoxesTakeTheDeliveryBack) {
  // PETROV and IVANOV must have their .ADD locked too, or the record would go there and the send
  // succeed. For the gateway, locking SPB.BOX alone is enough to fail it.
  const std::vector<std::vector<const char*>> cases = {
      {"PETROV.BOX", "PETROV.ADD"}, {"SPB.BOX"}, {"IVANOV.BOX", "IVANOV.ADD"}};
  for (const auto& locked : cases) {
    // Each case gets its own SetUp and TearDown besides the framework's pair, so both must bear
    // being run repeatedly on one object.
    SetUp();
    Start();
    std::vector<std::string> paths;
    for (const char* name : locked) paths.push_back(Office(name));
    Lock(paths);
    EmEnvelope* e = Envelope();
    EXPECT_EQ(EMLSendEnvelope(handle, e), 1) << locked[0];
    // The envelope was already appended when the box refused, so this failure has something to
    // take back. It is checked before ExpectKeptForLater, whose resend appends another.
    ASSERT_EQ(Stored(Office("MAIL.BOX")).size(), 1u) << locked[0];
    ExpectKeptForLater(locked[0]);
    EMLFreeEnvelope(e);
    TearDown();
  }
}

// Results differ by target: a failed write to a user's box falls back to NAME.ADD and answers 0,
// while one to MAIL.BOX, a mail file or the gateway's box fails the send.
TEST_F(SendFault, AWriteThatFailsMidway) {
  struct Case {
    const char* what;
    const char* name;  // in the post office
    bool prefix;
    int16_t result;
  } cases[] = {
      {"MAIL.BOX", "MAIL.BOX", false, 1},
      {"a mail file of the post office", "MAILFIL\\", true, 1},
      {"the gateway's box", "SPB.BOX", false, 1},
      {"the sender's box", "IVANOV.BOX", false, 0},
      {"the addressee's box", "PETROV.BOX", false, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Start();
    // SetUp creates only PETROV.BOX and SPB.BOX, so the sender's box is made here.
    WriteAll(Office("IVANOV.BOX"), "");
    Fill(Office(c.name), c.prefix);
    EmEnvelope* e = Envelope();
    EXPECT_EQ(EMLSendEnvelope(handle, e), c.result) << c.what;
    if (c.result == 0) {
      SCOPED_TRACE(c.what);
      ExpectDeliveredOnce();  // the record went to NAME.ADD
    } else {
      ExpectKeptForLater(c.what);
    }
    EMLFreeEnvelope(e);
    TearDown();
  }
}

// When the outbox itself cannot be written, no delivery is tried and both local files go back to
// empty, whichever of the two failed.
TEST_F(SendFault, AnOutboxWriteThatFailsKeepsNothingHalf) {
  for (const char* name : {"LMAIL.BOX", "LOCAL.BOX"}) {
    SetUp();
    Start();
    WriteAll(Local("LOCAL.BOX"), "");
    Fill(Local(name));
    EmEnvelope* e = Envelope();
    EXPECT_EQ(EMLSendEnvelope(handle, e), 1) << name;
    ExpectWholeRecords();
    EXPECT_EQ(ReadAll(Local("LMAIL.BOX")), "") << name;
    EXPECT_EQ(ReadAll(Local("LOCAL.BOX")), "") << name;
    EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty()) << name;
    EXPECT_FALSE(Exists(Office("MAIL.BOX"))) << name;
    // The caller still has it all and can send it again.
    fake.openHook = nullptr;
    EXPECT_EQ(EMLSendEnvelope(handle, e), 0) << name;
    ExpectDeliveredOnce();
    EMLFreeEnvelope(e);
    TearDown();
  }
}

TEST_F(SendFault, AMissingMailFile) {
  // Unconnected, so the first send only fills the outbox and answers 1. The second mail file is
  // then removed from under the saved envelope.
  Start(1, false);
  EmEnvelope* e = Envelope();
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  EmEnvelope* saved = Outgoing(0);
  ASSERT_NE(saved, nullptr);
  std::string gone = mail.local + "\\MAILFIL\\" + saved->files->items[1]->storedName;
  std::string kept = ReadAll(gone);
  ASSERT_TRUE(fake.real.Remove(gone));
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  EXPECT_EQ(EMLSendEnvelope(handle, saved), 1);
  // The first mail file was still there to copy. No copy of it may stay in the post office.
  EXPECT_TRUE(Files(mail.office + "\\MAILFIL").empty());
  EXPECT_FALSE(Exists(Office("MAIL.BOX")));
  bool told = false;
  for (const q7::MessageBoxRequest& box : fake.boxes)
    told |= box.caption == cp::Cp1251FromUtf8("Конверт не послан");
  EXPECT_TRUE(told);
  ASSERT_EQ(Index(Local("LOCAL.BOX")).size(), 1u);
  EXPECT_EQ(Index(Local("LOCAL.BOX"))[0].status, 17);
  // Once the file is back, the same envelope goes.
  WriteAll(gone, kept);
  EXPECT_EQ(EMLSendEnvelope(handle, saved), 0);
  ExpectDeliveredOnce();
  EMLFreeEnvelope(saved);
  EMLFreeEnvelope(e);
}

TEST_F(SendFault, TheLocalStoreClosedAfterDeliveryStillMarksTheCopySent) {
  Start(1, false);
  EmEnvelope* e = Envelope();
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  EmEnvelope* saved = Outgoing(0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  // Locked only after Outgoing has read the store and the session is connected. The send then
  // works from the envelope in memory.
  Lock({Local("LMAIL.BOX")});
  EXPECT_EQ(EMLSendEnvelope(handle, saved), 0);
  EXPECT_EQ(SentMessages(), 1u);
  fake.openHook = nullptr;
  std::vector<q7::UserBox> local = Index(Local("LOCAL.BOX"));
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].status, 19) << "a resend cannot deliver it twice";
  // The store could not be updated and keeps kind 10, where an undisturbed send makes it 19. The
  // index status alone marks the copy as sent.
  EXPECT_EQ(Stored(Local("LMAIL.BOX"))[0].kind, 10);
  EMLFreeEnvelope(saved);
  EMLFreeEnvelope(e);
}

TEST_F(SendFault, APostOfficeStampThatCannotBeHeld) {
  Start();
  WriteAll(Office("date.rec"), "");
  Lock({Office("date.rec")});
  EmEnvelope* e = Envelope();
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  // Must come before ExpectKeptForLater, whose resend creates MAIL.BOX.
  EXPECT_FALSE(Exists(Office("MAIL.BOX")));
  ExpectKeptForLater("date.rec held");
  EMLFreeEnvelope(e);
}

}  // namespace
