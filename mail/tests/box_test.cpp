/*
 * Checks how mail records are turned into bytes and back. One example envelope is built through
 * the library and its expected bytes are spelled out by hand, so writer and reader are each tested
 * against a fixed layout and not merely against each other. Later tests damage those bytes, update
 * them in place, or rebuild envelopes from the records for different boxes. Files go through the
 * fake platform that the fixture holds.
 */
#include "q7box.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fakeplatform.h"
#include "q7platform.h"

namespace {

using q7test::FakePlatform;
using q7test::ReadAll;
using q7test::WriteAll;

// The two stamps differ in the day, 21 and 22, so a test can tell which of them ended up in a
// field.
constexpr EmDate kStamp = {21, 12, 26, 9, 5, 7};
constexpr EmDate kSent = {22, 12, 26, 10, 0, 1};

// Envelope strings are released with delete[], so literals have to be copied to the heap before
// they are put into one.
char* Text(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// The envelope of the example: a 5-character subject, a 12-character identifier,
// one file and the addressees IVANOV.MSK and PETROV.SPB\FAX (external).
EmEnvelope* Example(const char* sender = "SIDOROV.MSK") {
  EmEnvelope* envelope = EmNewEnvelope();
  envelope->date = kStamp;
  envelope->size = 1234;
  envelope->status = 16;
  envelope->subject = Text("Plans");
  envelope->idLength = 12;
  std::memcpy(envelope->id, "      ", 6);
  // Six blanks and then the six raw bytes of the stamp make up the 12 characters. This relies on
  // EmDate being six single bytes without padding.
  std::memcpy(envelope->id + 6, &kStamp, 6);
  envelope->sender.address = Text(sender);
  EmAddFileItem(envelope->files, EmMakeFileItem("C:\\DOC\\PLAN.TXT", "m000042.fil", 1, 5));
  EmAddressItem* ivanov = EmMakeItem("IVANOV.MSK", "Ivanov", kEmItemIndividual);
  ivanov->date = kSent;
  ivanov->status = 2;
  EmAddItem(envelope->addresses, ivanov);
  EmAddItem(envelope->addresses, EmMakeItem("PETROV.SPB\\FAX", "Petrov", kEmItemExternal));
  return envelope;
}

// Built from a character list because a stamp may contain zero: kSent has minute 0, which would
// end a string taken from a C literal.
std::string Stamp(const EmDate& d) {
  return std::string{static_cast<char>(d.day), static_cast<char>(d.month),
                     static_cast<char>(d.year), static_cast<char>(d.hour),
                     static_cast<char>(d.minute), static_cast<char>(d.second)};
}

// The expected record, written out by hand. Pieces with zero bytes carry an explicit length, as a
// plain literal would stop at the first zero. 1234 is 0x04D2 and so appears as D2 04 00 00.
std::string ExampleBytes() {
  std::string b;
  b += "\x06\x0A\x06" + Stamp(kStamp);
  b += "\x07SIDOROV\x03MSK";
  b += std::string("\xD2\x04\0\0", 4);                // size 1234
  b += std::string("\x01\0\x02\0\x01\0", 6);          // F 1, A 2, E 1
  b += std::string("\0\0\0\0", 4);                    // own position
  b += "\x05Plans";
  b += "\x0C      " + Stamp(kStamp);
  b += "PLAN    TXT000042";
  b += std::string("\0\x01\x05", 3);                  // role, flags, mark
  b += "\x01IVANOV MSK" + Stamp(kSent) + "\x02";
  b += std::string("\x01PETROV SPB\0\0\0\0\0\0\0", 18);
  // Length 5 counts the two-byte reference and the three letters. Reference 2 is the second
  // addressee, counted from 1.
  b += std::string("\x05\x02\0FAX", 6);
  return b;
}

std::string Written(const q7::MailBox& record, const std::string& path = "BOX.TMP") {
  {
    // The inner block closes the stream, so the bytes are in the file before it is read back.
    TFOstream out(path, q7::kOutCreate, 64, q7::kShareDenyWR);
    EXPECT_EQ(q7::WriteMailBox(out, record), 0);
  }
  return ReadAll(path);
}

bool ReadBytes(const std::string& bytes, q7::MailBox* record) {
  WriteAll("READ.TMP", bytes);
  TFIstream in("READ.TMP", 32, q7::kShareDenyNone);
  return q7::ReadMailBox(in, record);
}

class BoxRecords : public ::testing::Test {
 protected:
  FakePlatform fake;
};

TEST_F(BoxRecords, TheExampleEnvelopeIsStoredByteForByte) {
  EmEnvelope* envelope = Example();
  q7::MailBox record = q7::MailBoxFromEnvelope(*envelope);
  EXPECT_EQ(record.kind, 10);
  std::string bytes = Written(record);
  // A fixed part of 37, the subject, the identifier, one file of 20, two addressees of 18 and one
  // external of 6 make 116 bytes.
  EXPECT_EQ(bytes.size(), 37u + 5 + 12 + 20 + 2 * 18 + (1 + 2 + 3));
  EXPECT_EQ(bytes, ExampleBytes());
  EXPECT_EQ(record.DiskSize(), bytes.size());
  EMLFreeEnvelope(envelope);
}

// The part after the backslash does not fit the name and host fields, so it becomes an external
// entry. Addressees are counted from 1, which leaves 0 for the sender, and the sender's entry
// comes after theirs.
TEST_F(BoxRecords, ASenderWithAnExternalPartGivesReferenceZero) {
  EmEnvelope* envelope = Example("ivanov.msk\\FAX");
  q7::MailBox record = q7::MailBoxFromEnvelope(*envelope);
  EXPECT_STREQ(record.name, "IVANOV ");
  EXPECT_STREQ(record.host, "MSK");
  ASSERT_EQ(record.externals.size(), 2u);
  EXPECT_EQ(record.externals[1].reference, 0);
  EXPECT_EQ(record.externals[1].text, "FAX");
  EMLFreeEnvelope(envelope);
}

// File names are padded or cut to 8 and 3 characters. The role depends on the whole name without
// regard to case: "q7mail.cc" gives 2, while "Q7MAILX.TXT" gives 0.
TEST_F(BoxRecords, NamesHostsAndRolesFollowTheirFields) {
  struct Case {
    const char* fileName;
    const char* name;
    const char* ext;
    uint8_t role;
  } cases[] = {{"C:\\X\\Q7MAIL.TXT", "Q7MAIL  ", "TXT", 1},
               {"q7mail.cc", "q7mail  ", "cc ", 2},
               {"Q7MAIL.RMK", "Q7MAIL  ", "RMK", 4},
               {"Q7MAILX.TXT", "Q7MAILX ", "TXT", 0},
               {"LONGFILENAME.DATA", "LONGFILE", "DAT", 0},
               {"PLAN", "PLAN    ", "   ", 0}};
  for (const Case& c : cases) {
    EmEnvelope* envelope = EmNewEnvelope();
    EmAddFileItem(envelope->files, EmMakeFileItem(c.fileName, nullptr, 0, 0));
    q7::MailBox record = q7::MailBoxFromEnvelope(*envelope);
    ASSERT_EQ(record.files.size(), 1u);
    EXPECT_STREQ(record.files[0].name, c.name) << c.fileName;
    EXPECT_STREQ(record.files[0].ext, c.ext) << c.fileName;
    EXPECT_EQ(record.files[0].role, c.role) << c.fileName;
    EXPECT_EQ(std::string(record.files[0].digits, 6), std::string(6, '\0'));
    EMLFreeEnvelope(envelope);
  }
  char name[8], host[4];
  // Seven characters of name and three of host are kept, in capitals, and the buffers have one
  // more for the end. The dot behind the backslash plays no part in the split.
  q7::SplitAddress("averylongname.abcd\\x.y", name, host);
  EXPECT_STREQ(name, "AVERYLO");
  EXPECT_STREQ(host, "ABC");
  q7::SplitAddress("AB.C\\EXT", name, host);
  EXPECT_STREQ(name, "AB     ");
  EXPECT_STREQ(host, "C  ");
  q7::SplitAddress(nullptr, name, host);
  EXPECT_STREQ(name, "       ");
}

TEST_F(BoxRecords, WrittenRecordsReadBack) {
  EmEnvelope* envelope = Example("IVANOV.MSK\\FAX");
  std::string longSubject(300, 's');
  delete[] envelope->subject;
  envelope->subject = Text(longSubject.c_str());
  q7::MailBox written = q7::MailBoxFromEnvelope(*envelope);
  EXPECT_EQ(written.subject.size(), 250u) << "cut where the record is built";
  written.position = 777;
  q7::MailBox read;
  ASSERT_TRUE(ReadBytes(Written(written), &read));
  EXPECT_EQ(read.subject, std::string(250, 's'));
  EXPECT_EQ(read.position, 777);
  EXPECT_EQ(read.idLength, 12);
  EXPECT_EQ(std::memcmp(read.id, written.id, 12), 0);
  ASSERT_EQ(read.addresses.size(), 2u);
  EXPECT_STREQ(read.addresses[1].name, "PETROV ");
  ASSERT_EQ(read.externals.size(), 2u);
  EXPECT_EQ(read.externals[0].reference, 2);
  EXPECT_EQ(read.externals[1].text, "FAX");
  // Writing what was read must give the same bytes again, so no field is lost or altered on the
  // way in.
  EXPECT_EQ(Written(read, "AGAIN.TMP"), Written(written));
  EMLFreeEnvelope(envelope);
}

TEST_F(BoxRecords, TheReaderRefusesDamagedRecords) {
  const std::string good = ExampleBytes();
  // Offsets into the example: the files start after the fixed part, subject and identifier, at 54,
  // and the external entry is the last six bytes.
  const size_t filesAt = 37 + 5 + 12, externalAt = good.size() - 6;
  auto with = [&good](size_t at, char byte) {
    std::string bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"tag", with(0, 5)},
      {"stamp length", with(2, 5)},
      {"name length", with(9, 6)},
      {"host length", with(17, 4)},
      {"subject of 251", good.substr(0, 35) + "\xFB" + std::string(251, 's') + good.substr(41)},
      {"header cut", good.substr(0, 30)},
      {"items cut", good.substr(0, filesAt + 10)},
      {"external cut", good.substr(0, good.size() - 1)},
      {"external length below 2", with(externalAt, 1)},
      {"reference past the addresses", with(externalAt + 1, 3)},
      {"file count beyond the file", with(25, '\xFF') + std::string(1, '\0')},
  };
  // Completes a file count of 0xFFFF, whose high byte the helper above could not set. The index
  // refers to the last case, so a new case has to go after it or this line must change.
  cases[10].bytes[26] = '\xFF';
  for (const Case& c : cases) {
    q7::MailBox record;
    // A value no reader would leave, so that the 0 below shows the record was cleared on refusal.
    record.kind = 99;
    EXPECT_FALSE(ReadBytes(c.bytes, &record)) << c.name;
    EXPECT_EQ(record.kind, 0) << c.name;
    EXPECT_TRUE(record.files.empty() && record.addresses.empty() && record.externals.empty())
        << c.name;
  }
  // The undamaged bytes are accepted, so each refusal above is due to its one change.
  q7::MailBox record;
  EXPECT_TRUE(ReadBytes(good, &record));
}

TEST_F(BoxRecords, ALongIdentifierIsReadButCutTo18) {
  std::string bytes = ExampleBytes();
  std::string id = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The old identifier takes 13 bytes from 41 on, its length byte included. The new one has 26
  // characters: 18 are kept, but all 26 must be consumed or the file item would be read from the
  // wrong place.
  bytes = bytes.substr(0, 41) + static_cast<char>(id.size()) + id + bytes.substr(41 + 13);
  q7::MailBox record;
  ASSERT_TRUE(ReadBytes(bytes, &record));
  EXPECT_EQ(record.idLength, 18);
  EXPECT_STREQ(record.id, "ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(record.files.size(), 1u) << "the items after it are where they belong";
}

// Kind, stamp length, six stamp bytes, a four-byte position and the status make 13.
TEST_F(BoxRecords, IndexRecordsAreThirteenBytes) {
  q7::UserBox record;
  record.kind = 6;
  record.stamp = kStamp;
  record.position = 0x01020304;
  record.status = 2;
  {
    TFOstream out("INDEX.TMP", q7::kOutCreate, 32, q7::kShareDenyRW);
    EXPECT_EQ(q7::WriteUserBox(out, record), 0);
    // The stamp length is stored as given and does not change the size of the record: the second
    // one still starts at 13 and the read after it finds the end.
    record.stampLength = 68;
    q7::WriteUserBox(out, record);
  }
  std::string bytes = ReadAll("INDEX.TMP");
  EXPECT_EQ(bytes.substr(0, 13), "\x06\x06" + Stamp(kStamp) + "\x04\x03\x02\x01\x02");
  EXPECT_EQ(bytes[13 + 1], 68);
  TFIstream in("INDEX.TMP", 32, q7::kShareDenyNone);
  q7::UserBox read;
  ASSERT_TRUE(q7::ReadUserBox(in, &read));
  EXPECT_EQ(read.position, 0x01020304u);
  ASSERT_TRUE(q7::ReadUserBox(in, &read));
  EXPECT_EQ(read.stampLength, 68);
  EXPECT_FALSE(q7::ReadUserBox(in, &read));

  EmEnvelope* envelope = Example();
  envelope->storePosition = 500;
  q7::UserBox made = q7::UserBoxFromEnvelope(*envelope, 8);
  EXPECT_EQ(made.kind, 8);
  EXPECT_EQ(made.stampLength, 6);
  EXPECT_EQ(made.position, 500u);
  EXPECT_EQ(made.status, 16);
  EMLFreeEnvelope(envelope);
}

// A record is changed without being rewritten. It starts at 40 behind filler bytes, so an offset
// that ignored the record's position would miss the field.
TEST_F(BoxRecords, AnAddresseeIsUpdatedInPlaceAtItsOffset) {
  EmEnvelope* envelope = Example();
  q7::MailBox record = q7::MailBoxFromEnvelope(*envelope);
  const int32_t position = 40;
  record.position = position;
  WriteAll("STORE.TMP", std::string(position, 'x'));
  {
    TFOstream out("STORE.TMP", q7::kOutAppend, 64, q7::kShareDenyWR);
    q7::WriteMailBox(out, record);
  }
  {
    TFOstream out("STORE.TMP", q7::kOutUpdate, 64, q7::kShareDenyWR);
    // Index 1 is the second addressee, counted from 0. Its stamp lies at 40 + 54 + 20 + 18 + 11 =
    // 143, and the state byte follows directly, so it is written without another seek.
    out.Seek(q7::AddresseeStampOffset(position, record, 1), SEEK_SET);
    out.WriteBytes(&kSent, 6);
    out << static_cast<uint8_t>(7);
    out.Seek(q7::KindOffset(position), SEEK_SET);
    out << static_cast<uint8_t>(13);
  }
  TFIstream in("STORE.TMP", 64, q7::kShareDenyNone);
  in.Seek(position, SEEK_SET);
  q7::MailBox read;
  ASSERT_TRUE(q7::ReadMailBox(in, &read));
  EXPECT_EQ(read.kind, 13);
  EXPECT_EQ(read.addresses[1].state, 7);
  EXPECT_EQ(read.addresses[1].stamp.day, kSent.day);
  EXPECT_EQ(read.addresses[0].state, 2) << "its neighbour is untouched";
  EMLFreeEnvelope(envelope);
}

// One stored record gives different envelopes depending on the box and the user type. Box 1 with
// type 1 has no addressees, box 3 lists them without external parts, and box 17 restores those
// parts for addressees and sender alike.
TEST_F(BoxRecords, HeadersAreBuiltForEveryBox) {
  EmEnvelope* sent = Example("SIDOROV.MSK\\X400");
  q7::MailBox record = q7::MailBoxFromEnvelope(*sent);
  record.position = 300;
  record.addresses[1].state = 6;
  // The record holds its own copies, so the envelope it was built from can go before any header is
  // made.
  EMLFreeEnvelope(sent);
  q7::UserBox index;
  // Differs from the 16 in the stored record, so the 11 found in the envelope must come from the
  // index.
  index.status = 11;

  auto header = [&](uint16_t box, int16_t userType) {
    return q7::EnvelopeFromRecords(index, 26, record, box, userType);
  };
  EmEnvelope* e = header(1, 1);
  EXPECT_EQ(e->storePosition, 300);
  EXPECT_EQ(e->indexPosition, 26);
  EXPECT_EQ(e->box, 1);
  EXPECT_EQ(e->status, 11);
  EXPECT_EQ(e->size, 1234u);
  EXPECT_STREQ(e->subject, "Plans");
  EXPECT_STREQ(e->sender.address, "SIDOROV.MSK");
  EXPECT_STREQ(e->sender.description, "SIDOROV.MSK");
  EXPECT_EQ(e->idLength, 12);
  ASSERT_EQ(e->files->count, 1);
  EXPECT_STREQ(e->files->items[0]->fileName, "PLAN.TXT");
  EXPECT_STREQ(e->files->items[0]->storedName, "m000042.fil");
  EXPECT_EQ(e->files->items[0]->flags, 1);
  EXPECT_EQ(e->files->items[0]->kind, 5);
  EXPECT_EQ(e->addresses->count, 0) << "box 1 lists no addressees";
  EMLFreeEnvelope(e);

  e = header(2, 4);
  ASSERT_EQ(e->addresses->count, 2) << "a relaying program keeps the address list";
  EMLFreeEnvelope(e);

  e = header(3, 1);
  ASSERT_EQ(e->addresses->count, 2);
  EXPECT_STREQ(e->addresses->items[1]->address, "PETROV.SPB");
  EXPECT_EQ(e->addresses->items[1]->status, 6);
  EXPECT_STREQ(e->sender.address, "SIDOROV.MSK") << "no external parts in receipts";
  EMLFreeEnvelope(e);

  e = header(17, 1);
  ASSERT_EQ(e->addresses->count, 2);
  EXPECT_STREQ(e->addresses->items[0]->address, "IVANOV.MSK");
  EXPECT_EQ(e->addresses->items[0]->kind, kEmItemIndividual);
  EXPECT_EQ(e->addresses->items[0]->status, 2);
  EXPECT_EQ(e->addresses->items[0]->date.day, kSent.day);
  EXPECT_STREQ(e->addresses->items[1]->address, "PETROV.SPB\\FAX");
  EXPECT_EQ(e->addresses->items[1]->kind, kEmItemExternal);
  EXPECT_EQ(e->addresses->items[1]->status, 0);
  EXPECT_STREQ(e->sender.address, "SIDOROV.MSK\\X400");
  EXPECT_STREQ(e->sender.description, "SIDOROV.MSK\\X400");
  EMLFreeEnvelope(e);

  std::strcpy(record.files[0].ext, "   ");
  e = header(16, 1);
  EXPECT_STREQ(e->files->items[0]->fileName, "PLAN.") << "a name without extension keeps the dot";
  EMLFreeEnvelope(e);
}

// An empty answer means the envelope is usable. Each further step breaks one thing, and what was
// broken is put right or counted out before the next.
TEST_F(BoxRecords, CallersEnvelopesAreChecked) {
  EmEnvelope* envelope = Example();
  EXPECT_EQ(q7::EnvelopeProblem(envelope), "");
  delete[] envelope->addresses->items[1]->address;
  envelope->addresses->items[1]->address = nullptr;
  EXPECT_NE(q7::EnvelopeProblem(envelope), "");
  // The item is taken apart by hand before its slot is cleared, since nothing else would refer to
  // it afterwards.
  delete[] envelope->addresses->items[1]->description;
  delete envelope->addresses->items[1];
  envelope->addresses->items[1] = nullptr;
  EXPECT_NE(q7::EnvelopeProblem(envelope), "");
  // Leaves the empty slot outside the count, so the next complaint can only be about the files.
  envelope->addresses->count = 1;
  envelope->files->count = 11;
  EXPECT_NE(q7::EnvelopeProblem(envelope), "") << "a count above the capacity";
  envelope->files->count = 1;
  EmFileItemArray* files = envelope->files;
  envelope->files = nullptr;
  EXPECT_NE(q7::EnvelopeProblem(envelope), "");
  EXPECT_NE(q7::EnvelopeProblem(nullptr), "");
  // Put back so that the record can be built from the repaired envelope and the array is freed
  // along with it.
  envelope->files = files;
  q7::MailBox record = q7::MailBoxFromEnvelope(*envelope);
  EXPECT_EQ(record.addresses.size(), 1u);
  EMLFreeEnvelope(envelope);
}

}  // namespace
