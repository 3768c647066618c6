// The address-book functions for callers that need no window: group expansion,
// completion of typed addresses and the freeing of item arrays.
#include "q7adrfunc.h"

#include <vector>

#include "q7adrdict.h"
#include "q7items.h"
#include "q7session.h"

namespace q7 {
namespace {

// Turns typed texts and group names into arrays of address items. A typed text is split by Parse,
// looked up in the book by FindTyped and, if nothing matches, given a temporary record by MakeUp,
// so each non-empty entry still yields a record to copy from. Groups are found by name and walked
// by AddMembers, which skips records the array already holds. The exported functions apply this to
// the current dictionary, and the caller releases the returned arrays.
inline constexpr size_t kMailNameChars = kMailNameSize - 1;
inline constexpr size_t kNodeChars = kNodeSize - 1;

// A typed text read as NAME.NODE or NAME.NODE\external.
struct TypedAddress {
  bool usable = false;      // a mail name and a node that fit their fields
  bool gatewayRoad = false;  // a backslash after the node
  bool backslash = false;   // anywhere in the text
  std::string name, node, external;
};

// The first point splits name from node, and a backslash after it ends the node. "GATE.MSK\FAX
// 1234567" has its point at 4 and slash at 8, giving "GATE", "MSK" and "FAX 1234567"; "A.B.C"
// gives "A" and "B.C". Empty parts are accepted, so "ADMIN." is usable with an empty node. On an
// early return only the backslash flag is filled.
TypedAddress Parse(const std::string& text) {
  TypedAddress typed;
  typed.backslash = text.find('\\') != std::string::npos;
  size_t point = text.find('.');
  if (point == std::string::npos) return typed;
  std::string name = text.substr(0, point);
  if (name.size() > kMailNameChars || name.find('\\') != std::string::npos) return typed;
  size_t slash = text.find('\\', point + 1);
  std::string node = text.substr(point + 1, slash == std::string::npos ? std::string::npos
                                                                        : slash - point - 1);
  if (node.size() > kNodeChars) return typed;
  typed.usable = true;
  typed.name = name;
  typed.node = node;
  if (slash != std::string::npos) {
    typed.gatewayRoad = true;
    typed.external = text.substr(slash + 1);
  }
  return typed;
}

// An external is searched for under its own gateway, so an unknown gateway means no external.
// Whatever fails as an address is tried as a group name, using the whole text.
TBaseAdr* FindTyped(TAdrDictionary& book, const std::string& text, const TypedAddress& typed) {
  TBaseAdr* found = nullptr;
  if (typed.usable && !typed.gatewayRoad) {
    found = book.FindIndividual(typed.name.c_str(), typed.node.c_str());
  } else if (typed.usable) {
    if (TAddresse* gateway =
            book.FindInListByName(book.gateways, typed.name.c_str(), typed.node.c_str()))
      found = book.FindExternal(typed.external.c_str(), gateway);
  }
  return found ? found : book.FindGroupRecord(text.c_str());
}

// Texts are cut to the record's fields.
TBaseAdr* MakeUp(const std::string& text, const TypedAddress& typed) {
  if (typed.usable && !typed.gatewayRoad) {
    auto* record = new TAddresse(kElementRecord, kAdrIndividual, 0);
    record->SetMailName(typed.name);
    record->SetNode(typed.node);
    record->SetDescription(text);
    return record;
  }
  // A gateway address missing from the book also lands here, and the record then keeps the whole
  // text, not just the part after the backslash.
  if (typed.backslash) {
    auto* record = new TExtAddresse(0);
    record->SetExternal(text);
    record->SetDescription(text);
    return record;
  }
  auto* record = new TAddresse(kElementRecord, kAdrIndividual, 0);
  record->SetDescription(text);
  return record;
}

int AddNew(EmAddressItemArray* array, const TBaseAdr* record) {
  if (!record || EmContainsRecord(array, record)) return 0;
  uint16_t before = array->count;
  EmAddRecord(array, record);
  // Taken from the count itself, so a record that was not appended adds nothing to the caller's
  // sum.
  return array->count - before;
}

}  // namespace

// The record must not be null. Externals pass by class, whatever their type says.
bool IsAddressee(const TBaseAdr* record) {
  return dynamic_cast<const TExtAddresse*>(record) ||
         (record->type != kAdrGroup && record->type != kAdrGateway);
}

int AddMembers(EmAddressItemArray* array, TKnot* node, bool expand) {
  if (!array || !node) return 0;
  int added = 0;
  if (!expand) {
    // Takes the direct elements only; a subgroup enters as its own record, not as its members.
    for (TElement* e = node->head; e; e = e->next)
      added += AddNew(array, static_cast<TBaseAdr*>(static_cast<TXReference*>(e)->reference));
    return added;
  }
  // Depth first in element order, without recursion: books from outside may nest deeply.
  std::vector<TElement*> pending{node->head};
  while (!pending.empty()) {
    TElement* e = pending.back();
    if (!e) {
      pending.pop_back();
      continue;
    }
    // The level must move on before a sublist is pushed, since back() then means the new level. A,
    // list(B, C), D thus yields A, B, C, D, without the list's own record.
    pending.back() = e->next;
    auto* target = static_cast<TBaseAdr*>(static_cast<TXReference*>(e)->reference);
    if (e->kind == kElementList)
      pending.push_back(static_cast<TKnot*>(e)->head);
    else if (target && IsAddressee(target))
      added += AddNew(array, target);
  }
  return added;
}

// When made is set the caller owns the record and must delete it; otherwise it belongs to the
// book. A null book makes up a record for every text.
TBaseAdr* LookUpTyped(TAdrDictionary* book, const std::string& text, bool* made) {
  TypedAddress typed = Parse(text);
  TBaseAdr* found = book ? FindTyped(*book, text, typed) : nullptr;
  *made = found == nullptr;
  return found ? found : MakeUp(text, typed);
}

// Returns 0 on success and 1 for a missing argument or unknown group. A group without members
// still succeeds, with an empty array.
int16_t GetGroup(TAdrDictionary* book, const char* name, EmAddressItemArray** result,
                 uint16_t expand) {
  if (!name || !result) return 1;
  *result = nullptr;
  TKnot* node = book ? book->FindGroupNode(name) : nullptr;
  if (!node) return 1;
  *result = EmNewItemArray();
  AddMembers(*result, node, expand != 0);
  return 0;
}

int16_t FillUserInfo(TAdrDictionary* book, const EmAddressItemArray* typed,
                     EmAddressItemArray** result) {
  if (!result) return 0;
  *result = nullptr;
  if (!typed) return 0;
  EmAddressItemArray* array = EmNewItemArray();
  for (uint16_t i = 0; i < HeldCount(*typed); ++i) {
    const EmAddressItem* item = typed->items[i];
    // Blank items are dropped, so positions in the result need not match those in the input.
    if (!item || !item->address || !*item->address) continue;
    bool made = false;
    TBaseAdr* record = LookUpTyped(book, item->address, &made);
    // Called without AddNew's test for records already held, unlike group expansion.
    EmAddRecord(array, record);
    // The item holds copies of the texts: a made-up record is not kept.
    if (made) delete record;
  }
  *result = array;
  return 0;
}

}  // namespace q7

using namespace q7;

int16_t EMLGETGROUP(const char* name, EmAddressItemArray** result, uint16_t expand) {
  return GetGroup(Dictionary(), name, result, expand);
}

int16_t EMLFILLUSERINFO(const EmAddressItemArray* typed, EmAddressItemArray** result) {
  return FillUserInfo(Dictionary(), typed, result);
}

// Returns 1 when an array was released and 0 for null.
int16_t EMLFREEADDRESSITEMARRAY(EmAddressItemArray* array) {
  if (!array) return 0;
  EmFreeItemArray(array);
  return 1;
}

int16_t TestFillUserInfo() {
  // Every road of the lookup: names, a gateway's external, a group's name in 866,
  // no point, fields too long, several points and backslashes at either end.
  const char* const kTexts[] = {
      "IVANOV.MSK", "petrov.spb",     "GATE.MSK\\FAX 1234567", "\x8E\xE2\xA4\xA5\xAB",
      "nopoint",    "TOOLONGNAME.MSK", "A.B.C",                "\\TELEX 55",
      "TRAIL\\",    "ADMIN.",
  };
  EmAddressItemArray* typed = EmNewItemArray();
  for (const char* text : kTexts) EmAddItem(typed, EmMakeItem(text, nullptr, kEmItemIndividual));
  // The two arrays are separate, so each is freed by its own call.
  EmAddressItemArray* filled = nullptr;
  EMLFILLUSERINFO(typed, &filled);
  EMLFREEADDRESSITEMARRAY(filled);
  EMLFREEADDRESSITEMARRAY(typed);
  return 1;
}
