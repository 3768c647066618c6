#pragma once
// Public types of the mail transport: the date stamp, the address item handed to
// callers and stored in envelopes, and its array. The outside mail layer includes
// this header. Items and arrays are made and freed only through the functions below.
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  if defined(Q7ML_EXPORTS)
#    define Q7ML_API __declspec(dllexport)
#  else
#    define Q7ML_API __declspec(dllimport)
#  endif
#else
#  define Q7ML_API
#endif

// Six-byte date stamp of the mail files and envelopes, in this byte order.
struct EmDate {
  uint8_t day;     // 1..31
  uint8_t month;   // 1..12
  uint8_t year;    // two digits: 0..69 are 2000..2069, 70..99 are 1970..1999
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

// Kinds of an address item.
enum : uint8_t {
  kEmItemIndividual = 0,
  kEmItemGroup = 1,
  kEmItemGateway = 2,
  kEmItemExternal = 3,
  kEmItemNoMailName = 255,
};

// Flat form of an address. Texts are heap copies owned by the item.
struct EmAddressItem {
  uint32_t reserved;
  uint32_t id;          // id of the record the item was made from; 0 otherwise
  char* address;        // NAME.HOST, a group's name, or NAME.HOST\external
  char* description;
  uint8_t kind;
  EmDate date;
  uint8_t status;
  uint32_t reserved2;
};

// Owns its items.
struct EmAddressItemArray {
  uint32_t reserved;
  uint16_t capacity;
  uint16_t count;
  EmAddressItem** items;
};

Q7ML_API void EmDateNow(EmDate* stamp);
// 1 when first is later, -1 when earlier, 0 when equal.
Q7ML_API int EmDateCompare(const EmDate* first, const EmDate* second);
Q7ML_API void EmDateNextDay(EmDate* stamp);
Q7ML_API void EmDateNextSecond(EmDate* stamp);

class TBaseAdr;

// Null without an address text. A missing description becomes a single blank.
Q7ML_API EmAddressItem* EmMakeItem(const char* address, const char* description, uint8_t kind);
Q7ML_API EmAddressItem* EmMakeItem(const TBaseAdr* record);
// Copies everything but the id; the address text is upper-cased. Without a source
// the destination is cleared.
Q7ML_API void EmCopyItem(EmAddressItem* destination, const EmAddressItem* source);
// Frees the texts and zeroes every field but the id.
Q7ML_API void EmClearItem(EmAddressItem* item);
Q7ML_API void EmFreeItem(EmAddressItem* item);

Q7ML_API EmAddressItemArray* EmNewItemArray();
Q7ML_API void EmAddItem(EmAddressItemArray* array, EmAddressItem* item);  // takes the item over
Q7ML_API void EmAddRecord(EmAddressItemArray* array, const TBaseAdr* record);
Q7ML_API void EmRemoveItem(EmAddressItemArray* array, int index);
// Whether an item with exactly the record's address text is in the array.
Q7ML_API bool EmContainsRecord(const EmAddressItemArray* array, const TBaseAdr* record);
Q7ML_API void EmCopyItemArray(EmAddressItemArray* destination, const EmAddressItemArray* source);
Q7ML_API void EmEmptyItemArray(EmAddressItemArray* array);
Q7ML_API void EmFreeItemArray(EmAddressItemArray* array);  // empties and deletes it
