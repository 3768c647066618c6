/*
 * Stores object pointers in a growing array and in a doubly linked list, which also serves as a
 * stack, and walks both with iterators. Ownership is kept per vector or per list node: removal
 * deletes an object only when it is owned, while Extract and Pop hand it back alive. Packing
 * writes a count and then the items through WriteItem; unpacking rebuilds them with ReadItem and
 * stops at the first bad one, marking the container not valid. Iterators keep a bare position, so
 * a list iterator must be restarted after its node is removed.
 */
#include "a_vector.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "a_internal.h"
#include "a_pack.h"

#define A_MODULE "A_VECTOR"

namespace {

// Shown whatever the error level: they reveal a programming error at once.
void IndexBox(const char* format, int index, int count) {
  char text[128];
  std::snprintf(text, sizeof text, format, index, count);
  APlatform::Current().ShowMessage(text, "Error");
}

// Reads one nested object from `in`: null with `bad` set when the stream is cut short or
// nests too deep; null with `bad` clear for a class that no maker knows.
AObject* ReadItem(APack* in, bool& bad) {
  if (!in->IsValid()) {
    bad = true;
    return nullptr;
  }
  AObjectPack item;
  item.UnPack(in);
  if (!item.IsValid()) {
    bad = true;
    return nullptr;
  }
  // The item has already been taken off `in`, so an unknown class costs just that item and the
  // next read starts behind it.
  AObject* object = MAKEAOBJECT(&item);
  if (!object && ANestingRefused()) bad = true;
  if (object && !object->IsValid()) bad = true;
  return object;
}

void WriteItem(APack* out, const AObject* object) {
  AObjectPack item;
  object->ObjectPack(&item);
  item.Pack(out);
}

}  // namespace

// --- AVector

AVector::AVector(int autoDelete, int step)
    : items(nullptr), count(0), capacity(0), step(static_cast<int16_t>(step)),
      autoDelete(autoDelete ? 1 : 0) {
  classId = kIdVector;
  items = static_cast<AObject**>(AReallocate(nullptr, sizeof(AObject*)));
  if (items) capacity = 1;
}

AVector::~AVector() { RemoveAll(); }

void AVector::Dispose(AObject* object) const {
  if (autoDelete && object) delete object;
}

// Grows and does not shrink. The step is added as spare room: n = 6 with step 10 gives 16 slots,
// and a step of 0 or less gives exactly n.
int AVector::Resize(short n) {
  if (capacity >= n) return kVectorOk;
  int wanted = n + (step > 0 ? step : 0);
  if (wanted > kVectorMaxItems) wanted = kVectorMaxItems;
  auto* block = static_cast<AObject**>(AReallocate(items, sizeof(AObject*) * wanted));
  // A large step must not make an Add fail, so the bare need is tried before giving up.
  if (!block && wanted != n) {
    wanted = n;
    block = static_cast<AObject**>(AReallocate(items, sizeof(AObject*) * wanted));
  }
  if (!block) {
    A_REPORT(A_MODULE, kVectorNoMemory);
    return kVectorNoMemory;
  }
  items = block;
  capacity = static_cast<int16_t>(wanted);
  return kVectorOk;
}

// The limit is tested first because count + 1 has to fit a short. Null is stored too, unlike in
// Insert. On failure the object stays with the caller, which still has to free it.
int AVector::Add(AObject* object) {
  if (count >= kVectorMaxItems) {
    A_REPORT(A_MODULE, kVectorNoMemory);
    return kVectorNoMemory;
  }
  if (Resize(static_cast<short>(count + 1))) return kVectorNoMemory;
  items[count++] = object;
  return kVectorOk;
}

int AVector::Insert(short index, AObject* object) {
  if (!object) return kVectorNull;
  if (index < 0 || index > count) {
    A_REPORT(A_MODULE, kVectorRange);
    return kVectorRange;
  }
  if (count >= kVectorMaxItems) {
    A_REPORT(A_MODULE, kVectorNoMemory);
    return kVectorNoMemory;
  }
  if (int result = Resize(static_cast<short>(count + 1))) return result;
  std::memmove(items + index + 1, items + index, sizeof(AObject*) * (count - index));
  items[index] = object;
  ++count;
  return kVectorOk;
}

int AVector::Remove(short index) {
  if (!InRange(index)) {
    IndexBox("Attemp remove %d object from %d container! Run to debugger.", index, count);
    A_REPORT(A_MODULE, kVectorRange);
    return kVectorRange;
  }
  // The pointer leaves the array and the count drops before Dispose, so an item's destructor that
  // looks at the vector finds it in order.
  AObject* object = items[index];
  std::memmove(items + index, items + index + 1, sizeof(AObject*) * (count - index - 1));
  --count;
  Dispose(object);
  return kVectorOk;
}

int AVector::Remove(AObject* object) {
  if (!object) return kVectorNull;
  int index = Find(object);
  if (index < 0) {
    A_REPORT(A_MODULE, kVectorRange);
    return kVectorNotFound;
  }
  return Remove(static_cast<short>(index));
}

void AVector::RemoveAll() {
  // Taken out first, so that an item's destructor never sees a half-emptied vector.
  AObject** old = items;
  int16_t n = count;
  items = nullptr;
  count = capacity = 0;
  for (int i = 0; i < n; ++i) Dispose(old[i]);
  std::free(old);
}

int AVector::Find(AObject* object) const {
  if (!object) return -1;
  for (int i = 0; i < count; ++i)
    if (items[i] == object) return i;
  return -1;
}

AObject* AVector::operator[](short index) const {
  if (!InRange(index)) {
    IndexBox("Attemp access %d object from %d container! Run to debugger.", index, count);
    A_REPORT(A_MODULE, kVectorRange);
    return nullptr;
  }
  return items[index];
}

void AVector::Swap(short a, short b) {
  if (a == b) return;
  if (!InRange(a) || !InRange(b)) {
    A_REPORT(A_MODULE, kVectorRange);
    return;
  }
  AObject* t = items[a];
  items[a] = items[b];
  items[b] = t;
}

// The object passes to the caller without Dispose, even when the vector owns its items.
AObject* AVector::Extract(short index) {
  if (!InRange(index)) {
    A_REPORT(A_MODULE, kVectorRange);
    return nullptr;
  }
  AObject* object = items[index];
  std::memmove(items + index, items + index + 1, sizeof(AObject*) * (count - index - 1));
  --count;
  return object;
}

// Searches from the end, whereas Find and Remove take the first match; this matters when one
// object is stored twice.
AObject* AVector::Extract(AObject* object) {
  if (!object) return nullptr;
  for (int i = count - 1; i >= 0; --i)
    if (items[i] == object) return Extract(static_cast<short>(i));
  return nullptr;
}

int AVector::Change(short index, AObject* object) {
  if (!object) return kVectorNull;
  if (!InRange(index)) {
    A_REPORT(A_MODULE, kVectorRange);
    return kVectorOk;
  }
  AObject* old = items[index];
  items[index] = object;
  // Putting an item back in its own place must not delete it.
  if (old != object) Dispose(old);
  return kVectorOk;
}

void AVector::Pack(APack* pack) const {
  // The count written leaves out null items, since they are not packed: five slots with two nulls
  // announce 3. Otherwise the reader would look for items that do not follow.
  int present = 0;
  for (int i = 0; i < count; ++i)
    if (items[i]) ++present;
  pack->WriteInt(present);
  pack->WriteInt(step);
  for (int i = 0; i < count; ++i) {
    if (items[i])
      WriteItem(pack, items[i]);
    else
      A_REPORT(A_MODULE, kVectorNull);  // a null item cannot be packed
  }
}

void AVector::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  if (count) RemoveAll();
  unsigned char field[4];
  if (!pack->Read(field, 4)) {
    SetValid(0);
    return;
  }
  unsigned n = unsigned(field[0]) | unsigned(field[1]) << 8;
  if (n > unsigned(kVectorMaxPacked)) {
    SetValid(0);
    return;
  }
  step = static_cast<int16_t>(field[2] | field[3] << 8);
  // Room for what the stream can hold at most, not for what it announces.
  unsigned room = n < pack->Remaining() / 6 ? n : pack->Remaining() / 6;
  // With 100 bytes left and 5000 items announced, room is asked for 16; the loop below still runs
  // towards n and stops when the stream gives out.
  if (room && Resize(static_cast<short>(room))) {
    SetValid(0);
    return;
  }
  for (unsigned i = 0; i < n; ++i) {
    bool bad = false;
    // Owned here until Add accepts it, so a failed Add frees the object. Null without `bad` is an
    // unknown class and is passed over, which can leave fewer than n items.
    std::unique_ptr<AObject> object(ReadItem(pack, bad));
    if (object) {
      if (Add(object.get()) == kVectorOk)
        object.release();
      else
        bad = true;
    }
    if (bad) {
      SetValid(0);
      return;
    }
  }
}

// --- AVectorIterator

AVectorIterator::AVectorIterator(AVector* vector) : vector_(vector), index(-1) { Restart(); }

int AVectorIterator::Restart() {
  int n = vector_ ? vector_->Count() : 0;
  index = n > 0 ? 0 : -1;
  return n;
}

int AVectorIterator::Next() {
  // Once past either end, Next and Prev both stay there until Restart.
  if (index == -1) return kVectorRange;
  ++index;
  if (vector_ && index < vector_->Count()) return kVectorOk;
  index = -1;
  return kVectorRange;
}

int AVectorIterator::Prev() {
  if (index == -1) return kVectorRange;
  --index;
  if (index >= 0) return kVectorOk;
  index = -1;
  return kVectorRange;
}

AObject* AVectorIterator::Current() const {
  if (!vector_ || index < 0 || index >= vector_->Count()) return nullptr;
  return vector_->items[index];
}

// --- ADLList

int32_t ADLListNode::Instances = 0;

ADLListNode::ADLListNode(AObject* object) : prev(nullptr), next(nullptr), object(object), own(1) {
  ++Instances;
}

ADLListNode::~ADLListNode() {
  if (own) delete object;
  --Instances;
}

int32_t ADLList::Instances = 0;

ADLList::ADLList() : head(nullptr), count(0) {
  classId = kIdDLList;
  ++Instances;
}

ADLList::~ADLList() {
  RemoveAll();
  --Instances;
}

// New items go in front, so adding A, B, C lists C, B, A; AStack relies on this for last in, first
// out.
void ADLList::Add(AObject* object) {
  if (!object) return;
  auto* node = new ADLListNode(object);
  node->next = head;
  if (head) head->prev = node;
  head = node;
  ++count;
}

// Must run before the node is deleted, as it reads the node's links. The node and its object are
// left to the caller.
void ADLList::Unlink(ADLListNode* node) {
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  if (head == node) head = node->next;
  --count;
}

int ADLList::RemoveHead(int deleteObject) {
  if (!head) return 0;
  ADLListNode* node = head;
  Unlink(node);
  // The request can spare an owned object but cannot delete one that the node does not own.
  node->own = node->own && deleteObject;
  delete node;
  return 1;
}

int ADLList::Remove(AObject* object, int deleteObject) {
  if (!object) return 0;
  ADLListNode* node = head;
  for (int32_t i = 0; node && i < count; ++i, node = node->next) {
    if (node->object == object) {
      Unlink(node);
      node->own = node->own && deleteObject;
      delete node;
      return 1;
    }
  }
  return 0;
}

void ADLList::RemoveAll() {
  while (head) {
    ADLListNode* node = head;
    Unlink(node);
    delete node;
  }
  count = 0;
}

void ADLList::Pack(APack* pack) const {
  pack->WriteLong(count);
  for (ADLListNode* node = head; node; node = node->next) WriteItem(pack, node->object);
}

void ADLList::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  unsigned char field[4];
  if (!pack->Read(field, 4)) {
    SetValid(0);
    return;
  }
  int32_t n = static_cast<int32_t>(uint32_t(field[0]) | uint32_t(field[1]) << 8 |
                                   uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24);
  if (n < 0) {
    SetValid(0);
    return;
  }
  // Every item takes at least 6 bytes, so a count beyond the stream ends at its end.
  for (int32_t i = 0; i < n; ++i) {
    bool bad = false;
    // Add ignores the null of an unknown class. A bad object joins the list before the loop stops,
    // so the list will delete it.
    Add(ReadItem(pack, bad));
    if (bad) {
      SetValid(0);
      return;
    }
  }
}

// --- ADLListIterator

ADLListIterator::ADLListIterator(ADLList* list) : list_(list), node(list ? list->head : nullptr) {
  classId = kIdDLListIterator;
}

void ADLListIterator::Restart() { node = list_ ? list_->head : nullptr; }

AObject* ADLListIterator::Current() const { return node ? node->object : nullptr; }

AObject* ADLListIterator::Next() {
  // From the tail this gives null, and Prev cannot step back from there; Restart can.
  if (node) node = node->next;
  return Current();
}

AObject* ADLListIterator::Prev() {
  if (node) node = node->prev;
  return Current();
}

// --- AStack

AStack::AStack() { classId = kIdStack; }

AObject* AStack::Pop() {
  if (!head) return nullptr;
  // Read before RemoveHead deletes the node; the 0 keeps the object alive for the caller.
  AObject* object = head->object;
  RemoveHead(0);
  return object;
}
