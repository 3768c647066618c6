// A process killed in the middle of a write, at every write of a scripted series of every
// changing operation: the file opens, every object whose operation returned reads back by
// id and stands in its storage's walk, and no walk leaves its own chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

KeyInfo Key(const char* text) {
  KeyInfo key;
  key.SetKey(text);
  return key;
}

using Snapshot = std::map<std::string, std::vector<std::pair<long, std::string>>>;

// ids maps a label of the script to the current id of that object; S looks a storage up anew at
// each use, since steps add and remove storages.
struct Context {
  std::map<std::string, long> ids;
  ADWH* dwh;
  ADataStorage* S(const char* name) { return dwh->GetStorage(name); }
};

// What a step lists in objects and storages is what Check must not insist on when the process
// ended inside it; a missing entry makes an allowed half-done state fail.
struct Step {
  const char* name;
  std::function<void(Context&)> run;
  // Objects (by label) and storages whose state the step changes.
  std::vector<const char*> objects;
  std::vector<const char*> storages;
};

std::vector<Step> Script() {
  auto add = [](const char* storage, const char* label, size_t size) {
    // Captures by copy, since the returned function runs long after the arguments here are gone.
    return [=](Context& c) {
      c.ids[label] = AddText(c.S(storage), std::string(label) + std::string(size, '.'));
    };
  };
  auto replace = [](const char* storage, const char* label, size_t size) {
    return [=](Context& c) {
      AString text((std::string(label) + "'" + std::string(size, '+')).c_str());
      // A replacement may move the object and give it a new id, so the label must follow.
      c.ids[label] = c.S(storage)->ReplaceObject(c.ids[label], &text);
    };
  };
  // The order matters: "remove all B" lists a3 because an earlier step moved it there, but not b1,
  // which is already deleted.
  return {
      {"storage A", [](Context& c) { c.dwh->AddStorage("A"); }, {}, {"A"}},
      {"storage B", [](Context& c) { c.dwh->AddStorage("B"); }, {}, {"B"}},
      {"add a1", add("A", "a1", 10), {"a1"}, {}},
      {"add a2", add("A", "a2", 20), {"a2"}, {}},
      {"add b1", add("B", "b1", 2000), {"b1"}, {}},
      {"add a3", add("A", "a3", 5), {"a3"}, {}},
      {"replace a2 in place", replace("A", "a2", 30), {"a2"}, {}},
      {"replace a1 moving", replace("A", "a1", 3000), {"a1"}, {}},
      {"move a3", [](Context& c) { c.S("A")->MoveObject(c.ids["a3"], c.S("B")->Id); }, {"a3"}, {}},
      {"delete b1", [](Context& c) { c.S("B")->DeleteObject(c.ids["b1"]); }, {"b1"}, {}},
      {"add a4", add("A", "a4", 100), {"a4"}, {}},
      {"swap", [](Context& c) { c.S("A")->SwapToObject(c.ids["a4"], c.ids["a2"]); },
       {"a4", "a2", "a1"}, {}},
      {"add b2", add("B", "b2", 1500), {"b2"}, {}},
      {"remove all B", [](Context& c) { c.S("B")->RemoveAllObjects(); }, {"a3", "b2"}, {"B"}},
      {"storage C", [](Context& c) { c.dwh->AddStorage("C"); }, {}, {"C"}},
      {"add c1", add("C", "c1", 40), {"c1"}, {}},
      {"remove C", [](Context& c) { c.S("C")->DeleteFromDWH(); }, {"c1"}, {"C"}},
      {"grow A", [](Context& c) {
         AString big(std::string(3000, 'u').c_str());
         c.S("A")->SetUserObject(&big);
         c.S("A")->Update();
       }, {}, {"A"}},
      {"add a5", add("A", "a5", 60), {"a5"}, {}},
  };
}

Snapshot Take(ADWH* dwh) {
  Snapshot snapshot;
  for (ADWHIterator it(dwh); it; it.Next()) {
    // Naming the storage here enters it even if it has no objects, so Check also asks for empty
    // storages.
    auto& objects = snapshot[it.Current()->Name.Val()];
    for (long id : Walk(it.Current())) objects.push_back({id, TextOf(it.Current()->GetAObject(id))});
  }
  return snapshot;
}

class StoreKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveFile("k.dwh");
    // A fixed clock keeps the recorded run and the killed ones alike.
    faults.calendarTime = 1000000000;
  }
  void TearDown() override { RemoveFile("k.dwh"); }

  // Runs the script from a new file; with `record`, notes the writes made once each step
  // has returned and the state after it.
  void RunScript(bool record) {
    RemoveFile("k.dwh");
    { ADWH make("k.dwh"); }
    faults.ResetCounts();
    ADWH dwh("k.dwh");
    dwh.Open("");
    Context c{{}, &dwh};
    // Entry 0 of writesAfter and states is taken after Open, and entry i + 1 follows script[i];
    // labels has no entry for Open, so labels[i] follows script[i]. Take runs only when recording,
    // so the numbers fit the killed runs only as long as it writes nothing.
    if (record) {
      writesAfter.push_back(faults.writes);
      states.push_back(Take(&dwh));
    }
    for (const Step& step : script) {
      step.run(c);
      if (record) {
        writesAfter.push_back(faults.writes);
        states.push_back(Take(&dwh));
        labels.push_back(c.ids);
      }
    }
    dwh.Close();
    if (record) writesAfter.push_back(faults.writes);
  }

  // Finds what had returned before the kill and compares the file with that state. With
  // writesAfter 2, 5, 9 and a kill at write 6, done is 2: Open and script[0] returned, states[1]
  // must hold and script[1] was interrupted. A kill at write 5 falls inside script[0], as its last
  // write was not finished.
  void Check(int killedAt, long bytes) {
    // Steps 0..k returned; step k + 1 was under way (k = -1: the open).
    int done = 0;
    while (done < int(writesAfter.size()) && writesAfter[done] < killedAt) ++done;
    std::string where = "write " + std::to_string(killedAt) + "+" + std::to_string(bytes);
    ADWH dwh("k.dwh");
    ASSERT_EQ(dwh.Open(""), 0) << where;
    if (done == 0) return;
    const Snapshot& before = states[std::min<size_t>(done - 1, states.size() - 1)];
    std::set<long> skippedIds;
    std::set<std::string> skippedStorages;
    size_t running = done - 1;  // index into the script of the interrupted step
    // In the final Close running equals script.size(), so nothing is skipped and the whole last
    // state must hold.
    if (running < script.size()) {
      for (const char* label : script[running].objects) {
        // An object may carry one id before the step and another after it, so both are skipped.
        const auto& known = labels[std::min(running, labels.size() - 1)];
        if (known.count(label)) skippedIds.insert(known.at(label));
        if (running > 0 && labels[running - 1].count(label))
          skippedIds.insert(labels[running - 1].at(label));
      }
      for (const char* name : script[running].storages) skippedStorages.insert(name);
      where += std::string(" in ") + script[running].name;
    }
    // Interrupted storages are held to this too: a walk may not stray into objects of another
    // owner.
    for (ADWHIterator it(&dwh); it; it.Next())
      for (long id : Walk(it.Current())) {
        std::unique_ptr<ABlockDescriptor> d(dwh.GetBlockDescriptor(id));
        ASSERT_NE(d, nullptr) << where;
        EXPECT_EQ(d->Owner, it.Current()->Id) << where;
      }
    for (const auto& [name, objects] : before) {
      ADataStorage* s = dwh.GetStorage(name.c_str());
      if (skippedStorages.count(name) && !s) continue;
      ASSERT_NE(s, nullptr) << where << " " << name;
      std::vector<long> walk = Walk(s);
      for (const auto& [id, text] : objects) {
        if (skippedIds.count(id)) continue;
        EXPECT_EQ(TextOf(s->GetAObject(id)), text) << where << " id " << id;
        // Objects of a storage being changed must still read back by id, but their place in the
        // walk is not demanded.
        if (!skippedStorages.count(name)) {
          EXPECT_NE(std::find(walk.begin(), walk.end(), id), walk.end()) << where << " id " << id;
        }
      }
    }
    EXPECT_EQ(dwh.Close(), 0) << where;
  }

  ACapturePlatform capture;
  AFaultPlatform faults;
  std::vector<Step> script = Script();
  std::vector<int> writesAfter;
  std::vector<Snapshot> states;
  std::vector<std::map<std::string, long>> labels;
};

TEST_F(StoreKillTest, EveryWriteOfTheScript) {
  RunScript(true);
  int total = writesAfter.back();
  ASSERT_GT(total, 40);
  for (int n = 1; n <= total; ++n) {
    for (long bytes : {0L, 30L}) {
      faults.endAtWrite = n;
      faults.endAfterBytes = bytes;
      // The script runs in a child process, while the file it leaves is seen here; exit code 9
      // shows that write n was reached.
      EXPECT_EXIT(RunScript(false), ::testing::ExitedWithCode(9), "");
      // Otherwise the writes of Check could end the test process itself.
      faults.endAtWrite = 0;
      Check(n, bytes);
      if (HasFailure()) return;
    }
  }
}

// Killed at each write of a key change: the file opens with its old key, objects whole.
TEST_F(StoreKillTest, AKilledKeyChangeLeavesTheOldKey) {
  RunScript(false);
  {
    ADWH dwh("k.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    KeyInfo key = Key("first");
    ASSERT_EQ(dwh.SetSecurity(&key), 0);
    ASSERT_EQ(dwh.Close(), 0);
  }
  Snapshot stored;
  {
    ADWH dwh("k.dwh");
    ASSERT_EQ(dwh.Open("first"), 0);
    stored = Take(&dwh);
    ASSERT_EQ(dwh.Close(), 0);
  }
  // Each round starts from these same bytes, so no damage adds up.
  std::vector<uint8_t> protectedFile = ReadWhole("k.dwh");
  auto run = [&] {
    ADWH dwh("k.dwh");
    // A code other than 9 tells a failed open from the planned end.
    if (dwh.Open("first")) std::_Exit(3);
    KeyInfo key = Key("second");
    dwh.SetSecurity(&key);
    std::_Exit(0);
  };
  int total;
  {
    WriteWhole("k.dwh", protectedFile);
    ADWH dwh("k.dwh");
    ASSERT_EQ(dwh.Open("first"), 0);
    faults.ResetCounts();
    KeyInfo key = Key("second");
    ASSERT_EQ(dwh.SetSecurity(&key), 0);
    total = faults.writes;
  }
  for (int n = 1; n <= total; ++n) {
    WriteWhole("k.dwh", protectedFile);
    faults.ResetCounts();
    faults.endAtWrite = n;
    faults.endAfterBytes = 7;
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(9), "");
    faults.endAtWrite = 0;
    ADWH dwh("k.dwh");
    ASSERT_EQ(dwh.Open("first"), 0) << "killed at write " << n;
    // Equality covers names, ids, order and texts.
    EXPECT_EQ(Take(&dwh), stored) << "killed at write " << n;
    EXPECT_EQ(dwh.Close(), 0);
    if (HasFailure()) return;
  }
}

}  // namespace
