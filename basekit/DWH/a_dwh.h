#pragma once
// The object store: named storages of objects in one storage file. Ids are file offsets
// of block descriptors (0: none) and stay valid while the block is not moved; a replaced
// object may move, and the caller must use the id ReplaceObject returns. One thread and
// one ADWH object use a file at a time; storages share the file's position.
#include <cstdint>

#include "DWH/a_key.h"
#include "INDEX/a_index.h"
#include "a_date.h"
#include "a_file16.h"
#include "a_object.h"
#include "a_pack.h"
#include "a_str.h"
#include "a_vector.h"
#include "basekit_api.h"

class ADWH;
class ADataStorage;

enum : int16_t { kIdBlockDescriptor = 100, kIdDataStorage = 101, kIdDWH = 102 };

// One block's 44-byte descriptor in memory.
class BASEKIT_API ABlockDescriptor : public AObject {
 public:
  ABlockDescriptor();
  ABlockDescriptor(const ABlockDescriptor& other);
  ABlockDescriptor& operator=(const ABlockDescriptor& other);
  ~ABlockDescriptor() override;
  int IsValid() const override;  // valid flag, Self and Owner non-zero
  // AERROR code 5 and nothing written for a descriptor that is not valid.
  void Save(AFile16* file) const override;
  void Load(AFile16* file, long maxLength) override;
  // The 44 bytes, whatever the validity; 1 when all reached or came from the file.
  int Write(AFile16* file) const;
  int Read(AFile16* file);
  void ToBytes(unsigned char* out) const;
  void FromBytes(const unsigned char* in);

  uint32_t Self, Owner, Next, Prev, Reserved, Capacity;
  ATime Time;
  uint32_t UserData, UserFlags, ClassId;

  static int32_t Instances;
};

// A named list of objects inside a storage file. Made and owned by the file (ADWH).
class BASEKIT_API ADataStorage : public AObject {
 public:
  ADataStorage();
  explicit ADataStorage(const char* name);
  ~ADataStorage() override;
  ADataStorage(const ADataStorage&) = delete;
  ADataStorage& operator=(const ADataStorage&) = delete;
  int IsValid() const override;
  void Pack(APack* pack) const override;  // the storage record
  void UnPack(APack* pack) override;

  // Objects. Ids are `long` as callers know them; the results are the store's codes.
  long AddAObject(AObject* object);
  long AddObjectPack(AObjectPack* pack);
  // As above, with the block's user flags written in the same write as its record, so the
  // object never shows flags a reused block kept from another.
  long AddAObject(AObject* object, uint32_t userFlags);
  AObject* GetAObject(long id);  // owned by the caller; 0 on failure
  int GetObjectPack(long id, AObjectPack* pack);
  long ReplaceObject(long id, AObject* object);
  long ReplaceObject(long id, AObject* object, uint32_t userFlags);
  int MoveObject(long id, long storageId);
  // As above, with a guess at the object's index key (its place's name, say): an index
  // that holds the guess for this object takes it as the key, so the object is rebuilt
  // only for an index that does not.
  int MoveObject(long id, long storageId, const char* keyGuess);
  int DeleteObject(long id);
  int RemoveAllObjects();
  int DeleteFromDWH();
  long FindObjectId(long classId);
  uint32_t CheckObjectCount();
  int Update();
  int CashStorage(int on);
  long GetObjectUserData(long id);
  long GetObjectUserFlags(long id);
  int SetObjectUserData(long id, long value);
  int SetObjectUserFlags(long id, long value);
  int SetUserObject(AObject* object);
  AObject* GetUserObject();
  void MakeReportFile(const char* path);

  // Private indexes; the storage owns them. Index files live beside the storage file.
  int AddIndex(AIndex* index);
  AIndex* FindIndex(const char* name);
  int RemoveIndex(AIndex* index);
  int Reindex(AIndex* index);
  int LoadIndexes();
  int SaveIndexes();
  int RemoveAllIndexes();
  int AddObjectToPublicIndexes(long id, AObject* object);
  int AddObjectToPrivateIndexes(long id, AObject* object);
  int DeleteObjectFromPublicIndexes(long id, AObject* object);
  int DeleteObjectFromPrivateIndexes(long id, AObject* object);
  int ReplaceObjectInPublicIndexes(long oldId, AObject* oldObject, long newId, AObject* newObject);
  int ReplaceObjectInPrivateIndexes(long oldId, AObject* oldObject, long newId,
                                    AObject* newObject);

  class ObjectKeys;  // one object's keys while it moves (DWH/dwh_keys.h)
  // Chains.
  // `keys`, when given, are the moving block's keys, for the private indexes.
  int AddExistsDataBlock(ABlockDescriptor* block, ObjectKeys* keys = nullptr);
  int ExcludeBlock(ABlockDescriptor* block);
  int SwapToObject(long first, long second);
  int UpObject(long id);

  ADWH* File() const { return dwh_; }

  AString Name;
  uint32_t Id = 0;
  uint32_t Head = 0;
  uint32_t Flags = 0;
  uint32_t NextStorage = 0;
  uint32_t PrevStorage = 0;
  uint32_t Count = 0;
  ABlockDescriptor* WorkDescriptor;
  int16_t CacheCount = 0;
  ATime FirstTime;
  ATime SecondTime;
  uint32_t Reserved1 = 0, Reserved2 = 0;
  uint32_t IndexBlock = 0;
  ADLList Indexes;
  AObjectPack UserObject;

  static int32_t Instances;

 private:
  friend class ADWH;
  int MarkChange();
  // Reads the descriptor at `id` into the work descriptor; the store's code.
  int LoadWork(long id);
  int KeepsIndexes() const { return !(Flags & 0x1u); }
  // The keys of one object taken out of the indexes, and put back by Undo.
  class KeysOut {
   public:
    KeysOut(ADataStorage* storage, ObjectKeys* keys, bool publicToo);
    void Undo();
    int result = 0;

   private:
    ADataStorage* storage_;
    ObjectKeys* keys_;
    int public_ = 0, private_ = 0;
  };
  // Puts the keys of an object moved here into the private indexes.
  int AddMovedKeys(ObjectKeys* keys);

  long AddFlaggedPack(AObjectPack* pack, const uint32_t* userFlags);
  long FlaggedReplace(long id, AObject* object, const uint32_t* userFlags);

  ADWH* dwh_ = nullptr;
  // The pack GetAObject reads into, kept so that a walk reuses one buffer; a read made
  // while an object is rebuilt from it takes a pack of its own.
  AObjectPack* readPack_ = nullptr;
  bool readBusy_ = false;
};

class BASEKIT_API AStorageIterator {
 public:
  explicit AStorageIterator(ADataStorage* storage);
  ~AStorageIterator();
  AStorageIterator(const AStorageIterator&) = delete;
  AStorageIterator& operator=(const AStorageIterator&) = delete;
  void Restart();
  long Next();
  long Prev();
  long Current() const;
  long CurrentUserData() const;
  long CurrentUserFlags() const;
  const ABlockDescriptor* CurrentDescriptor() const { return current_; }
  operator int() const { return current_ != nullptr; }

  static int32_t Instances;

 private:
  ADataStorage* storage_;
  ABlockDescriptor* current_ = nullptr;
  uint32_t steps_ = 0;
};

// The storage file.
class BASEKIT_API ADWH : public AObject {
 public:
  explicit ADWH(const char* path);
  ADWH();
  ~ADWH() override;
  ADWH(const ADWH&) = delete;
  ADWH& operator=(const ADWH&) = delete;
  void Pack(APack* pack) const override;  // the header fields
  void UnPack(APack* pack) override;
  // The repair procedure marks an opened file valid before walking it.
  void MakeValid(int on) { SetValid(on); }

  int Open(const char* keyText);
  int Close();
  int IsOpen() const { return file_ && file_->IsOpen(); }
  static int CheckFile(const char* path);
  int CreateNew();

  long AddStorage(const char* name);
  int AddStorage(ADataStorage* storage);
  ADataStorage* GetStorage(const char* name);
  ADataStorage* GetStorage(long id);
  int SaveStorage(ADataStorage* storage);
  int RemoveStorage(ADataStorage* storage);
  ADataStorage* GetStoragePerObject(long objectId);

  void SetUserData(long value) { UserData = static_cast<uint32_t>(value); }
  long GetUserData() const { return static_cast<long>(UserData); }
  void SetUserFlags(long value) { UserFlags = static_cast<uint32_t>(value); }
  long GetUserFlags() const { return static_cast<long>(UserFlags); }
  int SetUserObject(AObject* object);
  AObject* GetUserObject();
  void SetOptimalFill(int on);

  // Public indexes: over the objects of every storage; the file owns them.
  int AddPublicIndex(AIndex* index);
  AIndex* FindPublicIndex(const char* name);
  int RemovePublicIndex(AIndex* index);
  int PublicReindex(AIndex* index);
  int LoadIndexes();
  int SaveIndexes();
  ADLList* PublicIndexes() { return &publicIndexes_; }
  // Makes `key` the file's key and re-scrambles every chained block into a copy beside
  // the file, which replaces the file only when whole; on failure the file keeps its old key.
  int SetSecurity(KeyInfo* key);
  int ReEncryptBlock(KeyInfo* oldKey, KeyInfo* newKey, long id);

  // Block primitives.
  ABlockDescriptor* GetBlockDescriptor(long id);
  int UpdateBlockDescriptor(ABlockDescriptor* block);
  int SaveDataBlock(ABlockDescriptor* block, AMemPack* pack);
  int LoadDataBlock(ABlockDescriptor* block, AMemPack* pack);
  int SaveDWHId(AFile16* file);
  int CheckDWHId(AFile16* file);
  int SaveDWH(AFile16* file);
  int ReadDWH(AFile16* file);

  // Room, the trash and moving blocks between chains.
  ABlockDescriptor* GetFreeDescriptor(long size, int trashAllowed);
  ABlockDescriptor* GetTrashFreeBlock(long size);
  int MoveDataBlock(ABlockDescriptor* block, long storageId,
                    ADataStorage::ObjectKeys* keys = nullptr);
  int AddTrashStorage();
  int LoadTrashInfo();
  void RepairTrash() {}

  AFile16* File() const { return file_; }
  // No walk of the file takes more steps than blocks fit in it.
  uint32_t MostBlocks() const;

  uint32_t FirstStorage = 0;
  uint32_t Reserved = 0;
  uint32_t Flags = 0;
  uint16_t StorageCount = 0;
  uint32_t TrashId = 0;
  uint32_t PublicIndexBlock = 0;
  // The password. Stored scrambled in the header; it scrambles, it does not encipher:
  // whoever can read the file can recover its documents and this key.
  KeyInfo Key;
  ATime FirstTime;
  ATime SecondTime;
  uint32_t UserData = 0;
  uint32_t UserFlags = 0;
  uint16_t OpenCount = 0;
  // Room beyond its record that a new block gets, so the object can grow in place; a
  // caller may widen it for one add and set it back.
  uint32_t Reserve;

  static int32_t Instances;

 private:
  friend class ADataStorage;
  friend class ADWHIterator;
  int Usable(int notOpenCode);  // 0, 50 or notOpenCode with the last error set
  int MarkModified();
  // Reads a descriptor that must name its own offset and whose room lies in the file.
  int ReadDescriptor(uint32_t id, ABlockDescriptor* out);
  // Writes a descriptor over the one read at its Self; UpdateBlockDescriptor checks first.
  int WriteDescriptor(const ABlockDescriptor* block);
  int WriteRecord(ABlockDescriptor* block, int16_t classId, const char* data, uint32_t length,
                  bool wholeRoom = false);
  // A block of at least `size`; a new one (fresh) is not yet laid down in the file.
  ABlockDescriptor* NewRoom(long size, int trashAllowed, bool* fresh);
  int Scrambled() const { return (Flags & 0x01000000u) != 0; }
  int ReEncryptIn(AFile16* file, KeyInfo* oldKey, KeyInfo* newKey, uint32_t id);
  int CopyFileTo(const char* copy);
  void Scramble(char* data, uint32_t length) const;
  ADataStorage* FindLoaded(uint32_t id);
  ADataStorage* LoadStorage(uint32_t id);
  long FileLength();

  // An index file name read from a file is used by its last component only, beside the
  // storage file; the stored text is written back unchanged.
  void AdoptIndex(AIndex* index);
  void ForgetIndex(AIndex* index);
  int PackIndexList(ADLList* list, AObjectPack* pack);
  int SaveIndexList(ADLList* list, uint32_t* block);
  int LoadIndexList(ADLList* list, uint32_t block);
  // A file named by an index is emptied, rewritten or deleted only when it is absent,
  // empty or an index file; otherwise these fail with the index's open error.
  int IndexFileReplaceable(AIndex* index);
  int RenewIndexFile(AIndex* index);  // closes it, then CreateNew when the check allows
  int DeleteIndexFile(AIndex* index);

  struct IndexNames;
  static IndexNames* MakeIndexNames();
  static void FreeIndexNames(IndexNames* names);
  void ForgetAllIndexes();
  IndexNames* indexNames_;
  ADLList publicIndexes_;
  AFile16* file_ = nullptr;
  AString* path_ = nullptr;
  ADataStorage* trash_ = nullptr;
  ADLList storages_;
  AObjectPack userObject_;
  uint32_t length_ = 0;  // the file's length while it is open
  uint32_t readHint_ = 0;  // data bytes the next block read takes with its descriptor
};

class BASEKIT_API ADWHIterator {
 public:
  explicit ADWHIterator(ADWH* dwh);
  ADWHIterator(const ADWHIterator&) = delete;
  ADWHIterator& operator=(const ADWHIterator&) = delete;
  void Restart();
  ADataStorage* Next();
  ADataStorage* Prev();
  ADataStorage* Current() const { return current_; }
  operator int() const { return current_ != nullptr; }

  static int32_t Instances;

 private:
  ADWH* dwh_;
  ADataStorage* current_ = nullptr;
  uint32_t steps_ = 0;
};

extern "C" {
// Rebuilds ACRC32 (9), ABlockDescriptor (100), ADataStorage (101) and ADWH (102).
BASEKIT_API AObject* DWHOBJECTMAKER(AObjectPack* pack);
}
