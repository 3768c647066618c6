/*
 * Checks the life of an envelope: creation, growth of its file array, deep copying and freeing. An
 * envelope owns its strings and its two arrays, so the tests free the source before reading the
 * copy, which would expose a shared pointer. Null and half-filled input is covered as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "q7ml.h"

namespace {

TEST(Envelope, ANewEnvelopeHasNoPositionsAndEmptyArrays) {
  EmEnvelope* envelope = EmNewEnvelope();
  EXPECT_EQ(envelope->storePosition, -1);
  EXPECT_EQ(envelope->indexPosition, -1);
  EXPECT_EQ(envelope->idLength, 0);
  // The whole 19-byte field is compared, so bytes beyond idLength must be zero too.
  EXPECT_EQ(std::memcmp(envelope->id, std::string(19, '\0').data(), 19), 0);
  EXPECT_EQ(envelope->box, 0);
  EXPECT_EQ(envelope->status, 0);
  EXPECT_EQ(envelope->size, 0u);
  EXPECT_EQ(envelope->sender.address, nullptr);
  EXPECT_EQ(envelope->subject, nullptr);
  ASSERT_NE(envelope->files, nullptr);
  EXPECT_EQ(envelope->files->capacity, 10);
  EXPECT_EQ(envelope->files->count, 0);
  ASSERT_NE(envelope->addresses, nullptr);
  EXPECT_EQ(envelope->addresses->capacity, 10);
  EXPECT_EQ(EMLFreeEnvelope(envelope), 0);
  EXPECT_EQ(EMLFreeEnvelope(nullptr), 0);
}

TEST(Envelope, AFullFileArrayGrowsByHalfAndSix) {
  EmFileItemArray* files = EmNewFileItemArray();
  std::vector<uint16_t> capacities;
  for (int i = 0; i < 40; ++i) {
    std::string name = "F" + std::to_string(i);
    EmAddFileItem(files, EmMakeFileItem(name.c_str(), nullptr, 0, 0));
    if (capacities.empty() || capacities.back() != files->capacity)
      capacities.push_back(files->capacity);
  }
  // The capacities fit c / 2 * 3 + 6 in whole numbers: 10 gives 21, 21 gives 10 * 3 + 6 = 36, and
  // 36 gives 60. Halving comes first, otherwise 21 would give 37. Forty items are enough to pass
  // the growth at the 37th.
  EXPECT_EQ(capacities, (std::vector<uint16_t>{10, 21, 36, 60}));
  ASSERT_EQ(files->count, 40);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(files->items[i]->fileName, "F" + std::to_string(i));
  // An item needs a file name; a stored name alone yields null.
  EXPECT_EQ(EmMakeFileItem(nullptr, "m000001.fil", 0, 0), nullptr);
  // The result tells whether there was an array to free, unlike EMLFreeEnvelope, which returns 0
  // for null and for a real envelope alike.
  EXPECT_EQ(FreeFileItemArray(files), 1);
  EXPECT_EQ(FreeFileItemArray(nullptr), 0);
}

TEST(Envelope, ACopyOwnsEverythingAndRaisesTheAddresses) {
  EmEnvelope* source = EmNewEnvelope();
  source->storePosition = 120;
  source->indexPosition = 26;
  source->idLength = 12;
  // The id is binary and has a zero byte at index 9. A copy made as a C string would stop there
  // and lose the last two bytes.
  std::memcpy(source->id, "      \x01\x02\x03\x00\x05\x06", 12);
  source->box = 17;
  source->status = 16;
  source->date = {21, 12, 26, 9, 5, 7};
  source->size = 4096;
  EmCopyItem(&source->sender, nullptr);
  source->sender.address = new char[16];
  std::strcpy(source->sender.address, "ivanov.msk\\fax");
  source->subject = new char[6];
  std::strcpy(source->subject, "Hello");
  EmAddFileItem(source->files, EmMakeFileItem("C:\\DOC\\PLAN.TXT", "m000042.fil", 1, 7));
  EmAddItem(source->addresses, EmMakeItem("petrov.spb", "Petrov", kEmItemIndividual));

  EmEnvelope* copy = EmCopyEnvelope(source);
  EXPECT_EQ(copy->storePosition, 120);
  EXPECT_EQ(copy->indexPosition, 26);
  EXPECT_EQ(copy->idLength, 12);
  EXPECT_EQ(std::memcmp(copy->id, source->id, 19), 0);
  EXPECT_EQ(copy->box, 17);
  EXPECT_EQ(copy->status, 16);
  EXPECT_EQ(copy->date.second, 7);
  EXPECT_EQ(copy->size, 4096u);
  // Addresses come out in capitals, while the subject, the file names and the description keep
  // their case.
  EXPECT_STREQ(copy->sender.address, "IVANOV.MSK\\FAX");
  EXPECT_STREQ(copy->subject, "Hello");
  EXPECT_NE(copy->subject, source->subject);
  ASSERT_EQ(copy->files->count, 1);
  EXPECT_NE(copy->files->items[0], source->files->items[0]);
  EXPECT_STREQ(copy->files->items[0]->fileName, "C:\\DOC\\PLAN.TXT");
  EXPECT_STREQ(copy->files->items[0]->storedName, "m000042.fil");
  EXPECT_EQ(copy->files->items[0]->flags, 1);
  EXPECT_EQ(copy->files->items[0]->kind, 7);
  ASSERT_EQ(copy->addresses->count, 1);
  EXPECT_STREQ(copy->addresses->items[0]->address, "PETROV.SPB");
  EXPECT_STREQ(copy->addresses->items[0]->description, "Petrov");

  EMLFreeEnvelope(source);  // the copy lives on by itself (ASan sees any sharing)
  EXPECT_STREQ(copy->files->items[0]->fileName, "C:\\DOC\\PLAN.TXT");
  // Adding to the copy after the source is gone shows that its array has a table of its own that
  // can still take items.
  EmAddFileItem(copy->files, EmMakeFileItem("X", nullptr, 0, 0));
  EXPECT_EQ(copy->files->count, 2);
  EMLFreeEnvelope(copy);
  EXPECT_EQ(EmCopyEnvelope(nullptr), nullptr);
}

TEST(Envelope, ACallersEnvelopeWithoutTablesCopiesAsEmpty) {
  // Here addresses is null, and files exists but has no item table. The copy must go by the table
  // and not by the count, or it would read three items through a null pointer.
  EmEnvelope caller{};
  caller.files = new EmFileItemArray{};
  caller.files->count = 3;  // a count without a table
  EmEnvelope* copy = EmCopyEnvelope(&caller);
  EXPECT_EQ(copy->files->count, 0);
  EXPECT_EQ(copy->addresses->count, 0);
  EMLFreeEnvelope(copy);
  // The envelope itself is on the stack, so only the array made by hand is deleted, and
  // EMLFreeEnvelope is not used on it.
  delete caller.files;
}

}  // namespace
