/*
 * Walks the objects of several storages as one sequence, holding an iterator over one listed
 * storage at a time. The constructor runs Restart on an empty list, so Restart must be called
 * again after adding storages, or Current and Next keep giving 0.
 */
#include "hostcard.h"

VQueryArea::VQueryArea(ADWH* dwh) : Dwh(dwh) { Restart(); }

VQueryArea::~VQueryArea() { delete Iterator; }

void VQueryArea::AddStorage(long storageId) {
  if (Storages.Find(storageId) < 0) Storages.Add(storageId);
}

void VQueryArea::ExcludeStorage(long storageId) { Storages.Remove(storageId); }

void VQueryArea::Restart() {
  CurrentStorage = 0;
  delete Iterator;
  Iterator = CreateStorageIterator(0);
}

long VQueryArea::Current() const { return Iterator ? Iterator->Current() : 0; }

int VQueryArea::Next() {
  if (!Iterator) return 0;
  Iterator->Next();
  if (Iterator->Current()) return 0;
  // Passes over missing and empty storages: with object counts 2, 0, 3, stepping off the second
  // object enters the third storage.
  while (!Iterator || !Iterator->Current()) {
    if (++CurrentStorage >= Storages.Count()) return 0;
    delete Iterator;
    Iterator = CreateStorageIterator(CurrentStorage);
  }
  return 1;
}

AStorageIterator* VQueryArea::CreateStorageIterator(int index) {
  if (!Dwh || index < 0 || index >= Storages.Count()) return nullptr;
  ADataStorage* storage = Dwh->GetStorage(Storages[short(index)]);
  return storage ? new AStorageIterator(storage) : nullptr;
}

uint32_t VQueryArea::Capacity() {
  uint32_t sum = 0;
  for (int i = 0; i < Storages.Count(); ++i)
    if (ADataStorage* storage = Dwh ? Dwh->GetStorage(Storages[short(i)]) : nullptr) sum += storage->Count;
  return sum;
}
