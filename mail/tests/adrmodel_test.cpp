/*
 * Exercises the linked list beneath the address book, its nested nodes and the address texts of
 * records, all in memory. A list keeps a current element and its index together, and the tests
 * follow how inserting, removing and stepping move the pair, including the places before the head
 * (-1) and past the tail (the count). Probe elements count their own deletion, which shows whether
 * the list or the caller owns them. The counter is declared ahead of the list, because an owning
 * list still deletes elements while it is destroyed.
 */
#include "q7adr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An element that tells when it is deleted.
struct Probe : TElement {
  explicit Probe(int* deleted) : TElement(kElementRecord), deleted(deleted) {}
  ~Probe() override { ++*deleted; }
  int* deleted;
};

// Appends n probes and returns them in list order, so x[i] is the element at index i for a list
// that was empty. The first one put into an empty list also becomes its current element.
std::vector<TElement*> Fill(TEList& list, int n, int* deleted) {
  std::vector<TElement*> elements;
  for (int i = 0; i < n; ++i) elements.push_back(list.Insert(-1, new Probe(deleted)));
  return elements;
}

// The current element stays the same when others are inserted, and its index goes up only when the
// new one lands before it. The list grows as a; a b; c a b; c d a b; c d a e b.
TEST(List, InsertIntoEmptyAndAroundTheCurrent) {
  int deleted = 0;
  TEList list(true, nullptr, nullptr);
  // In an empty list even an index of 5 is accepted and gives element 0.
  TElement* a = list.Insert(5, new Probe(&deleted));
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.current, a);
  EXPECT_EQ(list.currentIndex, 0);
  TElement* b = list.Insert(-1, new Probe(&deleted));   // appended
  EXPECT_EQ(list.currentIndex, 0);
  TElement* c = list.Insert(0, new Probe(&deleted));    // new head
  EXPECT_EQ(list.currentIndex, 1);
  EXPECT_EQ(list.current, a);
  TElement* d = list.Insert(1, new Probe(&deleted));    // before the current one
  EXPECT_EQ(list.currentIndex, 2);
  TElement* e = list.Insert(3, new Probe(&deleted));    // after it
  EXPECT_EQ(list.currentIndex, 2);
  std::vector<TElement*> order;
  for (TElement* x = list.head; x; x = x->next) order.push_back(x);
  EXPECT_EQ(order, (std::vector<TElement*>{c, d, a, e, b}));
  EXPECT_EQ(list.tail, b);
  EXPECT_EQ(list.At(3), e);
  EXPECT_EQ(list.At(5), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
  EXPECT_EQ(list.IndexOf(e), 3);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
}

TEST(List, RemovingMovesTheCurrentElementAsGiven) {
  int deleted = 0;
  TEList list(true, nullptr, nullptr);
  auto x = Fill(list, 3, &deleted);
  list.SetCurrent(2);
  list.Remove(2);  // the current last element: its predecessor becomes current
  EXPECT_EQ(list.current, x[1]);
  EXPECT_EQ(list.currentIndex, 1);
  EXPECT_EQ(deleted, 1);
  list.Remove(0);  // before the current one: same element, index one lower
  EXPECT_EQ(list.current, x[1]);
  EXPECT_EQ(list.currentIndex, 0);
  EXPECT_EQ(list.Remove(x[0]), -1);  // gone already
  // The list is now x[1], y[0], y[1], with x[1] about to be current and removed.
  auto y = Fill(list, 2, &deleted);
  list.SetCurrent(0);
  list.Remove(0);  // the current one with a follower: the follower, same index
  EXPECT_EQ(list.current, y[0]);
  EXPECT_EQ(list.currentIndex, 0);
  list.Remove(5);  // nothing there
  EXPECT_EQ(list.count, 2);
  list.Remove(y[1]);
  list.Remove(0);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.current, nullptr);
  // All five probes ever added: three from the first fill and two from the second.
  EXPECT_EQ(deleted, 5);
}

TEST(List, DetachKeepsAndClearDeletesOnlyWhenOwning) {
  int deleted = 0;
  {
    TEList list(true, nullptr, nullptr);
    auto x = Fill(list, 3, &deleted);
    // Detach works by index or by pointer, hands the element back with its links cleared and
    // leaves deletion to the caller. An element no longer in the list gives null.
    EXPECT_EQ(list.Detach(1), x[1]);
    EXPECT_EQ(list.Detach(x[1]), nullptr);
    EXPECT_EQ(list.Detach(x[2]), x[2]);
    EXPECT_EQ(x[1]->next, nullptr);
    EXPECT_EQ(deleted, 0);
    delete x[1];
    delete x[2];
    EXPECT_EQ(deleted, 2);
  }
  EXPECT_EQ(deleted, 3);  // the one left went with the list
  std::vector<Probe*> kept;
  {
    TEList list(false, nullptr, nullptr);
    for (int i = 0; i < 2; ++i) kept.push_back(static_cast<Probe*>(list.Insert(-1, new Probe(&deleted))));
    // A list that does not own its elements only forgets them, so the test deletes them at the
    // end.
    list.Clear();
    EXPECT_EQ(list.count, 0);
  }
  EXPECT_EQ(deleted, 3);
  for (Probe* p : kept) delete p;
}

// Step returns the element that was current before the move, so count steps from the head visit
// each element once and end past the tail.
TEST(List, WalksStepsAndCurrentPosition) {
  int deleted = 0;
  TEList list(true, nullptr, nullptr);
  auto x = Fill(list, 3, &deleted);
  list.SetCurrent(0);
  std::vector<TElement*> walked;
  for (int i = 0; i < list.count; ++i) walked.push_back(list.Step(1));
  EXPECT_EQ(walked, x);
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(list.currentIndex, 3);
  // Null was current, so null comes back, although the step does land on the tail.
  EXPECT_EQ(list.Step(-1), nullptr);  // from past the end back to the tail
  EXPECT_EQ(list.current, x[2]);
  EXPECT_EQ(list.currentIndex, 2);
  list.SetCurrent(0);
  list.Step(-1);
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(list.currentIndex, -1);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.CurrentKind(), 0);
  EXPECT_EQ(list.Step(1), nullptr);  // from before the start to the head
  EXPECT_EQ(list.current, x[0]);
  EXPECT_EQ(list.Step(0), x[0]);
  // Prev and Step(-1) differ at the head: Prev stays there, while Step leaves the list at index
  // -1.
  EXPECT_EQ(list.Prev(), x[0]);  // no predecessor: stays
  EXPECT_EQ(list.Next(), x[1]);
  EXPECT_EQ(list.currentIndex, 1);
  EXPECT_EQ(list.SetCurrent(3), nullptr);  // the count as index changes nothing
  EXPECT_EQ(list.current, x[1]);
  // Given an element instead of an index, it returns the index found.
  EXPECT_EQ(list.SetCurrent(x[2]), 2);
  EXPECT_EQ(list.CurrentKind(), kElementRecord);
  EXPECT_EQ(list.Head(), x[0]);
  EXPECT_EQ(list.Tail(), x[2]);
}

// The root holds three references and two nodes, the group's node two more and the gateway's node
// one, so 5 + 2 + 1 = 8. With true only the nodes are counted, which gives 2.
TEST(List, CountNestedCountsEveryDepth) {
  TAddresse a(kElementRecord, kAdrIndividual, 1), b(kElementRecord, kAdrIndividual, 2),
      c(kElementRecord, kAdrIndividual, 3), group(kElementRecord, kAdrGroup, 4),
      gateway(kElementRecord, kAdrGateway, 5);
  TExtAddresse ext(6);
  // Declared after the records, so it is destroyed first. It owns its references and nodes but not
  // the records on the stack that they point to.
  TKnot root(true, nullptr, nullptr);
  for (TAddresse* r : {&a, &b, &c}) root.Insert(-1, new TXReference(r));
  auto* groupNode = static_cast<TKnot*>(root.Insert(-1, new TKnot(true, &root, &group)));
  groupNode->Insert(-1, new TXReference(&a));
  groupNode->Insert(-1, new TXReference(&b));
  auto* gatewayNode = static_cast<TKnot*>(root.Insert(-1, new TKnot(true, &root, &gateway)));
  gatewayNode->Insert(-1, new TXReference(&ext));
  root.SetCurrent(1);
  EXPECT_EQ(TEList::CountNested(&root, false), 8);
  EXPECT_EQ(TEList::CountNested(&root, true), 2);
  // Counting must leave the current position alone.
  EXPECT_EQ(root.currentIndex, 1);
}

// The text depends on the record: name and node for individuals and gateways, the description for
// groups and for records without a mail name. Padding at the end is dropped in each case, and the
// kind is reported through an optional pointer.
TEST(Records, AddressTexts) {
  TAddresse individual(kElementRecord, kAdrIndividual, 1);
  individual.SetMailName("ab");
  individual.SetNode("k");
  EXPECT_STREQ(individual.mailName, "AB     ");
  // Not a kind expected below, so a value left unset would be noticed.
  uint8_t kind = 99;
  EXPECT_EQ(q7::AddressText(&individual, &kind), "AB.K");
  EXPECT_EQ(kind, kEmItemIndividual);

  TAddresse nameless(kElementRecord, kAdrIndividual, 2);
  nameless.SetDescription("Petrov  ");
  EXPECT_EQ(q7::AddressText(&nameless, &kind), "Petrov");
  EXPECT_EQ(kind, kEmItemNoMailName);

  TAddresse group(kElementRecord, kAdrGroup, 3);
  group.SetDescription("Board");
  EXPECT_EQ(q7::AddressText(&group, &kind), "Board");
  EXPECT_EQ(kind, kEmItemGroup);

  TAddresse gateway(kElementRecord, kAdrGateway, 4);
  gateway.SetMailName("GATE");
  gateway.SetNode("MSK");
  EXPECT_EQ(q7::AddressText(&gateway, &kind), "GATE.MSK");
  EXPECT_EQ(kind, kEmItemGateway);

  TExtAddresse ext(5);
  ext.SetExternal("user@host ");
  EXPECT_EQ(q7::AddressText(&ext, &kind), "user@host");
  EXPECT_EQ(kind, kEmItemExternal);
  // Once the gateway is linked, its address and a backslash go in front of the external's own
  // text.
  ext.gateway = &gateway;
  EXPECT_EQ(q7::AddressText(&ext), "GATE.MSK\\user@host");

  // A stored type the library does not know is an individual of that class.
  TAddresse odd(kElementRecord, 7, 6);
  odd.SetMailName("X");
  odd.SetNode("Y");
  EXPECT_EQ(q7::AddressText(&odd), "X.Y");
  // The setters cut overlong texts to the field without reporting it: 300 characters become 232
  // here, and 80 become 49 for the description.
  ext.SetExternal(std::string(300, 'e'));
  EXPECT_EQ(std::string(ext.external).size(), 232u);
  nameless.SetDescription(std::string(80, 'd'));
  EXPECT_EQ(std::string(nameless.description).size(), 49u);
}

}  // namespace
