/*
 * Gives the send tests a small post office on disk, a session on it and readers for what a send
 * leaves there. SetUp writes the configuration and the empty boxes, Start opens the session on
 * them, and NewEnvelope makes real documents and an envelope that names them. Index, Stored and
 * Files then read the directories themselves, so a test compares bytes on disk and not the
 * library's answers. Outgoing joins an index record with its stored envelope to give back what
 * waits in the outbox.
 */
#include "sendfixture.h"

#include <algorithm>
#include <cctype>

#include "q7connect.h"
#include "q7files.h"
#include "q7items.h"
#include "q7session.h"
#include "q7stream.h"
#include "textbound.h"

namespace q7test {

// Some tests call this again for each case on the same object, so whatever the fake has recorded
// is cleared along with the library's state.
void Sending::SetUp() {
  q7::ResetLibraryState();
  fake.sent.clear();
  fake.lines.clear();
  fake.boxes.clear();
  fake.openHook = nullptr;
  // The window frees its notices, as the receiver owns them.
  fake.answer = [](const FakePlatform::Sent& s) -> intptr_t {
    if (s.message == UWM_EML_SENT) delete reinterpret_cast<EmSendNotice*>(s.lParam);
    return 0;
  };
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Upper case: the post-office configuration raises its lines.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  mail.Build("SEND_" + name.substr(0, 40));
  // MSK is the own host, SPB a connected one, and KIV is reached through SPB.
  WriteAll(mail.cnf + "\\tb64.cnf", "IDMAIL=MSK\r\nMAILDIR=" + mail.office +
                                        "\r\nCONNECTMAIL=SPB\r\nDISCONMAIL=KIV (SPB)\r\n");
  mail.Set("ARC", "0", "ArcParam");
  fake.winIni = mail.root + "\\win.ini";
  docs = mail.root + "\\DOCS";
  q7::MakeDirectoryTree(AbsolutePath(docs));
  // Only PETROV and the gateway SPB have boxes. Tests rely on SIDOROV and IVANOV having none.
  WriteAll(Office("PETROV.BOX"), "");
  WriteAll(Office("SPB.BOX"), "");
}

void Sending::TearDown() { q7::ResetLibraryState(); }

int16_t Sending::Start(int16_t userType, bool connect, void* window) {
  handle = EMLGlobalStart(window, mail.settings.c_str(), userType, nullptr);
  EXPECT_NE(handle, 0);
  // Without connecting, a send stays in the outbox and answers 1.
  if (connect) {
    EXPECT_EQ(EMLConnect(handle, 0), 0);
  }
  return handle;
}

// The caller frees the envelope with EMLFreeEnvelope. A second call writes FILE0.DOC again, so two
// envelopes of one test share their documents.
EmEnvelope* Sending::NewEnvelope(const std::vector<size_t>& sizes,
                                 const std::vector<const char*>& to, const char* subject) {
  EmEnvelope* e = EmNewEnvelope();
  e->status = 16;
  e->sender.address = q7::CopyText("IVANOV.MSK");
  e->subject = subject ? q7::CopyText(subject) : nullptr;
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string path = AbsolutePath(docs) + "\\FILE" + std::to_string(i) + ".DOC";
    std::string bytes;
    while (bytes.size() < sizes[i]) bytes += "file " + std::to_string(i) + " text; ";
    // Cuts the repeated text to the exact size: "file 0 text; " has 13 characters, of which size
    // 10 keeps ten. The number in it makes each file's content differ.
    bytes.resize(sizes[i]);
    WriteAll(path, bytes);
    EmAddFileItem(e->files, EmMakeFileItem(path.c_str(), nullptr, 0, 0));
  }
  for (const char* address : to)
    EmAddItem(e->addresses, EmMakeItem(address, address,
                                       std::string(address).find('\\') != std::string::npos
                                           ? kEmItemExternal
                                           : kEmItemIndividual));
  return e;
}

std::vector<q7::UserBox> Sending::Index(const std::string& path) const {
  std::string bytes = ReadAll(path);
  std::vector<q7::UserBox> records;
  // An incomplete record at the end is left out, so callers who care must check the size
  // themselves.
  for (size_t at = 0; at + 13 <= bytes.size(); at += 13) {
    auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    q7::UserBox r;
    r.kind = b(0);
    r.stampLength = b(1);
    r.stamp = EmDate{b(2), b(3), b(4), b(5), b(6), b(7)};
    // Low byte first: 13, 0, 0, 0 reads as 13. The top byte is widened to unsigned because
    // shifting 128 or more by 24 does not fit an int.
    r.position = b(8) | b(9) << 8 | b(10) << 16 | static_cast<uint32_t>(b(11)) << 24;
    r.status = b(12);
    records.push_back(r);
  }
  return records;
}

std::vector<q7::MailBox> Sending::Stored(const std::string& path) const {
  std::vector<q7::MailBox> records;
  int64_t size = q7::FileSize(path);
  TFIstream in(path, 512, q7::kShareDenyNone);
  // Ends at the file's size or at the first record that cannot be read, and gives the whole
  // records before it.
  while (in.Status() == q7::kStreamGood && in.Tell() < size) {
    q7::MailBox record;
    if (!q7::ReadMailBox(in, &record)) break;
    records.push_back(record);
  }
  return records;
}

std::vector<std::string> Sending::Files(const std::string& directory) const {
  std::vector<std::string> names;
  for (const q7::FoundFile& f : q7::DefaultPlatform().Find(directory + "\\*"))
    if (!f.directory) names.push_back(f.name);
  // Sorted, so that the result does not depend on the order of the directory listing.
  std::sort(names.begin(), names.end());
  return names;
}

EmEnvelope* Sending::Outgoing(size_t i) const {
  std::vector<q7::UserBox> index = Index(Local("LOCAL.BOX"));
  if (i >= index.size()) return nullptr;
  TFIstream in(Local("LMAIL.BOX"), 512, q7::kShareDenyNone);
  in.Seek(static_cast<int32_t>(index[i].position), SEEK_SET);
  q7::MailBox record;
  if (!q7::ReadMailBox(in, &record)) return nullptr;
  // The index position is the record's byte offset, 13 for i = 1. It lets a later send rewrite
  // that record in place. The caller owns the envelope.
  return q7::EnvelopeFromRecords(index[i], static_cast<int32_t>(13 * i), record, 17, 1);
}

size_t Sending::SentMessages() const {
  return static_cast<size_t>(std::count_if(fake.sent.begin(), fake.sent.end(), [](const auto& s) {
    return s.message == UWM_EML_SENT;
  }));
}

bool Sending::Saw(const char* utf8) const {
  // The logged lines are in code page 1251 while the tests are written in UTF-8, so the text is
  // converted before the search.
  std::string line = cp::Cp1251FromUtf8(utf8);
  for (const std::string& seen : fake.lines)
    if (seen.find(line) != std::string::npos) return true;
  return false;
}

}  // namespace q7test
