/*
 * Makes, copies, clears and frees single address items, then grows arrays of them up to the
 * largest count. An item owns its texts, so a copy needs buffers of its own, and an array owns the
 * items added to it. Copying leaves the id behind, for single items and for whole arrays.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "q7adr.h"
#include "q7ml.h"

namespace {

TEST(Items, MadeFromTextsAndRecords) {
  EXPECT_EQ(EmMakeItem(nullptr, "x", 0), nullptr);
  EmAddressItem* item = EmMakeItem("ivanov.msk", nullptr, kEmItemIndividual);
  EXPECT_STREQ(item->address, "ivanov.msk");
  EXPECT_STREQ(item->description, " ");
  EXPECT_EQ(item->id, 0u);

  TAddresse record(kElementRecord, kAdrIndividual, 42);
  // The record stores names in capitals and padded with blanks; the item's address drops the
  // padding, which gives PETROV.SPB.
  record.SetMailName("petrov");
  record.SetNode("spb");
  record.SetDescription("Petrov P.");
  EmAddressItem* made = EmMakeItem(&record);
  EXPECT_EQ(made->id, 42u);
  EXPECT_STREQ(made->address, "PETROV.SPB");
  EXPECT_STREQ(made->description, "Petrov P.");
  EXPECT_EQ(made->kind, kEmItemIndividual);
  EXPECT_EQ(made->status, 0);

  made->status = 7;
  made->date = EmDate{1, 2, 3, 4, 5, 6};
  made->reserved = 9;
  EmCopyItem(item, made);  // everything but the id; the address upper-cased
  EXPECT_EQ(item->id, 0u);
  EXPECT_STREQ(item->address, "PETROV.SPB");
  EXPECT_EQ(item->status, 7);
  EXPECT_EQ(item->date.second, 6);
  EXPECT_EQ(item->reserved, 9u);
  EXPECT_NE(item->address, made->address);

  // Clearing frees the texts and resets the other fields but keeps the id. Copying from null,
  // below, empties the target's texts in the same way.
  EmClearItem(made);
  EXPECT_EQ(made->id, 42u);
  EXPECT_EQ(made->address, nullptr);
  EXPECT_EQ(made->status, 0);
  EmCopyItem(item, nullptr);
  EXPECT_EQ(item->address, nullptr);
  EmFreeItem(item);
  EmFreeItem(made);
}

// The eleventh item raises the capacity from 10 to 18 and the nineteenth raises it to 30.
TEST(ItemArrays, GrowKeepOrderAndOwnTheirItems) {
  EmAddressItemArray* array = EmNewItemArray();
  EXPECT_EQ(array->capacity, 10);
  for (int i = 0; i < 10; ++i) EmAddItem(array, EmMakeItem(std::to_string(i).c_str(), "", 0));
  EmAddressItem* tenth = array->items[9];
  EmAddItem(array, EmMakeItem("10", "", 0));
  EXPECT_EQ(array->capacity, 18);
  // Growing moves the pointers only, so an item keeps its address.
  EXPECT_EQ(array->items[9], tenth);
  for (int i = 11; i < 19; ++i) EmAddItem(array, EmMakeItem(std::to_string(i).c_str(), "", 0));
  EXPECT_EQ(array->capacity, 30);
  for (int i = 0; i < 19; ++i) EXPECT_STREQ(array->items[i]->address, std::to_string(i).c_str());

  EmRemoveItem(array, 0);
  // An index outside the array is ignored, so 19 items less one leave 18.
  EmRemoveItem(array, 40);
  EXPECT_EQ(array->count, 18);
  EXPECT_STREQ(array->items[0]->address, "1");

  TAddresse record(kElementRecord, kAdrIndividual, 1);
  record.SetMailName("A");
  record.SetNode("B");
  EXPECT_FALSE(EmContainsRecord(array, &record));
  EmAddRecord(array, &record);
  EXPECT_TRUE(EmContainsRecord(array, &record));

  EmAddressItemArray* copy = EmNewItemArray();
  // Must vanish, as copying replaces the old contents.
  EmAddItem(copy, EmMakeItem("old", "", 0));
  EmCopyItemArray(copy, array);
  EXPECT_EQ(copy->count, array->count);
  EXPECT_EQ(copy->capacity, array->capacity);
  EXPECT_STREQ(copy->items[18]->address, "A.B");
  EXPECT_EQ(copy->items[18]->id, 0u);
  EXPECT_NE(copy->items[18]->address, array->items[18]->address);

  EmEmptyItemArray(array);
  EXPECT_EQ(array->count, 0);
  EXPECT_EQ(array->capacity, 0);
  // The capacity is 0 now, so growing has to work from nothing.
  EmAddItem(array, EmMakeItem("again", "", 0));
  EXPECT_EQ(array->count, 1);
  EmFreeItemArray(array);
  EmFreeItemArray(copy);
}

// The count has 16 bits and would wrap to 1 after 65537 additions. It has to stop at 65535, with
// the last two items refused.
TEST(ItemArrays, StopAtTheLargestCount) {
  EmAddressItemArray* array = EmNewItemArray();
  for (int i = 0; i < 65537; ++i) EmAddItem(array, EmMakeItem("x", "", 0));
  EXPECT_EQ(array->count, 65535);  // the rest were freed, not stored
  EmFreeItemArray(array);
}

}  // namespace
