// The mail functions of scripts over the session and the address book. Reading names
// and groups needs no grant; the choice (which may change the book) and sending do,
// and basrun checks the mail grant before they are called. The address model has no
// director: the director functions answer that there is none.
#include <cstdlib>
#include <string>

#include "basrun.h"
#include "pksession.h"
#include "postkit.h"
#include "q7adr.h"
#include "q7adrdict.h"
#include "q7adrfunc.h"
#include "q7text.h"

namespace {

std::string Arg(VBasic* basic, int index) {
  VRTType* v = basic->GetArg(index);
  return v ? v->GetString() : "";
}

long Number(VBasic* basic, int index) {
  VRTType* v = basic->GetArg(index);
  if (!v) return 0;
  return v->IsNumber() ? static_cast<long>(v->num) : std::atol(v->GetString());
}

// A text of the book's records, in 1251 without its trailing blanks.
std::string Text1251(const char* text) { return q7::From866(q7::TrimRight(text ? text : "")); }

// The book's record for an address text (1251); null when the book does not hold it.
TBaseAdr* Record(TAdrDictionary* book, const std::string& address) {
  if (!book) return nullptr;
  bool made = false;
  TBaseAdr* record = q7::LookUpTyped(book, q7::To866(PKNormalAddress(address.c_str()).Val()), &made);
  if (!made) return record;
  delete record;
  return nullptr;
}

// The first group of the book that holds the record itself among its members.
TBaseAdr* GroupOf(TAdrDictionary* book, const TBaseAdr* record) {
  if (!book || !record) return nullptr;
  for (TElement* e = book->groups->head; e; e = e->next) {
    auto* group = static_cast<TBaseAdr*>(e);
    TKnot* node = book->MembersNode(group);
    for (TElement* m = node ? node->head : nullptr; m; m = m->next)
      if (static_cast<TXReference*>(m)->reference == record) return group;
  }
  return nullptr;
}

// The addressees of a group at every depth, in the book's order; none for no group.
class Staff {
 public:
  explicit Staff(const std::string& group1251) {
    if (!group1251.empty())
      q7::GetGroup(pk::Book(), q7::To866(group1251).c_str(), &items_, 1);
  }
  ~Staff() { EMLFREEADDRESSITEMARRAY(items_); }
  Staff(const Staff&) = delete;
  Staff& operator=(const Staff&) = delete;

  int Count() const { return items_ ? items_->count : 0; }
  // Member number n from 1; null outside them.
  const EmAddressItem* At(long n) const {
    return n >= 1 && n <= Count() ? items_->items[n - 1] : nullptr;
  }

 private:
  EmAddressItemArray* items_ = nullptr;
};

std::string GroupName(const std::string& address) {
  TAdrDictionary* book = pk::Book();
  TBaseAdr* group = GroupOf(book, Record(book, address));
  return group ? Text1251(group->description) : std::string();
}

int Answer(VRTType& result, const std::string& text) {
  result.SetString(text.c_str());
  return 1;
}

int Answer(VRTType& result, double number) {
  result.SetNumber(number);
  return 1;
}

// MailName(address): the book's name for the address; empty when it holds none.
int MailName(VBasic* basic, VRTType& result) {
  TBaseAdr* record = Record(pk::Book(), Arg(basic, 0));
  return Answer(result, record ? Text1251(record->description) : std::string());
}

// MyMailAddress(): the user's address while a session runs, else empty.
int MyMailAddress(VBasic*, VRTType& result) {
  PKAddressInfo info;
  if (OwnAddress) OwnAddress->GetInfo(&info, 0);
  return Answer(result, info.Address.Val() ? info.Address.Val() : "");
}

// SelectAddress([address]): the addressee the user chooses; cancelled, the one given.
int SelectAddress(VBasic* basic, VRTType& result) {
  std::string given = basic->GetArgCount() > 0 ? Arg(basic, 0) : std::string();
  PKAddress chosen(given.c_str());
  PKAddressInfo info;
  if (chosen.Select(pk::DialogParent(), 0, nullptr)) chosen.GetInfo(&info, 0);
  else info.Address = given.c_str();
  return Answer(result, info.Address.Val() ? info.Address.Val() : "");
}

// QuickMessage(text): a plain letter of the text to the addressees the user chooses;
// 1 when the transport holds it, 0 when cancelled or not sent.
int QuickMessage(VBasic* basic, VRTType& result) {
  std::string text = Arg(basic, 0);
  PKAddress to;
  if (!to.Select(pk::DialogParent(), 1, nullptr)) return Answer(result, 0.0);
  std::string subject = text.substr(0, text.find_first_of("\r\n"));
  return Answer(result, pk::SendPlainLetter(to, subject.c_str(), text.c_str()));
}

// SendMessage(subject, message, address): 1 when the transport holds the letter.
int SendMessage(VBasic* basic, VRTType& result) {
  PKAddress to(Arg(basic, 2).c_str());
  return Answer(result, pk::SendPlainLetter(to, Arg(basic, 0).c_str(), Arg(basic, 1).c_str()));
}

int NoDirector(VBasic*, VRTType& result) { return Answer(result, std::string()); }
int IsDirector(VBasic*, VRTType& result) { return Answer(result, 0.0); }

int GetGroupName(VBasic* basic, VRTType& result) { return Answer(result, GroupName(Arg(basic, 0))); }

int GetStaffCount(VBasic* basic, VRTType& result) {
  return Answer(result, Staff(GroupName(Arg(basic, 0))).Count());
}

int GetStaffName(VBasic* basic, VRTType& result) {
  const Staff staff(GroupName(Arg(basic, 0)));
  const EmAddressItem* item = staff.At(Number(basic, 1));
  return Answer(result, item ? Text1251(item->description) : std::string());
}

int GetStaffAddress(VBasic* basic, VRTType& result) {
  const Staff staff(GroupName(Arg(basic, 0)));
  const EmAddressItem* item = staff.At(Number(basic, 1));
  return Answer(result, item ? Text1251(item->address) : std::string());
}

int GetGroupStaffCount(VBasic* basic, VRTType& result) {
  return Answer(result, Staff(Arg(basic, 0)).Count());
}

int GetGroupStaff(VBasic* basic, VRTType& result) {
  const Staff staff(Arg(basic, 0));
  const EmAddressItem* item = staff.At(Number(basic, 1));
  return Answer(result, item ? Text1251(item->address) : std::string());
}

const struct {
  const char* name;
  VBasicFunction function;
} kFunctions[] = {
    {"MailName", MailName},
    {"MyMailAddress", MyMailAddress},
    {"SelectAddress", SelectAddress},
    {"QuickMessage", QuickMessage},
    {"SendMessage", SendMessage},
    {"GetDirector", NoDirector},
    {"GetGroupDirector", NoDirector},
    {"IsDirector", IsDirector},
    {"GetGroupName", GetGroupName},
    {"GeStaffCount", GetStaffCount},
    {"GetStaffCount", GetStaffCount},
    {"GetStaffName", GetStaffName},
    {"GetStaffAddress", GetStaffAddress},
    {"GetGroupStaffCount", GetGroupStaffCount},
    {"GetGroupStaff", GetGroupStaff},
};

// The functions join the scripts' vocabulary while this library is loaded.
struct Vocabulary {
  Vocabulary() {
    for (const auto& f : kFunctions) VBasic::RegisterFunction(f.name, f.function);
  }
  ~Vocabulary() {
    for (const auto& f : kFunctions) VBasic::UnregisterFunction(f.name);
  }
} vocabulary;

}  // namespace
