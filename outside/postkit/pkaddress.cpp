/*
 * Holds a list of name and address pairs that can be copied, extended, matched and packed.
 * Matching goes through PKNormalAddress, so letter case and trailing blanks do not count.
 * OwnAddress is a shared pointer to the user's own list, which Contains falls back on, and
 * Instances follows construction and destruction.
 */
#include <cstring>

#include "a_pack.h"
#include "postkit.h"

int32_t PKAddress::Instances = 0;
PKAddress* OwnAddress = nullptr;

// Writes into the list OwnAddress already points to; only when there is none does it point to the
// static one, which outlives the call.
void SetOwnAddress(const PKAddress& address) {
  static PKAddress standing;
  if (!OwnAddress) OwnAddress = &standing;
  if (OwnAddress != &address) *OwnAddress = address;
}

// Only a to z are raised, so other letters and leading blanks still tell addresses apart: " ab
// \r\n" becomes " AB".
AString PKNormalAddress(const char* text) {
  if (!text) return AString();
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' ||
                   text[n - 1] == '\n'))
    --n;
  std::vector<char> buffer(text, text + n);
  for (char& c : buffer)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  buffer.push_back('\0');
  return AString(buffer.data());
}

PKAddress::PKAddress() { ++Instances; }

PKAddress::PKAddress(const char* text) : PKAddress() {
  if (text && *text) entries_.emplace_back("", text);
}

PKAddress::PKAddress(const PKAddress& other) : AObject(other), entries_(other.entries_) {
  ++Instances;
}

PKAddress& PKAddress::operator=(const PKAddress& other) {
  if (this != &other) entries_ = other.entries_;
  return *this;
}

PKAddress::~PKAddress() { --Instances; }

void PKAddress::Add(const PKAddress& other) {
  // Appending to the vector being walked would invalidate the loop's iterators, so a copy is read
  // instead.
  if (&other == this) {
    PKAddress copy(other);
    Add(copy);
    return;
  }
  for (const PKAddressInfo& e : other.entries_)
    if (!Add(e.Name.Val(), e.Address.Val())) break;
}

int PKAddress::Add(const char* name, const char* address) {
  if (entries_.size() >= static_cast<size_t>(kPKMaxEntries)) return 0;
  entries_.emplace_back(name ? name : "", address ? address : "");
  return 1;
}

void PKAddress::Clear() { entries_.clear(); }

// Returns 1 when each wanted address is present, whatever the names or repeats: a list of A and B
// contains b, b. An empty wanted list gives 0.
int PKAddress::Contains(const PKAddress* other) const {
  if (!other) other = OwnAddress;
  if (!other || other->entries_.empty()) return 0;
  for (const PKAddressInfo& wanted : other->entries_) {
    const AString key = PKNormalAddress(wanted.Address.Val());
    bool found = false;
    for (const PKAddressInfo& e : entries_)
      if (PKNormalAddress(e.Address.Val()) == key) {
        found = true;
        break;
      }
    if (!found) return 0;
  }
  return 1;
}

void PKAddress::GetInfo(PKAddressInfo* info, int index) const {
  if (!info) return;
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    info->Name = "";
    info->Address = "";
    return;
  }
  info->Name = entries_[index].Name;
  info->Address = entries_[index].Address;
}

// UnPack reads the same order: count, then name and address per entry.
void PKAddress::Pack(APack* pack) const {
  if (!pack) return;
  pack->WriteInt(static_cast<int>(entries_.size()));
  for (const PKAddressInfo& e : entries_) {
    e.Name.Pack(pack);
    e.Address.Pack(pack);
  }
}

void PKAddress::UnPack(APack* pack) {
  entries_.clear();
  SetValid(0);
  unsigned char bytes[2];
  if (!pack || !pack->Read(bytes, 2)) return;
  // The count is signed, low byte first: FF FF is -1 and refused, while 03 00 needs 12 more bytes.
  const int count = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
  // Every entry takes at least its two lengths.
  if (count < 0 || count > kPKMaxEntries || static_cast<uint32_t>(count) * 4 > pack->Remaining())
    return;
  // Entries are read aside and swapped in at the end, so a failure halfway leaves the list empty
  // and invalid.
  std::vector<PKAddressInfo> read(static_cast<size_t>(count));
  for (PKAddressInfo& e : read) {
    e.Name.UnPack(pack);
    e.Address.UnPack(pack);
    if (!e.Name.IsValid() || !e.Address.IsValid()) return;
  }
  entries_.swap(read);
  SetValid(1);
}
