// Sending: the local outbox, delivery to the post office and the notice.
#include <gtest/gtest.h>

#include <cstring>

#include "q7boxfmt.h"
#include "q7files.h"
#include "q7items.h"
#include "q7send.h"
#include "sendfixture.h"

using namespace q7test;

namespace {

using q7::box::kDeletedMark;

// The stored name keeps its padding blanks: A.SPB comes out as "A      .SPB", seven characters
// before the dot.
std::string PaddedName(const q7::AdressItem& a) { return std::string(a.name) + "." + a.host; }

TEST_F(Sending, RefusesWhatCannotBeSent) {
  Start();
  EXPECT_EQ(EMLSendEnvelope(handle, nullptr), 1);
  EmEnvelope* e = NewEnvelope({10}, {"PETROV.MSK"});
  EXPECT_EQ(EMLSendEnvelope(9, e), 1) << "unknown handle";
  // Envelopes go out with status 16, when new, or 17, when taken from the outbox. These others are
  // refused.
  for (uint8_t status : {0, 2, 7, 15, 19, 22}) {
    e->status = status;
    EXPECT_EQ(EMLSendEnvelope(handle, e), 1) << int(status);
  }
  // A file that cannot reach the local MAILFIL: nothing is kept.
  e->status = 16;
  // Status is back at 16, so this refusal comes from the missing file alone. The envelope's first
  // file does exist, and its local copy must be removed again.
  EmAddFileItem(e->files, EmMakeFileItem((docs + "\\GONE.DOC").c_str(), nullptr, 0, 0));
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty());
  EXPECT_TRUE(Index(Local("LOCAL.BOX")).empty());
  EXPECT_FALSE(Exists(Office("MAIL.BOX")));
  // "Invalid envelope status value", logged by the refusals in the loop above.
  EXPECT_TRUE(Saw("    Недопустимое значение статуса конверта"));
  EMLFreeEnvelope(e);
}

TEST_F(Sending, OfflineKeepsTheEnvelopeAndALaterSendDeliversItInPlace) {
  Start(1, false);
  EmEnvelope* e = NewEnvelope({100, 200}, {"PETROV.MSK"});
  // The answer 1 means not delivered, even though the envelope is now kept in the outbox.
  EXPECT_EQ(EMLSendEnvelope(handle, e), 1);
  EXPECT_EQ(e->status, 16) << "the caller's envelope is not changed";
  std::vector<q7::UserBox> index = Index(Local("LOCAL.BOX"));
  std::vector<q7::MailBox> store = Stored(Local("LMAIL.BOX"));
  ASSERT_EQ(index.size(), 1u);
  ASSERT_EQ(store.size(), 1u);
  // Waiting in the outbox is index status 17 with store kind 10. After delivery both become 19,
  // while the index kind stays 17.
  EXPECT_EQ(index[0].kind, 17);
  EXPECT_EQ(index[0].status, 17);
  EXPECT_EQ(store[0].kind, 10);
  EXPECT_EQ(Files(mail.local + "\\MAILFIL").size(), 2u);
  EXPECT_EQ(SentMessages(), 0u);
  // Taken before the delivery, to show later that the stored envelope was overwritten at the same
  // length and not appended.
  size_t storeBytes = ReadAll(Local("LMAIL.BOX")).size();

  ASSERT_EQ(EMLConnect(handle, 0), 0);
  EmEnvelope* saved = Outgoing(0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(EMLSendEnvelope(handle, saved), 0);
  index = Index(Local("LOCAL.BOX"));
  store = Stored(Local("LMAIL.BOX"));
  ASSERT_EQ(index.size(), 1u) << "rewritten in place";
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(ReadAll(Local("LMAIL.BOX")).size(), storeBytes);
  EXPECT_EQ(index[0].kind, 17);
  EXPECT_EQ(index[0].status, 19);
  EXPECT_EQ(store[0].kind, 19);
  EXPECT_EQ(store[0].files[0].mark, 'S');
  EXPECT_EQ(store[0].addresses[0].state, 2);
  // The index record and the stored envelope must carry the same six-byte stamp after the rewrite
  // too.
  EXPECT_EQ(0, std::memcmp(&index[0].stamp, &store[0].stamp, 6));
  EXPECT_EQ(Index(Office("PETROV.BOX")).size(), 1u);
  EXPECT_EQ(SentMessages(), 1u);
  EMLFreeEnvelope(saved);
  EMLFreeEnvelope(e);
}

// One addressee for each way of delivery: PETROV has a box, SIDOROV has none, A and C are on the
// connected host SPB, and B is on KIV, which is reached through SPB. C is also an external
// address.
TEST_F(Sending, DeliversFilesStoredEnvelopeAndIndexRecords) {
  Start();
  // The sender text is not the user's: it is replaced.
  EmEnvelope* e = NewEnvelope({300, 5000},
                              {"PETROV.MSK", "SIDOROV.MSK", "A.SPB", "B.KIV", "C.SPB\\FAX 12"});
  // The envelope owns its address text, so the old one is released before the new one goes in.
  delete[] e->sender.address;
  e->sender.address = q7::CopyText("PETROV.SPB");
  // This replaces the answer set by SetUp, so it must free the notice itself.
  fake.answer = [](const FakePlatform::Sent& s) -> intptr_t {
    if (s.message != UWM_EML_SENT) return 0;
    auto* notice = reinterpret_cast<EmSendNotice*>(s.lParam);
    // For an ordinary user the notice's id is six blanks. A task user gets a real one.
    EXPECT_EQ(std::string(notice->id, 6), "      ");
    EXPECT_STREQ(notice->envelope->sender.address, "IVANOV.MSK");
    EXPECT_EQ(notice->envelope->status, 19);
    delete notice;
    return 1;
  };
  ASSERT_EQ(EMLSendEnvelope(handle, e), 0);

  std::vector<q7::MailBox> mailBox = Stored(Office("MAIL.BOX"));
  ASSERT_EQ(mailBox.size(), 1u);
  const q7::MailBox& m = mailBox[0];
  EXPECT_EQ(m.kind, 11);
  EXPECT_EQ(m.position, 0);
  EXPECT_EQ(std::string(m.name), "IVANOV ");
  ASSERT_EQ(m.files.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m.files[i].mark, 'S');
    // The digits name the mail file: 000012 would stand for MAILFIL\m000012.fil. Its content must
    // equal the document it was copied from.
    std::string digits(m.files[i].digits, 6);
    EXPECT_EQ(ReadAll(mail.office + "\\MAILFIL\\m" + digits + ".fil"),
              ReadAll(docs + "\\FILE" + std::to_string(i) + ".DOC"));
  }
  ASSERT_EQ(m.addresses.size(), 5u);
  ASSERT_EQ(m.externals.size(), 1u);
  // The reference counts addressees from 1: "C.SPB\FAX 12" is the fifth in the list.
  EXPECT_EQ(m.externals[0].reference, 5);
  // State 2 is an addressee whose box got a record, 1 one reached through the gateway, 0 one that
  // got nothing. SIDOROV's 0 does not fail the send.
  const struct {
    const char* who;
    uint8_t state;
  } want[] = {{"PETROV .MSK", 2}, {"SIDOROV.MSK", 0}, {"A      .SPB", 1}, {"B      .KIV", 1},
              {"C      .SPB", 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(PaddedName(m.addresses[i]), want[i].who);
    EXPECT_EQ(m.addresses[i].state, want[i].state) << want[i].who;
    EXPECT_EQ(0, std::memcmp(&m.addresses[i].stamp, &m.stamp, 6));
  }

  std::vector<q7::UserBox> petrov = Index(Office("PETROV.BOX"));
  std::vector<q7::UserBox> gateway = Index(Office("SPB.BOX"));
  std::vector<q7::UserBox> receipt = Index(Office("IVANOV.BOX"));
  ASSERT_EQ(petrov.size(), 1u);
  ASSERT_EQ(gateway.size(), 1u) << "one record for every addressee behind the gateway";
  ASSERT_EQ(receipt.size(), 1u);
  EXPECT_EQ(petrov[0].kind, 6);
  EXPECT_EQ(petrov[0].status, 2);
  EXPECT_EQ(gateway[0].kind, 6);
  EXPECT_EQ(receipt[0].kind, 8);
  EXPECT_EQ(receipt[0].status, 11);
  // All three records point at offset 0 of MAIL.BOX, the single stored envelope, and repeat its
  // stamp.
  for (const q7::UserBox& r : {petrov[0], gateway[0], receipt[0]}) {
    EXPECT_EQ(r.position, 0u);
    EXPECT_EQ(0, std::memcmp(&r.stamp, &m.stamp, 6));
  }
  // An addressee without a box does not get one created.
  EXPECT_FALSE(Exists(Office("SIDOROV.BOX")));
  EXPECT_EQ(SentMessages(), 1u);
  // The ordinary user keeps the local copy whatever the window answers.
  std::vector<q7::UserBox> local = Index(Local("LOCAL.BOX"));
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].stampLength, 6);
  EXPECT_EQ(local[0].status, 19);
  EXPECT_EQ(Files(mail.local + "\\MAILFIL").size(), 2u);
  EMLFreeEnvelope(e);
}

TEST_F(Sending, InPlaceWritesOnlyWhereTheRecordIs) {
  // One second for every stamp: the two envelopes share theirs.
  fake.today.tm_year = 126, fake.today.tm_mon = 11, fake.today.tm_mday = 21;
  fake.today.tm_hour = 23, fake.today.tm_min = 59, fake.today.tm_sec = 30;
  Start(1, false);
  EmEnvelope* first = NewEnvelope({10}, {"PETROV.MSK"}, "ONE");
  EmEnvelope* second = NewEnvelope({20}, {"PETROV.MSK"}, "TWO");
  ASSERT_EQ(EMLSendEnvelope(handle, first), 1);
  ASSERT_EQ(EMLSendEnvelope(handle, second), 1);
  ASSERT_EQ(EMLConnect(handle, 0), 0);
  std::string storeBefore = ReadAll(Local("LMAIL.BOX"));
  std::vector<q7::UserBox> before = Index(Local("LOCAL.BOX"));
  ASSERT_EQ(before.size(), 2u);

  // The first envelope, with positions that name the second one's records, then none.
  for (int32_t index : {13, -1}) {
    EmEnvelope* saved = Outgoing(0);
    ASSERT_NE(saved, nullptr);
    saved->indexPosition = index;
    saved->storePosition = index < 0 ? -1 : static_cast<int32_t>(before[1].position);
    EXPECT_EQ(EMLSendEnvelope(handle, saved), 0) << index;
    EMLFreeEnvelope(saved);
  }
  std::vector<q7::UserBox> after = Index(Local("LOCAL.BOX"));
  // Two records from the outbox and one appended by each pass.
  ASSERT_EQ(after.size(), 4u);
  // The second envelope's record is left alone.
  EXPECT_EQ(after[1].stampLength, 6);
  EXPECT_EQ(after[1].status, 17);
  EXPECT_EQ(after[1].position, before[1].position);
  EXPECT_EQ(after[2].status, 19);
  EXPECT_EQ(after[3].status, 19);
  std::string storeAfter = ReadAll(Local("LMAIL.BOX"));
  // Compares only the old length, so bytes added behind it are allowed but no earlier byte may
  // change.
  EXPECT_EQ(storeAfter.compare(0, storeBefore.size(), storeBefore), 0)
      << "both stored envelopes as they were; the sent copies appended";
  std::vector<q7::MailBox> store = Stored(Local("LMAIL.BOX"));
  ASSERT_EQ(store.size(), 4u);
  EXPECT_EQ(store[2].kind, 19);
  EXPECT_EQ(store[2].subject, "ONE");
  // The appended index record must point at the appended envelope, not at the one it was read
  // from.
  EXPECT_EQ(after[2].position, static_cast<uint32_t>(store[2].position));
  EMLFreeEnvelope(first);
  EMLFreeEnvelope(second);
}

// User type 5 differs from the ordinary user in three ways: a missing subject is filled in, the
// envelope gets an id, and the local copy is dropped once the window answers 1.
TEST_F(Sending, ATaskUserGetsASubjectAndItsCopyGoesOnceTheWindowTakesIt) {
  Start(5);
  EmEnvelope* e = NewEnvelope({10}, {"PETROV.MSK"}, nullptr);
  std::string id;
  fake.answer = [&id](const FakePlatform::Sent& s) -> intptr_t {
    auto* notice = reinterpret_cast<EmSendNotice*>(s.lParam);
    // Copied out before the notice is deleted, to be compared with the stored id after the send.
    // The capture by reference holds because the hook runs inside EMLSendEnvelope.
    id.assign(notice->id, 6);
    EXPECT_EQ(notice->envelope->idLength, 12);
    EXPECT_EQ(std::string(notice->envelope->id + 6, 6), id);
    delete notice;
    return 1;
  };
  ASSERT_EQ(EMLSendEnvelope(handle, e), 0);
  std::vector<q7::MailBox> m = Stored(Office("MAIL.BOX"));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].subject, "@#005 No Subject");
  EXPECT_EQ(m[0].idLength, 12);
  // The 12-byte id is six blanks followed by the six characters that the notice carried.
  EXPECT_EQ(std::string(m[0].id, 6), "      ");
  EXPECT_EQ(std::string(m[0].id + 6, 6), id);
  std::vector<q7::UserBox> local = Index(Local("LOCAL.BOX"));
  ASSERT_EQ(local.size(), 1u);
  // The index record stays in its place and is only marked deleted, so the box still counts one
  // record. The mail files are really removed, but only the local ones.
  EXPECT_EQ(local[0].stampLength, kDeletedMark);
  EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty());
  EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 1u);
  EMLFreeEnvelope(e);
}

TEST_F(Sending, ARelayKeepsItsStampAndLeavesNoReceipt) {
  Start(4);
  EmEnvelope* e = NewEnvelope({10}, {"PETROV.MSK"});
  // For user type 4 this date becomes the stamp in MAIL.BOX, and no record goes to the sender's
  // box.
  e->date = EmDate{3, 4, 25, 10, 11, 12};
  ASSERT_EQ(EMLSendEnvelope(handle, e), 0);
  std::vector<q7::MailBox> m = Stored(Office("MAIL.BOX"));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(0, std::memcmp(&m[0].stamp, &e->date, 6));
  EXPECT_FALSE(Exists(Office("IVANOV.BOX")));
  EMLFreeEnvelope(e);
}

TEST_F(Sending, NamesThatAreNotPlainGetNoBox) {
  Start();
  // The box a separator in a name would reach.
  q7::MakeDirectoryTree(AbsolutePath(Office("A")));
  // The box must exist, or A/B would get state 0 merely for want of one and the test would prove
  // nothing.
  WriteAll(Office("A\\B.BOX"), "");
  // CON is a device name in Windows. PETROV stands between the two bad names to show that one
  // refused name does not stop the others.
  EmEnvelope* e = NewEnvelope({10}, {"CON.MSK", "PETROV.MSK", "A/B.MSK"});
  ASSERT_EQ(EMLSendEnvelope(handle, e), 0);
  std::vector<q7::MailBox> m = Stored(Office("MAIL.BOX"));
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(m[0].addresses.size(), 3u);
  EXPECT_EQ(m[0].addresses[0].state, 0);
  EXPECT_EQ(m[0].addresses[1].state, 2);
  EXPECT_EQ(m[0].addresses[2].state, 0);
  EXPECT_EQ(ReadAll(Office("A\\B.BOX")), "");
  // "Invalid box name", logged for the refused names.
  EXPECT_TRUE(Saw("    Недопустимое имя ящика"));
  EMLFreeEnvelope(e);
}

TEST_F(Sending, TheTestEnvelopeTravels) {
  Start();
  // CheckSendEnvelope builds its own envelope, so only the counts of files and external addresses
  // are checked.
  EXPECT_EQ(CheckSendEnvelope(handle), 0);
  std::vector<q7::MailBox> m = Stored(Office("MAIL.BOX"));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].files.size(), 4u);
  EXPECT_EQ(m[0].externals.size(), 3u);
  EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 4u);
}

}  // namespace
