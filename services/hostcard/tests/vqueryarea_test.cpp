#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "hostcard.h"

namespace {

// A storage file with storages of the given object counts; their ids in order.
std::vector<long> MakeStore(ADWH& dwh, std::initializer_list<int> counts) {
  std::vector<long> ids;
  EXPECT_EQ(dwh.CreateNew(), 0);
  EXPECT_EQ(dwh.Open(""), 0);
  int n = 0;
  for (int count : counts) {
    long id = dwh.AddStorage(("storage " + std::to_string(n++)).c_str());
    ADataStorage* storage = dwh.GetStorage(id);
    for (int i = 0; i < count; ++i) {
      AString text(("object " + std::to_string(i)).c_str());
      storage->AddAObject(&text);
    }
    ids.push_back(id);
  }
  return ids;
}

// Every object id from the start, stepping past an empty first storage.
std::vector<long> Walk(VQueryArea& area) {
  std::vector<long> seen;
  area.Restart();
  if (!area.Current()) area.Next();
  for (int steps = 0; steps < 100 && area.Current(); ++steps) {
    seen.push_back(area.Current());
    area.Next();
  }
  return seen;
}

std::vector<long> Objects(ADWH& dwh, long storageId) {
  std::vector<long> ids;
  for (AStorageIterator it(dwh.GetStorage(storageId)); it; it.Next()) ids.push_back(it.Current());
  return ids;
}

TEST(QueryArea, WalksTheListedStoragesInOrder) {
  ::DeleteFileA("area.dwh");
  ADWH dwh("area.dwh");
  std::vector<long> ids = MakeStore(dwh, {0, 2, 3, 1});
  VQueryArea area(&dwh);
  EXPECT_EQ(area.Current(), 0);
  for (long id : {ids[0], ids[2], ids[1], ids[2], ids[3]}) area.AddStorage(id);  // ids[2] once
  area.AddStorage(999999);  // names nothing
  area.ExcludeStorage(ids[3]);

  area.Restart();
  EXPECT_EQ(area.Current(), 0);  // the empty first storage is not skipped
  EXPECT_EQ(area.Next(), 1);     // entering the next storage
  std::vector<long> expected = Objects(dwh, ids[2]);
  for (long id : Objects(dwh, ids[1])) expected.push_back(id);
  EXPECT_EQ(area.Current(), expected[0]);
  EXPECT_EQ(area.Next(), 0);  // a step inside the storage
  EXPECT_EQ(area.Current(), expected[1]);

  std::vector<long> walked = Walk(area);
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(area.Capacity(), 5u);  // 0 + 3 + 2; the missing id adds nothing
  EXPECT_EQ(area.CreateStorageIterator(3), nullptr);  // the missing storage
  EXPECT_EQ(area.CreateStorageIterator(4), nullptr);  // past the list
  AStorageIterator* second = area.CreateStorageIterator(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Current(), expected[0]);
  delete second;
  dwh.Close();
}

TEST(QueryArea, NoStorageNoFileNoWalk) {
  VQueryArea empty(nullptr);
  empty.AddStorage(5);
  empty.Restart();
  EXPECT_EQ(empty.Current(), 0);
  EXPECT_EQ(empty.Next(), 0);
  EXPECT_EQ(empty.Capacity(), 0u);
  EXPECT_EQ(empty.CreateStorageIterator(0), nullptr);
}

}  // namespace
