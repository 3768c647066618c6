// Address items and their arrays: the flat form of addresses for callers.
#include <cstring>

#include "q7adr.h"
#include "q7items.h"
#include "q7ml.h"
#include "q7text.h"

namespace {

void FreeTexts(EmAddressItem* item) {
  delete[] item->address;
  delete[] item->description;
  item->address = item->description = nullptr;
}

constexpr uint16_t kFirstCapacity = 10;

uint16_t Held(const EmAddressItemArray* array) { return q7::HeldCount(*array); }

}  // namespace

EmAddressItem* EmMakeItem(const char* address, const char* description, uint8_t kind) {
  if (!address) return nullptr;
  auto* item = new EmAddressItem{};
  item->address = q7::CopyText(address);
  item->description = q7::CopyText(description ? description : " ");
  item->kind = kind;
  return item;
}

EmAddressItem* EmMakeItem(const TBaseAdr* record) {
  if (!record) return nullptr;
  uint8_t kind = 0;
  std::string address = q7::AddressText(record, &kind);
  EmAddressItem* item = EmMakeItem(address.c_str(), record->description, kind);
  item->id = record->id;
  return item;
}

// A null source clears the destination. The destination keeps its own id, and the address is
// stored with its Latin letters raised.
void EmCopyItem(EmAddressItem* destination, const EmAddressItem* source) {
  if (!destination) return;
  if (destination == source) return;
  if (!source) {
    EmClearItem(destination);
    return;
  }
  // Both copies are made before the old texts are freed, so texts shared by the two items can
  // still be read.
  char* address = source->address ? q7::CopyText(q7::UpperLatin(source->address).c_str()) : nullptr;
  char* description = q7::CopyText(source->description);
  FreeTexts(destination);
  destination->reserved = source->reserved;
  destination->address = address;
  destination->description = description;
  destination->kind = source->kind;
  destination->date = source->date;
  destination->status = source->status;
}

void EmClearItem(EmAddressItem* item) {
  if (!item) return;
  FreeTexts(item);
  // The id outlives the reset. The texts are freed first because the reset would lose their
  // pointers.
  uint32_t id = item->id;
  *item = EmAddressItem{};
  item->id = id;
}

void EmFreeItem(EmAddressItem* item) {
  if (!item) return;
  FreeTexts(item);
  delete item;
}

EmAddressItemArray* EmNewItemArray() {
  auto* array = new EmAddressItemArray{};
  array->capacity = kFirstCapacity;
  array->items = new EmAddressItem*[kFirstCapacity]();
  return array;
}

// Takes the item over: once it has been offered to an array, it is either held there or freed, and
// the caller must not free it.
void EmAddItem(EmAddressItemArray* array, EmAddressItem* item) {
  if (!array || !item) return;
  if (!q7::AppendItem(*array, item, 3u)) EmFreeItem(item);  // the array cannot hold more
}

void EmAddRecord(EmAddressItemArray* array, const TBaseAdr* record) {
  // The array is checked before the item is made, so no item is built that nothing would hold.
  if (array && record) EmAddItem(array, EmMakeItem(record));
}

void EmRemoveItem(EmAddressItemArray* array, int index) {
  if (!array || index < 0 || index >= array->count) return;
  EmFreeItem(array->items[index]);
  // With three items and index 1, items[2] moves to slot 1, the count drops to 2 and slot 2
  // becomes null.
  for (int i = index; i + 1 < array->count; ++i) array->items[i] = array->items[i + 1];
  array->items[--array->count] = nullptr;
}

bool EmContainsRecord(const EmAddressItemArray* array, const TBaseAdr* record) {
  if (!array || !record) return false;
  // The record is turned into an item so that its address text is built just as for a stored one.
  // The match is exact, case included.
  EmAddressItem* probe = EmMakeItem(record);
  bool found = false;
  for (uint16_t i = 0; i < Held(array) && !found; ++i) {
    const EmAddressItem* item = array->items[i];
    found = item && item->address && std::strcmp(item->address, probe->address) == 0;
  }
  EmFreeItem(probe);
  return found;
}

void EmCopyItemArray(EmAddressItemArray* destination, const EmAddressItemArray* source) {
  // Copying an array onto itself must stop here, since the next step would free the items about to
  // be copied.
  if (!destination || destination == source) return;
  EmEmptyItemArray(destination);
  if (!source) return;
  destination->capacity = source->capacity;
  destination->items = source->capacity ? new EmAddressItem*[source->capacity]() : nullptr;
  for (uint16_t i = 0; i < Held(source); ++i) {
    auto* copy = new EmAddressItem{};
    // A null entry becomes a blank item, so the positions of the others stay the same.
    if (source->items[i]) EmCopyItem(copy, source->items[i]);
    destination->items[destination->count++] = copy;
  }
}

void EmEmptyItemArray(EmAddressItemArray* array) {
  if (!array) return;
  for (uint16_t i = 0; i < Held(array); ++i) EmFreeItem(array->items[i]);
  delete[] array->items;
  array->items = nullptr;
  array->count = array->capacity = 0;
}

void EmFreeItemArray(EmAddressItemArray* array) {
  EmEmptyItemArray(array);
  delete array;
}
