// A seeded random series of every operation, with reopening, checked after each step
// against a model of the storages and their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"

namespace {

// Stands for one storage on the model's side. The name is the key, because a storage's id changes
// when its record outgrows its block, and pointers to it do not outlive a reopening.
struct ModelStorage {
  std::string name;
  // Index 0 matches the storage's head, so this order can be compared directly with a walk of the
  // chain.
  std::vector<std::pair<long, std::string>> objects;  // newest first
};

class StoreModel {
 public:
  explicit StoreModel(uint32_t seed) : random_(seed) {}

  // An ASSERT inside Step or Check returns from that helper alone, so the loop has to ask for
  // failures itself and stop before the model and the file drift further apart.
  void Run(int steps) {
    RemoveFile("m.dwh");
    dwh_ = std::make_unique<ADWH>("m.dwh");
    ASSERT_EQ(dwh_->Open(""), 0);
    for (step_ = 0; step_ < steps; ++step_) {
      Step();
      if (::testing::Test::HasFatalFailure()) return;
      Check();
      if (::testing::Test::HasFailure()) return;
    }
    ASSERT_EQ(dwh_->Close(), 0);
    dwh_.reset();
    RemoveFile("m.dwh");
  }

 private:
  // Yields 0 to n - 1, so n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Text() {
    // One text in four may run to 2999 filler characters, enough to outgrow a block's spare room
    // of 1024; the rest stay below 60. The step number in front tells texts of different steps
    // apart.
    int size = Pick(4) == 0 ? Pick(3000) : Pick(60);
    return std::to_string(step_) + std::string(size, char('a' + Pick(26)));
  }
  ADataStorage* Get(const ModelStorage& s) { return dwh_->GetStorage(s.name.c_str()); }
  std::string Where() { return "step " + std::to_string(step_); }

  void Step() {
    int what = Pick(100);
    if (storages_.empty() || what < 6) {
      std::string name = "S" + std::to_string(step_);
      ASSERT_NE(dwh_->AddStorage(name.c_str()), 0) << Where();
      storages_.insert(storages_.begin(), {name, {}});
      return;
    }
    ModelStorage& s = storages_[Pick(int(storages_.size()))];
    ADataStorage* storage = Get(s);
    ASSERT_NE(storage, nullptr) << Where();
    int n = int(s.objects.size());
    // An empty storage takes an add whatever was drawn, which keeps n at 1 or more for the Pick(n)
    // calls below.
    if (what < 40 || n == 0) {
      std::string text = Text();
      long id = AddText(storage, text);
      ASSERT_NE(id, 0) << Where();
      s.objects.insert(s.objects.begin(), {id, text});
    } else if (what < 55) {
      int i = Pick(n);
      std::string text = Text();
      AString object(text.c_str());
      long id = storage->ReplaceObject(s.objects[i].first, &object);
      ASSERT_NE(id, 0) << Where();
      // The id may be a new one if the text did not fit the old block, but the place in the chain
      // stays.
      s.objects[i] = {id, text};
    } else if (what < 65) {
      int i = Pick(n);
      ModelStorage& to = storages_[Pick(int(storages_.size()))];
      ADataStorage* target = Get(to);
      // Copied before the erase, which would invalidate a reference. The target may be the same
      // storage; the object then goes to its front.
      auto object = s.objects[i];
      ASSERT_EQ(storage->MoveObject(object.first, target->Id), 0) << Where();
      s.objects.erase(s.objects.begin() + i);
      to.objects.insert(to.objects.begin(), object);
    } else if (what < 75) {
      int i = Pick(n);
      ASSERT_EQ(storage->DeleteObject(s.objects[i].first), 0) << Where();
      s.objects.erase(s.objects.begin() + i);
    } else if (what < 82) {
      int i = Pick(n), j = Pick(n);
      ASSERT_EQ(storage->SwapToObject(s.objects[i].first, s.objects[j].first), 0) << Where();
      std::swap(s.objects[i], s.objects[j]);
      ASSERT_EQ(storage->Update(), 0);
    } else if (what < 87) {
      int i = Pick(n);
      ASSERT_EQ(storage->UpObject(s.objects[i].first), 0) << Where();
      // The object goes one place towards the tail; the last one stays where it is and the call
      // still succeeds.
      if (i + 1 < n) std::swap(s.objects[i], s.objects[i + 1]);
    } else if (what < 89) {
      ASSERT_EQ(storage->RemoveAllObjects(), 0) << Where();
      s.objects.clear();
    } else if (what < 91) {
      ASSERT_EQ(storage->DeleteFromDWH(), 0) << Where();
      storages_.erase(std::find_if(storages_.begin(), storages_.end(),
                                   [&](const ModelStorage& m) { return &m == &s; }));
    } else if (what < 94) {
      // The model keeps no user object. What is tested is that a record growing, and perhaps
      // moving, leaves names, chains and texts as they were.
      AString user(Text().c_str());
      storage->SetUserObject(&user);
      ASSERT_EQ(storage->Update(), 0) << Where();
    } else {
      ASSERT_EQ(dwh_->Close(), 0) << Where();
      // The new store is constructed before the assignment destroys the old one, so the Close
      // above must come first. Storage pointers from the old store are dead from here on.
      dwh_ = std::make_unique<ADWH>("m.dwh");
      ASSERT_EQ(dwh_->Open(""), 0) << Where();
    }
  }

  void Check() {
    std::vector<std::string> names;
    for (const ModelStorage& s : storages_) names.push_back(s.name);
    EXPECT_EQ(StorageNames(dwh_.get()), names) << Where();
    for (const ModelStorage& s : storages_) {
      ADataStorage* storage = Get(s);
      ASSERT_NE(storage, nullptr) << Where();
      std::vector<long> ids;
      for (const auto& o : s.objects) ids.push_back(o.first);
      EXPECT_EQ(Walk(storage), ids) << Where() << " " << s.name;
      EXPECT_EQ(storage->Count, ids.size()) << Where();
      for (const auto& [id, text] : s.objects)
        EXPECT_EQ(TextOf(storage->GetAObject(id)), text) << Where();
    }
    // Trash is in neither the model nor this count.
    EXPECT_EQ(dwh_->StorageCount, storages_.size()) << Where();
  }

  std::mt19937 random_;
  std::unique_ptr<ADWH> dwh_;
  std::vector<ModelStorage> storages_;
  int step_ = 0;
};

TEST(StoreModelTest, RandomSeriesMatchTheModel) {
  ACapturePlatform capture;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    StoreModel(seed).Run(400);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(capture.boxes.empty());
}

}  // namespace
