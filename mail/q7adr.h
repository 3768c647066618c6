#pragma once
// The address book in memory: address records, references and the lists that
// form the group tree. Texts in records are code page 866, as in the files.
// Every object is made with new and deleted through its virtual destructor.
#include <cstdint>
#include <string>

#include "q7ml.h"

// Kind marks; only kElementList and kElementReference are ever tested.
enum : uint8_t {
  kElementList = 1,
  kElementReference = 10,
  kElementRecord = 11,        // individuals, groups and gateways from the file or dialogs
  kElementExternal = 12,
  kElementDialogGroup = 14,
  kElementDictionary = 16,
  kElementRoot = 17,
};

// Record types, as stored.
enum : uint8_t { kAdrIndividual = 0, kAdrGroup = 1, kAdrGateway = 2, kAdrExternal = 3 };

inline constexpr size_t kDescriptionSize = 50;  // 49 characters and a zero byte
inline constexpr size_t kMailNameSize = 8;      // 7 characters, blank-padded, and a zero byte
inline constexpr size_t kNodeSize = 4;          // 3 characters, blank-padded, and a zero byte
inline constexpr size_t kExternalSize = 233;    // 232 characters and a zero byte

class Q7ML_API TElement {
 public:
  explicit TElement(uint8_t kind);
  virtual ~TElement();
  // Elements alive in the process.
  static int32_t Instances;
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

  TElement* next = nullptr;
  TElement* previous = nullptr;
  uint8_t kind;
};

// Stands for another element, which it does not own.
class Q7ML_API TXReference : public TElement {
 public:
  explicit TXReference(TElement* reference, uint8_t kind = kElementReference)
      : TElement(kind), reference(reference) {}
  ~TXReference() override;
  TElement* reference;
};

// A doubly linked list. An element is in at most one list, since the links are its
// own. A list that owns its elements deletes those it removes and those it holds
// when it is destroyed.
class Q7ML_API TEList : public TXReference {
 public:
  TEList(bool owns, TEList* parent, TElement* reference);
  ~TEList() override;

  // Before the element at the index; appended when the index is negative or not
  // below the count. Returns the element.
  virtual TElement* Insert(int index, TElement* element);
  virtual void Remove(int index);
  // The index the element had, or -1 when it is not in the list.
  virtual int Remove(TElement* element);
  virtual void Clear();
  virtual TElement* Detach(int index);
  virtual TElement* Detach(TElement* element);
  virtual TElement* At(int index);
  // Moves the current position by the direction's sign; returns the element that
  // was current before the move.
  virtual TElement* Step(int direction);
  virtual TElement* Next();
  virtual TElement* Prev();
  virtual TElement* Head();
  virtual TElement* Tail();
  virtual TElement* SetCurrent(int index);
  virtual int SetCurrent(TElement* element);
  virtual int IndexOf(TElement* element);
  virtual uint8_t CurrentKind();

  // Every element at every depth, or only the sub-lists directly in the list.
  static int CountNested(TEList* list, bool onlySubLists);

  int32_t count = 0;
  int32_t currentIndex = 0;
  uint16_t owns;
  TElement* current = nullptr;
  TElement* head = nullptr;
  TElement* tail = nullptr;
  TEList* parent;

 private:
  void Unlink(TElement* element, int index);
};

// A node of the group tree; its reference names the group or gateway record.
class Q7ML_API TKnot : public TEList {
 public:
  using TEList::TEList;
  ~TKnot() override;
};

// A flat list of records of one type, owned by the dictionary.
class Q7ML_API TAdrList : public TEList {
 public:
  using TEList::TEList;
  ~TAdrList() override;
};

class Q7ML_API TBaseAdr : public TElement {
 public:
  TBaseAdr(uint8_t kind, uint8_t type, uint32_t id);
  ~TBaseAdr() override;

  uint8_t type;
  uint8_t flag = 0;
  uint32_t id;
  uint32_t value32 = 0;
  char description[kDescriptionSize] = {};
  EmDate date = {};
  uint16_t value16 = 0;

  void SetDescription(const std::string& text);
};

// An individual addressee, a group or a gateway.
class Q7ML_API TAddresse : public TBaseAdr {
 public:
  TAddresse(uint8_t kind, uint8_t type, uint32_t id);
  ~TAddresse() override;

  char mailName[kMailNameSize] = {};
  char node[kNodeSize] = {};
  char mailName2[kMailNameSize] = {};
  char node2[kNodeSize] = {};

  // Blank-padded to 7 and 3 characters, Latin letters raised.
  void SetMailName(const std::string& text);
  void SetNode(const std::string& text);
};

// An external addressee, reached through a gateway.
class Q7ML_API TExtAddresse : public TBaseAdr {
 public:
  explicit TExtAddresse(uint32_t id);
  ~TExtAddresse() override;

  uint32_t gatewayId = 0;
  char external[kExternalSize] = {};
  char external2[kExternalSize] = {};
  TAddresse* gateway = nullptr;

  // Cut to 232 characters.
  void SetExternal(const std::string& text);
};

namespace q7 {

// The address text of a record and the item kind it gives.
Q7ML_API std::string AddressText(const TBaseAdr* record, uint8_t* kind = nullptr);

}  // namespace q7
