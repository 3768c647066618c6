// The storage file under failing and cut-short file calls, and cut files: every operation
// gives a code, and the file then opens with every earlier object intact.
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

// What the populated file holds: storage name to (id, text), newest first.
using Model = std::map<std::string, std::vector<std::pair<long, std::string>>>;

class StoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveFile("base.dwh");
    RemoveFile("f.dwh");
    faults.calendarTime = 1000000000;
    ADWH dwh("base.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    for (const char* name : {"A", "B"}) {
      ADataStorage* s = dwh.GetStorage(dwh.AddStorage(name));
      for (int i = 0; i < 3; ++i) {
        std::string text = std::string(name) + std::to_string(i) + std::string(i * 300, '.');
        model[name].insert(model[name].begin(), {AddText(s, text), text});
      }
    }
    // One freed block, so that room comes from the trash as well as from the end.
    ADataStorage* a = dwh.GetStorage("A");
    long spare = AddText(a, std::string(900, 's'));
    ASSERT_EQ(a->DeleteObject(spare), 0);
    ASSERT_EQ(dwh.Close(), 0);
    base = ReadWhole("base.dwh");
  }
  void TearDown() override {
    RemoveFile("base.dwh");
    RemoveFile("f.dwh");
  }

  // Opens f.dwh afresh and checks every object of the model but the skipped ones: it reads
  // back by id and stands in its storage's walk; no walk leaves its chain.
  void Verify(const std::set<long>& skipped, const std::string& context) {
    ADWH dwh("f.dwh");
    ASSERT_EQ(dwh.Open(""), 0) << context;
    for (const auto& [name, objects] : model) {
      ADataStorage* s = dwh.GetStorage(name.c_str());
      ASSERT_NE(s, nullptr) << context << " " << name;
      std::vector<long> walk = Walk(s);
      for (long id : walk) {
        std::unique_ptr<ABlockDescriptor> d(dwh.GetBlockDescriptor(id));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Owner, s->Id) << context;
      }
      for (const auto& [id, text] : objects) {
        if (skipped.count(id)) continue;
        EXPECT_EQ(TextOf(s->GetAObject(id)), text) << context << " id " << id;
        EXPECT_NE(std::find(walk.begin(), walk.end(), id), walk.end()) << context << " id " << id;
      }
    }
    EXPECT_EQ(dwh.Close(), 0) << context;
  }

  ACapturePlatform capture;
  AFaultPlatform faults;
  Model model;
  std::vector<uint8_t> base;
};

struct Operation {
  const char* name;
  // Runs on the opened file; answers 0 on success and the ids whose state it changes.
  std::function<int(ADWH&, const Model&, std::set<long>&)> run;
};

std::vector<Operation> Operations() {
  return {
      {"add", [](ADWH& d, const Model&, std::set<long>&) {
         return AddText(d.GetStorage("A"), "new") ? 0 : 1;
       }},
      {"replace in place", [](ADWH& d, const Model& m, std::set<long>& touched) {
         long id = m.at("A")[1].first;
         touched.insert(id);
         AString s("same room");
         return d.GetStorage("A")->ReplaceObject(id, &s) == id ? 0 : 1;
       }},
      {"replace moving", [](ADWH& d, const Model& m, std::set<long>& touched) {
         long id = m.at("A")[1].first;
         touched.insert(id);
         AString s(std::string(3000, 'g').c_str());
         return d.GetStorage("A")->ReplaceObject(id, &s) ? 0 : 1;
       }},
      {"move", [](ADWH& d, const Model& m, std::set<long>& touched) {
         long id = m.at("A")[1].first;
         touched.insert(id);
         return d.GetStorage("A")->MoveObject(id, d.GetStorage("B")->Id);
       }},
      {"delete", [](ADWH& d, const Model& m, std::set<long>& touched) {
         long id = m.at("B")[0].first;
         touched.insert(id);
         return d.GetStorage("B")->DeleteObject(id);
       }},
      {"remove all", [](ADWH& d, const Model& m, std::set<long>& touched) {
         for (const auto& o : m.at("B")) touched.insert(o.first);
         return d.GetStorage("B")->RemoveAllObjects();
       }},
      {"add storage", [](ADWH& d, const Model&, std::set<long>&) {
         return d.AddStorage("C") ? 0 : 1;
       }},
      {"grow a record", [](ADWH& d, const Model&, std::set<long>&) {
         AString big(std::string(2000, 'u').c_str());
         ADataStorage* s = d.GetStorage("A");
         s->SetUserObject(&big);
         return s->Update();
       }},
      {"swap", [](ADWH& d, const Model& m, std::set<long>&) {
         return d.GetStorage("A")->SwapToObject(m.at("A")[0].first, m.at("A")[2].first);
       }},
  };
}

// Each file call of each operation fails or is cut short in turn.
TEST_F(StoreFaultTest, EveryFailedCallLeavesTheEarlierObjectsWhole) {
  for (const Operation& op : Operations()) {
    for (int kind = 0; kind < 5; ++kind) {
      for (int n = 1;; ++n) {
        WriteWhole("f.dwh", base);
        std::set<long> touched;
        int result;
        bool hit;
        {
          ADWH dwh("f.dwh");
          ASSERT_EQ(dwh.Open(""), 0);
          // Loaded before the faults, so every fault falls inside the operation itself.
          ASSERT_NE(dwh.GetStorage("A"), nullptr);
          ASSERT_NE(dwh.GetStorage("B"), nullptr);
          faults.ResetCounts();
          int* counters[5] = {&faults.failWrite, &faults.shortWrite, &faults.failRead,
                              &faults.shortRead, &faults.failSeek};
          *counters[kind] = n;
          result = op.run(dwh, model, touched);
          int* seen[5] = {&faults.writes, &faults.writes, &faults.reads, &faults.reads,
                          &faults.seeks};
          hit = *seen[kind] >= n;
          *counters[kind] = 0;
          dwh.Close();
        }
        std::string context = std::string(op.name) + " kind " + std::to_string(kind) + " call " +
                              std::to_string(n) + " result " + std::to_string(result);
        Verify(touched, context);
        if (!hit) break;
      }
    }
  }
}

// A read of a block that comes back cut short is completed by the next read.
TEST_F(StoreFaultTest, ACutShortReadOfABlockIsCompleted) {
  WriteWhole("f.dwh", base);
  ADWH dwh("f.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  for (const auto& [name, objects] : model) {
    ADataStorage* s = dwh.GetStorage(name.c_str());
    ASSERT_NE(s, nullptr);
    for (const auto& [id, text] : objects) {
      for (long cut : {-1L, 1L, 10L, 50L}) {
        faults.shortBytes = cut;
        faults.shortRead = faults.reads + 1;
        EXPECT_EQ(TextOf(s->GetAObject(id)), text) << name << " id " << id << " cut " << cut;
      }
    }
  }
  faults.shortRead = 0;
  faults.shortBytes = -1;
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(StoreFaultTest, AFailedCloseGoesOnAndReportsTheFirstFailure) {
  // Each write of the close fails in turn: the storage records, then the header.
  for (int n = 1;; ++n) {
    WriteWhole("f.dwh", base);
    ADWH dwh("f.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ASSERT_NE(AddText(dwh.GetStorage("A"), "x"), 0);
    faults.ResetCounts();
    faults.failWrite = n;
    int result = dwh.Close();
    faults.failWrite = 0;
    EXPECT_FALSE(dwh.IsOpen()) << "the close went on after write " << n;
    if (faults.writes < n) {
      EXPECT_EQ(result, 0);
      break;
    }
    EXPECT_NE(result, 0) << n;
    EXPECT_NE(GETLASTERRORCODE(), 0) << n;
    if (faults.writes > n) {
      EXPECT_EQ(ReadHeader("f.dwh").flags & 0x3u, 0u) << n;
    }
  }
}

TEST_F(StoreFaultTest, AFailedOpenChangesNoByte) {
  for (int kind = 0; kind < 2; ++kind) {
    for (int n = 1; n < 12; ++n) {
      WriteWhole("f.dwh", base);
      ADWH dwh("f.dwh");
      faults.ResetCounts();
      (kind ? faults.failSeek : faults.failRead) = n;
      int result = dwh.Open("");
      faults.failRead = faults.failSeek = 0;
      if (result) {
        dwh.Close();
        EXPECT_EQ(ReadWhole("f.dwh"), base) << kind << " " << n;
      } else {
        EXPECT_EQ(dwh.Close(), 0);
      }
    }
  }
}

// A populated file cut at each kind of boundary: codes, no crash, and every object whose
// block lies wholly before the cut reads back.
TEST_F(StoreFaultTest, CutFilesKeepWhatIsWhole) {
  std::vector<Block> blocks = Blocks("base.dwh");
  std::set<size_t> cuts = {0, 4, 8, 32, 33, 41, 60, 97, 98, 120};
  for (const Block& b : blocks) {
    for (size_t at : {size_t(b.self), size_t(b.self) + 20, size_t(b.self) + 44,
                      size_t(b.self) + 50, size_t(b.self) + 62, size_t(b.self) + 62 + b.length / 2,
                      size_t(b.self) + 62 + b.capacity - 1})
      cuts.insert(at);
  }
  for (size_t cut : cuts) {
    if (cut > base.size()) continue;
    WriteWhole("f.dwh", std::vector<uint8_t>(base.begin(), base.begin() + cut));
    ADWH dwh("f.dwh");
    int opened = dwh.Open("");
    if (cut < 98) {
      EXPECT_NE(opened, 0) << cut;
      dwh.Close();
      continue;
    }
    if (opened) {
      EXPECT_TRUE(opened == 51 || opened == 50 || opened == 55 || opened == 106 || opened == 56)
          << cut << " " << opened;
      dwh.Close();
      continue;
    }
    for (ADWHIterator it(&dwh); it; it.Next()) {
      ADataStorage* s = it.Current();
      Walk(s);
      s->CheckObjectCount();
      s->MakeReportFile("r.txt");
    }
    for (const auto& [name, objects] : model) {
      for (const auto& [id, text] : objects) {
        size_t end = size_t(id) + 62 + text.size() + 2 + 18 + 1024;  // the end of its room
        ADataStorage* s = dwh.GetStorage("Trash");
        std::string got = TextOf(s->GetAObject(id));
        if (end <= cut) EXPECT_EQ(got, text) << "cut " << cut << " id " << id;
        else EXPECT_EQ(got, "<none>") << "cut " << cut << " id " << id;
      }
    }
    dwh.Close();
  }
  RemoveFile("r.txt");
}

}  // namespace
