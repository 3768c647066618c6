// EMLGetEnvelopeHeader, EMLReceiveEnvelope and EMLCHStatEnvelope: listing a box,
// fetching an envelope or a receipt, the hand-over to the window, refusals.
#include "q7receive.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "q7config.h"
#include "q7connect.h"
#include "q7debug.h"
#include "q7files.h"
#include "q7lines.h"
#include "q7mailfile.h"
#include "q7names.h"
#include "q7platform.h"
#include "q7send.h"
#include "q7session.h"
#include "q7text.h"

namespace q7 {
namespace {

using namespace box;

constexpr uint16_t kIndexBuffer = 1024;
constexpr uint16_t kStoreBuffer = 2048;
constexpr uint16_t kReceiptBuffer = 32;
// An identifier longer than this carries a stamp behind its first 12 bytes. FetchFromOffice raises
// a shorter length to 12, so an identifier of 5 bytes is kept as those 5 followed by 7 zero bytes.
constexpr uint8_t kShortIdentifier = 12;
constexpr size_t kStampInIdentifier = 12;  // characters 13 to 18 of a long identifier
constexpr int kTargetAttempts = 100;
// 16 << 20 is 16777216 bytes. FilesProblem asks for this much even when an envelope has no files.
constexpr uint64_t kFreeSpaceMargin = uint64_t{16} << 20;  // left free beyond an envelope's files

const char kStore[] = "MAIL.BOX";
const char kEveryone[] = "VSEM.BOX";
const char kLocalIndex[] = "LOCAL.BOX";
const char kLocalStore[] = "LMAIL.BOX";

void Damaged() { Line("Есть повреждения в локальном почтовом ящике Local.Box"); }

// The stamp serves as the envelope's identity: an index record and a stored envelope belong
// together when these bytes and the store position agree. This is a test for equality, not for
// order.
bool SameStamp(const EmDate& a, const EmDate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

EmDate StampOf(const uint8_t* bytes) {
  return EmDate{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
}

std::string StampBytes(const EmDate& d) {
  return std::string{static_cast<char>(d.day),    static_cast<char>(d.month),
                     static_cast<char>(d.year),   static_cast<char>(d.hour),
                     static_cast<char>(d.minute), static_cast<char>(d.second)};
}

std::string OfficeFile(const char* name) { return JoinPath(Settings().postOfficeDir, name); }
std::string LocalFile(const char* name) { return JoinPath(Settings().localMailDir, name); }

// Every code other than the three post-office ones counts as local, an unknown code included.
bool LocalBox(uint16_t box) {
  return box != kEmBoxUser && box != kEmBoxEveryone && box != kEmBoxReceipts;
}

// The index file of a box code; empty when the user's name gives no box.
std::string IndexOf(uint16_t box) {
  // Both codes lead to the same file; its records are told apart by their kind, kIndexReceipt
  // marking a receipt.
  if (box == kEmBoxUser || box == kEmBoxReceipts) return UserBoxPath(Settings().userName);
  if (box == kEmBoxEveryone) return OfficeFile(kEveryone);
  return LocalFile(kLocalIndex);
}

std::string StoreOf(uint16_t box) {
  return LocalBox(box) ? LocalFile(kLocalStore) : OfficeFile(kStore);
}

// Opened, possibly empty.
bool Opened(const TFIstream& in) {
  return in.Status() == kStreamGood || in.Status() == kStreamEnded;
}

bool OnLine() { return EMLGetConnectionType() == PO_TYPE_LAN; }

// The new array belongs to the item from here on and, like the one it replaces, has to be released
// with delete[].
void SetText(char*& field, const std::string& text) {
  delete[] field;
  field = new char[text.size() + 1];
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// Takes the record apart byte by byte, so the caller must supply at least 13 bytes. The position
// is little-endian: bytes 8 to 11 holding 00 01 00 00 give 256. The cast keeps the top byte's
// shift out of the sign bit of an int. Nothing is checked here; the stamp length tells the callers
// whether the record is live.
void ParseIndex(const uint8_t* b, UserBox* record) {
  record->kind = b[0];
  record->stampLength = b[1];
  record->stamp = StampOf(b + 2);
  record->position = b[8] | b[9] << 8 | b[10] << 16 | static_cast<uint32_t>(b[11]) << 24;
  record->status = b[12];
}

// A file opened for in-place changes. Reads confirm what is there; writes go only
// at non-negative offsets and have reached the file when they report success.
class Patch {
 public:
  // An empty path, as from a user name that gives no box, leaves the patch closed. Mode "r+b" does
  // not create a missing file.
  Patch(const std::string& path, int share) : path_(path) {
    if (!path.empty()) file_ = OpenShared(path, "r+b", share);
  }
  ~Patch() {
    if (file_) Sys().Close(file_);
  }
  // The destructor closes the file and the undo steps in Changes refer to the patch itself, so a
  // patch must neither be copied nor move.
  Patch(const Patch&) = delete;
  Patch& operator=(const Patch&) = delete;

  bool Open() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // Succeeds only when the full count was read; a place that runs past the end of the file fails.
  // The seek before every transfer is also what C demands when a stream opened for update turns
  // from writing to reading or back.
  bool Read(int32_t offset, void* bytes, size_t count) {
    return file_ && offset >= 0 && std::fseek(file_, offset, SEEK_SET) == 0 &&
           std::fread(bytes, 1, count, file_) == count;
  }
  // The flush belongs to the result: without it a full disk could show up only at the close, when
  // the changes can no longer be taken back.
  bool Write(int32_t offset, const void* bytes, size_t count) {
    return file_ && offset >= 0 && std::fseek(file_, offset, SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, count, file_) == count && std::fflush(file_) == 0;
  }
 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The valid index record at position of an open index box, when it names the stored
// envelope at store with that stamp.
bool IndexConfirmed(Patch& patch, int32_t position, const EmDate& stamp, int32_t store,
                    UserBox* record) {
  // The record is filled as soon as the bytes are read, so its kind and status mean something only
  // after a true result. A deleted record fails on its stamp length.
  uint8_t bytes[kUserBoxSize];
  if (!patch.Read(position, bytes, sizeof bytes)) return false;
  ParseIndex(bytes, record);
  return record->stampLength == kStampLength && SameStamp(record->stamp, stamp) &&
         static_cast<int32_t>(record->position) == store;
}

// Whether the stored envelope at position still begins as the one read there.
bool StoreConfirmed(Patch& patch, int32_t position, const EmDate& stamp) {
  // Only the start of the record is read again: the tag, the stamp length and the stamp. Byte 1 is
  // read but not compared.
  uint8_t bytes[3 + kStampLength];
  if (!patch.Read(position, bytes, sizeof bytes)) return false;
  return bytes[0] == kMailBoxTag && bytes[2] == kStampLength && SameStamp(StampOf(bytes + 3), stamp);
}

// Whether the address item whose stamp is at offset holds the addressee read there.
bool AddresseeConfirmed(Patch& patch, int32_t offset, const AdressItem& addressee) {
  // The offset points at the stamp inside the item, so the item starts kAdressStampAt bytes
  // earlier. Byte 0 is skipped and the name and host follow it, compared over their full field
  // lengths, padding included.
  uint8_t bytes[kAdressStampAt];
  if (!patch.Read(offset - kAdressStampAt, bytes, sizeof bytes)) return false;
  return std::memcmp(bytes + 1, addressee.name, kNameLength) == 0 &&
         std::memcmp(bytes + 1 + kNameLength, addressee.host, kHostLength) == 0;
}

// Changes that can be taken back, newest first. The patches must outlive it.
class Changes {
 public:
  // Writes bytes at offset, remembering what was there.
  bool Write(Patch& patch, int32_t offset, const std::string& bytes) {
    // The old bytes are read before anything is written, with the same length. That supplies the
    // undo step and also refuses a place beyond the end of the file, so a change can never make a
    // box longer.
    std::string before(bytes.size(), '\0');
    if (!patch.Read(offset, before.data(), before.size())) return false;
    if (!patch.Write(offset, bytes.data(), bytes.size())) return false;
    // The patch is captured by reference and the old bytes by value. The step reports a failed
    // restore in the debug list and does not stop the steps after it.
    undo_.push_back([&patch, offset, before] {
      if (!patch.Write(offset, before.data(), before.size()))
        LineF("    %s: не удалось восстановить запись", patch.Path().c_str());
    });
    return true;
  }
  void TakeBack() {
    // Newest first, so that where two changes touched the same bytes the oldest content is the one
    // that remains.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    undo_.clear();
  }

 private:
  std::vector<std::function<void()>> undo_;
};

// A null or blank host means this post office. Trailing blanks and letter case do not count.
bool OwnHost(const char* host) {
  std::string h = TrimRight(host ? host : "");
  return h.empty() || CompareNoCase1251(h.c_str(), TrimRight(Settings().host).c_str()) == 0;
}

// The user's address item among the addressees of a stored envelope, or -1.
int OwnAddressee(const MailBox& record) {
  // Gives the first match. Unlike in OwnHost, a blank host in the item matches only when the
  // configured host is blank too.
  std::string name = TrimRight(Settings().userName), host = TrimRight(Settings().host);
  for (size_t i = 0; i < record.addresses.size(); ++i) {
    const AdressItem& a = record.addresses[i];
    if (CompareNoCase1251(TrimRight(a.name).c_str(), name.c_str()) == 0 &&
        CompareNoCase1251(TrimRight(a.host).c_str(), host.c_str()) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

// Every addressee of this post office has received or refused; one of a foreign host
// counts once its gateway is no longer holding it.
bool Complete(const MailBox& record) {
  // An addressee of this post office must be received or refused, while a foreign one blocks only
  // as long as its state is kStateForeignHost. One own addressee received and one foreign at
  // kStateForeignHost give false; with the foreign one at any other state the result is true. An
  // envelope without addressees counts as complete.
  for (const AdressItem& a : record.addresses) {
    if (a.state == kStatusReceived || a.state == kStatusRefused) continue;
    if (!OwnHost(a.host) && a.state != kStateForeignHost) continue;
    return false;
  }
  return true;
}

std::string OfficeMailFile(const FileItem& file) {
  // The name is rebuilt from the stored digits and passed through MailFileDigits, so "000123"
  // leads to the path of m000123.fil and anything but six decimal digits gives an empty path. A
  // damaged record therefore cannot lead DeleteOfficeMailFiles to some other file.
  char digits[7];
  std::string name = "m" + std::string(file.digits, kFileDigits) + ".fil";
  return MailFileDigits(name.c_str(), digits) ? MailFilePath(Settings().postOfficeDir, digits)
                                              : std::string();
}

void DeleteOfficeMailFiles(const MailBox& record) {
  // A file that cannot be removed is only logged, because the answer has already been recorded by
  // then.
  for (const FileItem& file : record.files) {
    std::string path = OfficeMailFile(file);
    if (!path.empty() && !Sys().Remove(path)) LineF("    %s: файл не удалён", path.c_str());
  }
}

// The user's answer to an envelope of the user's box, in the post office: the
// addressee's stamp and state in the stored envelope, a receipt record for a sender
// of another post office, the stored envelope's kind once every addressee is final,
// and the index record's status. All of it or nothing.
struct Answer {
  uint8_t state;       // 7 received, 6 refused
  // A fetch passes kShareDenyWR, a refusal kShareDenyNone.
  int indexShare;
  bool fetch;          // completion writes 13; a refusal writes 14 unless it is 13
};

bool RecordAnswer(int32_t storePosition, int32_t indexPosition, const Answer& answer) {
  MailBox record;
  UserBox index;
  std::string storePath = OfficeFile(kStore), indexPath = IndexOf(kEmBoxUser);
  if (!ReadStoredAt(storePath, storePosition, &record)) return false;
  // ReadStoredAt has closed its own stream by now. The store is held against other writers until
  // the function returns, through all the changes and any taking back.
  Patch store(storePath, kShareDenyWR);
  Patch user(indexPath, answer.indexShare);
  if (!store.Open() || !user.Open()) {
    Line("    Почтовый ящик не открыт");
    return false;
  }
  // The record was read through another stream, so both places are confirmed again on the handles
  // that will write. An index record already answered has status 6 or 7 and fails the range test,
  // so an envelope cannot be answered twice.
  if (!StoreConfirmed(store, record.position, record.stamp) ||
      !IndexConfirmed(user, indexPosition, record.stamp, record.position, &index) ||
      index.kind != kIndexForOwner || index.status < kStatusNew || index.status > 5) {
    Damaged();
    return false;
  }
  // Declared after both patches and therefore destroyed before them. Its destructor restores
  // nothing: each failing step below has to call TakeBack itself.
  Changes changes;
  EmDate now;
  EmDateNow(&now);
  EmDate receiptStamp = record.stamp;
  int own = OwnAddressee(record);
  // A user who is not among the addressees has no stamp to write, but the kind, the index status
  // and the receipt are still handled.
  if (own >= 0) {
    int32_t at = AddresseeStampOffset(record.position, record, static_cast<size_t>(own));
    if (!AddresseeConfirmed(store, at, record.addresses[own])) {
      Damaged();
      return false;
    }
    // The state lies directly behind the stamp, so both go out in a single write: six stamp bytes
    // and one state byte.
    if (!changes.Write(store, at, StampBytes(now) + static_cast<char>(answer.state))) {
      changes.TakeBack();
      return false;
    }
    // Complete looks at the record in memory. Without this update it would still see the user's
    // old state, and the last answer would not finish the envelope.
    record.addresses[own].stamp = now;
    record.addresses[own].state = answer.state;
    if (answer.fetch) receiptStamp = now;
  }

  bool complete = Complete(record);
  // When the last open addressee refuses an envelope already marked kMailDelivered, complete is
  // true but finish is false, and neither its kind nor its files are touched. A fetch that
  // completes the envelope finishes it in every case.
  bool finish = complete && (answer.fetch || record.kind != kMailDelivered);
  if (finish) {
    char kind = static_cast<char>(answer.fetch ? kMailDelivered : kMailFinished);
    if (!changes.Write(store, KindOffset(record.position), std::string(1, kind))) {
      changes.TakeBack();
      return false;
    }
  }
  if (!changes.Write(user, indexPosition + kUserBoxStatusAt,
                     std::string(1, static_cast<char>(answer.state)))) {
    LineF("    %s: статус не записан", indexPath.c_str());
    changes.TakeBack();
    return false;
  }
  // Last, so that nothing after it can fail: appended whole or not at all.
  if (!OwnHost(record.host)) {
    AddresseeBox box = FindAddresseeBox(record.name, record.host);
    UserBox receipt;
    receipt.kind = kIndexReceipt;
    // A long identifier supplies the stamp from its bytes 12 to 17. Otherwise the receipt takes
    // the time of the fetch, or the envelope's own stamp for a refusal or a user who is not an
    // addressee.
    receipt.stamp = record.idLength > kShortIdentifier
                        ? StampOf(reinterpret_cast<const uint8_t*>(record.id) + kStampInIdentifier)
                        : receiptStamp;
    receipt.position = static_cast<uint32_t>(record.position);
    receipt.status = kStatusReceiptPending;
    int32_t at = -1;
    // When no box is found for the sender, no receipt is written and the answer still stands. A
    // box that is found but cannot be written takes the whole answer back.
    if (!box.path.empty() && !AppendIndexRecord(box.path, receipt, kShareDenyRW, &at)) {
      LineF("    %s: квитанция не записана", box.path.c_str());
      changes.TakeBack();
      return false;
    }
  }
  // Deleting cannot be undone, so it waits until every record has been written.
  if (finish) DeleteOfficeMailFiles(record);
  return true;
}

// Why the files of an envelope cannot be taken into the directory, or empty: a mail file
// named by two items, or files (the mail files at where(digits)) that would not fit the
// directory's free space with the margin. Both come only from a damaged or hostile store.
std::string FilesProblem(const EmEnvelope& e, const std::function<std::string(const char*)>& where,
                         const std::string& directory) {
  std::set<std::string> named;
  uint64_t total = 0;
  for (uint16_t i = 0; i < e.files->count; ++i) {
    char digits[7];
    // A name of another form is passed over here; the copying loops of the callers test it again
    // and stop on it.
    if (!MailFileDigits(e.files->items[i]->storedName, digits)) continue;  // refused on its own
    // The digits are the key, so "M000123.FIL" and "m000123.fil" count as the same file.
    if (!named.insert(digits).second)
      return std::string("    Файл почты повторяется в конверте: m") + digits + ".fil";
    int64_t size = FileSize(where(digits));
    if (size > 0) total += static_cast<uint64_t>(size);
  }
  // Files of 5 MiB together need 21 MiB free; exactly that much is enough. Where the free space is
  // unknown, FreeSpace gives UINT64_MAX and the test passes.
  if (total + kFreeSpaceMargin > Sys().FreeSpace(directory))
    return "    Недостаточно места на диске для файлов конверта";
  return {};
}

// A new empty file in the session directory under a name from the pattern, made
// exclusively so that no other process takes the same name; empty when none.
std::string ReserveTarget(const std::string& directory) {
  // Another process may take the proposed name between UniqueName and CreateNew. That shows as
  // EEXIST and a further name is tried, up to kTargetAttempts times; any other error gives up at
  // once.
  for (int attempt = 0; attempt < kTargetAttempts; ++attempt) {
    char name[kUniqueNameMax + 1];
    if (!UniqueName(directory, kSessionFilePattern, name, sizeof name)) return {};
    int error = 0;
    if (std::FILE* file = Sys().CreateNew(name, kShareDenyNone, &error)) {
      // The empty file stays behind to keep the name taken, so a caller that does not fill it has
      // to remove it.
      Sys().Close(file);
      return name;
    }
    if (error != EEXIST) return {};
  }
  return {};
}

// The name a received file is unpacked under: NAME.EXT, or NAME for a file that had
// no extension.
std::string UnpackName(const char* fileName) {
  // "README." becomes "README". A single dot is dropped, and a null name gives an empty one.
  std::string name = fileName ? fileName : "";
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

// Extracts the named file of a local archive into the target, through a folder of its
// own under TMP, so that nothing in the session directory is named by the peer.
bool Unpack(const std::string& archive, const std::string& name, const std::string& target) {
  std::string folder = MakePrivateFolder(LocalFile("TMP"), 'U');
  if (folder.empty()) return false;
  std::string line = FormatCommandLine(Settings().unpackCommand, {archive, folder, name});
  ADDDEBSTR(line.c_str());
  uint16_t rc = Sys().RunUnpacker(line);
  ADDDEBFSTR("   Res %u", static_cast<unsigned>(rc));
  std::string unpacked = JoinPath(folder, name);
  // Exit code 0 alone is not enough: the named file must exist in the folder. The target is the
  // empty file that ReserveTarget left, so this step relies on Rename replacing it.
  bool done = rc == 0 && FileSize(unpacked) >= 0 && Sys().Rename(unpacked, target);
  // RemoveFolder takes only an empty directory, so what was extracted has to go first.
  if (!done) Sys().Remove(unpacked);
  Sys().RemoveFolder(folder);
  return done;
}

int16_t EndHandOver(int16_t result) {
  LineF("<== End FinishReceiveEnvelope( ) Res = %u", static_cast<unsigned>(result));
  return result;
}

// Fetching a receipt (box 3) from the user's box, closed when every addressee is final.
bool CloseReceipt(int32_t storePosition, int32_t indexPosition, const EmDate& stamp) {
  MailBox record;
  UserBox index;
  std::string storePath = OfficeFile(kStore), indexPath = IndexOf(kEmBoxReceipts);
  if (storePosition < 0 || indexPosition < 0) return false;
  // The stamp comes from the caller's envelope. Comparing it with the stored one catches a
  // position that now belongs to a different envelope.
  if (!ReadStoredAt(storePath, storePosition, &record) || !SameStamp(record.stamp, stamp)) {
    Damaged();
    return false;
  }
  Patch user(indexPath, kShareDenyNone);
  Patch store(storePath, kShareDenyNone);
  if (!user.Open() || !store.Open()) return false;
  if (!IndexConfirmed(user, indexPosition, stamp, storePosition, &index) ||
      index.kind != kIndexReceipt || !StoreConfirmed(store, storePosition, stamp)) {
    Damaged();
    return false;
  }
  Changes changes;
  uint8_t kind = 0;
  if (!store.Read(KindOffset(storePosition), &kind, 1)) return false;
  // Only kMailDelivered moves on to kMailFinished; any other kind is left as it is and just the
  // index record is closed.
  if (kind == kMailDelivered &&
      !changes.Write(store, KindOffset(storePosition), std::string(1, char(kMailFinished))))
    return false;
  if (!changes.Write(user, indexPosition + kUserBoxStatusAt,
                     std::string(1, static_cast<char>(kStatusReceiptClosed)))) {
    changes.TakeBack();
    return false;
  }
  return true;
}

// Takes over the envelope and frees it on every path.
int16_t FetchReceipt(int16_t handle, EmEnvelope* e) {
  Line("==> LANReceiveReceiption( )");
  int32_t found = -1;
  {
    // The block closes the box before CloseReceipt opens the same file for writing.
    TFIstream in(IndexOf(kEmBoxReceipts), kReceiptBuffer, kShareDenyNone);
    if (!Opened(in)) {
      EMLFreeEnvelope(e);
      return 1;
    }
    for (;;) {
      // The offset is taken before the record is read, since CloseReceipt needs the start of the
      // record. The receipt is searched for by its stamp; the index position in the envelope is
      // not used.
      int32_t at = in.Tell();
      UserBox r;
      if (!ReadUserBox(in, &r)) break;
      if (r.stampLength != kStampLength) {
        if (r.stampLength != kDeletedMark) Damaged();
        continue;
      }
      if (r.kind == kIndexReceipt && r.status != kStatusReceiptClosed && SameStamp(r.stamp, e->date)) {
        found = at;
        break;
      }
    }
  }
  // External items have no say. One remaining addressee with any status outside these four keeps
  // the receipt open.
  bool final = true;
  for (uint16_t i = 0; i < e->addresses->count; ++i) {
    const EmAddressItem* a = e->addresses->items[i];
    if (a->kind == kEmItemExternal) continue;
    if (a->status != kStatusRefused && a->status != kStatusReceived && a->status != 9 &&
        a->status != kStateForeignHost)
      final = false;
  }
  int16_t result = 0;
  if (found < 0) {
    result = 1;
  } else if (final) {
    Line("==> LANDeleteReceiption( )");
    if (CloseReceipt(e->storePosition, found, e->date))
      e->status = kStatusReceiptClosed;
    else
      result = 1;
    LineF("<== End EMLReceiveEnvelope( ) Res = %u", static_cast<unsigned>(result));
  } else {
    // Here the store only has to be reachable. The receipt record is not changed, so a later
    // listing shows it again.
    TFIstream store(OfficeFile(kStore), kReceiptBuffer, kShareDenyNone);
    if (!Opened(store)) result = 1;
  }
  if (result == 0) {
    e->status = kStatusReceiptFetched;
    // The envelope is freed right after the message, so the window must copy whatever it wants to
    // keep. Its answer is not used.
    Sys().SendToWindow(SessionWindow(handle), UWM_EML_RECEIVED, 0, reinterpret_cast<intptr_t>(e));
  }
  EMLFreeEnvelope(e);
  return result;
}

// Fetching from the post office (box 1 or 2) into the local boxes, then the hand-over.
int16_t FetchFromOffice(int16_t handle, EmEnvelope* e) {
  Line("==> LANReceiveEnvelope( )");
  // Every exit up to the hand-over goes through this, which frees the envelope. HandOver frees it
  // itself, so the last return must not use it.
  auto end = [e](int16_t result) {
    EMLFreeEnvelope(e);
    LineF("<== End LANReceiveEnvelope( ) Res=%u", static_cast<unsigned>(result));
    return result;
  };
  // Kept aside because the envelope's box and positions are overwritten with local values before
  // the post office gets its answer.
  uint16_t box = e->box;
  UserBox index;
  MailBox record;
  int32_t indexPosition = e->indexPosition;
  // The positions come from the caller's header and may be out of date, so both records are read
  // and must name each other by stamp and position. Only the user's own box also needs an
  // unanswered status; a fetch from VSEM.BOX records no answer.
  if (!ReadIndexAt(IndexOf(box), indexPosition, &index) ||
      !ReadStoredAt(OfficeFile(kStore), e->storePosition, &record) ||
      !SameStamp(index.stamp, record.stamp) ||
      static_cast<int32_t>(index.position) != record.position ||
      (box == kEmBoxUser && (index.status < kStatusNew || index.status > 5))) {
    Line("    Конверт не найден в почтовом ящике");
    return end(1);
  }
  Line("    Step1");
  std::string problem = FilesProblem(
      *e, [](const char* digits) { return MailFilePath(Settings().postOfficeDir, digits); },
      Settings().localMailFileDir);
  if (!problem.empty()) {
    Line(problem.c_str());
    return end(1);
  }
  // Every file or none: a copy that fails drops the copies made before it.
  std::vector<std::string> made;
  bool copied = true;
  for (uint16_t i = 0; i < e->files->count && copied; ++i) {
    EmFileItem* item = e->files->items[i];
    char digits[7], local[7];
    std::string target;
    copied = MailFileDigits(item->storedName, digits) && NewMailFile(true, target, local);
    if (!copied) break;
    // Listed before the copy, so that a file left half written by a failed copy is removed as
    // well.
    made.push_back(target);
    copied = CopyFile(target, MailFilePath(Settings().postOfficeDir, digits)) == 1;
    // From here on the item names the local file, which is what SaveEnvelope stores and HandOver
    // later opens.
    if (copied) SetText(item->storedName, FileNameOf(target, true));
  }
  if (!copied) {
    for (const std::string& path : made) Sys().Remove(path);
    Line("    Ошибка копирования файлов при приёме конверта");
    return end(1);
  }

  e->box = box == kEmBoxEveryone ? kEmBoxReceivedAll : kEmBoxReceived;
  e->status = kStatusReceived;
  // The old values are offsets in the post office's files. With -1 SaveEnvelope appends new local
  // records instead of looking for one to rewrite at those places.
  e->storePosition = e->indexPosition = -1;
  std::memset(e->id, 0, sizeof e->id);
  std::memcpy(e->id, record.id, record.idLength);
  e->idLength = record.idLength < kShortIdentifier ? kShortIdentifier : record.idLength;
  char name[kNameLength + 1], host[kHostLength + 1];
  SplitAddress(e->sender.address, name, host);
  // For a sender of another post office with a full-length identifier, the date becomes the stamp
  // inside it. SaveEnvelope is told to keep the stamp, so the local copy is filed under this date.
  if (!OwnHost(host) && record.idLength == kIdentifierMax)
    e->date = StampOf(reinterpret_cast<const uint8_t*>(record.id) + kStampInIdentifier);

  // The local copy is saved before the post office is told. In the opposite order a failed save
  // would leave the envelope marked received with no copy of it anywhere.
  if (!SaveEnvelope(handle, e, e->box, true)) {
    for (const std::string& path : made) Sys().Remove(path);
    return end(1);
  }
  Line("    Step2");
  if (box == kEmBoxUser &&
      !RecordAnswer(record.position, indexPosition, {kStatusReceived, kShareDenyWR, true})) {
    // The post office is as it was: the local copy goes again.
    if (DeleteLocalCopy(*e) != 0) Line("    Локальная копия конверта не удалена");
    return end(1);
  }
  // By now the post office counts the envelope as received. If the hand-over fails, the result is
  // 1 but the local copy remains and can be received again from its local box.
  int16_t result = HandOver(handle, e);
  LineF("<== End LANReceiveEnvelope( ) Res=%u", static_cast<unsigned>(result));
  return result;
}

bool StatusIn(uint8_t status, std::initializer_list<uint8_t> allowed) {
  for (uint8_t s : allowed)
    if (s == status) return true;
  return false;
}

// The listing of one box: one header message per record that the box code selects,
// then the end message.
int16_t ListBox(int16_t handle, uint16_t box, bool closeFiles) {
  Line("==> LANGetEnvelopeHeader");
  EmWindow window = SessionWindow(handle);
  int16_t userType = SessionUserType(handle);
  std::string indexPath = IndexOf(box), storePath = StoreOf(box);
  // Held by pointers so that both streams can be closed and opened again while the listing runs.
  auto index = std::make_unique<TFIstream>(indexPath, kIndexBuffer, kShareDenyNone);
  auto store = std::make_unique<TFIstream>(storePath, kStoreBuffer, kShareDenyNone);
  // A listing that cannot start sends no message at all; the end message comes only once the loop
  // has been entered.
  if (indexPath.empty() || !Opened(*index) || !Opened(*store)) {
    Line("=== End => LANGetEnvelopeHeader");
    return 1;
  }
  char filter[16] = {};
  // Any other user type sees only envelopes whose subject starts with its mark: type 7 gives
  // "@#007". Through the cast a negative type prints as its 16-bit unsigned value, at most five
  // digits, which fits the buffer.
  if (userType != kUserOrdinary && userType != kUserRelay)
    std::snprintf(filter, sizeof filter, "@#%03u", static_cast<unsigned>(static_cast<uint16_t>(userType)));
  int16_t result = 0;
  for (;;) {
    int32_t at = index->Tell();
    UserBox r;
    if (at < 0 || !ReadUserBox(*index, &r)) break;
    if (r.stampLength != kStampLength) {
      if (r.stampLength != kDeletedMark) Damaged();
      continue;
    }
    // The receipts box shows receipts alone, and every other box leaves them out.
    if ((box == kEmBoxReceipts) != (r.kind == kIndexReceipt)) continue;
    if (r.status == kStatusRefused || r.status == kStatusReceiptClosed) continue;
    // For codes above 10 the record's kind must equal the box code, unless kEmBoxLocalAll asks for
    // every kind. For the other codes, records already received are left out.
    if (box > 10 ? box != kEmBoxLocalAll && r.kind != box : r.status == kStatusReceived) continue;
    // A record that is not where its index record points is never handed over.
    MailBox record;
    int32_t position = static_cast<int32_t>(r.position);
    // A stream's error status sticks. Without a new stream, one bad position would make every
    // later record look damaged too.
    if (!store || store->Status() != kStreamGood)
      store = std::make_unique<TFIstream>(storePath, kStoreBuffer, kShareDenyNone);
    bool read = position >= 0 && store->Status() == kStreamGood &&
                store->Seek(position, SEEK_SET) == kStreamGood && ReadMailBox(*store, &record) &&
                record.position == position;
    if (!read) {
      Damaged();
      continue;
    }
    if (filter[0] && record.subject.compare(0, std::strlen(filter), filter) != 0) continue;
    // With closeFiles set, neither box is held open while the window handles the header, so the
    // handler can work on the boxes itself.
    if (closeFiles) index.reset(), store.reset();
    EmEnvelope* header = EnvelopeFromRecords(r, at, record, box, userType);
    LineF("    Env - %s", From866(record.subject).c_str());
    LineF("    Owner - %s", header->sender.description ? header->sender.description : "");
    // An answer of 0 ends the listing early with result 0; the end message still follows.
    if (Sys().SendToWindow(window, UWM_EML_HEADER, 0, reinterpret_cast<intptr_t>(header)) == 0)
      break;
    if (closeFiles) {
      index = std::make_unique<TFIstream>(indexPath, kIndexBuffer, kShareDenyNone);
      store = std::make_unique<TFIstream>(storePath, kStoreBuffer, kShareDenyNone);
      if (!Opened(*index) || !Opened(*store)) {
        result = 1;
        break;
      }
      // Records have a fixed size, so the next one starts kUserBoxSize after the one just shown,
      // even if others were appended or marked deleted in the meantime.
      if (index->Seek(at + static_cast<int32_t>(kUserBoxSize), SEEK_SET) != kStreamGood) break;
    }
  }
  Sys().SendToWindow(window, UWM_EML_HEADER, 0, 0);
  Line("=== End => LANGetEnvelopeHeader");
  return result;
}

}  // namespace

// Eleven characters are the letter, six digits, the dot and the extension. Setting bit 0x20 folds
// capitals: 'M' (0x4D) becomes 'm' (0x6D). "M000123.FIL" gives "000123". As nothing but decimal
// digits gets out, paths built from the result cannot carry a separator. After a false result the
// buffer may be partly filled.
bool MailFileDigits(const char* storedName, char (&digits)[7]) {
  if (!storedName || std::strlen(storedName) != 11) return false;
  if ((storedName[0] | 0x20) != 'm' || storedName[7] != '.' || (storedName[8] | 0x20) != 'f' ||
      (storedName[9] | 0x20) != 'i' || (storedName[10] | 0x20) != 'l')
    return false;
  for (int i = 0; i < 6; ++i) {
    char c = storedName[1 + i];
    if (c < '0' || c > '9') return false;
    digits[i] = c;
  }
  digits[6] = '\0';
  return true;
}

// Checks only that the record is live; its kind, its status and the match with a stored envelope
// are left to the caller.
bool ReadIndexAt(const std::string& path, int32_t position, UserBox* record) {
  if (path.empty() || position < 0) return false;
  std::FILE* file = OpenShared(path, "rb", kShareDenyNone);
  if (!file) return false;
  uint8_t bytes[kUserBoxSize];
  bool read = std::fseek(file, position, SEEK_SET) == 0 &&
              std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
  Sys().Close(file);
  if (!read) return false;
  ParseIndex(bytes, record);
  return record->stampLength == kStampLength;
}

bool ReadStoredAt(const std::string& path, int32_t position, MailBox* record) {
  if (position < 0) return false;
  TFIstream in(path, kStoreBuffer, kShareDenyNone);
  if (in.Status() != kStreamGood || in.Seek(position, SEEK_SET) != kStreamGood) return false;
  // A stored envelope contains its own offset. Data that happens to parse at a wrong place fails
  // this comparison.
  return ReadMailBox(in, record) && record->position == position;
}

// Takes over the envelope and frees it on every path, so callers must not touch it afterwards.
int16_t HandOver(int16_t handle, EmEnvelope* e) {
  Line("==> FinishReceiveEnvelope( )");
  EmWindow window = SessionWindow(handle);
  if (!window) {
    Line("    Отсутствует HWND окна обработчика");
    Line("    Res => Error");
    EMLFreeEnvelope(e);
    return EndHandOver(1);
  }
  const char* directory = SessionDirectory(handle);
  // Without a session directory no files are delivered: the window gets the envelope with its
  // local file names, and the local copy stays whatever the window answers.
  if (!directory) {
    Sys().SendToWindow(window, UWM_EML_RECEIVED, 0, reinterpret_cast<intptr_t>(e));
    EMLFreeEnvelope(e);
    return EndHandOver(0);
  }
  // A peer names the files: a name that is not one plain file name refuses the
  // envelope before anything is delivered.
  for (uint16_t i = 0; i < e->files->count; ++i) {
    const char* name = e->files->items[i]->fileName;
    if (PlainPart(UnpackName(name)).empty()) {
      LineF("    Недопустимое имя файла: %s", name ? name : "");
      EMLFreeEnvelope(e);
      return EndHandOver(1);
    }
  }
  std::string problem = FilesProblem(
      *e, [](const char* digits) { return MailFilePath(Settings().localMailDir, digits); }, directory);
  if (!problem.empty()) {
    Line(problem.c_str());
    EMLFreeEnvelope(e);
    return EndHandOver(1);
  }
  // The copy's items are pointed at the delivered files and lose their packed flag. The original
  // keeps the local names, which DeleteLocalCopy needs to remove the local files.
  EmEnvelope* copy = EmCopyEnvelope(e);
  std::vector<std::string> delivered;
  bool done = true;
  for (uint16_t i = 0; i < copy->files->count && done; ++i) {
    EmFileItem* item = copy->files->items[i];
    char digits[7];
    std::string target = ReserveTarget(directory);
    done = !target.empty() && MailFileDigits(item->storedName, digits);
    // Noted even when the stored name turns out to be wrong, so that the reserved empty file is
    // cleaned up below.
    if (!target.empty()) delivered.push_back(target);
    if (!done) break;
    std::string local = JoinPath(Settings().localMailFileDir, item->storedName);
    if (item->flags & kEmFilePacked) {
      done = Unpack(local, UnpackName(item->fileName), target);
      if (done) item->flags &= static_cast<uint8_t>(~kEmFilePacked);
    } else {
      done = CopyFile(target, local) == 1;
    }
    if (done) SetText(item->storedName, target);
  }
  int16_t result = 0;
  if (!done) {
    Line("    Файлы конверта не доставлены");
    result = 1;
  } else if (Sys().SendToWindow(window, UWM_EML_RECEIVED, 0, reinterpret_cast<intptr_t>(copy)) ==
             1) {
    // An answer of 1 means the window has taken the files: the list is emptied so that the loop
    // below leaves them alone, and the local copy goes. After any other answer the delivered files
    // are removed, the local copy stays and the result is still 0.
    delivered.clear();
    if (DeleteLocalCopy(*e) != 0) {
      Line("    Локальная копия конверта не удалена");
      result = 1;
    }
  }
  for (const std::string& path : delivered) Sys().Remove(path);
  EMLFreeEnvelope(copy);
  EMLFreeEnvelope(e);
  return EndHandOver(result);
}

}  // namespace q7

using namespace q7;

int16_t EMLGetEnvelopeHeader(int16_t handle, uint16_t box, uint16_t closeFiles) {
  LineF("==> EMLGetEnvelopeHeaderBuff( %u )", static_cast<unsigned>(box));
  int16_t result = 1;
  if (!SessionWindow(handle)) {
    Line("    Недействительный handle почтовой сессии");
    Line("    Res => Error");
    return 1;
  }
  // Codes above 10 are listed from the local directory and need no connection.
  if (OnLine() || box > 10)
    result = ListBox(handle, box, closeFiles != 0);
  else
    Line("    Отсутствует связь с почтовым узлом");
  Line(result == 0 ? "=== Res => EMLGetEnvelopeHeaderBuff => Ok"
                   : "=== Res => EMLGetEnvelopeHeaderBuff => Error");
  return result;
}

int16_t EMLReceiveEnvelope(int16_t handle, const EmEnvelope* header) {
  Line("==> EMLReceiveEnvelope( )");
  auto error = [](const char* why) {
    if (why) Line(why);
    Line("    Res => Error");
    return static_cast<int16_t>(1);
  };
  if (!header) return error("    Нулевая ссылка на конверт");
  if (!SessionWindow(handle)) {
    Line("    Отсутствует HWND окна обработчика");
    return error("    Недействительный handle почтовой сессии");
  }
  std::string problem = EnvelopeProblem(header);
  if (!problem.empty()) {
    ADDDEBSTR(problem.c_str());
    return error(nullptr);
  }
  uint16_t box = header->box;
  if (!LocalBox(box) && !OnLine()) return error("    Отсутствует связь с почтовым узлом");
  if ((box == kEmBoxReceipts && !StatusIn(header->status, {10, 11, 12})) ||
      ((box == kEmBoxUser || box == kEmBoxEveryone) && !StatusIn(header->status, {2, 3, 4, 5})))
    return error("    Недопустимое значение статуса конверта");
  // The three routes below change the envelope and free it themselves, so they get a copy and the
  // caller's header stays as it was.
  EmEnvelope* copy = EmCopyEnvelope(header);
  int16_t result = box == kEmBoxReceipts ? FetchReceipt(handle, copy)
                   : LocalBox(box)       ? HandOver(handle, copy)
                                         : FetchFromOffice(handle, copy);
  Line(result == 0 ? "    Res => Ok" : "    Res => Error");
  return result;
}

int16_t EMLCHStatEnvelope(int16_t handle, const EmEnvelope* envelope, int16_t action) {
  Line("==> EMLCHStatEnvelope( )");
  auto error = [](const char* why) {
    if (why) Line(why);
    Line("--- Res => Error");
    return static_cast<int16_t>(1);
  };
  if (!envelope) return error("    Нулевая ссылка на конверт");
  if (!SessionWindow(handle)) return error("    Отсутствует HWND окна обработчика");
  std::string problem = EnvelopeProblem(envelope);
  if (!problem.empty()) {
    ADDDEBSTR(problem.c_str());
    return error(nullptr);
  }
  uint16_t box = envelope->box;
  uint8_t status = envelope->status;
  // The box for everyone allows no change at all. In a local box only actions 2 and 3 depend on
  // the status; deleting with action 1 is allowed at any status.
  bool allowed = box == kEmBoxReceipts ? StatusIn(status, {10, 11, 12})
                 : box == kEmBoxUser   ? StatusIn(status, {2, 3, 4, 5})
                 : box == kEmBoxEveryone
                     ? false
                     : (action != 2 && action != 3) || StatusIn(status, {17, 18, 20, 21});
  if (!allowed) return error("    Недопустимое значение статуса конверта");
  EmEnvelope* copy = EmCopyEnvelope(envelope);
  int16_t result = 1;
  if (action == 1) {
    if (LocalBox(box)) {
      result = DeleteLocalCopy(*copy);
    } else if (!OnLine()) {
      Line("    Отсутствует связь с почтовым узлом");
      Line("    Res => Error");
    } else if (copy->storePosition >= 0 && copy->indexPosition >= 0) {
      if (box == kEmBoxReceipts) {
        result = CloseReceipt(copy->storePosition, copy->indexPosition, copy->date) ? 0 : 1;
      } else if (RecordAnswer(copy->storePosition, copy->indexPosition,
                              {kStatusRefused, kShareDenyNone, false})) {
        Sys().SendToWindow(SessionWindow(handle), UWM_EML_STATUS, 0,
                           reinterpret_cast<intptr_t>(copy));
        result = 0;
      }
    }
  }
  // Unlike the routes of EMLReceiveEnvelope, the helpers called here do not free the envelope, so
  // it is released once at this point, after the window has handled its message.
  EMLFreeEnvelope(copy);
  Line(result == 0 ? "=== Res => EMLCHStatEnvelope => Ok" : "=== Res => EMLCHStatEnvelope => Error");
  return result;
}
