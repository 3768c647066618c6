#pragma once
// Containers of objects. Result codes: 0 success, 7 null object, 9 not in the vector,
// 10 index out of range (iterators: moved past the end), 11 no memory.
//
//   vector packed:  int16 count, int16 growth step, count object packs
//   list packed:    int32 count, count object packs from the head (newest) to the tail
#include <cstdint>
#include <cstring>

#include "a_file16.h"
#include "a_object.h"

class APack;

enum : int {
  kVectorOk = 0,
  kVectorNull = 7,
  kVectorNotFound = 9,
  kVectorRange = 10,
  kVectorNoMemory = 11,
};

// The most items a vector holds, and the most a packed vector may announce.
inline constexpr int kVectorMaxItems = 32767;
inline constexpr int kVectorMaxPacked = 16384;

class BASEKIT_API AVector : public AObject {
 public:
  // An owning vector deletes its items when they are removed and when it is destroyed.
  explicit AVector(int autoDelete = 1, int step = 1);
  AVector(const AVector&) = delete;
  AVector& operator=(const AVector&) = delete;
  ~AVector() override;

  int Count() const { return count; }
  int Add(AObject* object);
  int Insert(short index, AObject* object);
  int Remove(short index);
  int Remove(AObject* object);
  void RemoveAll();
  int Find(AObject* object) const;
  // Null, after a box and AERROR code 10, for an index out of range.
  AObject* operator[](short index) const;
  void Swap(short a, short b);
  AObject* Extract(short index);
  AObject* Extract(AObject* object);  // the last item with that address; never deletes
  // Puts `object` at `index`; the replaced item is deleted only when the vector owns it.
  int Change(short index, AObject* object);
  void SetAutoDelete(int on) { autoDelete = on ? 1 : 0; }
  int Resize(short n);

  void Pack(APack* pack) const override;
  // Items of a class that no maker knows are skipped; a stream that is cut short,
  // announces more than 16384 items or nests too deep leaves the vector not valid.
  void UnPack(APack* pack) override;

 protected:
  bool InRange(int index) const { return index >= 0 && index < count; }
  void Dispose(AObject* object) const;

  AObject** items;
  int16_t count;
  int16_t capacity;
  int16_t step;
  int16_t autoDelete;

  friend class AVectorIterator;
};

class BASEKIT_API AVectorIterator : public AObject {
 public:
  explicit AVectorIterator(AVector* vector);
  int Restart();  // the count
  int Next();     // 0 on an item, 10 past the end
  int Prev();
  AObject* Current() const;
  operator int() const { return index != -1; }

 private:
  AVector* vector_;
  int16_t index;  // -1: past the end
};

class BASEKIT_API ADLListNode {
 public:
  ADLListNode(AObject* object);
  ADLListNode(const ADLListNode&) = delete;
  ADLListNode& operator=(const ADLListNode&) = delete;
  ~ADLListNode();  // deletes the object when the node owns it

  ADLListNode* prev;
  ADLListNode* next;
  AObject* object;
  int16_t own;

  static int32_t Instances;
};

class BASEKIT_API ADLList : public AObject {
 public:
  ADLList();
  ADLList(const ADLList&) = delete;
  ADLList& operator=(const ADLList&) = delete;
  ~ADLList() override;

  long Count() const { return count; }
  // Puts the object at the head, owned by the list; null is ignored.
  void Add(AObject* object);
  // 1, or 0 when empty; the object is deleted only when asked and owned.
  int RemoveHead(int deleteObject);
  int Remove(AObject* object, int deleteObject);
  void RemoveAll();

  void Pack(APack* pack) const override;
  // Adds the rebuilt items at the head, so a list comes back reversed, after what it held.
  void UnPack(APack* pack) override;

  static int32_t Instances;

 protected:
  void Unlink(ADLListNode* node);

  ADLListNode* head;
  int32_t count;

  friend class ADLListIterator;
};

class BASEKIT_API ADLListIterator : public AObject {
 public:
  explicit ADLListIterator(ADLList* list);
  void Restart();
  AObject* Current() const;
  AObject* Next();  // towards the tail
  AObject* Prev();
  operator int() const { return node != nullptr; }

 private:
  ADLList* list_;
  ADLListNode* node;  // null: past the end
};

class BASEKIT_API AStack : public ADLList {
 public:
  AStack();
  void Push(AObject* object) { Add(object); }
  // The top object, taken off without being deleted; null when empty.
  AObject* Pop();
};

// --- Typed forms, instantiated by their users

// A vector of T*, T deriving from AObject. Never made by MAKEAOBJECT: its owner unpacks
// into an existing one.
template <class T>
class ATVector : public AVector {
 public:
  explicit ATVector(int autoDelete) : AVector(autoDelete, 1) { classId = kIdTypedVector; }
  // The caller keeps the index in range; out of range (after the box and report) it gets
  // a placeholder T.
  T& operator[](short index) {
    AObject* item = AVector::operator[](index);
    if (item) return *static_cast<T*>(item);
    static T placeholder;
    return placeholder;
  }
};

// One plain value (a pointer or a small integer) as an object; packs nothing.
template <class T>
class AHolder : public AObject {
 public:
  AHolder() : value() {}
  explicit AHolder(const T& v) : value(v) {}
  T value;
};

// A vector of plain values, each in a holder of its own. Never stored.
template <class T>
class AHVector : public AVector {
 public:
  AHVector() : AVector(1, 1) {}
  int Add(T& value) {
    auto* holder = new AHolder<T>(value);
    int result = AVector::Add(holder);
    if (result) delete holder;
    return result;
  }
  int Insert(short index, T& value) {
    auto* holder = new AHolder<T>(value);
    int result = AVector::Insert(index, holder);
    if (result) delete holder;
    return result;
  }
  int Change(short index, T& value) {
    auto* holder = new AHolder<T>(value);
    bool fits = InRange(index);
    int result = AVector::Change(index, holder);
    if (!fits) delete holder;
    return result;
  }
  // Out of range (after the box and report) a placeholder value.
  T& operator[](short index) {
    AObject* item = AVector::operator[](index);
    if (item) return static_cast<AHolder<T>*>(item)->value;
    static T placeholder{};
    return placeholder;
  }
  // The first holder whose value has the same bytes, else null.
  AHolder<T>* FindHolder(T& value) const {
    for (int i = 0; i < count; ++i) {
      auto* holder = static_cast<AHolder<T>*>(items[i]);
      if (holder && std::memcmp(&holder->value, &value, sizeof(T)) == 0) return holder;
    }
    return nullptr;
  }
  int Find(T& value) const {
    AHolder<T>* holder = FindHolder(value);
    return holder ? AVector::Find(holder) : -1;
  }
  int Remove(T& value) {
    AHolder<T>* holder = FindHolder(value);
    return holder ? AVector::Remove(holder) : 1;
  }
  // Takes the holder out, undeleted, and answers its value's address; `value`'s own
  // address when there is none.
  T* Extract(T& value) {
    AHolder<T>* holder = FindHolder(value);
    if (!holder) return &value;
    AVector::Extract(holder);
    return &holder->value;
  }
  void Pack(APack*) const override { AERROR("A_VECTOR", __LINE__, 1); }
  void UnPack(APack*) override { AERROR("A_VECTOR", __LINE__, 1); }
};

// Owns one T* and deletes it when destroyed, on every path out of a scope.
template <class T>
class AAutoPtr : public AObject {
 public:
  explicit AAutoPtr(T* pointer) : pointer_(pointer) {}
  AAutoPtr(const AAutoPtr&) = delete;
  AAutoPtr& operator=(const AAutoPtr&) = delete;
  ~AAutoPtr() override { delete pointer_; }
  T* operator->() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  operator T*() const { return pointer_; }

 private:
  T* pointer_;
};
