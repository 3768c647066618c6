// Listing boxes, the hand-over into the session directory, fetching from the post
// office, receipts and refusals.
#include "q7receive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "q7boxfmt.h"
#include "q7config.h"
#include "recvfixture.h"
#include "textbound.h"

namespace {

using namespace q7test;
using q7::box::kDeletedMark;

std::vector<std::string> Subjects(const std::vector<Seen>& seen) {
  std::vector<std::string> subjects;
  for (const Seen& s : seen) subjects.push_back(s.end ? "<end>" : s.subject);
  return subjects;
}

using Listing = Receiving;

TEST_F(Listing, NewEnvelopesOfTheUserBoxThenTheEnd) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {{"PLAN", "TXT", "plan"}, {"NOTE", "", "x"}}, "First");
  int32_t fetched = Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "Fetched");
  int32_t second = Post("SIDOROV.MSK", {"IVANOV.MSK"}, {}, "Second");
  std::string box = ReadAll(mail.InOffice("IVANOV.BOX"));
  box[13 + 12] = 7;  // the second envelope was fetched
  WriteAll(mail.InOffice("IVANOV.BOX"), box);
  Start();
  std::vector<EmEnvelope*> headers = Headers(kEmBoxUser);
  EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)),
            (std::vector<std::string>{"First", "Second", "<end>"}));
  ASSERT_EQ(headers.size(), 2u);
  Seen first = fake.Of(UWM_EML_HEADER)[0];
  EXPECT_EQ(first.sender, "PETROV.MSK");
  EXPECT_EQ(first.storePosition, 0);
  EXPECT_EQ(first.indexPosition, 0);
  EXPECT_EQ(first.status, 2);
  EXPECT_EQ(first.names, (std::vector<std::string>{"PLAN.TXT", "NOTE."}));
  EXPECT_EQ(first.stored[0], "m000010.fil");
  EXPECT_TRUE(first.addresses.empty()) << "box 1 headers carry no addressees";
  EXPECT_EQ(headers[1]->storePosition, second);
  EXPECT_EQ(headers[1]->indexPosition, 26);
  EXPECT_GT(second, fetched);
}

TEST_F(Listing, BoxCodesSelectTheirRecords) {
  using q7::UserBox;
  // Local records of several kinds and statuses, and receipts in the user's box.
  SaveLocal({}, 16, 7, "k16");
  SaveLocal({}, 17, 17, "k17");
  SaveLocal({}, 18, 7, "k18");
  SaveLocal({}, 17, 13, "closed");
  SaveLocal({}, 16, 6, "refused");
  int32_t sent = Post("IVANOV.MSK", {"PETROV.MSK"}, {}, "Sent", {"PETROV.BOX"});
  int32_t closed = Post("IVANOV.MSK", {"PETROV.MSK"}, {}, "Done", {"PETROV.BOX"});
  UserBox receipt;
  receipt.kind = 8;
  receipt.stamp = StoredAt(mail.InOffice("MAIL.BOX"), sent).stamp;
  receipt.position = static_cast<uint32_t>(sent);
  receipt.status = 11;
  AppendIndex(mail.InOffice("IVANOV.BOX"), receipt);
  receipt.stamp = StoredAt(mail.InOffice("MAIL.BOX"), closed).stamp;
  receipt.position = static_cast<uint32_t>(closed);
  receipt.status = 13;
  AppendIndex(mail.InOffice("IVANOV.BOX"), receipt);
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "Incoming");
  Start();
  struct Case {
    uint16_t box;
    std::vector<std::string> subjects;
  } cases[] = {
      {255, {"k16", "k17", "k18", "<end>"}},
      {16, {"k16", "<end>"}},
      {17, {"k17", "<end>"}},
      {3, {"Sent", "<end>"}},
      {1, {"Incoming", "<end>"}},
  };
  for (const Case& c : cases) {
    fake.seen.clear();
    EXPECT_EQ(EMLGetEnvelopeHeader(handle, c.box, 0), 0) << c.box;
    EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), c.subjects) << "box " << c.box;
  }
  fake.seen.clear();
  Headers(3);
  ASSERT_EQ(fake.Of(UWM_EML_HEADER).size(), 2u);
  EXPECT_EQ(fake.Of(UWM_EML_HEADER)[0].addresses, (std::vector<std::string>{"PETROV.MSK"}))
      << "a receipt lists the addressees with their states";
}

TEST_F(Listing, AWindowThatAnswersZeroGetsOnlyTheEndMessageAfter) {
  for (const char* subject : {"one", "two", "three"}) Post("PETROV.MSK", {"IVANOV.MSK"}, {}, subject);
  Start();
  fake.headerAnswer = 0;
  for (uint16_t closeFiles : {0, 1}) {
    fake.seen.clear();
    EXPECT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxUser, closeFiles), 0);
    EXPECT_EQ(Subjects(fake.seen), (std::vector<std::string>{"one", "<end>"})) << closeFiles;
  }
  fake.headerAnswer = 1;
  fake.seen.clear();
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxUser, 1), 0);
  EXPECT_EQ(Subjects(fake.seen), (std::vector<std::string>{"one", "two", "three", "<end>"}))
      << "closing the files between headers lists the same";
}

TEST_F(Listing, AReopenThatFailsEndsTheListingWithOne) {
  for (const char* subject : {"one", "two"}) Post("PETROV.MSK", {"IVANOV.MSK"}, {}, subject);
  Start();
  int opens = 0;
  fake.openHook = [&](const std::string& path, const char* mode, int share, int* error) {
    if (path == mail.InOffice("IVANOV.BOX") && ++opens > 1) {
      *error = 13;
      return static_cast<std::FILE*>(nullptr);
    }
    return fake.real.Open(path, mode, share, error);
  };
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxUser, 1), 1);
  EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), (std::vector<std::string>{"one", "<end>"}));
}

TEST_F(Listing, ATaskUserSeesOnlyItsOwnSubjects) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "@#007 task");
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "@#070 other");
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "plain");
  Start(kWindow, true, 7);
  Headers(kEmBoxUser);
  EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), (std::vector<std::string>{"@#007 task", "<end>"}));
}

TEST_F(Listing, DamagedRecordsAreSkippedWithTheDamageLine) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "good");
  q7::UserBox bad;
  bad.kind = 6;
  bad.stamp = stamp;
  bad.status = 2;
  struct Case {
    uint8_t stampLength;
    uint32_t position;
    bool damageLine;
  } cases[] = {
      {kDeletedMark, 0, false},  // deleted: silently
      {5, 0, true},              // neither valid nor deleted
      {6, 100000, true},         // beyond MAIL.BOX
      {6, 3, true},              // inside a record, not at one
      {6, 0xFFFFFFF0u, true},    // a negative position
  };
  for (const Case& c : cases) {
    bad.stampLength = c.stampLength;
    bad.position = c.position;
    AppendIndex(mail.InOffice("IVANOV.BOX"), bad);
  }
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "after");
  Start();
  fake.lines.clear();
  Headers(kEmBoxUser);
  EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), (std::vector<std::string>{"good", "after", "<end>"}));
  EXPECT_EQ(std::count(fake.lines.begin(), fake.lines.end(),
                       cp::Cp1251FromUtf8("Есть повреждения в локальном почтовом ящике Local.Box")),
            4);
}

TEST_F(Listing, OffLineOnlyLocalBoxesAndMissingFilesGiveOne) {
  SaveLocal({}, 16, 7, "local");
  Post("PETROV.MSK", {"IVANOV.MSK"}, {}, "office");
  Start(kWindow, true, 1, false);
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, kEmBoxUser, 0), 1);
  EXPECT_TRUE(Saw("    Отсутствует связь с почтовым узлом"));
  EXPECT_TRUE(fake.seen.empty());
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, 255, 0), 0);
  EXPECT_EQ(Subjects(fake.seen), (std::vector<std::string>{"local", "<end>"}));

  q7::DefaultPlatform().Remove(mail.local + "\\LMAIL.BOX");
  fake.seen.clear();
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, 255, 0), 1);
  EXPECT_TRUE(fake.seen.empty()) << "no message at all";
  EXPECT_EQ(EMLGetEnvelopeHeader(static_cast<int16_t>(handle + 1), 255, 0), 1) << "no window";
}

// ---- Hand-over of local copies ---------------------------------------------------

using HandOver = Receiving;

TEST_F(HandOver, AcceptedFilesStayInTheSessionAndTheLocalCopyGoes) {
  SaveLocal({{"PLAN", "TXT", "the plan"}, {"DATA", "", "packed data", true}});
  Start(kWindow, true, 1, false);
  std::vector<EmEnvelope*> headers = Headers(16);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(EMLReceiveEnvelope(handle, headers[0]), 0);
  std::vector<Seen> got = fake.Of(UWM_EML_RECEIVED);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].names, (std::vector<std::string>{"PLAN.TXT", "DATA."}));
  EXPECT_EQ(got[0].stored, (std::vector<std::string>{session + "\\M000000.FIL",
                                                     session + "\\M000001.FIL"}));
  EXPECT_EQ(got[0].contents, (std::vector<std::string>{"the plan", "packed data"}));
  EXPECT_EQ(got[0].flags, 0) << "the delivered file is no archive";
  EXPECT_EQ(Files(session), (std::vector<std::string>{"M000000.FIL", "M000001.FIL"}));
  EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, kDeletedMark);
  EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty());
  EXPECT_TRUE(Files(mail.local + "\\TMP").empty()) << "the unpacking folder is gone";
  EXPECT_STREQ(headers[0]->files->items[0]->storedName, "m000010.fil") << "header unchanged";
}

TEST_F(HandOver, ARefusedHandOverKeepsTheLocalCopyForLater) {
  SaveLocal({{"PLAN", "TXT", "the plan"}});
  Start(kWindow, true, 1, false);
  EmEnvelope* header = Headers(16).at(0);
  fake.receivedAnswer = 2;
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 0);
  EXPECT_EQ(fake.Of(UWM_EML_RECEIVED).at(0).contents.at(0), "the plan");
  EXPECT_TRUE(Files(session).empty()) << "the delivered files are deleted";
  EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, 6);
  EXPECT_EQ(Files(mail.local + "\\MAILFIL"), (std::vector<std::string>{"m000010.fil"}));
  fake.receivedAnswer = 1;
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 0) << "handed over again";
  EXPECT_EQ(Files(session).size(), 1u);
}

TEST_F(HandOver, WithoutASessionDirectoryTheLocalFilesAreHandedOver) {
  SaveLocal({{"PLAN", "TXT", "the plan"}});
  Start(kWindow, false, 1, false);
  EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(16).at(0)), 0);
  EXPECT_EQ(fake.Of(UWM_EML_RECEIVED).at(0).stored.at(0), "m000010.fil");
  EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, 6) << "left to the window";
}

TEST_F(HandOver, FilesThatCannotBeDeliveredRefuseTheWholeEnvelope) {
  struct Case {
    const char* what;
    std::vector<PostedFile> files;
    std::function<void()> spoil;
  } cases[] = {
      {"a device name", {{"PLAN", "TXT", "a"}, {"CON", "", "b"}}, nullptr},
      {"a parent", {{"..", "", "b"}}, nullptr},
      {"a missing mail file",
       {{"PLAN", "TXT", "a"}, {"GONE", "TXT", "b"}},
       [this] { q7::DefaultPlatform().Remove(mail.local + "\\MAILFIL\\m000011.fil"); }},
      {"a damaged archive",
       {{"PLAN", "TXT", "a"}, {"ZIP", "", "b", true}},
       [this] { WriteAll(mail.local + "\\MAILFIL\\m000011.fil", "PK no archive"); }},
      {"an archiver that reports success without the file",
       {{"PLAN", "TXT", "a"}, {"ZIP", "", "b", true}},
       [this] { fake.packer = [](const std::string&) -> uint16_t { return 0; }; }},
      {"a mail file named twice",
       {{"PLAN", "TXT", "a"}, {"COPY", "TXT", "b"}},
       [this] { NameFirstMailFileTwice(mail.local + "\\LMAIL.BOX"); }},
      {"files that do not fit the session's disk",
       {{"PLAN", "TXT", "a"}},
       [this] { fake.freeSpace = 16u << 20; }},
  };
  for (const Case& c : cases) {
    SetUp();
    SaveLocal(c.files);
    if (c.spoil) c.spoil();
    std::vector<std::string> before = Files(mail.local + "\\MAILFIL");
    Start(kWindow, true, 1, false);
    EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(16).at(0)), 1) << c.what;
    EXPECT_TRUE(fake.Of(UWM_EML_RECEIVED).empty()) << c.what;
    EXPECT_TRUE(Files(session).empty()) << c.what;
    EXPECT_EQ(Files(mail.local + "\\MAILFIL"), before) << c.what;
    EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, 6) << c.what;
    TearDown();
  }
}

TEST_F(HandOver, TheFreeSpaceAskedIsTheSessionDirectorysWithAMargin) {
  SaveLocal({{"PLAN", "TXT", "the plan"}});
  fake.freeSpace = (16u << 20) + 8;
  Start(kWindow, true, 1, false);
  EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(16).at(0)), 0);
  EXPECT_EQ(fake.freeSpaceAsked, (std::vector<std::string>{session}));
}

TEST_F(HandOver, ATargetNameTakenMeanwhileIsPassedOver) {
  SaveLocal({{"PLAN", "TXT", "the plan"}});
  Start(kWindow, true, 1, false);
  EmEnvelope* header = Headers(16).at(0);
  bool raced = false;
  fake.createHook = [&](const std::string& path, int share, int* error) {
    if (!raced && path.find("SESSION") != std::string::npos) {
      raced = true;  // another process creates the name first
      WriteAll(path, "theirs");
    }
    return fake.real.CreateNew(path, share, error);
  };
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 0);
  EXPECT_EQ(ReadAll(session + "\\M000000.FIL"), "theirs");
  EXPECT_EQ(ReadAll(session + "\\M000001.FIL"), "the plan");
}

// ---- Fetching from the post office ------------------------------------------------

using Fetching = Receiving;

const EmDate kNow = {22, 12, 26, 12, 15, 30};

void FixNow(FakePlatform& fake) {
  fake.today = std::tm{};
  fake.today.tm_year = 126;
  fake.today.tm_mon = 11;
  fake.today.tm_mday = 22;
  fake.today.tm_hour = 12;
  fake.today.tm_min = 15;
  fake.today.tm_sec = 30;
}

// Sets the state of addressee i of the stored envelope at position, as its fetch would.
void SetState(Receiving& r, const std::string& store, int32_t position, size_t i, uint8_t state) {
  std::string bytes = ReadAll(store);
  q7::MailBox record;
  {
    TFIstream in(store, 256, q7::kShareDenyNone);
    in.Seek(position, SEEK_SET);
    ASSERT_TRUE(q7::ReadMailBox(in, &record));
  }
  bytes[static_cast<size_t>(q7::AddresseeStampOffset(position, record, i)) + 6] = static_cast<char>(state);
  WriteAll(store, bytes);
  (void)r;
}

TEST_F(Fetching, TheLastAddresseeToFetchFinishesTheStoredEnvelope) {
  struct Case {
    uint8_t otherState;
    uint8_t kind;
    bool filesStay;
  } cases[] = {{2, 11, true}, {7, 13, false}, {6, 13, false}};
  for (const Case& c : cases) {
    SetUp();
    FixNow(fake);
    int32_t at = Post("PETROV.MSK", {"SIDOROV.MSK", "IVANOV.MSK"},
                      {{"PLAN", "TXT", "the plan"}, {"DATA", "", "packed data", true}});
    SetState(*this, mail.InOffice("MAIL.BOX"), at, 0, c.otherState);
    Start();
    EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(kEmBoxUser).at(0)), 0);
    std::vector<Seen> got = fake.Of(UWM_EML_RECEIVED);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].box, 16);
    EXPECT_EQ(got[0].status, 7);
    EXPECT_EQ(got[0].contents, (std::vector<std::string>{"the plan", "packed data"}));
    EXPECT_EQ(got[0].addresses, (std::vector<std::string>{"PETROV.MSK"})) << "the sender only";
    q7::MailBox record = StoredAt(mail.InOffice("MAIL.BOX"), at);
    EXPECT_EQ(record.kind, c.kind) << int(c.otherState);
    EXPECT_EQ(record.addresses[1].state, 7);
    EXPECT_EQ(std::memcmp(&record.addresses[1].stamp, &kNow, 6), 0) << "the moment of reception";
    EXPECT_EQ(record.addresses[0].state, c.otherState);
    EXPECT_EQ(IndexAt(mail.InOffice("IVANOV.BOX"), 0).status, 7);
    EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), c.filesStay ? 2u : 0u);
    EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty()) << "accepted: the local copy went";
    fake.seen.clear();
    Headers(kEmBoxUser);
    EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), (std::vector<std::string>{"<end>"}));
    TearDown();
  }
}

TEST_F(Fetching, RepeatedMailFilesAndFilesThatDoNotFitAreRefusedBeforeAnyCopy) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* line;
  } cases[] = {
      {"a mail file named twice", [this] { NameFirstMailFileTwice(mail.InOffice("MAIL.BOX")); },
       "    Файл почты повторяется в конверте: m000010.fil"},
      {"files beyond the free space", [this] { fake.freeSpace = (16u << 20) + 10; },
       "    Недостаточно места на диске для файлов конверта"},
  };
  for (const Case& c : cases) {
    SetUp();
    Post("PETROV.MSK", {"IVANOV.MSK"}, {{"PLAN", "TXT", "the plan"}, {"DATA", "TXT", "the data"}});
    c.spoil();
    std::string store = ReadAll(mail.InOffice("MAIL.BOX")), box = ReadAll(mail.InOffice("IVANOV.BOX"));
    Start();
    EmEnvelope* header = Headers(kEmBoxUser).at(0);
    EXPECT_EQ(EMLReceiveEnvelope(handle, header), 1) << c.what;
    EXPECT_TRUE(Saw(c.line)) << c.what;
    EXPECT_TRUE(fake.Of(UWM_EML_RECEIVED).empty()) << c.what;
    EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty()) << c.what;
    EXPECT_TRUE(Files(session).empty()) << c.what;
    EXPECT_EQ(ReadAll(mail.InOffice("MAIL.BOX")), store) << c.what;
    EXPECT_EQ(ReadAll(mail.InOffice("IVANOV.BOX")), box) << c.what;
    // Still in the box, for a refusal.
    EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 0) << c.what;
    TearDown();
  }
}

TEST_F(Fetching, AnAnswerGoesToTheAddresseeAsReadAfterALongIdentifier) {
  FixNow(fake);
  int32_t at = Post("PETROV.MSK", {"SIDOROV.MSK", "IVANOV.MSK"}, {{"PLAN", "TXT", "the plan"}});
  ASSERT_EQ(at, 0);
  // A peer's 40-byte identifier, of which the reader keeps 18.
  std::string bytes = ReadAll(mail.InOffice("MAIL.BOX"));
  const size_t idAt = 37 + 5;  // subject "Plans"
  ASSERT_EQ(bytes[idAt - 1], 12);
  bytes[idAt - 1] = 40;
  bytes.insert(idAt + 12, std::string(28, 'x'));
  WriteAll(mail.InOffice("MAIL.BOX"), bytes);
  q7::MailBox before = StoredAt(mail.InOffice("MAIL.BOX"), at);
  Start();
  EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(kEmBoxUser).at(0)), 0);
  q7::MailBox after = StoredAt(mail.InOffice("MAIL.BOX"), at);
  ASSERT_EQ(after.files.size(), 1u);
  EXPECT_EQ(std::string(after.files[0].digits, 6), std::string(before.files[0].digits, 6));
  EXPECT_EQ(std::string(after.files[0].ext), "TXT");
  EXPECT_EQ(after.addresses[1].state, 7);
  EXPECT_EQ(std::memcmp(&after.addresses[1].stamp, &kNow, 6), 0);
  EXPECT_EQ(after.addresses[0].state, before.addresses[0].state);
  EXPECT_EQ(Files(mail.office + "\\MAILFIL").size(), 1u) << "kept for the other addressee";
}

TEST_F(Fetching, AHeaderFetchedOnceIsNotFetchedAgain) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {{"PLAN", "TXT", "the plan"}});
  Start();
  EmEnvelope* header = Headers(kEmBoxUser).at(0);
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 0);
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 1);
  EXPECT_EQ(fake.Of(UWM_EML_RECEIVED).size(), 1u);
}

TEST_F(Fetching, TheBoxForEveryoneIsReadOnly) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {{"PLAN", "TXT", "the plan"}}, "All", {"VSEM.BOX"});
  std::string store = ReadAll(mail.InOffice("MAIL.BOX")), box = ReadAll(mail.InOffice("VSEM.BOX"));
  Start();
  fake.receivedAnswer = 2;  // kept locally
  EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(kEmBoxEveryone).at(0)), 0);
  EXPECT_EQ(fake.Of(UWM_EML_RECEIVED).at(0).box, 18);
  EXPECT_EQ(ReadAll(mail.InOffice("MAIL.BOX")), store);
  EXPECT_EQ(ReadAll(mail.InOffice("VSEM.BOX")), box);
  fake.seen.clear();
  Headers(18);
  EXPECT_EQ(Subjects(fake.Of(UWM_EML_HEADER)), (std::vector<std::string>{"All", "<end>"}));
}

TEST_F(Fetching, ASenderOfAnotherPostOfficeGetsAReceiptThroughItsGateway) {
  FixNow(fake);
  WriteAll(mail.cnf + "\\tb64.cnf", ReadAll(mail.cnf + "\\tb64.cnf") + "CONNECTMAIL=SPB\r\n");
  WriteAll(mail.InOffice("SPB.BOX"), "");
  int32_t at = Post("PETROV.SPB", {"IVANOV.MSK"}, {{"PLAN", "TXT", "the plan"}});
  // The foreign envelope's own stamp travels in characters 13 to 18 of an 18-long id.
  const EmDate foreign = {1, 2, 26, 3, 4, 5};
  {
    std::string bytes = ReadAll(mail.InOffice("MAIL.BOX"));
    q7::MailBox record = StoredAt(mail.InOffice("MAIL.BOX"), at);
    record.idLength = 18;
    std::memcpy(record.id + 12, &foreign, 6);
    WriteAll(mail.InOffice("MAIL.BOX"), "");
    AppendStored(mail.InOffice("MAIL.BOX"), record);
  }
  Start();
  fake.receivedAnswer = 2;
  EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(kEmBoxUser).at(0)), 0);
  std::string receipt = ReadAll(mail.InOffice("SPB.BOX"));
  ASSERT_EQ(receipt.size(), 13u);
  q7::UserBox r = IndexAt(mail.InOffice("SPB.BOX"), 0);
  EXPECT_EQ(r.kind, 8);
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.position, static_cast<uint32_t>(at));
  EXPECT_EQ(std::memcmp(&r.stamp, &foreign, 6), 0);
  q7::UserBox local = IndexAt(mail.local + "\\LOCAL.BOX", 0);
  EXPECT_EQ(std::memcmp(&local.stamp, &foreign, 6), 0) << "kept locally under its own stamp";
}

// ---- Refusals, receipts and local removals --------------------------------------

using Answers = Receiving;

TEST_F(Answers, ARefusalThatCompletesTheEnvelopeFinishesIt) {
  struct Case {
    uint8_t otherState;
    uint8_t kind;
  } cases[] = {{2, 11}, {7, 14}};
  for (const Case& c : cases) {
    SetUp();
    int32_t at = Post("PETROV.MSK", {"IVANOV.MSK", "SIDOROV.MSK"}, {{"PLAN", "TXT", "p"}});
    SetState(*this, mail.InOffice("MAIL.BOX"), at, 1, c.otherState);
    Start();
    EXPECT_EQ(EMLCHStatEnvelope(handle, Headers(kEmBoxUser).at(0), 1), 0);
    EXPECT_EQ(fake.Of(UWM_EML_STATUS).size(), 1u);
    EXPECT_EQ(IndexAt(mail.InOffice("IVANOV.BOX"), 0).status, 6);
    q7::MailBox record = StoredAt(mail.InOffice("MAIL.BOX"), at);
    EXPECT_EQ(record.addresses[0].state, 6);
    EXPECT_EQ(record.kind, c.kind) << int(c.otherState);
    EXPECT_EQ(Files(mail.office + "\\MAILFIL").empty(), c.kind == 14);
    TearDown();
  }
}

TEST_F(Answers, AReceiptClosesOnceEveryAddresseeIsFinal) {
  struct Case {
    uint8_t second;
    bool closes;
  } cases[] = {{6, true}, {2, false}};
  for (const Case& c : cases) {
    SetUp();
    int32_t at = Post("IVANOV.MSK", {"PETROV.MSK", "SIDOROV.MSK"}, {}, "Sent", {"PETROV.BOX"});
    SetState(*this, mail.InOffice("MAIL.BOX"), at, 0, 7);
    SetState(*this, mail.InOffice("MAIL.BOX"), at, 1, c.second);
    std::string store = ReadAll(mail.InOffice("MAIL.BOX"));
    store[static_cast<size_t>(at) + 1] = 13;  // every addressee here took it
    WriteAll(mail.InOffice("MAIL.BOX"), store);
    q7::UserBox receipt;
    receipt.kind = 8;
    receipt.stamp = StoredAt(mail.InOffice("MAIL.BOX"), at).stamp;
    receipt.position = static_cast<uint32_t>(at);
    receipt.status = 11;
    int32_t index = AppendIndex(mail.InOffice("IVANOV.BOX"), receipt);
    Start();
    EXPECT_EQ(EMLReceiveEnvelope(handle, Headers(kEmBoxReceipts).at(0)), 0);
    EXPECT_EQ(fake.Of(UWM_EML_RECEIVED).at(0).status, 32);
    EXPECT_EQ(IndexAt(mail.InOffice("IVANOV.BOX"), index).status, c.closes ? 13 : 11);
    EXPECT_EQ(StoredAt(mail.InOffice("MAIL.BOX"), at).kind, c.closes ? 14 : 13);
    if (!c.closes) {
      // The sender closes it by hand.
      EXPECT_EQ(EMLCHStatEnvelope(handle, Headers(kEmBoxReceipts).at(0), 1), 0);
      EXPECT_EQ(IndexAt(mail.InOffice("IVANOV.BOX"), index).status, 13);
      EXPECT_EQ(StoredAt(mail.InOffice("MAIL.BOX"), at).kind, 14);
    }
    TearDown();
  }
}

TEST_F(Answers, LocalCopiesAreRemovedOnlyByActionOne) {
  SaveLocal({{"PLAN", "TXT", "p"}}, 17, 17, "Out");
  Start(kWindow, true, 1, false);
  EmEnvelope* header = Headers(17).at(0);
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 2), 1);
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 3), 1);
  EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, 6);
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 0);
  EXPECT_EQ(IndexAt(mail.local + "\\LOCAL.BOX", 0).stampLength, kDeletedMark);
  EXPECT_TRUE(Files(mail.local + "\\MAILFIL").empty());
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 1) << "the record is no longer the envelope's";
  EmEnvelope* loose = EmCopyEnvelope(header);
  loose->indexPosition = -1;
  EXPECT_EQ(EMLCHStatEnvelope(handle, loose, 1), 1);
  loose->box = kEmBoxEveryone;
  loose->status = 2;
  EXPECT_EQ(EMLCHStatEnvelope(handle, loose, 1), 1) << "box 2 is never changed";
  EMLFreeEnvelope(loose);
}

TEST_F(Answers, CallsWithoutEnvelopeWindowOrConnectionFail) {
  Post("PETROV.MSK", {"IVANOV.MSK"}, {});
  Start();
  EmEnvelope* header = Headers(kEmBoxUser).at(0);
  EXPECT_EQ(EMLReceiveEnvelope(handle, nullptr), 1);
  EXPECT_EQ(EMLCHStatEnvelope(handle, nullptr, 1), 1);
  EXPECT_EQ(EMLReceiveEnvelope(static_cast<int16_t>(handle + 1), header), 1);
  EmEnvelope* odd = EmCopyEnvelope(header);
  odd->status = 7;
  EXPECT_EQ(EMLReceiveEnvelope(handle, odd), 1);
  EXPECT_TRUE(Saw("    Недопустимое значение статуса конверта"));
  EMLFreeEnvelope(odd);
  EXPECT_EQ(EMLDisconnect(handle), 0);
  EXPECT_EQ(EMLReceiveEnvelope(handle, header), 1);
  EXPECT_EQ(EMLCHStatEnvelope(handle, header, 1), 1);
  EXPECT_EQ(IndexAt(mail.InOffice("IVANOV.BOX"), 0).status, 2);
  EXPECT_TRUE(fake.Of(UWM_EML_RECEIVED).empty());
}

}  // namespace
