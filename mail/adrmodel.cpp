/*
 * Holds the address book in memory as linked lists whose elements carry their own links, together
 * with the records those elements refer to and the rendering of a record as address text. A list
 * is itself an element, so lists nest into a tree. Insertion and removal keep a current element
 * and its index in step, and Unlink is the shared path for taking one element out, whether it is
 * then deleted or handed back. Because the links sit in the element, it can be in one list at a
 * time.
 */
#include <cstring>
#include <vector>

#include "q7adr.h"
#include "q7text.h"

int32_t TElement::Instances = 0;

TElement::TElement(uint8_t kind) : kind(kind) { ++Instances; }
TElement::~TElement() { --Instances; }
TXReference::~TXReference() = default;

// The kind kElementList is what later justifies casting an element back to a list without a check.
TEList::TEList(bool owns, TEList* parent, TElement* reference)
    : TXReference(reference, kElementList), owns(owns ? 1 : 0), parent(parent) {}

TEList::~TEList() { TEList::Clear(); }

// The element must not be in a list already, as its links are overwritten. An index outside 0 to
// count - 1 appends. The first element of an empty list also becomes the current one.
TElement* TEList::Insert(int index, TElement* element) {
  if (!element) return nullptr;
  element->next = element->previous = nullptr;
  if (count == 0) {
    head = tail = current = element;
    count = 1;
    currentIndex = 0;
    return element;
  }
  if (index < 0 || index >= count) {
    element->previous = tail;
    tail->next = element;
    tail = element;
  } else if (index == 0) {
    element->next = head;
    head->previous = element;
    head = element;
    ++currentIndex;
  } else {
    TElement* before = At(index);
    element->previous = before->previous;
    element->next = before;
    before->previous->next = element;
    before->previous = element;
    // The current element stays the same, so its index moves when something lands at or before it:
    // with currentIndex 2, inserting at 2 makes it 3, while inserting at 3 leaves it.
    if (index <= currentIndex) ++currentIndex;
  }
  ++count;
  return element;
}

// The index must be the element's own position. When the current element goes, its follower takes
// over under the same index; at the tail the previous element does, and the index drops by one.
// Deleting is left to the caller.
void TEList::Unlink(TElement* element, int index) {
  if (count == 1) {
    head = tail = current = nullptr;
    count = 0;
    currentIndex = 0;
  } else {
    if (element == head) head = element->next;
    if (element == tail) tail = element->previous;
    if (element->previous) element->previous->next = element->next;
    if (element->next) element->next->previous = element->previous;
    if (element == current) {
      if (element->next) {
        current = element->next;
      } else {
        current = element->previous;
        --currentIndex;
      }
    } else if (index < currentIndex) {
      --currentIndex;
    }
    --count;
  }
  element->next = element->previous = nullptr;
}

void TEList::Remove(int index) {
  TElement* element = At(index);
  if (!element) return;
  Unlink(element, index);
  if (owns) delete element;
}

int TEList::Remove(TElement* element) {
  int index = IndexOf(element);
  if (index < 0) return -1;
  Unlink(element, index);
  if (owns) delete element;
  return index;
}

void TEList::Clear() {
  TElement* element = head;
  // The list is emptied before the first delete, so it holds no pointer to an element that is
  // going away.
  head = tail = current = nullptr;
  count = 0;
  currentIndex = 0;
  while (element) {
    TElement* following = element->next;
    element->next = element->previous = nullptr;
    if (owns) delete element;
    element = following;
  }
}

// The caller gets the element undeleted even from a list that owns its elements, and must then see
// to its deletion.
TElement* TEList::Detach(int index) {
  TElement* element = At(index);
  if (element) Unlink(element, index);
  return element;
}

TElement* TEList::Detach(TElement* element) {
  int index = IndexOf(element);
  if (index < 0) return nullptr;
  Unlink(element, index);
  return element;
}

TElement* TEList::At(int index) {
  if (index < 0 || index >= count) return nullptr;
  // From the nearer end.
  if (index < count / 2) {
    TElement* element = head;
    while (index-- > 0) element = element->next;
    return element;
  }
  TElement* element = tail;
  for (int i = count - 1; i > index; --i) element = element->previous;
  return element;
}

// Returns the element that was current before the move, and may run off either end. With three
// elements, a step forward from index 2 leaves no current element and index 3, and a step back
// from there returns to the tail at index 2. Before the head the index is -1.
TElement* TEList::Step(int direction) {
  TElement* before = current;
  if (direction > 0) {
    if (currentIndex < count) {
      current = current ? current->next : head;
      ++currentIndex;
      if (!current) currentIndex = count;
    } else {
      current = nullptr;
      currentIndex = count;
    }
  } else if (direction < 0) {
    if (currentIndex > 0) {
      current = current ? current->previous : tail;
      --currentIndex;
      if (!current) currentIndex = -1;
    } else {
      current = nullptr;
      currentIndex = -1;
    }
  }
  return before;
}

// Unlike Step, this returns the new current element and stays on the last one, so a loop waiting
// for null would not end.
TElement* TEList::Next() {
  if (!current) return nullptr;
  if (current->next) {
    current = current->next;
    ++currentIndex;
  }
  return current;
}

TElement* TEList::Prev() {
  if (!current) return nullptr;
  if (current->previous) {
    current = current->previous;
    --currentIndex;
  }
  return current;
}

TElement* TEList::Head() { return head; }
TElement* TEList::Tail() { return tail; }

TElement* TEList::SetCurrent(int index) {
  TElement* element = At(index);
  if (!element) return nullptr;
  current = element;
  currentIndex = index;
  return element;
}

int TEList::SetCurrent(TElement* element) {
  int index = IndexOf(element);
  if (index < 0) return -1;
  current = element;
  currentIndex = index;
  return index;
}

int TEList::IndexOf(TElement* element) {
  if (!element) return -1;
  int index = 0;
  for (TElement* e = head; e; e = e->next, ++index)
    if (e == element) return index;
  return -1;
}

uint8_t TEList::CurrentKind() { return current ? current->kind : 0; }

// With onlySubLists, counts the direct sub-lists. Otherwise counts the elements at every level,
// sub-lists included: two records and a sub-list of three give 3 + 3 = 6.
int TEList::CountNested(TEList* list, bool onlySubLists) {
  if (!list) return 0;
  if (onlySubLists) {
    int lists = 0;
    for (TElement* e = list->head; e; e = e->next)
      if (e->kind == kElementList) ++lists;
    return lists;
  }
  // Walks the links only, so no list's current position moves; deep trees need
  // no deep recursion.
  int total = 0;
  std::vector<TEList*> pending{list};
  while (!pending.empty()) {
    TEList* at = pending.back();
    pending.pop_back();
    total += at->count;
    for (TElement* e = at->head; e; e = e->next)
      if (e->kind == kElementList) pending.push_back(static_cast<TEList*>(e));
  }
  return total;
}

TKnot::~TKnot() = default;
TAdrList::~TAdrList() = default;

namespace {

// Needs a size of at least one. With size 4, ABCDE is cut to ABC and a zero; shorter text leaves
// the rest of the field zeroed, so no old bytes stay behind.
void CopyText(char* field, size_t size, const std::string& text) {
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), length);
}

// With size 5, ab becomes AB, two blanks and the terminator.
void CopyPadded(char* field, size_t size, const std::string& text) {
  std::string padded = q7::UpperLatin(text.substr(0, size - 1));
  padded.resize(size - 1, ' ');
  std::memcpy(field, padded.data(), size - 1);
  field[size - 1] = '\0';
}

// The dot is there even when both parts are empty, so AddressText has to test the mail name
// itself.
std::string Joined(const TAddresse* record) {
  return q7::Normalise(record->mailName) + "." + q7::Normalise(record->node);
}

}  // namespace

TBaseAdr::TBaseAdr(uint8_t kind, uint8_t type, uint32_t id) : TElement(kind), type(type), id(id) {}
TBaseAdr::~TBaseAdr() = default;

void TBaseAdr::SetDescription(const std::string& text) {
  CopyText(description, sizeof description, text.substr(0, strnlen(text.c_str(), text.size())));
}

TAddresse::TAddresse(uint8_t kind, uint8_t type, uint32_t id) : TBaseAdr(kind, type, id) {}
TAddresse::~TAddresse() = default;

void TAddresse::SetMailName(const std::string& text) { CopyPadded(mailName, sizeof mailName, text); }
void TAddresse::SetNode(const std::string& text) { CopyPadded(node, sizeof node, text); }

TExtAddresse::TExtAddresse(uint32_t id) : TBaseAdr(kElementExternal, kAdrExternal, id) {}
TExtAddresse::~TExtAddresse() = default;

void TExtAddresse::SetExternal(const std::string& text) {
  CopyText(external, sizeof external, text.substr(0, strnlen(text.c_str(), text.size())));
}

namespace q7 {

std::string AddressText(const TBaseAdr* record, uint8_t* kind) {
  uint8_t itemKind = kEmItemIndividual;
  std::string text;
  if (!record) {
    if (kind) *kind = 0;
    return text;
  }
  // The class decides, not the stored type byte: a file may carry any type.
  auto* external = dynamic_cast<const TExtAddresse*>(record);
  auto* addresse = dynamic_cast<const TAddresse*>(record);
  if (external) {
    text = external->gateway ? Joined(external->gateway) + "\\" + external->external
                             : std::string(external->external);
    itemKind = kEmItemExternal;
  } else if (record->type == kAdrGroup || !addresse) {
    text = record->description;
    itemKind = record->type == kAdrGroup ? kEmItemGroup : kEmItemNoMailName;
  } else if (record->type == kAdrGateway) {
    text = Joined(addresse);
    itemKind = kEmItemGateway;
  } else if (Normalise(addresse->mailName).empty()) {
    text = record->description;
    itemKind = kEmItemNoMailName;
  } else {
    text = Joined(addresse);
  }
  if (kind) *kind = itemKind;
  return TrimRight(text);
}

}  // namespace q7
