#pragma once
// The document server's settings record (VServerInfo), kept in "hc.ini" in the root
// folder of the data model's settings record, and a walk over the objects of several
// storages of one storage file (VQueryArea). Windows only: the settings go through the
// profile functions.
#include <cstdint>

#include "a_date.h"
#include "DWH/a_dwh.h"
#include "a_str.h"
#include "a_vector.h"

class PKAddressInfo;

#if defined(hostcard_EXPORTS)
#  define HOSTCARD_API __declspec(dllexport)
#else
#  define HOSTCARD_API __declspec(dllimport)
#endif

class HOSTCARD_API VServerInfo {
 public:
  VServerInfo();
  // Writes the settings back when LoadIni read them; deletes the active storage file.
  ~VServerInfo();
  VServerInfo(const VServerInfo&) = delete;
  VServerInfo& operator=(const VServerInfo&) = delete;

  // Both do nothing without the data model's settings record.
  void LoadIni();
  void SaveIni();
  // Makes the active storage file for the storage path, creating the file when missing.
  void InitActiveDWH();
  // The store's codes; 0 for a null file.
  int OpenDWH(ADWH* dwh);
  int CloseDWH(ADWH* dwh);
  // Append "(address)" and "<address>" to the name.
  void CreatePersonalStorageName(AString& name, PKAddressInfo& addressee);
  void CreatePrivateStorageName(AString& name, PKAddressInfo& addressee);

  int16_t MRQ;
  ADWH* ActiveDWH;  // owned
  AString StoragePath;
  ATVector<AString> Texts;
  ATVector<AString> Replications;  // Server#0 ... of [Replications]
  int16_t CheckMessage;
  ATime Moment;
  uint32_t Counter;
  uint32_t StartStorageSize;
  uint32_t StorageSize;
  uint32_t Counters[4];
  AString IniPath;
  uint32_t DiskSpace;
  uint32_t DWHSize;
  int16_t UserResource;
  int16_t GDIResource;
  int16_t Messages;
  int16_t ClientServer;
  int16_t MessageBeep;
  int16_t ARQ;
  int16_t WriteLog;
  AString Start, Close, Error, Receive, Scan;

 private:
  bool Loaded = false;
};

// Object ids of the listed storages, storage by storage in the order of the list.
class HOSTCARD_API VQueryArea {
 public:
  explicit VQueryArea(ADWH* dwh);
  ~VQueryArea();
  VQueryArea(const VQueryArea&) = delete;
  VQueryArea& operator=(const VQueryArea&) = delete;

  void AddStorage(long storageId);  // once each
  void ExcludeStorage(long storageId);
  // Back to the first listed storage; an empty first storage is not skipped.
  void Restart();
  long Current() const;  // 0 at the end
  // 1 when the walk entered another storage, 0 after a step inside one or at the end.
  int Next();
  // Over the listed storage at that index; null when it does not exist. Owned by the caller.
  AStorageIterator* CreateStorageIterator(int index);
  // The objects of every listed storage that exists, summed in 32 bits.
  uint32_t Capacity();

 private:
  ADWH* Dwh;
  AHVector<long> Storages;
  int16_t CurrentStorage = 0;
  AStorageIterator* Iterator = nullptr;
};

extern "C" {
// Publishes the record (null withdraws it) and answers it.
HOSTCARD_API VServerInfo* SETSERVERINFO(VServerInfo* info);
HOSTCARD_API VServerInfo* GETSERVERINFO();
}
