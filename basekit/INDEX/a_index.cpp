/*
 * Puts objects over the B+ tree functions: each key operation turns a text key and value into an
 * ENTRY, runs one tree function and maps its result to this class's codes. The current position
 * lives in the TREE, not in the iterator, so all iterators over an index share it, and key
 * operations on that index move it too. Key operations and relative steps need an open index,
 * while First and Last open it themselves.
 */
#include "INDEX/a_index.h"

#include <cstring>
#include <memory>

#include "a_pack.h"

int32_t AIndex::Instances = 0;
int32_t AIndexIterator::Instances = 0;

AIndex::AIndex() : file_("", 0) {
  SetClassId(kIdIndex);
  ++Instances;
}

AIndex::AIndex(const char* fileName, int duplicates)
    : file_(fileName ? fileName : "", 0) {
  Duplicates = static_cast<int16_t>(duplicates ? 1 : 0);
  SetClassId(kIdIndex);
  ++Instances;
}

AIndex::~AIndex() {
  if (file_.IsOpen()) Close();
  --Instances;
}

void AIndex::Pack(APack* pack) const {
  if (!pack) return;
  Name.Pack(pack);
  KeyField.Pack(pack);
  KeyParam.Pack(pack);
  AString(file_.GetFileName()).Pack(pack);
  pack->WriteInt(Duplicates);
  pack->WriteInt(Order);
}

void AIndex::UnPack(APack* pack) {
  if (!pack) return;
  if (file_.IsOpen()) Close();
  Name.UnPack(pack);
  KeyField.UnPack(pack);
  KeyParam.UnPack(pack);
  AString name;
  name.UnPack(pack);
  int value = Duplicates;
  pack->ReadInt(value);
  Duplicates = static_cast<int16_t>(value ? 1 : 0);
  value = Order;
  pack->ReadInt(value);
  Order = static_cast<int16_t>(value == 2 ? 2 : 1);
  file_.AttachTo(name.Val(), 0);
}

// The tree keeps its first error even after CloseTree, so this still works then.
int AIndex::Faulted() const { return tree_.error == kWriteFailed ? kWriteFailed : kReadFailed; }

int AIndex::CreateNew() {
  if (file_.IsOpen()) Close();
  int rc = file_.Create();
  if (rc) return rc;
  rc = file_.Open();
  if (rc) return rc;
  int tree = CreateTree(&file_, &tree_, Duplicates);
  // Only a created tree is closed; the file is closed either way, and a tree fault outranks the
  // file's result.
  if (tree == 1) tree = CloseTree(&tree_);
  int fault = tree == 1 ? 0 : Faulted();
  rc = file_.Close();
  return fault ? fault : rc;
}

int AIndex::Open() {
  if (file_.IsOpen()) return 0;
  int rc = file_.Open();
  if (rc) return rc;
  if (OpenTree(&file_, &tree_, Duplicates) != 1) {
    int fault = Faulted();
    // With the error set, this drops the tree's buffers without writing them.
    CloseTree(&tree_);
    file_.Close();
    return fault;
  }
  return 0;
}

int AIndex::Close() {
  if (!file_.IsOpen()) return 0;
  // The tree goes first, because it writes its changed blocks and header through the still open
  // file.
  int fault = CloseTree(&tree_) == 1 ? 0 : Faulted();
  int rc = file_.Close();
  return fault ? fault : rc;
}

void AIndex::Prepare(ENTRY* entry, const char* key, long value) const {
  MakeEntry(entry, key, static_cast<int32_t>(value));
  // The tree sorts upward only, so descending order comes from the stored key itself.
  if (Order == 2) {
    INVERTSTRING(entry->Key);
    entry->KeyLength = static_cast<int16_t>(std::strlen(entry->Key));
  }
}

int AIndex::AddKey(const char* key, long value) {
  if (!file_.IsOpen()) return kNotOpen;
  ENTRY e;
  Prepare(&e, key, value);
  int rc = InsertEntry(&e, &tree_);
  return rc == 1 ? 0 : rc == 0 ? 1 : Faulted();
}

int AIndex::DeleteKey(const char* key, long value) {
  if (!file_.IsOpen()) return kNotOpen;
  ENTRY e;
  Prepare(&e, key, value);
  // The value picks among equal keys only when duplicates are allowed; otherwise the key alone
  // decides.
  int rc = RemoveEntry(&e, &tree_);
  return rc == 1 ? 0 : rc == 0 ? 1 : Faulted();
}

int AIndex::FindKey(const char* key) {
  if (!file_.IsOpen()) return 0;
  ENTRY e;
  Prepare(&e, key, 0);
  // A miss stops just below the key: with a and c stored ascending, seeking b makes the next step
  // give c.
  FindEntry(&e, &tree_);
  return 0;
}

AIndexIterator::AIndexIterator() : index_(nullptr), entry_() {
  SetClassId(kIdIndexIterator);
  SetValid(0);
  ++Instances;
}

AIndexIterator::AIndexIterator(AIndex* index) : index_(index), entry_() {
  SetClassId(kIdIndexIterator);
  SetValid(0);
  ++Instances;
  // This opens a closed index; a failure shows only as an invalid iterator.
  First();
}

AIndexIterator::~AIndexIterator() { --Instances; }

int AIndexIterator::Step(int (*go)(TREE*), int (*step)(ENTRY*, TREE*), bool open) {
  if (!index_) {
    SetValid(0);
    return 1;
  }
  if (open) {
    int rc = index_->Open();
    if (rc) {
      SetValid(0);
      return rc;
    }
  } else if (!index_->IsOpen()) {
    SetValid(0);
    return AIndex::kNotOpen;
  }
  TREE* tree = index_->Tree();
  if (go && go(tree) != 1) {
    SetValid(0);
    return index_->Faulted();
  }
  int rc = step(&entry_, tree);
  if (rc == 1) {
    SetValid(1);
    return 0;
  }
  SetValid(0);
  return rc == kTreeEnd ? 1 : index_->Faulted();
}

// GoFirst stops before the first entry and GoLast past the last, so one step lands on it, or
// reports the end in an empty tree.
int AIndexIterator::First() { return Step(GoFirst, StepNext, true); }
int AIndexIterator::Last() { return Step(GoLast, StepPrev, true); }
int AIndexIterator::Next() { return Step(nullptr, StepNext, false); }
int AIndexIterator::Prev() { return Step(nullptr, StepPrev, false); }

long AIndexIterator::Current() const { return IsValid() ? entry_.Value : 0; }

// The pointer leads into entry_, which the next successful step overwrites.
const char* AIndexIterator::CurrentKey() const { return IsValid() ? entry_.Key : nullptr; }

extern "C" AObject* IOBJECTMAKER(AObjectPack* pack) {
  if (!pack) return nullptr;
  std::unique_ptr<AObject> object;
  switch (pack->GetPackClassId()) {
    case kIdIndex: object.reset(new AIndex); break;
    case kIdIndexIterator: object.reset(new AIndexIterator); break;
    default: return nullptr;
  }
  object->ObjectUnPack(pack);
  return object.release();
}
