/*
 * Writes directory tables to a pack stream, reads them back with checks, and looks up tables,
 * fields and texts. The Pack methods nest: a set writes its tables, and a table writes its
 * descriptor and then its records, each object starting with its own format word. UnPack reads
 * into a fresh object through the Read helpers and takes the result over once the whole read has
 * succeeded. After a failed read, or with a null pack, the object is empty and marked not valid.
 */
#include <cstring>

#include "a_pack.h"
#include "kev.h"

namespace {

// Low byte first, and bits above the sixteenth are dropped: 0x0102 goes out as 02 01. Counts
// passed here must therefore stay below 65536.
void Write16(APack* pack, uint32_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  pack->Write(b, 2);
}

void Write32(APack* pack, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  pack->Write(b, 4);
}

bool Read16(APack* pack, uint32_t& v) {
  unsigned char b[2];
  if (!pack->Read(b, 2)) return false;
  v = b[0] | b[1] << 8;
  return true;
}

bool Read32(APack* pack, uint32_t& v) {
  unsigned char b[4];
  if (!pack->Read(b, 4)) return false;
  // The top byte is widened to unsigned first, because shifting an int of 0x80 or more by 24 would
  // run into the sign bit.
  v = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
  return true;
}

// A count of items of at least `least` bytes each must fit in what the stream still holds.
bool Fits(APack* pack, uint32_t count, uint32_t least) {
  // The product is taken in 64 bits; in 32 bits a count such as 0xFFFFFFFF could wrap to a small
  // number and pass.
  return uint64_t(count) * least <= pack->Remaining();
}

// A text longer than kKevMaxText is cut to that length, since ReadText refuses a longer one.
void WriteText(APack* pack, const std::string& text) {
  size_t n = text.size() < kKevMaxText ? text.size() : kKevMaxText;
  Write16(pack, static_cast<uint32_t>(n));
  if (n) pack->Write(text.data(), static_cast<long>(n));
}

// The length is checked against the limit and the bytes left before the string is sized. A text
// with a zero byte inside is refused.
bool ReadText(APack* pack, std::string& text) {
  uint32_t n = 0;
  if (!Read16(pack, n) || n > kKevMaxText || n > pack->Remaining()) return false;
  text.assign(n, '\0');
  if (n && !pack->Read(text.data(), static_cast<long>(n))) return false;
  return text.find('\0') == std::string::npos;
}

void WriteTexts(APack* pack, const std::vector<std::string>& texts) {
  Write16(pack, static_cast<uint32_t>(texts.size()));
  for (const std::string& t : texts) WriteText(pack, t);
}

// Both checks on the count come before the vector is sized, so a damaged count can't ask for more
// strings than the remaining bytes could encode.
bool ReadTexts(APack* pack, std::vector<std::string>& texts, uint32_t most) {
  uint32_t count = 0;
  if (!Read16(pack, count) || count > most || !Fits(pack, count, kKevMinText)) return false;
  texts.assign(count, std::string());
  for (std::string& t : texts)
    if (!ReadText(pack, t)) return false;
  return true;
}

bool ReadFormat(APack* pack) {
  uint32_t format = 0;
  return pack && Read16(pack, format) && format == kKevFormat;
}

bool ReadDescriptor(APack* pack, VKevDescriptor& d) {
  if (!ReadFormat(pack) || !ReadText(pack, d.Name) || d.Name.empty()) return false;
  return ReadTexts(pack, d.Fields, kKevMaxFields) && !d.Fields.empty();
}

bool ReadRecord(APack* pack, VKevRecord& r) {
  return ReadFormat(pack) && ReadTexts(pack, r.Texts, kKevMaxFields);
}

bool ReadTable(APack* pack, VKevTable& t) {
  uint32_t rows = 0;
  if (!ReadFormat(pack) || !ReadDescriptor(pack, t.Descriptor) || !Read32(pack, rows)) return false;
  // The smallest possible row has one empty text per field, so the row count is tested against the
  // descriptor just read; this must come before Rows is sized.
  uint32_t least = kKevMinRecord + kKevMinText * static_cast<uint32_t>(t.Descriptor.Fields.size());
  if (!Fits(pack, rows, least)) return false;
  t.Rows.assign(rows, VKevRecord());
  for (VKevRecord& r : t.Rows)
    if (!ReadRecord(pack, r) || r.Texts.size() != t.Descriptor.Fields.size()) return false;
  return true;
}

bool ReadKev(APack* pack, VKev& k) {
  uint32_t count = 0;
  if (!ReadFormat(pack) || !Read16(pack, count) || !Fits(pack, count, kKevMinTable)) return false;
  k.Tables.assign(count, VKevTable());
  for (size_t i = 0; i < k.Tables.size(); ++i) {
    if (!ReadTable(pack, k.Tables[i])) return false;
    // Each table is compared with those before it, which covers each pair once. Find returns the
    // first match, so a second table of the same name could not be reached.
    for (size_t j = 0; j < i; ++j)
      if (KevSameName(k.Tables[j].Descriptor.Name, k.Tables[i].Descriptor.Name)) return false;
  }
  return true;
}

// In code page 1251 the letters 0xE0 to 0xFF have their capitals 32 lower, so 0xE0 becomes 0xC0.
// 0xB8 lies outside that run and needs its own pair; other bytes stay as they are.
unsigned char Upper1251(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0) return c - 32;
  if (c == 0xB8) return 0xA8;  // ё
  return c;
}

}  // namespace

bool KevSameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper1251(static_cast<unsigned char>(a[i])) != Upper1251(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

VKevDescriptor::VKevDescriptor() { SetClassId(kIdKevDescriptor); }

void VKevDescriptor::Pack(APack* pack) const {
  if (!pack) return;
  Write16(pack, kKevFormat);
  WriteText(pack, Name);
  WriteTexts(pack, Fields);
}

void VKevDescriptor::UnPack(APack* pack) {
  VKevDescriptor fresh;
  bool ok = pack && ReadDescriptor(pack, fresh);
  Name = ok ? fresh.Name : std::string();
  Fields = ok ? std::move(fresh.Fields) : std::vector<std::string>();
  SetValid(ok);
}

// The first match counts from 0; a null name gives -1.
int VKevDescriptor::FieldIndex(const char* name) const {
  for (size_t i = 0; name && i < Fields.size(); ++i)
    if (KevSameName(Fields[i], name)) return static_cast<int>(i);
  return -1;
}

VKevRecord::VKevRecord() { SetClassId(kIdKevRecord); }

void VKevRecord::Pack(APack* pack) const {
  if (!pack) return;
  Write16(pack, kKevFormat);
  WriteTexts(pack, Texts);
}

void VKevRecord::UnPack(APack* pack) {
  VKevRecord fresh;
  bool ok = pack && ReadRecord(pack, fresh);
  Texts = ok ? std::move(fresh.Texts) : std::vector<std::string>();
  SetValid(ok);
}

VKevTable::VKevTable() { SetClassId(kIdKevTable); }

void VKevTable::Pack(APack* pack) const {
  if (!pack) return;
  Write16(pack, kKevFormat);
  // The descriptor writes a format word of its own, so a table starts with two of them; ReadTable
  // reads them in the same order.
  Descriptor.Pack(pack);
  Write32(pack, static_cast<uint32_t>(Rows.size()));
  for (const VKevRecord& r : Rows) r.Pack(pack);
}

void VKevTable::UnPack(APack* pack) {
  VKevTable fresh;
  bool ok = pack && ReadTable(pack, fresh);
  Descriptor = ok ? fresh.Descriptor : VKevDescriptor();
  Rows = ok ? std::move(fresh.Rows) : std::vector<VKevRecord>();
  SetValid(ok);
}

// Rows count from 1 and fields from 0: Text(2, 1) is the second text of Rows[1]. A position
// outside the table gives an empty string, as does a record shorter than the descriptor.
std::string VKevTable::Text(long row, int field) const {
  if (row < 1 || static_cast<size_t>(row) > Rows.size() || field < 0) return std::string();
  const std::vector<std::string>& texts = Rows[static_cast<size_t>(row) - 1].Texts;
  return static_cast<size_t>(field) < texts.size() ? texts[static_cast<size_t>(field)] : std::string();
}

VKev::VKev() { SetClassId(kIdKev); }

void VKev::Pack(APack* pack) const {
  if (!pack) return;
  Write16(pack, kKevFormat);
  Write16(pack, static_cast<uint32_t>(Tables.size()));
  for (const VKevTable& t : Tables) t.Pack(pack);
}

void VKev::UnPack(APack* pack) {
  VKev fresh;
  bool ok = pack && ReadKev(pack, fresh);
  Tables = ok ? std::move(fresh.Tables) : std::vector<VKevTable>();
  SetValid(ok);
}

// The pointer leads into Tables and lasts until that vector is changed. A null name finds nothing.
VKevTable* VKev::Find(const char* name) {
  for (VKevTable& t : Tables)
    if (name && KevSameName(t.Descriptor.Name, name)) return &t;
  return nullptr;
}

const VKevTable* VKev::Find(const char* name) const { return const_cast<VKev*>(this)->Find(name); }
