#pragma once
// The rows of one folder of the document database: one row per document, whose cells are
// the document's texts for the view's field names and whose row id is the document's
// object id. Sorted folders are read through their index "First", at most 201 rows.
#include <cstdint>

#include "lptable.h"

class ADWH;
class ADataStorage;
class VDocInfo;
class VRightViewInfo;

inline constexpr int16_t kIdDocStorageBuffer = 1304;  // never stored, no maker
inline constexpr char kSortIndexName[] = "First";
inline constexpr int kIndexedRowLimit = 200;  // the walk stops once it has passed this many

class LISTPANE_API VDocStorageBuffer : public AObject {
 public:
  // The file and the view stay the caller's and must outlive the buffer; the view is
  // read again by every InitBuffer.
  VDocStorageBuffer(ADWH* dwh, long storageId, VRightViewInfo* view);
  ~VDocStorageBuffer() override;

  // Looks the folder's storage up once; null when the id names none or the file fails.
  void InitStorage(long id);
  // Rebuilds the rows from the storage; without a storage the rows stay as they are.
  void InitBuffer();
  // Appends the row of one document.
  void AddNewObject(VDocInfo* document, long id);
  // The key field of the index "First", cut to size - 1 characters; empty without it.
  void GetSortField(char* out, unsigned size);
  // 1 ascending, 2 descending; 0 without a storage or an index "First".
  int GetSortOrder();

  // Sounds the limit's beep (MessageBeep's type); tests replace it.
  static void (*Beep)(unsigned type);

  VTable Table;               // the rows; titles stay empty
  ADWH* DWH;                  // not owned
  ADataStorage* Storage;      // not owned: the file's cache holds it
  VRightViewInfo* View;       // not owned

 private:
  // Opens the file for one pass: false, with nothing left open by it, when it fails.
  bool OpenFile();
  void AddIndexed();
  void AddAll();
  // Loads an object of the storage and adds the row when it is a document.
  void AddLoaded(long id);
};
