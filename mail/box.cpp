// Box-file records: written and read field by field, checked when read, and built
// from and into envelopes.
#include <algorithm>
#include <cstring>

#include "q7box.h"
#include "q7files.h"
#include "q7lines.h"
#include "q7text.h"

namespace q7 {
namespace {

using namespace box;

constexpr size_t kMost16 = 0xFFFF;

// Allocated with new[], so it has to be released with delete[], as ReplaceText does.
char* Copy(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Collects a record's bytes in memory, little-endian like the streams, for the
// callers that write a record in one piece and can cut a failed write back.
struct ByteSink {
  std::string bytes;
  ByteSink& operator<<(uint8_t v) { bytes += static_cast<char>(v); return *this; }
  // The low byte goes first: 0x1234 is stored as 34 12. The 32-bit form sends its low half first
  // in the same way.
  ByteSink& operator<<(uint16_t v) { return *this << static_cast<uint8_t>(v) << static_cast<uint8_t>(v >> 8); }
  ByteSink& operator<<(uint32_t v) {
    return *this << static_cast<uint16_t>(v) << static_cast<uint16_t>(v >> 16);
  }
  ByteSink& operator<<(int32_t v) { return *this << static_cast<uint32_t>(v); }
  void WriteBytes(const void* data, size_t count) {
    bytes.append(static_cast<const char*>(data), count);
  }
};

// Writes a terminated field blank-padded to width, without its terminator.
template <class Out>
void WritePadded(Out& out, const char* field, size_t width) {
  // The width must not exceed these 16 bytes. No terminator is needed, as the count is passed
  // along.
  char bytes[16];
  size_t length = strnlen(field, width);
  std::memcpy(bytes, field, length);
  std::memset(bytes + length, ' ', width - length);
  out.WriteBytes(bytes, width);
}

// The field must have room for width + 1 characters, because the terminator is added here and is
// not on disk.
void ReadField(TFIstream& in, char* field, size_t width) {
  in.ReadBytes(field, width);
  field[width] = '\0';
}

// Copies up to width characters of text, Latin letters raised, and pads with blanks.
template <size_t N>
void SetPadded(char (&field)[N], std::string_view text, size_t width) {
  // Longer text is cut to the width. With a width of 8, ab becomes AB, six blanks and the
  // terminator, so N must be greater than the width.
  std::string upper = UpperLatin(text.substr(0, std::min(text.size(), width)));
  std::memcpy(field, upper.data(), upper.size());
  std::memset(field + upper.size(), ' ', width - upper.size());
  field[width] = '\0';
}

template <class Out>
void WriteStamp(Out& out, const EmDate& stamp) {
  // ReadStamp takes the parts in this same order, so a change here has to be made there as well.
  out << stamp.day << stamp.month << stamp.year << stamp.hour << stamp.minute << stamp.second;
}

void ReadStamp(TFIstream& in, EmDate* stamp) {
  in >> stamp->day >> stamp->month >> stamp->year >> stamp->hour >> stamp->minute >>
      stamp->second;
}

// Clears the record so that a failed read leaves no half-filled one, and returns the false its
// caller passes on.
bool Refuse(MailBox* record) {
  record->Clear();
  return false;
}

std::string DigitsText(const char (&digits)[kFileDigits]) {
  // The digits have no terminator of their own when they fill the field, hence the bounded length.
  return std::string(digits, strnlen(digits, kFileDigits));
}

bool SameAddress(const AdressItem& item, const char* name, const char* host) {
  // An exact comparison is enough, since SplitAddress pads both sides to the same width and raises
  // their letters.
  return std::strcmp(item.name, name) == 0 && std::strcmp(item.host, host) == 0;
}

EmAddressItem* AddressItemOf(const AdressItem& item, const std::string& suffix, uint8_t kind,
                             uint8_t status) {
  // The one text serves as address and description, with the suffix carrying the external part and
  // its backslash.
  std::string text = AddressOf(item.name, item.host) + suffix;
  EmAddressItem* made = EmMakeItem(text.c_str(), text.c_str(), kind);
  made->date = item.stamp;
  made->status = status;
  return made;
}

void ReplaceText(char*& field, const std::string& text) {
  delete[] field;
  field = Copy(text);
}

}  // namespace

// Must agree with what PutMailBox writes, including its limits on the texts.
size_t MailBox::DiskSize() const {
  size_t size = kMailBoxFixedSize + std::min(subject.size(), kSubjectMax) +
                std::min<size_t>(idLength, kIdentifierMax) + kFileItemSize * files.size() +
                kAdressItemSize * addresses.size();
  for (const ExtAdressItem& external : externals)
    size += 1 + 2 + std::min(external.text.size(), kExternalTextMax);
  return size;
}

// Written once for both kinds of output, so the stream and the in-memory bytes share one layout.
template <class Out>
void PutUserBox(Out& out, const UserBox& record) {
  out << record.kind << record.stampLength;
  WriteStamp(out, record.stamp);
  out << record.position << record.status;
}

uint16_t WriteUserBox(TFOstream& out, const UserBox& record) {
  PutUserBox(out, record);
  return out.Status();
}

std::string UserBoxBytes(const UserBox& record) {
  ByteSink sink;
  PutUserBox(sink, record);
  return sink.bytes;
}

// The record can be partly filled when this returns false, so its contents count only after true.
bool ReadUserBox(TFIstream& in, UserBox* record) {
  in >> record->kind >> record->stampLength;
  ReadStamp(in, &record->stamp);
  in >> record->position >> record->status;
  return in.Status() == kStreamGood;
}

template <class Out>
void PutMailBox(Out& out, const MailBox& record) {
  // Counts are stored in 16 bits. They are limited before being written and the loops use the same
  // limited values, so the counts match the items that follow.
  size_t files = std::min(record.files.size(), kMost16);
  size_t addresses = std::min(record.addresses.size(), kMost16);
  size_t externals = std::min(record.externals.size(), kMost16);
  size_t subject = std::min(record.subject.size(), kSubjectMax);
  size_t id = std::min<size_t>(record.idLength, kIdentifierMax);
  // The fixed lengths are written out although they do not vary; ReadMailBox compares them and
  // refuses a record that differs.
  out << kMailBoxTag << record.kind << kStampLength;
  WriteStamp(out, record.stamp);
  out << kNameLength;
  WritePadded(out, record.name, kNameLength);
  out << kHostLength;
  WritePadded(out, record.host, kHostLength);
  out << record.size << static_cast<uint16_t>(files) << static_cast<uint16_t>(addresses)
      << static_cast<uint16_t>(externals) << record.position;
  // The length byte and the bytes after it come from the same limited value, otherwise a reader
  // would lose its place.
  out << static_cast<uint8_t>(subject);
  out.WriteBytes(record.subject.data(), subject);
  out << static_cast<uint8_t>(id);
  out.WriteBytes(record.id, id);
  for (size_t i = 0; i < files; ++i) {
    const FileItem& file = record.files[i];
    WritePadded(out, file.name, kFileNameChars);
    WritePadded(out, file.ext, kFileExtChars);
    out.WriteBytes(file.digits, kFileDigits);
    out << file.role << file.flags << file.mark;
  }
  for (size_t i = 0; i < addresses; ++i) {
    const AdressItem& address = record.addresses[i];
    out << kAdressItemTag;
    WritePadded(out, address.name, kNameLength);
    WritePadded(out, address.host, kHostLength);
    WriteStamp(out, address.stamp);
    out << address.state;
  }
  for (size_t i = 0; i < externals; ++i) {
    const ExtAdressItem& external = record.externals[i];
    size_t text = std::min(external.text.size(), kExternalTextMax);
    // The stored length includes kExternalMin, which ReadMailBox takes off again to get the length
    // of the text.
    out << static_cast<uint8_t>(text + kExternalMin) << external.reference;
    out.WriteBytes(external.text.data(), text);
  }
}

uint16_t WriteMailBox(TFOstream& out, const MailBox& record) {
  PutMailBox(out, record);
  return out.Status();
}

std::string MailBoxBytes(const MailBox& record) {
  ByteSink sink;
  PutMailBox(sink, record);
  return sink.bytes;
}

// Reads the fields in the order PutMailBox writes them. A wrong tag, a wrong length or a failed
// stream refuses the record and leaves it cleared.
bool ReadMailBox(TFIstream& in, MailBox* record) {
  record->Clear();
  uint8_t tag = 0, length = 0;
  in >> tag;
  if (tag != kMailBoxTag) return Refuse(record);
  in >> record->kind >> length;
  if (length != kStampLength) return Refuse(record);
  ReadStamp(in, &record->stamp);
  in >> length;
  if (length != kNameLength) return Refuse(record);
  ReadField(in, record->name, kNameLength);
  in >> length;
  if (length != kHostLength) return Refuse(record);
  ReadField(in, record->host, kHostLength);
  uint16_t files = 0, addresses = 0, externals = 0;
  in >> record->size >> files >> addresses >> externals >> record->position;
  in >> length;
  if (length > kSubjectMax) return Refuse(record);
  record->subject.resize(length);
  in.ReadBytes(record->subject.data(), length);
  in >> length;
  // Room for the largest length one byte can hold. The whole identifier is read to keep the stream
  // in step, though at most kIdentifierMax bytes of it are kept.
  char id[256];
  in.ReadBytes(id, length);
  record->idLength = static_cast<uint8_t>(std::min<size_t>(length, kIdentifierMax));
  std::memcpy(record->id, id, record->idLength);
  if (in.Status() != kStreamGood) return Refuse(record);
  // Uses the identifier's length on disk and not the shortened one, so that the start of the
  // addresses is right even when the identifier was cut.
  record->addressesAt = static_cast<uint32_t>(kMailBoxFixedSize + record->subject.size() + length +
                                              kFileItemSize * files);

  // Items are taken one by one, so a count beyond the data ends the record at the
  // data's end instead of sizing an array.
  for (uint16_t i = 0; i < files; ++i) {
    FileItem file;
    ReadField(in, file.name, kFileNameChars);
    ReadField(in, file.ext, kFileExtChars);
    in.ReadBytes(file.digits, kFileDigits);
    in >> file.role >> file.flags >> file.mark;
    if (in.Status() != kStreamGood) return Refuse(record);
    record->files.push_back(file);
  }
  for (uint16_t i = 0; i < addresses; ++i) {
    AdressItem address;
    in >> tag;
    ReadField(in, address.name, kNameLength);
    ReadField(in, address.host, kHostLength);
    ReadStamp(in, &address.stamp);
    in >> address.state;
    if (in.Status() != kStreamGood) return Refuse(record);
    record->addresses.push_back(address);
  }
  for (uint16_t i = 0; i < externals; ++i) {
    ExtAdressItem external;
    in >> length >> external.reference;
    // A length below the minimum would wrap around in the subtraction that follows. References
    // count from 1, with 0 for the sender, so the number of addresses is itself still a valid
    // reference.
    if (length < kExternalMin || external.reference > addresses) return Refuse(record);
    external.text.resize(length - kExternalMin);
    in.ReadBytes(external.text.data(), external.text.size());
    if (in.Status() != kStreamGood) return Refuse(record);
    record->externals.push_back(std::move(external));
  }
  return true;
}

// Gives the file position of one addressee's stamp: the record's position, the start of its
// addresses, the items before index and the stamp's place within an item. The index counts from
// zero.
int32_t AddresseeStampOffset(int32_t position, const MailBox& record, size_t index) {
  // A record that was read knows where its addresses begin. For one built in memory the start is
  // worked out from its parts.
  size_t addresses = record.addressesAt
                         ? record.addressesAt
                         : kMailBoxFixedSize + std::min(record.subject.size(), kSubjectMax) +
                               std::min<size_t>(record.idLength, kIdentifierMax) +
                               kFileItemSize * record.files.size();
  return position + static_cast<int32_t>(addresses + kAdressItemSize * index + kAdressStampAt);
}

void SplitAddress(const char* address, char (&name)[kNameLength + 1],
                  char (&host)[kHostLength + 1]) {
  std::string_view text = address ? address : "";
  // The backslash is looked for first, so a dot in the external part is not taken for the
  // separator: ann.host1\x.y gives the name ANN and the host HOST1. Without a dot the whole text
  // is the name and the host is blank.
  size_t end = text.find('\\');
  std::string_view plain = text.substr(0, end);
  size_t dot = plain.find('.');
  SetPadded(name, plain.substr(0, dot), kNameLength);
  SetPadded(host, dot == std::string_view::npos ? std::string_view() : plain.substr(dot + 1),
            kHostLength);
}

std::string AddressOf(const char* name, const char* host) {
  return UpperLatin(TrimRight(name ? name : "") + "." + TrimRight(host ? host : ""));
}

MailBox MailBoxFromEnvelope(const EmEnvelope& envelope) {
  MailBox record;
  record.kind = kMailFromEnvelope;
  record.stamp = envelope.date;
  SplitAddress(envelope.sender.address, record.name, record.host);
  record.size = envelope.size;
  record.position = 0;
  if (envelope.subject)
    record.subject.assign(envelope.subject, strnlen(envelope.subject, kSubjectMax));
  record.idLength = static_cast<uint8_t>(std::min<size_t>(envelope.idLength, kIdentifierMax));
  std::memcpy(record.id, envelope.id, record.idLength);

  const EmFileItemArray* files = envelope.files;
  // Missing arrays simply give no items, and entries without a name are skipped.
  for (uint16_t i = 0; files && files->items && i < files->count; ++i) {
    const EmFileItem* item = files->items[i];
    if (!item || !item->fileName) continue;
    FileItem file;
    std::string base = FileNameOf(item->fileName, false);
    std::string ext = ExtensionOf(item->fileName);
    base.resize(std::min(base.size(), kFileNameChars));
    ext.resize(std::min(ext.size(), kFileExtChars));
    std::memcpy(file.name, base.data(), base.size());
    std::memset(file.name + base.size(), ' ', kFileNameChars - base.size());
    std::memcpy(file.ext, ext.data(), ext.size());
    std::memset(file.ext + ext.size(), ' ', kFileExtChars - ext.size());
    if (item->storedName) {
      std::string stored = FileNameOf(item->storedName, false);
      // The first character is the letter EnvelopeFromRecords puts before the digits, so it is
      // left out. A name of one character has no digits to copy.
      if (stored.size() > 1)
        std::memcpy(file.digits, stored.data() + 1, std::min(stored.size() - 1, kFileDigits));
    }
    // The name is already padded here, hence the two blanks in the literal. The extension then
    // picks the role, and other files keep the default one.
    if (CompareNoCase866(file.name, "Q7MAIL  ") == 0) {
      std::string kind = TrimRight(file.ext);
      if (CompareNoCase866(kind.c_str(), "TXT") == 0) file.role = kRoleText;
      else if (CompareNoCase866(kind.c_str(), "CC") == 0) file.role = kRoleCopyList;
      else if (CompareNoCase866(kind.c_str(), "RMK") == 0) file.role = kRoleRemark;
    }
    file.flags = item->flags;
    file.mark = item->kind;
    record.files.push_back(file);
  }

  const EmAddressItemArray* addresses = envelope.addresses;
  for (uint16_t i = 0; addresses && addresses->items && i < addresses->count; ++i) {
    const EmAddressItem* item = addresses->items[i];
    if (!item || !item->address) continue;
    AdressItem address;
    SplitAddress(item->address, address.name, address.host);
    address.stamp = item->date;
    address.state = item->status;
    if (item->kind != kEmItemExternal) {
      record.addresses.push_back(address);
      continue;
    }
    const char* slash = std::strchr(item->address, '\\');
    ExtAdressItem external;
    if (slash) external.text.assign(slash + 1, strnlen(slash + 1, kExternalTextMax));
    // Externals behind the same address share one entry: two of them on an empty list leave one
    // address, and both refer to 1.
    auto found = std::find_if(record.addresses.begin(), record.addresses.end(),
                              [&](const AdressItem& a) {
                                return SameAddress(a, address.name, address.host);
                              });
    if (found == record.addresses.end()) {
      record.addresses.push_back(address);
      // Adding to the vector may move its elements, so the old iterator cannot be used and a new
      // one is taken.
      found = record.addresses.end() - 1;
    }
    // One more than the index, because 0 stands for the sender.
    external.reference = static_cast<uint16_t>(found - record.addresses.begin() + 1);
    record.externals.push_back(std::move(external));
  }
  // The sender's own external part is stored as an external with reference 0.
  if (const char* slash = envelope.sender.address ? std::strchr(envelope.sender.address, '\\')
                                                   : nullptr) {
    ExtAdressItem external;
    external.reference = 0;
    external.text.assign(slash + 1, strnlen(slash + 1, kExternalTextMax));
    record.externals.push_back(std::move(external));
  }
  return record;
}

UserBox UserBoxFromEnvelope(const EmEnvelope& envelope, uint8_t kind) {
  UserBox record;
  record.kind = kind;
  record.stamp = envelope.date;
  // The field is unsigned, so a negative position is stored as 0 instead of wrapping to a huge
  // one.
  record.position = envelope.storePosition < 0 ? 0 : static_cast<uint32_t>(envelope.storePosition);
  record.status = envelope.status;
  return record;
}

// Takes the status from the index record and the date, size, subject and sender from the mail
// record. The new envelope passes to the caller.
EmEnvelope* EnvelopeFromRecords(const UserBox& index, int32_t indexPosition,
                                const MailBox& record, uint16_t box, int16_t userType) {
  EmEnvelope* envelope = EmNewEnvelope();
  envelope->storePosition = record.position;
  envelope->indexPosition = indexPosition;
  envelope->box = box;
  envelope->status = index.status;
  envelope->date = record.stamp;
  envelope->size = record.size;
  envelope->subject = Copy(record.subject);
  std::string sender = AddressOf(record.name, record.host);
  // Address and description get separate copies, since each is deleted on its own when replaced.
  envelope->sender.address = Copy(sender);
  envelope->sender.description = Copy(sender);
  envelope->idLength = record.idLength;
  std::memcpy(envelope->id, record.id, std::min<size_t>(record.idLength, sizeof envelope->id));

  for (const FileItem& file : record.files) {
    std::string name = TrimRight(file.name) + "." + TrimRight(file.ext);
    // Digits 00012 give the stored name m00012.fil, the form MailBoxFromEnvelope takes apart.
    std::string stored = "m" + DigitsText(file.digits) + ".fil";
    EmAddFileItem(envelope->files, EmMakeFileItem(name.c_str(), stored.c_str(), file.flags,
                                                  file.mark));
  }

  // For these boxes the envelope ends here, with its files and sender but no addressees, unless
  // the user type is 4.
  if ((box == kEmBoxUser || box == kEmBoxEveryone) && userType != 4) return envelope;
  // Receipts list each address plainly with its own state, and the externals are not looked at.
  if (box == kEmBoxReceipts) {
    for (const AdressItem& address : record.addresses)
      EmAddItem(envelope->addresses, AddressItemOf(address, "", kEmItemIndividual, address.state));
    return envelope;
  }
  // Marks the addresses that externals refer to, with one extra slot because references start at
  // 1. With addresses A and B and one external referring to 2, A is listed plainly and B appears
  // once, with the external text attached.
  std::vector<bool> referred(record.addresses.size() + 1, false);
  for (const ExtAdressItem& external : record.externals)
    if (external.reference <= record.addresses.size()) referred[external.reference] = true;
  for (size_t i = 0; i < record.addresses.size(); ++i)
    if (!referred[i + 1])
      EmAddItem(envelope->addresses, AddressItemOf(record.addresses[i], "", kEmItemIndividual,
                                                   record.addresses[i].state));
  for (const ExtAdressItem& external : record.externals) {
    std::string suffix = "\\" + external.text;
    // Reference 0 adds the external part to the sender, in both of its texts.
    if (external.reference == 0) {
      ReplaceText(envelope->sender.address, sender + suffix);
      ReplaceText(envelope->sender.description, sender + suffix);
    } else if (external.reference <= record.addresses.size()) {
      EmAddItem(envelope->addresses, AddressItemOf(record.addresses[external.reference - 1],
                                                   suffix, kEmItemExternal, external.status));
    }
  }
  return envelope;
}

// Returns a message for the first problem found, or an empty string when there is none. The order
// matters: the arrays must exist before their counts are compared, and the slots must exist before
// the entries are visited.
std::string EnvelopeProblem(const EmEnvelope* envelope) {
  if (!envelope) return Ru("    Нулевая ссылка на конверт");
  const EmFileItemArray* files = envelope->files;
  const EmAddressItemArray* addresses = envelope->addresses;
  if (!files || !addresses) return Ru("    В конверте нет списка файлов или адресатов");
  if (files->count > files->capacity || (files->count && !files->items) ||
      addresses->count > addresses->capacity || (addresses->count && !addresses->items))
    return Ru("    Список файлов или адресатов конверта повреждён");
  for (uint16_t i = 0; i < files->count; ++i)
    if (!files->items[i] || !files->items[i]->fileName)
      return Ru("    В конверте файл без имени");
  for (uint16_t i = 0; i < addresses->count; ++i)
    if (!addresses->items[i] || !addresses->items[i]->address)
      return Ru("    В конверте адресат без адреса");
  return std::string();
}

}  // namespace q7
