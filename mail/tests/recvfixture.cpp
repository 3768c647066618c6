/*
 * Stands in for a mail window and builds box files on disk, so that receiving can be tested
 * without another workstation. SetUp builds a post office folder for the test, Start opens the
 * session, and Post or SaveLocal write mail files, then a stored envelope, then index records that
 * point at it by byte offset. When the library sends a message, SendToWindow copies what the
 * envelope holds into a Seen record and gives the answer the test has set. Headers kept there
 * belong to the fixture until TearDown. The stamp and the mail file counter are shared by the
 * builders, so successive envelopes and files stay distinct.
 */
#include "recvfixture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "arczip.h"
#include "packrun.h"
#include "q7config.h"
#include "q7files.h"
#include "q7session.h"
#include "q7stream.h"
#include "textbound.h"

namespace q7test {
namespace {

// Fills a fixed field with blanks, cuts longer text and ends it with a zero byte. With N = 4, "AB"
// becomes "AB " and "ABCDE" becomes "ABC".
template <size_t N>
void Padded(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N - 1);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
  field[N - 1] = '\0';
}

// A null pointer becomes an empty string, since std::string must not be built from null.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

intptr_t WindowPlatform::SendToWindow(void* window, unsigned message, uintptr_t wParam,
                                      intptr_t lParam) {
  // The raw arguments are kept for checks on the call itself; lParam may point to an envelope that
  // is gone later, so tests should read the copies in Seen.
  sent.push_back({window, message, wParam, lParam});
  Seen s;
  s.message = message;
  auto* e = reinterpret_cast<EmEnvelope*>(lParam);
  s.end = e == nullptr;
  if (e) {
    s.box = e->box;
    s.status = e->status;
    s.storePosition = e->storePosition;
    s.indexPosition = e->indexPosition;
    s.subject = Text(e->subject);
    s.sender = Text(e->sender.address);
    for (uint16_t i = 0; e->files && i < e->files->count; ++i) {
      s.names.push_back(Text(e->files->items[i]->fileName));
      s.stored.push_back(Text(e->files->items[i]->storedName));
      s.contents.push_back(ReadAll(s.stored.back()));
      if (i == 0) s.flags = e->files->items[i]->flags;
    }
    for (uint16_t i = 0; e->addresses && i < e->addresses->count; ++i)
      s.addresses.push_back(Text(e->addresses->items[i]->address));
  }
  // Recorded before the callback below runs, so onReceived already finds this message in seen.
  seen.push_back(s);
  if (message == UWM_EML_HEADER) {
    // The closing message with a null envelope is answered too, but adds nothing to the list that
    // TearDown frees.
    if (e) headers.push_back(e);
    return headerAnswer;
  }
  if (message == UWM_EML_RECEIVED) {
    if (onReceived) onReceived();
    return receivedAnswer;
  }
  return 0;
}

std::vector<Seen> WindowPlatform::Of(unsigned message) const {
  std::vector<Seen> of;
  for (const Seen& s : seen)
    if (s.message == message) of.push_back(s);
  return of;
}

void Receiving::SetUp() {
  q7::ResetLibraryState();
  q7::ResetUniqueNameCounter();
  fake.seen.clear();
  fake.lines.clear();
  fake.today = std::tm{};
  fake.createHook = nullptr;
  fake.openHook = nullptr;
  fake.packer = nullptr;
  nextMailFile = 10;
  stamp = {21, 12, 26, 10, 0, 0};
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Upper-case: the post-office configuration raises its lines, the folder names too.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The folder name takes at most 40 characters of the test name, so tests that agree in their
  // first 40 would share a folder name.
  mail.Build("RV_" + name.substr(0, 40));
  fake.winIni = mail.root + "\\win.ini";
  session = AbsolutePath(mail.root) + "\\SESSION";
  q7::MakeDirectoryTree(session);
  WriteAll(mail.InOffice("MAIL.BOX"), "");
  WriteAll(mail.InOffice("IVANOV.BOX"), "");
  WriteAll(mail.InOffice("PETROV.BOX"), "");
#ifndef _WIN32
  // Natively the archiver runs in-process from the line packrun would be given.
  fake.packer = [](const std::string& line) -> uint16_t {
    std::vector<std::string> args = packrun::SplitCommandLine(line);
    if (args.empty()) return packrun::kRunFailed;
    for (std::string& a : args) {
      // The line arrives in code page 1251 with backslashes; in-process file access needs UTF-8
      // and forward slashes.
      a = cp::Utf8From1251(a);
      for (char& c : a)
        if (c == '\\') c = '/';
    }
    std::string program = args[0];
    // The entry points take the arguments without the program name.
    args.erase(args.begin());
    if (program == "q7pack") return uint16_t(arc::PackMain(args));
    if (program == "q7unpack") return uint16_t(arc::UnpackMain(args));
    return packrun::kRunFailed;
  };
#endif
}

void Receiving::TearDown() {
  // A test must not free a header that is still in this list, or it would be freed twice.
  for (EmEnvelope* e : fake.headers) EMLFreeEnvelope(e);
  fake.headers.clear();
  q7::ResetLibraryState();
}

int16_t Receiving::Start(void* window, bool directory, int16_t userType, bool connect) {
  handle = EMLGlobalStart(window, mail.settings.c_str(), userType,
                          directory ? session.c_str() : nullptr);
  // EXPECT does not stop the helper, so a failed start still goes on to the connect and reports
  // there as well.
  EXPECT_NE(handle, 0);
  if (connect) {
    EXPECT_EQ(EMLConnect(handle, 0), 0);
  }
  return handle;
}

int32_t Receiving::AppendIndex(const std::string& path, const q7::UserBox& record) {
  // The size before the append is the offset of the new record: 0 in an empty file, the first
  // record's length for the second.
  int32_t at = static_cast<int32_t>(ReadAll(path).size());
  TFOstream out(path, q7::kOutAppend, 64, q7::kShareDenyWR);
  EXPECT_EQ(q7::WriteUserBox(out, record), 0);
  return at;
}

int32_t Receiving::AppendStored(const std::string& path, q7::MailBox record) {
  int32_t at = static_cast<int32_t>(ReadAll(path).size());
  // A stored envelope carries its own offset. The record is passed by value, so the caller's copy
  // keeps its old position.
  record.position = at;
  TFOstream out(path, q7::kOutAppend, 256, q7::kShareDenyWR);
  EXPECT_EQ(q7::WriteMailBox(out, record), 0);
  return at;
}

namespace {

std::string MailFileBytes(const PostedFile& f) {
  if (!f.packed) return f.content;
  // The entry name gets a dot only when there is an extension: "PLAN" and "TXT" give "PLAN.TXT",
  // "PLAN" alone stays "PLAN".
  std::string entry = f.name + (f.ext.empty() ? "" : "." + f.ext);
  std::vector<uint8_t> zip =
      arc::PackOne(entry, {reinterpret_cast<const uint8_t*>(f.content.data()), f.content.size()}, {});
  return std::string(zip.begin(), zip.end());
}

}  // namespace

q7::MailBox Receiving::Envelope(uint8_t kind, const std::string& sender,
                                const std::string& subject) {
  q7::MailBox record;
  record.kind = kind;
  record.stamp = stamp;
  q7::SplitAddress(sender.c_str(), record.name, record.host);
  record.subject = subject;
  // The id is six blanks followed by the six stamp bytes, so two envelopes built without moving
  // the stamp on share an id.
  record.idLength = 12;
  std::memcpy(record.id, "      ", 6);
  std::memcpy(record.id + 6, &stamp, 6);
  return record;
}

void Receiving::AddFiles(q7::MailBox* record, const std::vector<PostedFile>& files,
                         const std::string& folder, uint8_t mark) {
  for (const PostedFile& f : files) {
    q7::FileItem item;
    Padded(item.name, f.name);
    Padded(item.ext, f.ext);
    char digits[8];
    // Counter 10 gives "000010" and the file m000010.fil. The item takes the six digits without
    // the terminator, and they are what ties it to its mail file.
    std::snprintf(digits, sizeof digits, "%06u", nextMailFile++);
    std::memcpy(item.digits, digits, 6);
    item.flags = f.packed ? 1 : 0;
    item.mark = mark;
    record->files.push_back(item);
    WriteAll(folder + "\\MAILFIL\\m" + digits + ".fil", MailFileBytes(f));
  }
}

int32_t Receiving::Post(const std::string& sender, const std::vector<std::string>& addressees,
                        const std::vector<PostedFile>& files, const std::string& subject,
                        const std::vector<std::string>& boxes) {
  q7::MailBox record = Envelope(q7::box::kMailDelivering, sender, subject);
  AddFiles(&record, files, mail.office, 'S');
  // Counts the unpacked lengths, even for packed files: contents of 3 and 5 bytes give 8.
  for (const PostedFile& f : files) record.size += static_cast<uint32_t>(f.content.size());
  for (const std::string& a : addressees) {
    q7::AdressItem item;
    q7::SplitAddress(a.c_str(), item.name, item.host);
    item.stamp = stamp;
    item.state = q7::box::kStateThisOffice;
    record.addresses.push_back(item);
  }
  int32_t at = AppendStored(mail.InOffice("MAIL.BOX"), record);
  q7::UserBox index;
  index.kind = q7::box::kIndexForOwner;
  index.stamp = stamp;
  index.position = static_cast<uint32_t>(at);
  index.status = q7::box::kStatusNew;
  for (const std::string& b : boxes) AppendIndex(mail.InOffice(b), index);
  // Moved on only after the envelope and its index records are written, so they carry the same
  // stamp and the next envelope a later one.
  EmDateNextSecond(&stamp);
  return at;
}

int32_t Receiving::SaveLocal(const std::vector<PostedFile>& files, uint8_t kind, uint8_t status,
                             const std::string& subject) {
  std::string local = mail.local;
  q7::MakeDirectoryTree(local + "\\MAILFIL");
  // The kind argument goes to the index record below; the stored envelope has a fixed kind and no
  // addressees.
  q7::MailBox record = Envelope(q7::box::kMailFromEnvelope, "PETROV.MSK", subject);
  AddFiles(&record, files, local, 0);
  int32_t at = AppendStored(local + "\\LMAIL.BOX", record);
  q7::UserBox index;
  index.kind = kind;
  index.stamp = stamp;
  index.position = static_cast<uint32_t>(at);
  index.status = status;
  AppendIndex(local + "\\LOCAL.BOX", index);
  EmDateNextSecond(&stamp);
  return at;
}

void Receiving::NameFirstMailFileTwice(const std::string& store) {
  q7::MailBox record = StoredAt(store, 0);
  // On failure this leaves only the helper, with the store untouched; the test itself runs on.
  ASSERT_GE(record.files.size(), 2u);
  std::memcpy(record.files[1].digits, record.files[0].digits, sizeof record.files[0].digits);
  // The store is emptied and gets just this envelope back at offset 0, so call this while it holds
  // a single one. Index records pointing to 0 stay valid.
  WriteAll(store, "");
  AppendStored(store, record);
}

q7::MailBox Receiving::StoredAt(const std::string& path, int32_t position) {
  q7::MailBox record;
  TFIstream in(path, 256, q7::kShareDenyNone);
  in.Seek(position, SEEK_SET);
  EXPECT_TRUE(q7::ReadMailBox(in, &record)) << path << " at " << position;
  return record;
}

q7::UserBox Receiving::IndexAt(const std::string& path, int32_t position) {
  q7::UserBox record;
  TFIstream in(path, 64, q7::kShareDenyNone);
  in.Seek(position, SEEK_SET);
  EXPECT_TRUE(q7::ReadUserBox(in, &record)) << path << " at " << position;
  return record;
}

std::vector<EmEnvelope*> Receiving::Headers(uint16_t box) {
  // Earlier listings stay in the list, so only the new tail is returned: with 2 headers before and
  // 3 added, those at 2 to 4.
  size_t before = fake.headers.size();
  EXPECT_EQ(EMLGetEnvelopeHeader(handle, box, 0), 0);
  return std::vector<EmEnvelope*>(fake.headers.begin() + static_cast<long>(before),
                                  fake.headers.end());
}

bool Receiving::Saw(const char* utf8) const {
  // Lines are held in code page 1251, and the whole line must match, not a part of it.
  std::string line = cp::Cp1251FromUtf8(utf8);
  return std::find(fake.lines.begin(), fake.lines.end(), line) != fake.lines.end();
}

std::vector<std::string> Receiving::Files(const std::string& directory) const {
  std::vector<std::string> names;
  for (const q7::FoundFile& f : q7::DefaultPlatform().Find(directory + "\\*"))
    if (!f.directory) names.push_back(f.name);
  // Sorted so that expectations do not depend on the order in which the directory is listed.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace q7test
