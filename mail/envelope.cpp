// Envelopes and their file items: creation, deep copies and release.
#include <cstring>

#include "q7items.h"
#include "q7ml.h"

namespace {

constexpr uint16_t kFirstCapacity = 10;

}  // namespace

// The item owns both strings, and EmFreeFileItem releases them. Without a file name no item is
// made.
EmFileItem* EmMakeFileItem(const char* fileName, const char* storedName, uint8_t flags,
                           uint8_t kind) {
  if (!fileName) return nullptr;
  auto* item = new EmFileItem{};
  item->fileName = q7::CopyText(fileName);
  item->storedName = q7::CopyText(storedName);
  item->flags = flags;
  item->kind = kind;
  return item;
}

void EmFreeFileItem(EmFileItem* item) {
  if (!item) return;
  delete[] item->fileName;
  delete[] item->storedName;
  delete item;
}

EmFileItemArray* EmNewFileItemArray() {
  auto* array = new EmFileItemArray{};
  array->capacity = kFirstCapacity;
  array->items = new EmFileItem*[kFirstCapacity]();
  return array;
}

// Once both pointers are given, the item belongs to the array even on failure: when it cannot be
// added it is freed here, so the caller must not free it again. With a null array the caller keeps
// it.
void EmAddFileItem(EmFileItemArray* array, EmFileItem* item) {
  if (!array || !item) return;
  if (!q7::AppendItem(*array, item, 6u)) EmFreeFileItem(item);  // the array cannot hold more
}

namespace {

// Frees the items and the pointer block but not the array object, which can then be filled again.
void EmptyFileItemArray(EmFileItemArray* array) {
  if (array->items)
    for (uint16_t i = 0; i < array->count; ++i) EmFreeFileItem(array->items[i]);
  delete[] array->items;
  array->items = nullptr;
  array->count = array->capacity = 0;
}

}  // namespace

void EmCopyFileItemArray(EmFileItemArray* destination, const EmFileItemArray* source) {
  // Copying onto itself must stop here, since the next step would destroy the items before they
  // were read. A null source still empties the destination.
  if (!destination || destination == source) return;
  EmptyFileItemArray(destination);
  if (!source) return;
  uint16_t count = source->items ? source->count : 0;
  // The capacity never falls below the count: 12 items with a recorded capacity of 10 get 12
  // slots.
  uint16_t capacity = source->capacity < count ? count : source->capacity;
  destination->capacity = capacity;
  destination->items = capacity ? new EmFileItem*[capacity]() : nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    const EmFileItem* item = source->items[i];
    // An empty slot in the source becomes a blank item, so positions and count match and the copy
    // holds no null entries.
    auto* copy = new EmFileItem{};
    if (item) {
      copy->reserved = item->reserved;
      copy->fileName = q7::CopyText(item->fileName);
      copy->storedName = q7::CopyText(item->storedName);
      copy->flags = item->flags;
      copy->kind = item->kind;
      std::memcpy(copy->reserved2, item->reserved2, sizeof copy->reserved2);
    }
    destination->items[destination->count++] = copy;
  }
}

EmEnvelope* EmNewEnvelope() {
  auto* envelope = new EmEnvelope{};
  envelope->storePosition = -1;
  envelope->indexPosition = -1;
  envelope->files = EmNewFileItemArray();
  envelope->addresses = EmNewItemArray();
  return envelope;
}

// Strings, files and addresses are duplicated, so either envelope can be freed without touching
// the other.
EmEnvelope* EmCopyEnvelope(const EmEnvelope* source) {
  if (!source) return nullptr;
  auto* copy = new EmEnvelope{};
  copy->reserved = source->reserved;
  copy->storePosition = source->storePosition;
  copy->indexPosition = source->indexPosition;
  copy->idLength = source->idLength;
  std::memcpy(copy->id, source->id, sizeof copy->id);
  copy->box = source->box;
  copy->status = source->status;
  copy->date = source->date;
  copy->size = source->size;
  copy->sender.id = source->sender.id;
  EmCopyItem(&copy->sender, &source->sender);
  copy->subject = q7::CopyText(source->subject);
  // Starts without slots, because EmCopyFileItemArray allocates its own and would throw a first
  // block away.
  copy->files = new EmFileItemArray{};
  EmCopyFileItemArray(copy->files, source->files);
  copy->addresses = new EmAddressItemArray{};
  // A source without addresses gives an empty array rather than a null pointer.
  if (source->addresses && source->addresses->items)
    EmCopyItemArray(copy->addresses, source->addresses);
  return copy;
}

// The sender is part of the envelope itself, so only its strings are deleted separately.
int16_t EMLFreeEnvelope(EmEnvelope* envelope) {
  if (!envelope) return 0;
  delete[] envelope->subject;
  delete[] envelope->sender.address;
  delete[] envelope->sender.description;
  FreeFileItemArray(envelope->files);
  EmFreeItemArray(envelope->addresses);
  delete envelope;
  return 0;
}

// Returns 1 when an array was freed and 0 for null.
int16_t FreeFileItemArray(EmFileItemArray* array) {
  if (!array) return 0;
  EmptyFileItemArray(array);
  delete array;
  return 1;
}
