// Envelopes and their file items: creation, deep copies and release.
#include <cstring>

#include "q7ml.h"

namespace {

char* Copy(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

constexpr uint16_t kFirstCapacity = 10;
constexpr uint32_t kMostItems = 0xFFFF;

}  // namespace

EmFileItem* EmMakeFileItem(const char* fileName, const char* storedName, uint8_t flags,
                           uint8_t kind) {
  if (!fileName) return nullptr;
  auto* item = new EmFileItem{};
  item->fileName = Copy(fileName);
  item->storedName = Copy(storedName);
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

void EmAddFileItem(EmFileItemArray* array, EmFileItem* item) {
  if (!array || !item) return;
  if (array->count >= array->capacity || !array->items) {
    uint32_t grown = array->capacity / 2u * 3u + 6u;
    if (grown > kMostItems) grown = kMostItems;
    if (grown <= array->count) {  // the array cannot hold more
      EmFreeFileItem(item);
      return;
    }
    auto** items = new EmFileItem*[grown]();
    for (uint16_t i = 0; i < array->count; ++i) items[i] = array->items[i];
    delete[] array->items;
    array->items = items;
    array->capacity = static_cast<uint16_t>(grown);
  }
  array->items[array->count++] = item;
}

namespace {

void EmptyFileItemArray(EmFileItemArray* array) {
  if (array->items)
    for (uint16_t i = 0; i < array->count; ++i) EmFreeFileItem(array->items[i]);
  delete[] array->items;
  array->items = nullptr;
  array->count = array->capacity = 0;
}

}  // namespace

void EmCopyFileItemArray(EmFileItemArray* destination, const EmFileItemArray* source) {
  if (!destination || destination == source) return;
  EmptyFileItemArray(destination);
  if (!source) return;
  uint16_t count = source->items ? source->count : 0;
  uint16_t capacity = source->capacity < count ? count : source->capacity;
  destination->capacity = capacity;
  destination->items = capacity ? new EmFileItem*[capacity]() : nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    const EmFileItem* item = source->items[i];
    auto* copy = new EmFileItem{};
    if (item) {
      copy->reserved = item->reserved;
      copy->fileName = Copy(item->fileName);
      copy->storedName = Copy(item->storedName);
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
  copy->subject = Copy(source->subject);
  copy->files = new EmFileItemArray{};
  EmCopyFileItemArray(copy->files, source->files);
  copy->addresses = new EmAddressItemArray{};
  if (source->addresses && source->addresses->items)
    EmCopyItemArray(copy->addresses, source->addresses);
  return copy;
}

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

int16_t FreeFileItemArray(EmFileItemArray* array) {
  if (!array) return 0;
  EmptyFileItemArray(array);
  delete array;
  return 1;
}
