/*
 * Checks that an envelope copy is independent of its source in every part, also when the source is
 * empty or damaged. The source is built with the transport's own functions, copied, compared field
 * by field and then freed. The two sides are released differently: copies go to FreeEnvelopeCopy,
 * source envelopes to EMLFreeEnvelope.
 */
#include "envcopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const char* text) { return text ? text : "<null>"; }

// A header as the transport lists it: sender, subject, two files, two addressees.
EmEnvelope* Header() {
  EmEnvelope* e = EmNewEnvelope();
  e->storePosition = 512;
  e->indexPosition = 64;
  e->idLength = 12;
  std::memcpy(e->id, "ABCDEF123456", 12);
  e->box = kEmBoxUser;
  e->status = 2;
  e->date = {3, 4, 26, 10, 11, 12};
  e->size = 4096;
  e->subject = new char[6];
  // Five characters and the literal's closing zero make the six bytes allocated.
  std::memcpy(e->subject, "\x8f\xe0\xa8\xa2\xa5", 6);  // 866 text stays as it is
  EmFreeItem(nullptr);
  EmAddressItem* sender = EmMakeItem("petrov.msk", "\x8f\xa5\xe2\xe0\xae\xa2", kEmItemIndividual);
  e->sender = *sender;
  delete sender;  // its texts now belong to the envelope
  e->sender.status = 7;
  EmAddFileItem(e->files, EmMakeFileItem("KD_SEND.TMP", "m000001.fil", kEmFilePacked, 2));
  EmAddFileItem(e->files, EmMakeFileItem("NOTE.TXT", nullptr, 0, 2));
  EmAddItem(e->addresses, EmMakeItem("ivanov.msk", nullptr, kEmItemIndividual));
  EmAddItem(e->addresses, EmMakeItem("GATE.SPB\\fax 1", "fax", kEmItemExternal));
  return e;
}

TEST(EnvelopeCopy, DeepCopyKeepsEveryFieldAndText) {
  EmEnvelope* source = Header();
  EmEnvelope* copy = CopyEnvelope(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->storePosition, 512);
  EXPECT_EQ(copy->indexPosition, 64);
  EXPECT_EQ(copy->idLength, 12);
  EXPECT_EQ(std::string(copy->id, 12), "ABCDEF123456");
  EXPECT_EQ(copy->box, kEmBoxUser);
  EXPECT_EQ(copy->status, 2);
  EXPECT_EQ(std::memcmp(&copy->date, &source->date, sizeof copy->date), 0);
  EXPECT_EQ(copy->size, 4096u);
  EXPECT_EQ(Text(copy->subject), Text(source->subject));
  // Equal text at a different address proves that the copy has a buffer of its own; the same check
  // follows for the sender and the file items.
  EXPECT_NE(copy->subject, source->subject);
  // Unlike the transport's copy, the texts keep their case.
  EXPECT_EQ(Text(copy->sender.address), Text(source->sender.address));
  EXPECT_EQ(Text(copy->sender.description), Text(source->sender.description));
  EXPECT_NE(copy->sender.address, source->sender.address);
  EXPECT_EQ(copy->sender.status, 7);
  ASSERT_EQ(copy->files->count, 2);
  EXPECT_EQ(copy->files->capacity, source->files->capacity);
  EXPECT_EQ(Text(copy->files->items[0]->fileName), "KD_SEND.TMP");
  EXPECT_EQ(Text(copy->files->items[0]->storedName), "m000001.fil");
  EXPECT_EQ(copy->files->items[0]->flags, kEmFilePacked);
  EXPECT_EQ(copy->files->items[0]->kind, 2);
  // A missing stored name stays null and does not turn into an empty text.
  EXPECT_EQ(copy->files->items[1]->storedName, nullptr);
  EXPECT_NE(copy->files->items[0], source->files->items[0]);
  ASSERT_EQ(copy->addresses->count, 2);
  EXPECT_EQ(Text(copy->addresses->items[1]->address), Text(source->addresses->items[1]->address));
  EXPECT_EQ(copy->addresses->items[1]->kind, kEmItemExternal);

  // Freeing the copy leaves the source whole (the sanitizers see a double free).
  FreeEnvelopeCopy(copy);
  EXPECT_EQ(Text(source->files->items[0]->fileName), "KD_SEND.TMP");
  EXPECT_EQ(Text(source->sender.address), "petrov.msk");
  EMLFreeEnvelope(source);
}

TEST(EnvelopeCopy, EmptyPartsOfAHeader) {
  EmEnvelope* source = EmNewEnvelope();
  EmFreeItemArray(source->addresses);
  // A capacity of 0 with a null table must be copied as it is, without reading an item.
  source->addresses = new EmAddressItemArray{};  // capacity 0, no table
  EmEnvelope* copy = CopyEnvelope(source);
  EXPECT_EQ(copy->subject, nullptr);
  EXPECT_EQ(copy->sender.address, nullptr);
  ASSERT_NE(copy->files, nullptr);
  EXPECT_EQ(copy->files->count, 0);
  ASSERT_NE(copy->addresses, nullptr);
  EXPECT_EQ(copy->addresses->capacity, 0);
  EXPECT_EQ(copy->addresses->items, nullptr);
  FreeEnvelopeCopy(copy);
  // This array was made here with plain new, so it is deleted here; the pointer is then cleared so
  // that EMLFreeEnvelope does not release it again.
  delete source->addresses;
  source->addresses = nullptr;
  EMLFreeEnvelope(source);
  EXPECT_EQ(CopyEnvelope(nullptr), nullptr);
}

TEST(EnvelopeCopy, NewAndClearedRecords) {
  EmEnvelope* e = NewEnvelopeCopy();
  EXPECT_EQ(e->storePosition, -1);
  EXPECT_EQ(e->indexPosition, -1);
  EXPECT_EQ(e->subject, nullptr);
  EXPECT_EQ(e->files->capacity, 10);
  EXPECT_EQ(e->files->count, 0);
  EXPECT_EQ(e->addresses->capacity, 10);
  EmEnvelope* header = Header();
  EmEnvelope* copy = CopyEnvelope(header);
  // The source goes first, so everything done to the copy afterwards also shows that it holds
  // nothing of the header's memory.
  EMLFreeEnvelope(header);
  ClearEnvelope(copy);
  // Compares all bytes before the sender with those of a new record, so a field added in that part
  // is covered without a check of its own.
  EXPECT_EQ(std::memcmp(copy, e, offsetof(EmEnvelope, sender)), 0) << "fixed fields as new";
  EXPECT_EQ(copy->sender.address, nullptr);
  EXPECT_EQ(copy->sender.description, nullptr);
  EXPECT_EQ(copy->sender.status, 0);
  EXPECT_EQ(copy->subject, nullptr);
  EXPECT_EQ(copy->files->count, 0);
  // Clearing empties the lists but leaves them usable, with the capacity of a new record.
  EXPECT_EQ(copy->files->capacity, 10);
  EXPECT_EQ(copy->addresses->count, 0);
  FreeEnvelopeCopy(copy);
  FreeEnvelopeCopy(e);
  FreeEnvelopeCopy(nullptr);
}

// What peers may write: more items announced than the table holds, null items, a
// long identifier length, a sender without a text.
TEST(EnvelopeCopy, DamagedHeadersGiveWhatIsThere) {
  EmEnvelope* source = Header();
  // Larger than the identifier field can hold; the copy cuts the length to 19.
  source->idLength = 200;
  delete[] source->sender.address;
  source->sender.address = nullptr;
  // The announced count is no proof that items exist: the copy must stay within the table and take
  // only the two that are there.
  source->files->count = 40;  // beyond the capacity of 10: the table holds 2 items
  EmAddressItem* second = source->addresses->items[1];
  source->addresses->items[1] = nullptr;
  source->addresses->items[0]->address[0] = 'X';
  EmEnvelope* copy = CopyEnvelope(source);
  EXPECT_EQ(copy->idLength, 19);
  EXPECT_EQ(copy->sender.address, nullptr);
  EXPECT_EQ(copy->files->count, 2);
  EXPECT_EQ(Text(copy->files->items[1]->fileName), "NOTE.TXT");
  // The null entry is left out and not copied as a gap, so two announced addressees become one.
  ASSERT_EQ(copy->addresses->count, 1);
  EXPECT_EQ(Text(copy->addresses->items[0]->address), "Xvanov.msk");
  FreeEnvelopeCopy(copy);

  // The table is only lent out for this step; it, the count and the second addressee are put back
  // below, so that freeing the source reaches all of its items.
  EmFileItem** table = source->files->items;
  source->files->items = nullptr;  // a count without a table
  copy = CopyEnvelope(source);
  EXPECT_EQ(copy->files->count, 0);
  FreeEnvelopeCopy(copy);
  source->files->items = table;
  source->files->count = 2;
  source->addresses->items[1] = second;
  EMLFreeEnvelope(source);
}

}  // namespace
