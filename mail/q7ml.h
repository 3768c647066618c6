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

// ---- Envelopes -------------------------------------------------------------
// An envelope crosses the session interface with its attached files and its
// addressees. Outside modules read the fields in place: the order, the widths of
// the non-pointer fields and their meaning are fixed; pointers are native.

// One attached file. Texts are heap copies owned by the item.
struct EmFileItem {
  uint32_t reserved;
  char* fileName;    // the source's full path when sending; NAME.EXT when received
  char* storedName;  // mNNNNNN.fil in the local MAILFIL, a delivered path, or null
  uint8_t flags;     // bit 0: the stored file is an archive made by the packer
  uint8_t kind;      // carried unchanged into the stored record
  uint8_t reserved2[4];
};

enum : uint8_t { kEmFilePacked = 0x01 };

// Owns its items.
struct EmFileItemArray {
  uint32_t reserved;
  uint16_t capacity;
  uint16_t count;
  EmFileItem** items;
};

struct EmEnvelope {
  uint32_t reserved;
  int32_t storePosition;   // of its record in the envelope store; -1 when none
  int32_t indexPosition;   // of its record in the index box; -1 when none
  uint8_t idLength;
  char id[19];             // not terminated when 19 long
  uint16_t box;            // box code, see kEmBox...
  uint8_t status;
  EmDate date;             // identifies the envelope
  uint32_t size;           // total bytes of the attached files
  EmAddressItem sender;    // held in place
  char* subject;           // code page 866, or null
  EmFileItemArray* files;
  EmAddressItemArray* addresses;
};

// Box codes of an envelope.
enum : uint16_t {
  kEmBoxUser = 1,        // the user's index box in the post office
  kEmBoxEveryone = 2,    // the post office's box for every user
  kEmBoxReceipts = 3,    // the receipt records of the user's box
  kEmBoxReceived = 16,   // local: received from box 1
  kEmBoxOutgoing = 17,   // local: saved for sending or sent
  kEmBoxReceivedAll = 18,  // local: received from box 2
  kEmBoxLocalAll = 255,  // local, every kind
};

// Window messages sent to a session's window.
enum : unsigned {
  UWM_EML_CONNECT = 1135,   // wParam: the connection type
  UWM_EML_HEADER = 1137,
  UWM_EML_SENT = 1138,
  UWM_EML_RECEIVED = 1140,
  UWM_EML_STATUS = 1141,
};

// Connection types.
enum : int16_t { PO_TYPE_OFFLINE = 0, PO_TYPE_LAN = 1 };

// An empty envelope: no positions (-1), an empty sender, no subject, empty arrays.
Q7ML_API EmEnvelope* EmNewEnvelope();
// A deep copy; address texts (the sender's too) are upper-cased in it. Null for null.
Q7ML_API EmEnvelope* EmCopyEnvelope(const EmEnvelope* source);

// Null without a file name.
Q7ML_API EmFileItem* EmMakeFileItem(const char* fileName, const char* storedName, uint8_t flags,
                                    uint8_t kind);
Q7ML_API void EmFreeFileItem(EmFileItem* item);
Q7ML_API EmFileItemArray* EmNewFileItemArray();
Q7ML_API void EmAddFileItem(EmFileItemArray* array, EmFileItem* item);  // takes the item over
Q7ML_API void EmCopyFileItemArray(EmFileItemArray* destination, const EmFileItemArray* source);

// Window handles of the session interface are the platform's (HWND on Windows).
typedef void* EmWindow;

extern "C" {
// Releases the envelope and everything it owns; 0.
Q7ML_API int16_t EMLFreeEnvelope(EmEnvelope* envelope);
// 0 for null; otherwise releases the items, the table and the array, and gives 1.
Q7ML_API int16_t FreeFileItemArray(EmFileItemArray* array);

// ---- Sessions ----------------------------------------------------------------
// A session handle (1..15), or 0 when no session could be started. The settings
// path and the directory may be null. The first start loads the configuration
// that every session of the process shares.
Q7ML_API int16_t EMLGlobalStart(EmWindow window, const char* settingsPath, int16_t userType,
                                const char* directory);
// 0 when the session was closed, 1 for an unknown handle.
Q7ML_API int16_t EMLGlobalStop(int16_t handle);
// The session's connection type; 0 for an unknown handle.
Q7ML_API int16_t EMLGetTaskConnectionType(int16_t handle);

// ---- Connection to the post office ----------------------------------------
// 0 connected, 1 refused (the reason goes to the debug list only).
Q7ML_API int16_t EMLConnect(int16_t handle, int16_t unused);
Q7ML_API int16_t EMLDisconnect(int16_t handle);
// PO_TYPE_LAN while connected, else PO_TYPE_OFFLINE.
Q7ML_API int16_t EMLGetConnectionType();
// The user's address NAME.HOST, cut to length - 1 and terminated; 0. A length of
// 0 writes nothing.
Q7ML_API int16_t EMLWhoAmI(char* buffer, uint16_t length);

// ---- Receiving ----------------------------------------------------------------
// Sends UWM_EML_HEADER once per envelope of the box that the box code selects, each a
// header the window then owns (freed with EMLFreeEnvelope; a result of 0 stops the
// listing), and then once with lParam 0. closeFiles: the box files are closed while
// the window handles a header. 0 listed, 1 not (the box files do not open).
Q7ML_API int16_t EMLGetEnvelopeHeader(int16_t handle, uint16_t box, uint16_t closeFiles);
// Fetches the envelope of a header into the session's directory and hands it to the
// window with UWM_EML_RECEIVED (a result of exactly 1 accepts it); a receipt header
// (box 3) is handed over with status 32. The header is not changed. 0 done, 1 not.
Q7ML_API int16_t EMLReceiveEnvelope(int16_t handle, const EmEnvelope* header);
// Action 1: refuses an envelope of box 1 (the window gets UWM_EML_STATUS), closes a
// receipt of box 3, or removes a local copy. Other actions fail. 0 done, 1 not.
Q7ML_API int16_t EMLCHStatEnvelope(int16_t handle, const EmEnvelope* envelope, int16_t action);
}
