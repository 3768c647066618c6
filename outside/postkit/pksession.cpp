// The mail session over the transport's session interface. The client's window sees
// only headers, delivered envelopes and sent notices, with address texts in 1251; the
// sender of an envelope is a text the post office's users can write, never a proof.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "a_vector.h"
#include "pkenvelope.h"
#include "pksession.h"
#include "postkit.h"
#include "q7adrdict.h"
#include "q7adrfunc.h"
#include "q7config.h"
#include "q7files.h"
#include "q7platform.h"
#include "q7send.h"
#include "q7session.h"
#include "q7text.h"

namespace {

// Settings: the mail settings file in WIN.INI's directory holds postkit's own section.
constexpr char kSection[] = "PostKit";
constexpr uint8_t kStatusNew = 16, kStatusWaiting = 17;

struct Session {
  int16_t handle = 0;
  PKWindow own = nullptr;
  PKWindow client = nullptr;
  int flags = 0;
  bool remote = false;
  std::string directory;
  std::string settings;  // the settings file found at the start: WIN.INI is read only then
  PKAddress* address = nullptr;
  unsigned folders = 0;
  EmEnvelope* lastSent = nullptr;   // the outbox copy of the last delivery
  bool collecting = false;          // headers kept for the session, not the client
  std::vector<EmEnvelope*> collected;
};
Session session;
// The address book that the client opened; the session's own book without one.
TAdrDictionary* book = nullptr;

std::string SettingsFile() { return q7::MailSettingsIn(q7::MailIniDirectory()); }

std::string Setting(const char* key, const char* fallback) {
  std::string file = session.handle ? session.settings : SettingsFile();
  return file.empty() ? fallback : q7::Sys().ProfileString(file, kSection, key, fallback);
}

bool OfficeBox(uint16_t box) {
  return box == kEmBoxUser || box == kEmBoxEveryone || box == kEmBoxReceipts;
}

// A LAN workstation holds the post office only around one listing, receive or send.
class Visit {
 public:
  Visit() : entered_(!session.remote && EMLConnect(session.handle, 0) == 0) {}
  ~Visit() {
    if (entered_) EMLDisconnect(session.handle);
  }
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

// Swaps a text of the transport's record for another while the client looks at it.
class TextSwap {
 public:
  TextSwap(char*& field, const std::string& text) : field_(field), saved_(field) {
    field_ = new char[text.size() + 1];
    std::memcpy(field_, text.c_str(), text.size() + 1);
  }
  ~TextSwap() {
    delete[] field_;
    field_ = saved_;
  }
  TextSwap(const TextSwap&) = delete;
  TextSwap& operator=(const TextSwap&) = delete;

 private:
  char*& field_;
  char* saved_;
};

void ReplaceText(char*& field, const std::string& text) {
  delete[] field;
  field = new char[text.size() + 1];
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// A header belongs to the session: its sender's texts become 1251 for good.
intptr_t Header(EmEnvelope* header) {
  if (!header) return 1;
  if (session.collecting) {
    session.collected.push_back(header);
    return 1;
  }
  if (header->sender.address) ReplaceText(header->sender.address, q7::From866(header->sender.address));
  if (header->sender.description)
    ReplaceText(header->sender.description, q7::From866(header->sender.description));
  if (session.client) q7::Sys().SendToWindow(session.client, kPKHeader, 0, reinterpret_cast<intptr_t>(header));
  EMLFreeEnvelope(header);
  return 1;
}

// A fresh folder of the session's own in the delivery directory.
std::string NewFolder() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "\\PK%05u", ++session.folders % 100000u);
    std::string folder = session.directory + name;
    if (q7::Sys().MakeDirectory(folder)) return folder;
  }
  return std::string();
}

// The bare name a file is handed over under; empty when the name is not one.
std::string PlainName(const char* name) {
  if (!name || !*name || std::strpbrk(name, "\\/:") || std::strcmp(name, ".") == 0 ||
      std::strcmp(name, "..") == 0)
    return std::string();
  return name;
}

// The delivered files move into a fresh folder under their names while the client
// looks at the envelope; they are gone once it has answered.
intptr_t Delivered(EmEnvelope* e) {
  if (!e || !session.client) return 0;
  std::string folder = NewFolder();
  if (folder.empty()) return 0;
  std::vector<std::unique_ptr<TextSwap>> swaps;
  std::vector<std::string> moved;
  bool ready = true;
  for (uint16_t i = 0; e->files && i < e->files->count && ready; ++i) {
    EmFileItem* item = e->files->items[i];
    if (!pk::IsPath(item->storedName)) continue;
    std::string name = PlainName(item->fileName);
    std::string target = folder + "\\" + name;
    ready = !name.empty() && q7::Sys().Rename(item->storedName, target);
    if (ready) {
      moved.push_back(target);
      swaps.push_back(std::make_unique<TextSwap>(item->storedName, target));
    }
  }
  intptr_t answer = 0;
  if (ready) {
    std::string address = q7::From866(e->sender.address ? e->sender.address : "");
    std::string description = q7::From866(e->sender.description ? e->sender.description : "");
    TextSwap sender(e->sender.address, address), named(e->sender.description, description);
    answer = q7::Sys().SendToWindow(session.client, kPKReceived, 0, reinterpret_cast<intptr_t>(e)) == 1;
  }
  swaps.clear();
  for (const std::string& path : moved) q7::Sys().Remove(path);
  q7::Sys().RemoveFolder(folder);
  return answer;
}

intptr_t Sent(EmSendNotice* notice) {
  if (!notice) return 1;
  EMLFreeEnvelope(session.lastSent);
  session.lastSent = EmCopyEnvelope(notice->envelope);
  if (session.client)
    q7::Sys().SendToWindow(session.client, kPKSent, 0, reinterpret_cast<intptr_t>(notice->envelope));
  delete notice;
  return 1;
}

int16_t List(uint16_t box) { return EMLGetEnvelopeHeader(session.handle, box, 0); }

// Whether the outbox holds a waiting envelope whose index record lies at or after `end`.
bool WaitingFrom(int64_t end) {
  session.collecting = true;
  List(kEmBoxOutgoing);
  session.collecting = false;
  bool found = false;
  for (EmEnvelope* e : session.collected) {
    if (e->status == kStatusWaiting && e->indexPosition >= end) found = true;
    EMLFreeEnvelope(e);
  }
  session.collected.clear();
  return found;
}

// The outbox's index only grows at its end, so an envelope a send leaves waiting has its
// record at or after the index's size before the send; no listing of the whole outbox
// (which keeps every system envelope sent) is needed when the send succeeds.
int64_t OutboxEnd() {
  return std::max<int64_t>(0, q7::FileSize(q7::JoinPath(q7::Settings().localMailDir, "LOCAL.BOX")));
}

void MakeOwnAddress() {
  char own[64] = {};
  EMLWhoAmI(own, sizeof own);
  std::string address = q7::From866(own), name;
  EmAddressItemArray* typed = EmNewItemArray();
  EmAddressItemArray* found = nullptr;
  EmAddItem(typed, EmMakeItem(own, nullptr, kEmItemIndividual));
  pk::Resolve(typed, &found);
  if (found && found->count && found->items[0] && found->items[0]->description)
    name = q7::TrimRight(q7::From866(found->items[0]->description));
  EMLFREEADDRESSITEMARRAY(found);
  EmFreeItemArray(typed);
  session.address = new PKAddress();
  session.address->Add(name.c_str(), address.c_str());
  OwnAddress = session.address;
}

}  // namespace

namespace pk {

void Resolve(const EmAddressItemArray* typed, EmAddressItemArray** result) {
  if (book)
    q7::FillUserInfo(book, typed, result);
  else
    EMLFILLUSERINFO(typed, result);
}

TAdrDictionary* OpenBook() { return book; }

TAdrDictionary* Book() { return book ? book : q7::Dictionary(); }

int SendPlainLetter(const PKAddress& to, const char* subject, const char* body) {
  if (!session.handle || to.Count() == 0) return 0;
  std::string folder = NewFolder();
  if (folder.empty()) return 0;
  std::string path = folder + "\\q7mail.txt", text = q7::To866(body ? body : "");
  int error = 0, sent = 0;
  if (std::FILE* file = q7::Sys().Open(path, "wb", q7::kSharePlain, &error)) {
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fflush(file) == 0 && written;
    q7::Sys().Close(file);
    if (written) {
      AVector files;
      files.Add(new AString(path.c_str()));
      sent = PKEnvelope(files, to, kPKKindPlain, q7::To866(subject ? subject : "").c_str()).Send();
    }
  }
  q7::Sys().Remove(path);
  q7::Sys().RemoveFolder(folder);
  return sent;
}

intptr_t TransportMessage(unsigned message, intptr_t lParam) {
  switch (message) {
    case UWM_EML_HEADER: return Header(reinterpret_cast<EmEnvelope*>(lParam));
    case UWM_EML_RECEIVED: return Delivered(reinterpret_cast<EmEnvelope*>(lParam));
    case UWM_EML_SENT: return Sent(reinterpret_cast<EmSendNotice*>(lParam));
    default: return 0;
  }
}

}  // namespace pk

int InitMail(PKWindow window, const char* directory, int flags) {
  DoneMail();
  if (flags & kPKMailOff) return 0;
  std::string settings = SettingsFile();
  if (settings.empty()) return 0;
  PKWindow own = pk::MakeSessionWindow();
  if (!own) return 0;
  int16_t handle = EMLGlobalStart(own, settings.c_str(), 1, directory);
  if (!handle) {
    pk::DestroySessionWindow(own);
    return 0;
  }
  session.handle = handle;
  session.own = own;
  session.client = window;
  session.flags = flags;
  session.directory = directory ? directory : "";
  session.settings = settings;
  session.remote = q7::UpperLatin(Setting("Workstation", "LAN")) == "REMOTE";
  MakeOwnAddress();
  return 1;
}

void DoneMail() {
  if (!session.handle) return;
  EMLGlobalStop(session.handle);
  pk::DestroySessionWindow(session.own);
  EMLFreeEnvelope(session.lastSent);
  if (OwnAddress == session.address) OwnAddress = nullptr;
  delete session.address;
  unsigned folders = session.folders;
  session = Session();
  session.folders = folders;
}

int RequestEnvelopeHeaders(int box) {
  if (!session.handle) return 1;
  switch (box) {
    case kPKBoxReceived: {
      int16_t user = List(kEmBoxReceived), all = List(kEmBoxReceivedAll);
      return user == 0 || all == 0 ? 0 : 1;
    }
    case kPKBoxOutbox: return List(kEmBoxOutgoing);
    case kPKBoxPostOffice:
    case kPKBoxReceipts: {
      if (session.remote) return 0;
      Visit visit;
      if (!visit.Entered()) return 1;
      if (box == kPKBoxReceipts) return List(kEmBoxReceipts);
      int16_t user = List(kEmBoxUser), all = List(kEmBoxEveryone);
      return user == 0 || all == 0 ? 0 : 1;
    }
    default: return 1;
  }
}

int IsForeignEnvelope(const EmEnvelope* header) {
  if (!session.handle || !header) return 0;
  return (session.flags & kPKLeaveMail) && !(session.flags & kPKReceiveMail) && IsPlainMail(header);
}

int ReceiveEnvelope(const EmEnvelope* header, int mode) {
  if (!session.handle || !header) return 1;
  if (mode == 2 && IsPlainMail(header)) return 1;
  bool office = OfficeBox(header->box);
  if (office && session.remote) return 1;
  int16_t result = 1;
  {
    std::unique_ptr<Visit> visit(office ? new Visit : nullptr);
    if (visit && !visit->Entered()) return 1;
    result = EMLReceiveEnvelope(session.handle, header);
    // Receipts and sent copies that have done their work leave the mailbox.
    if (result == 0 && (header->box == kEmBoxReceipts || header->box == kEmBoxOutgoing))
      EMLCHStatEnvelope(session.handle, header, 1);
  }
  return result;
}

int PKEnvelope::Send() {
  if (!session.handle || to_.Count() == 0) return 0;
  char own[64] = {};
  EMLWhoAmI(own, sizeof own);
  EmEnvelope* e = EmNewEnvelope();
  e->status = kStatusNew;
  pk::SetKindMark(e, kind_);
  e->sender.address = new char[std::strlen(own) + 1];
  std::memcpy(e->sender.address, own, std::strlen(own) + 1);
  if (Subject.Len()) ReplaceText(e->subject, Subject.Val());
  for (const AString& path : files_)
    EmAddFileItem(e->files, EmMakeFileItem(path.Val(), nullptr, 0, static_cast<uint8_t>(kind_)));
  EmAddressItemArray* typed = EmNewItemArray();
  for (int i = 0; i < to_.Count(); ++i) {
    PKAddressInfo info;
    to_.GetInfo(&info, i);
    std::string address = q7::To866(info.Address.Val()), name = q7::To866(info.Name.Val());
    if (EmAddressItem* item = EmMakeItem(address.c_str(), name.empty() ? nullptr : name.c_str(),
                                         kEmItemIndividual))
      EmAddItem(typed, item);
  }
  EmAddressItemArray* resolved = nullptr;
  pk::Resolve(typed, &resolved);
  EmFreeItemArray(typed);
  if (resolved) {
    EmFreeItemArray(e->addresses);
    e->addresses = resolved;
  }
  int held = 0;
  {
    Visit visit;
    const int64_t end = OutboxEnd();
    EMLFreeEnvelope(session.lastSent);
    session.lastSent = nullptr;
    int16_t result = EMLSendEnvelope(session.handle, e);
    if (result == 0) {
      held = 1;
      if (kind_ != kPKKindSystem && !(session.flags & kPKKeepMailCopy) && session.lastSent)
        EMLCHStatEnvelope(session.handle, session.lastSent, 1);
    } else {
      held = WaitingFrom(end) ? 1 : 0;
    }
  }
  EMLFreeEnvelope(e);
  return held;
}

int OpenAddressBook(const char* path) {
  CloseAddressBook();
  if (!path || !*path) return 0;
  int error = 0;
  std::FILE* file = q7::Sys().Open(path, "rb", q7::kSharePlain, &error);
  if (!file) return 0;
  q7::Sys().Close(file);
  std::string text(path);
  size_t cut = text.find_last_of("\\/");
  std::string directory = cut == std::string::npos ? std::string(".") : text.substr(0, cut);
  book = new TAdrDictionary(directory, cut == std::string::npos ? text : text.substr(cut + 1));
  return 1;
}

int ReloadAddressBook(const char* path) { return OpenAddressBook(path); }

void CloseAddressBook() {
  delete book;  // a changed book is written back first
  book = nullptr;
}

void GetServerAddress(PKAddress* out) {
  if (!out) return;
  out->Clear();
  std::string address = q7::TrimRight(Setting("ServerAddress", ""));
  if (!address.empty()) out->Add(Setting("ServerName", "").c_str(), address.c_str());
}

AString GetServerMode() {
  // A digit, so that the setting reads the same under any code page of the INI file.
  const char* const modes[] = {"\xCD\xE5\xF2", "\xC0\xEA\xF2\xE8\xE2\xED\xFB\xE9",
                               "\xCF\xE0\xF1\xF1\xE8\xE2\xED\xFB\xE9"};
  std::string mode = q7::TrimRight(Setting("ServerMode", "0"));
  return AString(mode == "1" ? modes[1] : mode == "2" ? modes[2] : modes[0]);
}
