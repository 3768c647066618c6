// Envelopes as the client sees them: built for sending, or wrapped over a header or a
// delivered envelope of the transport. Everything read here may come from a peer's
// box file, so counts, tables and texts are taken only as far as they are there.
#include <cstdio>
#include <cstring>
#include <string>

#include "a_vector.h"
#include "pkenvelope.h"
#include "postkit.h"

namespace pk {

const EmFileItem* FirstFile(const EmEnvelope* envelope) {
  if (!envelope || !envelope->files || !envelope->files->items) return nullptr;
  const EmFileItemArray& files = *envelope->files;
  return files.count && files.capacity ? files.items[0] : nullptr;
}

bool IsPath(const char* text) { return text && std::strpbrk(text, "\\/:") != nullptr; }

uint8_t KindMark(const EmEnvelope& envelope) {
  size_t length = envelope.idLength < sizeof envelope.id ? envelope.idLength : sizeof envelope.id;
  if (length < kKindMarkLength || std::memcmp(envelope.id, "PK", 2) != 0) return 0;
  for (size_t i = kKindMarkLength; i < length; ++i)
    if (envelope.id[i] != 0) return 0;
  return envelope.id[2] == '1' ? kPKKindPlain : envelope.id[2] == '2' ? kPKKindSystem : 0;
}

void SetKindMark(EmEnvelope* envelope, int kind) {
  envelope->idLength = kKindMarkLength;
  std::memcpy(envelope->id, kind == kPKKindSystem ? "PK2" : "PK1", kKindMarkLength);
}

long StampSeconds(const EmDate& date) {
  if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12) return 0;
  int year = date.year < 70 ? 2000 + date.year : 1900 + date.year;
  // Days since 1970-01-01 of the civil date.
  int y = year - (date.month <= 2);
  int era = y / 400;
  int yoe = y - era * 400;
  int mp = (date.month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + date.day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = static_cast<long>(era) * 146097 + doe - 719468;
  return ((days * 24 + date.hour) * 60 + date.minute) * 60 + date.second;
}

}  // namespace pk

int IsPlainMail(const EmEnvelope* envelope) {
  return !pk::FirstFile(envelope) || pk::KindMark(*envelope) != kPKKindSystem;
}

AString GetEnvelopeId(const EmEnvelope* envelope) {
  if (!envelope) return AString();
  // The stamp identifies an envelope in its post office: its seconds, in base 36, come
  // first, so that 6 characters part the envelopes of 69 years; the stamp follows.
  const EmDate& d = envelope->date;
  unsigned long seconds = static_cast<unsigned long>(pk::StampSeconds(d)) % 2176782336UL;
  char text[32];
  for (int i = 5; i >= 0; --i) {
    text[i] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[seconds % 36];
    seconds /= 36;
  }
  std::snprintf(text + 6, sizeof text - 6, "-%02u%02u%02u%02u%02u%02u", d.day % 100u,
                d.month % 100u, d.year % 100u, d.hour % 100u, d.minute % 100u, d.second % 100u);
  return AString(text);
}

PKEnvelope::PKEnvelope() = default;

PKEnvelope::PKEnvelope(AVector& files, const PKAddress& to, int kind, const char* subject) {
  Init(files, to, kind, subject);
}

PKEnvelope::PKEnvelope(const EmEnvelope* envelope) {
  if (!envelope) return;
  Size = static_cast<int32_t>(envelope->size);
  Sender = AString(envelope->sender.address ? envelope->sender.address : "");
  Subject = AString(envelope->subject ? envelope->subject : "");
  kind_ = IsPlainMail(envelope) ? kPKKindPlain : kPKKindSystem;
  sendTime_ = pk::StampSeconds(envelope->date);
  const EmFileItemArray* files = envelope->files;
  if (!files || !files->items) return;
  uint16_t there = files->count < files->capacity ? files->count : files->capacity;
  for (uint16_t i = 0; i < there; ++i) {
    const EmFileItem* item = files->items[i];
    if (!item) continue;
    // A delivered file is named by its full path, a listed one by its name.
    const char* name = pk::IsPath(item->storedName) ? item->storedName : item->fileName;
    if (name) files_.emplace_back(name);
  }
}

PKEnvelope::~PKEnvelope() = default;

void PKEnvelope::Init(AVector& files, const PKAddress& to, int kind, const char* subject) {
  files_.clear();
  for (int i = 0; i < files.Count(); ++i) {
    const auto* path = dynamic_cast<const AString*>(files[static_cast<short>(i)]);
    if (path) files_.push_back(*path);
  }
  to_ = to;
  kind_ = kind;
  Subject = AString(subject ? subject : "");
}

void PKEnvelope::GetFiles(AVector* out) const {
  if (!out) return;
  for (const AString& path : files_) out->Add(new AString(path));
}
