#pragma once
// Helpers of the flat item arrays of the public header (EmAddressItemArray,
// EmFileItemArray): heap texts, and growth of a counted block of item pointers.
#include <cstdint>
#include <cstring>

namespace q7 {

// A heap copy of a zero-terminated text, freed with delete[]; null stays null.
inline char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Entries of an array's pointer block that may be read: a caller's count may
// exceed the capacity.
template <class Array>
uint16_t HeldCount(const Array& array) {
  if (!array.items) return 0;
  return array.count < array.capacity ? array.count : array.capacity;
}

// Appends item to array (fields items, count, capacity), growing the block by half
// plus extra entries, never past 65,535. False when the array is full; the caller
// then still owns item.
template <class Array, class Item>
bool AppendItem(Array& array, Item* item, uint32_t extra) {
  if (array.count >= array.capacity || !array.items) {
    uint32_t grown = array.capacity / 2u * 3u + extra;
    if (grown > 0xFFFFu) grown = 0xFFFFu;
    if (grown <= array.count) return false;
    auto** items = new Item*[grown]();
    for (uint16_t i = 0; i < array.count; ++i) items[i] = array.items[i];
    delete[] array.items;
    array.items = items;
    array.capacity = static_cast<uint16_t>(grown);
  }
  array.items[array.count++] = item;
  return true;
}

}  // namespace q7
