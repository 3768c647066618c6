// Headers come from box files that peers write: a count beyond the capacity, a
// missing table or null items give a copy of the items that are there, and an
// identifier length beyond its 19 bytes is cut to them.
#include "envcopy.h"

#include <algorithm>
#include <cstring>

namespace {

// Slots in the empty tables of a cleared envelope; a copied table takes its source's capacity
// instead.
constexpr uint16_t kNewCapacity = 10;

// Null stays null, while an empty string becomes a one-byte copy, so the two remain distinct.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text) + 1;
  char* copy = new char[length];
  std::memcpy(copy, text, length);
  return copy;
}

// Takes the pointer by reference and nulls it, so releasing the same field twice does no harm.
void ReleaseText(char*& text) {
  delete[] text;
  text = nullptr;
}

template <typename Array>
Array* NewArray(uint16_t capacity) {
  auto* array = new Array{};
  array->capacity = capacity;
  // The trailing parentheses zero every slot. A capacity of 0 leaves the table null, which
  // ItemsThere reads as empty.
  array->items = capacity ? new std::remove_pointer_t<decltype(array->items)>[capacity]() : nullptr;
  return array;
}

// Usable items of a peer's table: no more than its capacity, none without a table.
template <typename Array>
uint16_t ItemsThere(const Array& array) {
  // A count of 12 with a capacity of 10 gives 10; a count of 3 gives 3.
  return array.items ? std::min(array.count, array.capacity) : 0;
}

// Overwrites both text pointers without freeing them, so the target must be new or cleared, as it
// is at both calls.
void CopyAddress(EmAddressItem* target, const EmAddressItem& source) {
  target->reserved = source.reserved;
  target->id = source.id;
  target->address = CopyText(source.address);
  target->description = CopyText(source.description);
  target->kind = source.kind;
  target->date = source.date;
  target->status = source.status;
}

void ClearAddress(EmAddressItem* item) {
  ReleaseText(item->address);
  ReleaseText(item->description);
  item->reserved = 0;
  item->kind = 0;
  item->date = EmDate{};
  item->status = 0;
}

// Frees the texts, each item, the table and then the array itself. It fits only arrays allocated
// the way this code does it, with new and new[].
void FreeFiles(EmFileItemArray* array) {
  if (!array) return;
  for (uint16_t i = 0; i < ItemsThere(*array); ++i) {
    if (EmFileItem* item = array->items[i]) {
      delete[] item->fileName;
      delete[] item->storedName;
      delete item;
    }
  }
  delete[] array->items;
  delete array;
}

void FreeAddresses(EmAddressItemArray* array) {
  if (!array) return;
  for (uint16_t i = 0; i < ItemsThere(*array); ++i) {
    if (EmAddressItem* item = array->items[i]) {
      ClearAddress(item);
      delete item;
    }
  }
  delete[] array->items;
  delete array;
}

EmFileItemArray* CopyFiles(const EmFileItemArray& source) {
  auto* target = NewArray<EmFileItemArray>(source.capacity);
  target->reserved = source.reserved;
  for (uint16_t i = 0; i < ItemsThere(source); ++i) {
    const EmFileItem* from = source.items[i];
    // Null items are skipped and the rest close up: a, null, c becomes a, c with a count of 2. The
    // target has the source's capacity and so cannot overflow.
    if (!from) continue;
    auto* item = new EmFileItem{};
    item->reserved = from->reserved;
    item->fileName = CopyText(from->fileName);
    item->storedName = CopyText(from->storedName);
    item->flags = from->flags;
    item->kind = from->kind;
    target->items[target->count++] = item;
  }
  return target;
}

EmAddressItemArray* CopyAddresses(const EmAddressItemArray& source) {
  auto* target = NewArray<EmAddressItemArray>(source.capacity);
  target->reserved = source.reserved;
  for (uint16_t i = 0; i < ItemsThere(source); ++i) {
    if (!source.items[i]) continue;
    auto* item = new EmAddressItem{};
    CopyAddress(item, *source.items[i]);
    target->items[target->count++] = item;
  }
  return target;
}

}  // namespace

EmEnvelope* NewEnvelopeCopy() {
  // The braces zero all fields, which ClearEnvelope relies on: it frees the old texts and tables
  // before setting new ones, and here they must be null.
  auto* envelope = new EmEnvelope{};
  ClearEnvelope(envelope);
  return envelope;
}

// Brings an envelope back to the empty state with both tables present. Whatever its pointers hold
// is freed, so they must be null or owned by this envelope.
void ClearEnvelope(EmEnvelope* envelope) {
  if (!envelope) return;
  envelope->storePosition = -1;
  envelope->indexPosition = -1;
  envelope->reserved = 0;
  envelope->idLength = 0;
  std::memset(envelope->id, 0, sizeof envelope->id);
  envelope->box = 0;
  envelope->status = 0;
  envelope->date = EmDate{};
  envelope->size = 0;
  ClearAddress(&envelope->sender);
  ReleaseText(envelope->subject);
  FreeFiles(envelope->files);
  envelope->files = NewArray<EmFileItemArray>(kNewCapacity);
  FreeAddresses(envelope->addresses);
  envelope->addresses = NewArray<EmAddressItemArray>(kNewCapacity);
}

// Makes a deep copy that shares no text or table with the source. The caller owns it and gives it
// back through FreeEnvelopeCopy.
EmEnvelope* CopyEnvelope(const EmEnvelope* source) {
  if (!source) return nullptr;
  EmEnvelope* target = NewEnvelopeCopy();
  target->storePosition = source->storePosition;
  target->indexPosition = source->indexPosition;
  // A stated length of 25 becomes 19, so readers of the copy stay inside the array. The identifier
  // bytes are copied in full whatever the length says.
  target->idLength = std::min<uint8_t>(source->idLength, sizeof source->id);
  std::memcpy(target->id, source->id, sizeof target->id);
  target->box = source->box;
  target->status = source->status;
  target->date = source->date;
  target->size = source->size;
  target->subject = CopyText(source->subject);
  CopyAddress(&target->sender, source->sender);
  // The empty table from NewEnvelopeCopy is freed before it is replaced. A source without a table
  // leaves it in place, so the copy's table is never null.
  if (source->files) {
    FreeFiles(target->files);
    target->files = CopyFiles(*source->files);
  }
  if (source->addresses) {
    FreeAddresses(target->addresses);
    target->addresses = CopyAddresses(*source->addresses);
  }
  return target;
}

// Frees the contents first and the envelope last; unlike ClearEnvelope, it builds no new tables.
void FreeEnvelopeCopy(EmEnvelope* envelope) {
  if (!envelope) return;
  ReleaseText(envelope->subject);
  ClearAddress(&envelope->sender);
  FreeFiles(envelope->files);
  FreeAddresses(envelope->addresses);
  delete envelope;
}
