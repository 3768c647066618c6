// EMLSendEnvelope: the local outbox, the delivery to the post office with its
// mail files and index records, the notification, and the test envelope.
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "q7boxfmt.h"
#include "q7config.h"
#include "q7debug.h"
#include "q7files.h"
#include "q7items.h"
#include "q7lines.h"
#include "q7mailfile.h"
#include "q7msgbox.h"
#include "q7names.h"
#include "q7platform.h"
#include "q7pocnf.h"
#include "q7send.h"
#include "q7session.h"
#include "q7stamp.h"
#include "q7text.h"

namespace q7 {
namespace {

using namespace box;

// Sends an envelope by way of two pairs of files: LMAIL.BOX and LOCAL.BOX hold the local copy and
// its index record, while MAIL.BOX and the users' boxes do the same at the post office.
// EMLSendEnvelope works on a copy of the envelope; a new one is packed and saved by SaveEnvelope,
// then Deliver stores it, adds the index records, updates the local copy and notifies the
// session's window. The stored envelope is written before the index records that hold its
// position. Records are found again by position plus stamp, and a failed step cuts back, restores
// or marks deleted what was written.
constexpr int kOfficeNameAttempts = 20;

std::string LocalStore() { return JoinPath(Settings().localMailDir, "LMAIL.BOX"); }
std::string LocalIndex() { return JoinPath(Settings().localMailDir, "LOCAL.BOX"); }

void StampLine(const char* text, const EmDate& d) {
  LineF("%s %u %u %u %u %u %u", text, d.day, d.month, d.year, d.hour, d.minute, d.second);
}

bool SameStamp(const EmDate& a, const EmDate& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

// The bytes go through uint8_t because char may be signed. The caller makes sure that six bytes
// are there from `at`.
EmDate StampAt(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
  return EmDate{b(0), b(1), b(2), b(3), b(4), b(5)};
}

// Low byte first, whatever the machine's own order: 10 01 00 00 in hex gives 0x10 + 0x100 = 272.
// Without the uint8_t cast a byte of 0x80 or more could be sign-extended and spoil the higher
// bytes.
uint32_t U32At(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// A box file opened with the retrying shared open, unbuffered, so that a write that
// fails leaves nothing waiting in memory and the file can be cut back at once.
std::FILE* OpenBox(const std::string& path, const char* mode, int share) {
  std::FILE* file = OpenShared(path, mode, share);
  if (file) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// Failure is not reported here, since the usual one is that the file exists already; the OpenBox
// that follows on the same path tells whether it can be used.
void EnsureFile(const std::string& path) {
  int error = 0;
  if (std::FILE* made = Sys().CreateNew(path, kShareDenyNone, &error)) Sys().Close(made);
}

bool EndOf(std::FILE* file, int32_t* at) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  // Positions are kept as int32_t in memory, so a file that has grown past that range is refused
  // instead of giving a wrapped position.
  if (end < 0 || end > INT32_MAX) return false;
  *at = static_cast<int32_t>(end);
  return true;
}

// Appends bytes at the end (*at: where); a failed write is cut back.
bool AppendBytes(std::FILE* file, const std::string& path, const std::string& bytes,
                 int32_t* at) {
  if (!EndOf(file, at)) return false;
  // Subtracting from INT32_MAX avoids the overflow that *at + size could give, and keeps the new
  // end of the file within int32_t as well.
  if (bytes.size() > static_cast<size_t>(INT32_MAX - *at)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
    return true;
  std::clearerr(file);
  // Cutting back to the old end removes a partly written record, which would otherwise put later
  // index records off their kUserBoxSize places.
  if (!Sys().Truncate(file, *at)) LineF("    %s: не удалось восстановить длину", path.c_str());
  LineF("    %s: ошибка записи", path.c_str());
  return false;
}

bool ReadAt(std::FILE* file, int32_t at, size_t count, std::string* bytes) {
  if (at < 0 || std::fseek(file, at, SEEK_SET) != 0) return false;
  bytes->assign(count, '\0');
  return std::fread(bytes->data(), 1, count, file) == count;
}

// Writes bytes over old ones that a read found at `at`; a failed write puts them back.
bool RewriteAt(std::FILE* file, const std::string& path, int32_t at, const std::string& bytes,
               const std::string& old) {
  // The seek is needed even where the file already stands at `at`: C streams require one between a
  // read and a write, and callers come here straight from ReadAt. `old` has to be as long as
  // `bytes`, or putting it back would leave new bytes behind.
  if (at >= 0 && std::fseek(file, at, SEEK_SET) == 0 &&
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0)
    return true;
  std::clearerr(file);
  if (at < 0 || std::fseek(file, at, SEEK_SET) != 0 ||
      std::fwrite(old.data(), 1, old.size(), file) != old.size() || std::fflush(file) != 0)
    LineF("    %s: запись на месте не восстановлена", path.c_str());
  std::clearerr(file);
  LineF("    %s: ошибка записи", path.c_str());
  return false;
}

// A live index record at `at` (a whole record's place) with the stamp and, when
// position is not negative, pointing there.
bool LiveIndexAt(std::FILE* file, int32_t at, const EmDate& stamp, int64_t position,
                 std::string* old) {
  // Index records have one fixed size, so a position that is not a multiple of it cannot be the
  // start of one.
  if (at < 0 || at % static_cast<int32_t>(kUserBoxSize) != 0) return false;
  if (!ReadAt(file, at, kUserBoxSize, old)) return false;
  // Byte 1 holds the stamp's length while a record is live. Deleting overwrites that byte with
  // kDeletedMark, so this test also turns down deleted records.
  if (static_cast<uint8_t>((*old)[1]) != kStampLength) return false;
  if (!SameStamp(StampAt(*old, 2), stamp)) return false;
  return position < 0 || U32At(*old, 8) == static_cast<uint32_t>(position);
}

uint16_t U16At(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Whether two stored envelopes of one length are the same envelope: alike in all
// but the kind, the stamp, the files' marks and the addressees' stamps and states.
bool SameEnvelope(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || b.size() < kMailBoxFixedSize || a[0] != b[0] || a[2] != b[2])
    return false;
  // Byte 35 is the length of a variable part and idAt the place of the length byte after it. If
  // b[35] is 5, idAt is kMailBoxFixedSize + 4, and `at` lands just past the id that follows. Each
  // offset is checked against the size before it is used.
  size_t idAt = kMailBoxFixedSize - 1 + static_cast<uint8_t>(b[35]);
  if (idAt >= b.size()) return false;
  size_t at = idAt + 1 + static_cast<uint8_t>(b[idAt]);
  // The comparison from byte 9 takes in both item counts, at 25 and 27, so b's counts hold for a
  // as well in the loops below. It also takes in the envelope's own position at 31, which is why a
  // replacement must be built with the position of the record it is compared to.
  if (at > b.size() || a.compare(9, at - 9, b, 9, at - 9) != 0) return false;
  for (uint16_t i = U16At(b, 25); i > 0; --i, at += kFileItemSize)
    if (at + kFileItemSize > b.size() || a.compare(at, kFileItemSize - 1, b, at, kFileItemSize - 1) != 0)
      return false;
  for (uint16_t i = U16At(b, 27); i > 0; --i, at += kAdressItemSize)
    if (at + kAdressItemSize > b.size() || a.compare(at, kAdressStampAt, b, at, kAdressStampAt) != 0)
      return false;
  return a.compare(at, std::string::npos, b, at, std::string::npos) == 0;
}

// The stored envelope at `at` is the one that `replacement` (made with own position
// `at`) replaces, with the stamp it had.
bool StoredEnvelopeAt(std::FILE* file, int32_t at, const EmDate& stamp,
                      const std::string& replacement, std::string* old) {
  // The replacement's size decides how much is read, so a match also means that RewriteAt can
  // write it over the old bytes without touching the next envelope.
  return ReadAt(file, at, replacement.size(), old) && SameEnvelope(*old, replacement) &&
         SameStamp(StampAt(*old, 3), stamp) && U32At(*old, 31) == static_cast<uint32_t>(at);
}

void RemoveFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (!Sys().Remove(path)) LineF("    %s: не удалён", path.c_str());
}

void RemoveLocalMailFiles(const EmEnvelope& envelope) {
  const EmFileItemArray* files = envelope.files;
  for (uint16_t i = 0; files && files->items && i < files->count; ++i) {
    const EmFileItem* item = files->items[i];
    if (!item || !item->storedName) continue;
    std::string name = PlainPart(item->storedName);
    // An empty result from PlainPart means that the stored name is not usable as a file name here;
    // it is logged and skipped, and the other files are still removed.
    if (name.empty()) {
      LineF("    Недопустимое имя почтового файла \"%s\"", item->storedName);
      continue;
    }
    Sys().Remove(JoinPath(Settings().localMailFileDir, name));
  }
}

// The sender is always the user; an external part of the user's own address stays.
void SetSender(EmEnvelope* envelope) {
  std::string me = Settings().userName + "." + Settings().host;
  const char* text = envelope->sender.address;
  if (text) {
    const char* slash = std::strchr(text, '\\');
    std::string before = slash ? std::string(text, slash) : std::string(text);
    // For user U on host H, "u.h\FAX 5" is cut to "u.h", matches "U.H" without regard to case, and
    // the whole address stays. Any other address is replaced by "U.H", and the description is
    // filled in only when there is none.
    if (CompareNoCase1251(before.c_str(), me.c_str()) == 0) return;
  }
  delete[] envelope->sender.address;
  envelope->sender.address = new char[me.size() + 1];
  std::memcpy(envelope->sender.address, me.c_str(), me.size() + 1);
  if (!envelope->sender.description) {
    envelope->sender.description = new char[me.size() + 1];
    std::memcpy(envelope->sender.description, me.c_str(), me.size() + 1);
  }
}

// Where one index record went, so that Undo can find it again.
struct Written {
  std::string path;
  int32_t at;
};

// Takes a delivery back: index records marked deleted, the stored envelope finished,
// its mail files in the post office removed.
void Undo(const std::vector<Written>& records, const EmDate& stamp, int32_t mailAt,
          const std::vector<std::string>& officeFiles) {
  // The index records go first, so that readers stop being led to the envelope before its files
  // disappear. A step that fails is logged and the rest still runs, to take back as much as
  // possible.
  for (const Written& w : records)
    if (!MarkIndexDeleted(w.path, w.at, stamp, kShareDenyRW))
      LineF("    %s: запись %ld не отменена", w.path.c_str(), static_cast<long>(w.at));
  std::string mail = JoinPath(Settings().postOfficeDir, "MAIL.BOX");
  bool finished = false;
  if (std::FILE* file = OpenBox(mail, "r+b", kShareDenyWR)) {
    std::string old;
    // The tag, the stamp and the envelope's own position must all agree before the kind byte is
    // overwritten, so a wrong mailAt cannot change another envelope.
    if (ReadAt(file, mailAt, kMailBoxFixedSize, &old) &&
        static_cast<uint8_t>(old[0]) == kMailBoxTag && SameStamp(StampAt(old, 3), stamp) &&
        U32At(old, 31) == static_cast<uint32_t>(mailAt))
      finished = RewriteAt(file, mail, KindOffset(mailAt), std::string(1, char(kMailFinished)),
                           old.substr(1, 1));
    Sys().Close(file);
  }
  if (!finished) Line("    MAIL.BOX: конверт не закрыт");
  RemoveFiles(officeFiles);
  Line("    Доставка отменена");
}

// The local copy of a delivered envelope: its stored envelope rewritten as kind 19
// and its index record as kind 17, status 19; appended anew where no record of the
// envelope is found. Records the positions in the envelope.
void KeepSentCopy(EmEnvelope* envelope, MailBox local, const EmDate& oldStamp) {
  std::string store = LocalStore(), index = LocalIndex();
  int32_t storeAt = envelope->storePosition;
  // The index record is rewritten only beside its stored envelope; when the store
  // cannot be opened at all, its stamp and position must do.
  bool besideStore = true;
  // oldStamp is the date from before Deliver gave the envelope a new one, and is what the stored
  // records still carry. Searching by envelope->date would miss them whenever the stamp has
  // changed.
  if (std::FILE* file = OpenBox(store, "r+b", kShareDenyWR)) {
    bool kept = false;
    std::string old;
    besideStore = false;
    if (storeAt >= 0) {
      local.position = storeAt;
      std::string bytes = MailBoxBytes(local);
      if (StoredEnvelopeAt(file, storeAt, oldStamp, bytes, &old))
        besideStore = kept = RewriteAt(file, store, storeAt, bytes, old);
    }
    // The old copy stays where it is when it does not match or cannot be rewritten, and a new one
    // is added. besideStore is then false, so the index gets a new record too instead of changing
    // one that belongs to something else.
    if (!kept) {
      int32_t at = 0;
      if (EndOf(file, &at)) {
        local.position = at;
        if (AppendBytes(file, store, MailBoxBytes(local), &at)) storeAt = at, kept = true;
      }
    }
    Sys().Close(file);
    if (!kept) Line("    LMAIL.BOX: копия конверта не обновлена");
  } else {
    Line("    LMAIL.BOX не открыт, копия конверта не обновлена");
  }

  UserBox record;
  record.kind = kEmBoxOutgoing;
  record.stamp = envelope->date;
  record.position = storeAt < 0 ? 0 : static_cast<uint32_t>(storeAt);
  record.status = kStatusSent;
  std::string bytes = UserBoxBytes(record);
  EnsureFile(index);
  std::FILE* file = OpenBox(index, "r+b", kShareDenyWR);
  if (!file) {
    Line("    LOCAL.BOX не открыт, запись конверта не обновлена");
    return;
  }
  std::string old;
  int32_t at = envelope->indexPosition;
  // The comparison uses the store position still in the envelope, which is the one the old index
  // record holds; storeAt may already be that of an appended copy. That is why the envelope's
  // fields are set only after this.
  bool kept = besideStore && LiveIndexAt(file, at, oldStamp, envelope->storePosition, &old) &&
              RewriteAt(file, index, at, bytes, old);
  if (!kept && !AppendBytes(file, index, bytes, &at)) at = -1;
  Sys().Close(file);
  // An index position of -1 tells Notify that there is no local record to delete.
  if (at < 0) Line("    LOCAL.BOX: запись конверта не обновлена");
  envelope->storePosition = storeAt;
  envelope->indexPosition = at;
  envelope->status = kStatusSent;
}

// Returns 1 without a window, although the delivery is complete by then and is not taken back.
int16_t Notify(int16_t handle, EmEnvelope* envelope) {
  EmWindow window = SessionWindow(handle);
  if (!window) {
    Line("    Отсутствует HWND окна обработчика");
    Line("    Res => Error");
    return 1;
  }
  int16_t userType = SessionUserType(handle);
  auto* notice = new EmSendNotice;
  std::memset(notice->id, ' ', sizeof notice->id);
  // EMLSendEnvelope fills a 12-byte id with six spaces and then six date bytes, so id + 6 is its
  // date half. For ordinary users, or an id of another length, the notice keeps its spaces.
  if (userType != kUserOrdinary && envelope->idLength == 12)
    std::memcpy(notice->id, envelope->id + 6, sizeof notice->id);
  // The notice points to the working copy, which EMLSendEnvelope frees once Deliver returns, so
  // the pointer must not be used after that.
  notice->envelope = envelope;
  intptr_t taken =
      Sys().SendToWindow(window, UWM_EML_SENT, 0, reinterpret_cast<intptr_t>(notice));
  // A nonzero answer means that the window has taken the envelope over, and for all but ordinary
  // users the local copy then goes.
  if (taken != 0 && userType != kUserOrdinary && envelope->indexPosition >= 0)
    DeleteLocalCopy(*envelope);
  return 0;
}

// Delivery on the post office of the copy that the local outbox holds.
int16_t Deliver(int16_t handle, EmEnvelope* envelope) {
  const MailSettings& s = Settings();
  Line(" Start SendEnvelope");
  StampLine("   In Env Date", envelope->date);
  int16_t userType = SessionUserType(handle);
  EmDate oldStamp = envelope->date;
  // A relay passes on an envelope with its date when it has one; a day of 0 counts as no date. In
  // the other cases the post office gives out the stamp, and nothing is delivered without it.
  if (!(userType == kUserRelay && envelope->date.day != 0)) {
    EmDate stamp;
    if (!NewEnvelopeStamp(s.postOfficeDir, &stamp)) {
      Line("    date.rec почтового отделения не занят");
      return 1;
    }
    envelope->date = stamp;
  }
  MailBox record = MailBoxFromEnvelope(*envelope);

  std::vector<std::string> officeFiles;
  for (FileItem& file : record.files) {
    std::string digits(file.digits, kFileDigits);
    bool named = digits.find_first_not_of("0123456789") == std::string::npos;
    std::string target;
    char made[7] = {};
    bool reserved = false;
    // Each attempt asks for a fresh name in the post office, at most kOfficeNameAttempts times. A
    // stored name that is not all digits skips the loop and fails below.
    for (int attempt = 0; named && attempt < kOfficeNameAttempts && !reserved; ++attempt)
      reserved = NewMailFile(false, target, made);
    // The target is listed before the copy starts, so a copy that fails halfway is removed with
    // the earlier ones.
    if (reserved) officeFiles.push_back(target);
    if (!named || !reserved || CopyFile(target, MailFilePath(s.localMailDir, digits)) != 1) {
      RemoveFiles(officeFiles);
      LibraryMessage(kBoxTaskModal | kBoxIconExclamation, Ru("Конверт не послан"),
                     Ru("Ошибка копирования файлов при передаче конверта"));
      return 1;
    }
    // From here the record names the post office's file, while the envelope itself still names the
    // local one.
    std::memcpy(file.digits, made, kFileDigits);
  }

  for (FileItem& file : record.files) file.mark = kMarkSent;
  std::vector<AddresseeBox> boxes;
  for (AdressItem& address : record.addresses) {
    AddresseeBox found = FindAddresseeBox(address.name, address.host);
    address.stamp = envelope->date;
    address.state = found.path.empty() ? kStateNoBox
                    : found.foreign    ? kStateForeignHost
                                       : kStateThisOffice;
    // An addressee without a box gets an entry too, since boxes[i] must go with
    // record.addresses[i] in the loop below.
    boxes.push_back(found);
  }

  std::string mail = JoinPath(s.postOfficeDir, "MAIL.BOX");
  std::FILE* file = OpenBox(mail, "ab", kShareDenyWR);
  int32_t mailAt = 0;
  bool stored = false;
  if (file) {
    record.kind = kMailDelivering;
    // The record contains its own position, so the end has to be known before the bytes are made.
    // The file is open with other writers denied, so the end that AppendBytes finds is still the
    // same.
    if (EndOf(file, &mailAt)) {
      record.position = mailAt;
      stored = AppendBytes(file, mail, MailBoxBytes(record), &mailAt);
    }
    Sys().Close(file);
  }
  if (!stored) {
    Line(file ? "    MAIL.BOX: ошибка записи" : "    MAIL.BOX не открыт");
    RemoveFiles(officeFiles);
    return 1;
  }
  StampLine("   Send Env Date", envelope->date);

  UserBox forAddressee{kIndexForOwner, kStampLength, envelope->date,
                       static_cast<uint32_t>(mailAt), kStatusNew};
  UserBox forSender{kIndexReceipt, kStampLength, envelope->date, static_cast<uint32_t>(mailAt),
                    kStatusReceiptPending};
  std::vector<Written> written;
  std::vector<bool> recMaker(PostOffice().connected.size(), false);
  bool failed = false;
  for (size_t i = 0; i < boxes.size() && !failed; ++i) {
    const AddresseeBox& found = boxes[i];
    if (found.path.empty()) continue;
    Written w;
    if (!found.foreign) {
      failed = !AppendForUser(record.addresses[i].name, forAddressee, &w.path, &w.at);
    } else {
      // One record for each gateway, however many of its addressees.
      if (found.node >= recMaker.size() || recMaker[found.node]) continue;
      recMaker[found.node] = true;
      w.path = found.path;
      failed = !AppendIndexRecord(found.path, forAddressee, kShareDenyWR, &w.at);
    }
    if (!failed) written.push_back(w);
  }
  // The sender's own box gets a receipt record that points to the same stored envelope. A sender
  // name that is not plain only loses the receipt and does not fail the delivery.
  if (!failed && userType != kUserRelay) {
    AdressItem sender;
    SplitAddress(envelope->sender.address, sender.name, sender.host);
    if (PlainNamePart(sender.name)) {
      Written w;
      failed = !AppendForUser(sender.name, forSender, &w.path, &w.at);
      if (!failed) written.push_back(w);
    } else {
      UserBoxPath(sender.name);  // the line that says why no receipt is kept
    }
  }
  if (failed) {
    Undo(written, envelope->date, mailAt, officeFiles);
    return 1;
  }

  // Built anew from the envelope and not copied from `record`, whose file digits now name the post
  // office's files; the local copy must keep the local names. Only the addressees' stamps and
  // states are carried over.
  MailBox local = MailBoxFromEnvelope(*envelope);
  local.kind = kMailSentCopy;
  for (FileItem& f : local.files) f.mark = kMarkSent;
  for (size_t i = 0; i < local.addresses.size() && i < record.addresses.size(); ++i) {
    local.addresses[i].stamp = record.addresses[i].stamp;
    local.addresses[i].state = record.addresses[i].state;
  }
  KeepSentCopy(envelope, local, oldStamp);
  Line(" End SendEnvelope");
  return Notify(handle, envelope);
}

// Status 19, which KeepSentCopy gives a sent envelope, is not among these, so such an envelope is
// refused.
bool SendableStatus(uint8_t status) {
  return status == 16 || status == 17 || status == 18 || status == 20 || status == 21;
}

}  // namespace

bool AppendIndexRecord(const std::string& path, const UserBox& record, int share, int32_t* at) {
  std::FILE* file = OpenBox(path, "ab", share);
  if (!file) {
    LineF("    %s не открыт", path.c_str());
    return false;
  }
  bool ok = AppendBytes(file, path, UserBoxBytes(record), at);
  Sys().Close(file);
  return ok;
}

// When the user's box cannot be written, the record goes to the file from UserAddPath instead.
// *path names the file that really took it, which Undo needs in order to mark the right one.
bool AppendForUser(std::string_view name, const UserBox& record, std::string* path,
                   int32_t* at) {
  std::string boxPath = UserBoxPath(name);
  if (boxPath.empty()) return false;
  if (AppendIndexRecord(boxPath, record, kShareDenyRW, at)) {
    *path = boxPath;
    return true;
  }
  std::string addPath = UserAddPath(name);
  if (AppendIndexRecord(addPath, record, kShareDenyRW, at)) {
    LineF("    Запись оставлена в %s", addPath.c_str());
    *path = addPath;
    return true;
  }
  return false;
}

bool MarkIndexDeleted(const std::string& path, int32_t at, const EmDate& stamp, int share) {
  std::FILE* file = OpenBox(path, "r+b", share);
  if (!file) return false;
  std::string old;
  // Only the byte at at + 1 changes, so the record keeps its size and the ones after it keep their
  // places. Position -1 leaves the stamp as the sole check on its contents.
  bool marked = LiveIndexAt(file, at, stamp, -1, &old) &&
                RewriteAt(file, path, at + 1, std::string(1, char(kDeletedMark)), old.substr(1, 1));
  Sys().Close(file);
  return marked;
}

bool SaveEnvelope(int16_t handle, EmEnvelope* envelope, uint16_t box, bool keepStamp) {
  Line("==> SaveEnvelope( )");
  if (!envelope || Settings().localMailDir.empty()) {
    Line("    Res => SaveEnvelope => Error");
    return false;
  }
  envelope->box = box;
  // Taken before the restamp, since the records saved earlier can only be found by the old date.
  EmDate oldStamp = envelope->date;
  if (!keepStamp) EmDateNow(&envelope->date);
  if ((box == kEmBoxReceived || box == kEmBoxReceivedAll) && envelope->status == kStatusReceived &&
      SessionUserType(handle) != kUserRelay) {
    // A received envelope is kept with its sender as the only addressee. If the item cannot be
    // made, the list stays empty.
    EmEmptyItemArray(envelope->addresses);
    if (EmAddressItem* sender = EmMakeItem(envelope->sender.address, nullptr, 0)) {
      EmCopyItem(sender, &envelope->sender);
      EmAddItem(envelope->addresses, sender);
    }
  }
  MailBox record = MailBoxFromEnvelope(*envelope);
  UserBox index = UserBoxFromEnvelope(*envelope, static_cast<uint8_t>(box));

  std::string store = LocalStore(), local = LocalIndex();
  EnsureFile(store);
  EnsureFile(local);
  std::FILE* out = OpenBox(store, "r+b", kShareDenyWR);
  // Both files are open before anything is written, so a locked index does not leave a stored
  // envelope that nothing points to.
  std::FILE* in = out ? OpenBox(local, "r+b", kShareDenyWR) : nullptr;
  bool ok = out && in;
  int32_t storeAt = 0, indexAt = -1;
  if (ok && (ok = EndOf(out, &storeAt))) {
    record.position = storeAt;
    ok = AppendBytes(out, store, MailBoxBytes(record), &storeAt);
  }
  if (ok) {
    index.position = static_cast<uint32_t>(storeAt);
    std::string bytes = UserBoxBytes(index), old, oldStored;
    // In place only over the record of this very envelope, next to its stored one.
    MailBox before = record;
    // The earlier stored envelope held its old position, so the new record is given that position
    // for the comparison. The old envelope is not overwritten: the new one stands at the end, and
    // the index record is turned to it.
    before.position = envelope->storePosition;
    if (envelope->indexPosition >= 0 && envelope->storePosition >= 0 &&
        StoredEnvelopeAt(out, envelope->storePosition, oldStamp, MailBoxBytes(before), &oldStored) &&
        LiveIndexAt(in, envelope->indexPosition, oldStamp, envelope->storePosition, &old)) {
      indexAt = envelope->indexPosition;
      ok = RewriteAt(in, local, indexAt, bytes, old);
    } else {
      if (envelope->indexPosition >= 0) Line("    LOCAL.BOX: прежняя запись не найдена, новая добавлена");
      ok = AppendBytes(in, local, bytes, &indexAt);
    }
    // Without an index record the new stored envelope could not be reached, so the store is cut
    // back to its former end.
    if (!ok && !Sys().Truncate(out, storeAt))
      LineF("    %s: не удалось восстановить длину", store.c_str());
  }
  if (out) Sys().Close(out);
  if (in) Sys().Close(in);
  if (!ok) {
    if (!out || !in) Line("    LMAIL.BOX или LOCAL.BOX не открыт");
    Line("    Res => SaveEnvelope => Error");
    return false;
  }
  // The positions change only on success; the box, the date and the addressees may have changed
  // even when false is returned.
  envelope->storePosition = storeAt;
  envelope->indexPosition = indexAt;
  Line("    Res => SaveEnvelope => Ok");
  return true;
}

int16_t DeleteLocalCopy(const EmEnvelope& envelope) {
  if (envelope.indexPosition < 0) return 1;
  std::string index = LocalIndex();
  std::FILE* file = OpenBox(index, "r+b", kShareDenyWR);
  if (!file) return 1;
  std::string old;
  bool marked = LiveIndexAt(file, envelope.indexPosition, envelope.date, envelope.storePosition,
                            &old) &&
                RewriteAt(file, index, envelope.indexPosition + 1,
                          std::string(1, char(kDeletedMark)), old.substr(1, 1));
  Sys().Close(file);
  if (!marked) {
    Line("    LOCAL.BOX: запись конверта не найдена");
    return 1;
  }
  // The files go only after the record is marked: if it is not found, they stay, as a live record
  // may still need them. The stored envelope in LMAIL.BOX is left alone.
  RemoveLocalMailFiles(envelope);
  return 0;
}

}  // namespace q7

using namespace q7;

extern "C" int16_t EMLSendEnvelope(int16_t handle, EmEnvelope* envelope) {
  Line("==> EMLSendEnvelope( )");
  auto fail = [](const char* why) -> int16_t {
    if (why) Line(why);
    Line("    Res => EMLSendEnvelope => Error");
    return 1;
  };
  if (!envelope) return fail("    Нулевая ссылка на конверт");
  if (!SessionWindow(handle)) {
    Line("    Отсутствует HWND окна обработчика");
    return fail("    Недействительный handle почтовой сессии");
  }
  if (!SendableStatus(envelope->status)) return fail("    Недопустимое значение статуса конверта");
  std::string problem = EnvelopeProblem(envelope);
  if (!problem.empty()) {
    ADDDEBSTR(problem.c_str());
    return fail(nullptr);
  }
  StampLine("   first Env Date", envelope->date);
  // The work from here on changes the copy, so the caller's envelope keeps its date, sender and
  // positions.
  EmEnvelope* copy = EmCopyEnvelope(envelope);
  for (uint16_t i = 0; i < copy->addresses->count; ++i)
    LineF(" Adr - %s", copy->addresses->items[i]->address);
  SetSender(copy);

  int16_t userType = SessionUserType(handle);
  // Envelopes with another sendable status are taken to be in the outbox already, and go to
  // Deliver without being saved again.
  bool kept = true;
  if (copy->status == kStatusCallerNew) {
    // Which stored names the caller gave: the files made for the others go again
    // when the outbox does not take the envelope.
    std::vector<bool> given;
    for (uint16_t i = 0; i < copy->files->count; ++i)
      given.push_back(copy->files->items[i]->storedName != nullptr);
    kept = PackEnvelope(copy) == 0;
    if (kept) {
      copy->box = kEmBoxOutgoing;
      if (userType != kUserOrdinary) {
        if (!copy->subject) {
          char subject[32];
          // For user type 3 this gives "@#003 No Subject", 16 characters, well within the 32.
          std::snprintf(subject, sizeof subject, "@#%03u No Subject", static_cast<unsigned>(userType));
          copy->subject = new char[std::strlen(subject) + 1];
          std::memcpy(copy->subject, subject, std::strlen(subject) + 1);
        }
        std::memset(copy->id, ' ', 6);
        // These bytes hold the date as it is before saving; SaveEnvelope then sets a new one for
        // all but the relay type.
        const uint8_t stamp[6] = {copy->date.day, copy->date.month, copy->date.year,
                                  copy->date.hour, copy->date.minute, copy->date.second};
        std::memcpy(copy->id + 6, stamp, 6);
        copy->idLength = 12;
      }
      copy->status = kStatusSaved;
      kept = SaveEnvelope(handle, copy, kEmBoxOutgoing, userType == kUserRelay);
      if (!kept) {
        for (uint16_t i = 0; i < copy->files->count; ++i) {
          EmFileItem* item = copy->files->items[i];
          if (i < given.size() && !given[i] && item->storedName)
            Sys().Remove(JoinPath(Settings().localMailFileDir, item->storedName));
        }
      }
    }
  }
  int16_t result = 1;
  // On a connection other than LAN the result stays 1, even when the envelope has just been saved
  // in the outbox.
  if (kept && EMLGetConnectionType() == PO_TYPE_LAN) result = Deliver(handle, copy);
  EMLFreeEnvelope(copy);
  Line(result == 0 ? "    Res => EMLSendEnvelope => Ok" : "    Res => EMLSendEnvelope => Error");
  return result;
}

extern "C" int16_t CheckSendEnvelope(int16_t handle) {
  // Four small files in the local mail directory's TEST folder, made when missing.
  std::string folder = JoinPath(Settings().localMailDir, "TEST");
  const char* const kFiles[] = {"CHECK1.TXT", "CHECK2.TXT", "Q7MAIL.TXT", "Q7MAIL.RMK"};
  EmEnvelope* envelope = EmNewEnvelope();
  envelope->box = 5;
  envelope->status = kStatusCallerNew;
  envelope->sender.address = CopyText("TEST.TST");
  envelope->sender.description = CopyText("Test sender");
  envelope->subject = CopyText("Test envelope");
  // Without a local mail directory, or when the folder cannot be made, the envelope goes out with
  // no files.
  if (!Settings().localMailDir.empty() && MakeDirectoryTree(folder) == 0) {
    for (const char* name : kFiles) {
      std::string path = JoinPath(folder, name);
      // A negative size means that the file is missing; an existing one is sent with whatever it
      // holds.
      if (FileSize(path) < 0) {
        int error = 0;
        if (std::FILE* file = Sys().Open(path, "wb", kSharePlain, &error)) {
          std::fprintf(file, "Test file %s\r\n", name);
          Sys().Close(file);
        }
      }
      EmAddFileItem(envelope->files, EmMakeFileItem(path.c_str(), nullptr, 0, 0));
    }
  }
  const struct {
    const char* address;
    uint8_t kind;
  } kAddresses[] = {
      {"TEST1.TST", kEmItemIndividual}, {"TEST2.TST", kEmItemIndividual},
      {"TEST3.TST\\FAX 1234567", kEmItemExternal}, {"TEST4.TS1\\X400 C=RU", kEmItemExternal},
      {"TEST5.TS2\\TELEX 55", kEmItemExternal},
  };
  for (const auto& a : kAddresses)
    EmAddItem(envelope->addresses, EmMakeItem(a.address, a.address, a.kind));
  // EMLSendEnvelope frees only its own copy, so the test envelope is freed here whatever the
  // result.
  int16_t result = EMLSendEnvelope(handle, envelope);
  EMLFreeEnvelope(envelope);
  return result;
}
