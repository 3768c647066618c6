// Private and public indexes of the store kept in step with every object operation,
// their stored lists, and index file names read from a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "dwh_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"

namespace {

constexpr int kIdDoc = 3001;

// A stored object keyed by its name for the key field "name", and by the name with a mark
// for "marked".
class Doc : public AObject {
 public:
  explicit Doc(const char* name = "") : name_(name) { SetClassId(kIdDoc); }
  void Pack(APack* pack) const override { name_.Pack(pack); }
  void UnPack(APack* pack) override { name_.UnPack(pack); }
  int CreateKey(AString* key, const char* field, const char*) override {
    std::string text = name_.Val() ? name_.Val() : "";
    if (std::string(field) == "marked")
      text = "#" + text;
    else if (std::string(field) != "name")
      return kNoKey;
    *key = text.c_str();
    return 0;
  }
  AString name_;
};

int rebuilt = 0;  // objects the maker rebuilt

AObject* DocMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdDoc) return nullptr;
  ++rebuilt;
  auto* doc = new Doc;
  doc->ObjectUnPack(pack);
  return doc;
}

AIndex* NameIndex(const char* name, const char* file, const char* field = "name") {
  auto* index = new AIndex(file, 1);
  index->Name = name;
  index->KeyField = field;
  return index;
}

// The (key, id) entries of an index in key order (equal keys by id).
std::vector<std::pair<std::string, long>> Entries(AIndex* index) {
  std::vector<std::pair<std::string, long>> entries;
  if (!index) return entries;
  index->Open();
  for (AIndexIterator it(index); it; it.Next()) entries.push_back({it.CurrentKey(), it.Current()});
  index->Close();
  std::stable_sort(entries.begin(), entries.end());
  return entries;
}

class IndexedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
    for (const char* f : {"i.dwh", "FIRST.IDX", "B.IDX", "PUB.IDX", "SECOND.IDX", "evil.idx"})
      RemoveFile(f);
  }
  void TearDown() override {
    for (const char* f : {"i.dwh", "FIRST.IDX", "B.IDX", "PUB.IDX", "SECOND.IDX", "evil.idx"})
      RemoveFile(f);
    UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DocMaker));
  }
  long Add(ADataStorage* s, const char* name) {
    Doc doc(name);
    return s->AddAObject(&doc);
  }
  ACapturePlatform capture;
};

using E = std::vector<std::pair<std::string, long>>;

TEST_F(IndexedStoreTest, PrivateAndPublicIndexesFollowEveryOperation) {
  ADWH dwh("i.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
  ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
  long early = Add(a, "delta");
  // An index added to a filled storage is filled at once; stored DOS paths end up beside.
  ASSERT_EQ(a->AddIndex(NameIndex("First", "C:\\DOCS\\FIRST.IDX")), 0);
  ASSERT_EQ(b->AddIndex(NameIndex("First", "B.IDX")), 0);
  ASSERT_EQ(dwh.AddPublicIndex(NameIndex("All", "PUB.IDX")), 0);
  EXPECT_EQ(a->AddIndex(NameIndex("First", "SECOND.IDX")), 12);
  EXPECT_TRUE(AFile16::FileExists("FIRST.IDX"));
  long x = Add(a, "alpha"), y = Add(a, "charlie"), z = Add(b, "bravo");
  AIndex* ia = a->FindIndex("First");
  AIndex* ib = b->FindIndex("First");
  AIndex* all = dwh.FindPublicIndex("All");
  EXPECT_EQ(Entries(ia), (E{{"alpha", x}, {"charlie", y}, {"delta", early}}));
  EXPECT_EQ(Entries(all), (E{{"alpha", x}, {"bravo", z}, {"charlie", y}, {"delta", early}}));

  Doc renamed("echo");
  long moved = a->ReplaceObject(y, &renamed);
  Doc bigger(std::string(3000, 'f').c_str());
  long grown = a->ReplaceObject(x, &bigger);
  ASSERT_NE(grown, x);
  ASSERT_EQ(Entries(ia).size(), 3u);
  EXPECT_EQ(Entries(ia)[2].second, grown);
  EXPECT_EQ(Entries(ia)[0], (std::pair<std::string, long>{"delta", early}));
  EXPECT_EQ(Entries(ia)[1], (std::pair<std::string, long>{"echo", moved}));

  // Between storages the id stays: the public key stays, the private one moves.
  ASSERT_EQ(a->MoveObject(early, b->Id), 0);
  EXPECT_EQ(Entries(ib), (E{{"bravo", z}, {"delta", early}}));
  EXPECT_EQ(Entries(ia).size(), 2u);
  EXPECT_EQ(Entries(all).size(), 4u);
  // Into the trash both go.
  ASSERT_EQ(b->DeleteObject(z), 0);
  EXPECT_EQ(Entries(ib), (E{{"delta", early}}));
  EXPECT_EQ(Entries(all).size(), 3u);
  // Removing all empties the private indexes and takes the public keys out.
  ASSERT_EQ(a->RemoveAllObjects(), 0);
  EXPECT_EQ(Entries(ia), E{});
  EXPECT_EQ(Entries(all), (E{{"delta", early}}));
  ASSERT_EQ(dwh.Close(), 0);

  ADWH again("i.dwh");
  ASSERT_EQ(again.Open(""), 0);
  ADataStorage* rb = again.GetStorage("B");
  ASSERT_NE(rb->FindIndex("First"), nullptr);
  EXPECT_EQ(Entries(rb->FindIndex("First")), (E{{"delta", early}}));
  ASSERT_NE(again.FindPublicIndex("All"), nullptr);
  EXPECT_EQ(Entries(again.FindPublicIndex("All")), (E{{"delta", early}}));
  // The stored list keeps the name as given.
  std::vector<uint8_t> bytes = ReadWhole("i.dwh");
  std::string stored = "C:\\DOCS\\FIRST.IDX";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end()), bytes.end());
  EXPECT_EQ(again.GetStorage("A")->Reindex(again.GetStorage("A")->FindIndex("First")), 0);
  EXPECT_EQ(again.PublicReindex(again.FindPublicIndex("All")), 0);
  EXPECT_EQ(Entries(again.FindPublicIndex("All")), (E{{"delta", early}}));
  // Removing the storage removes its index files.
  ASSERT_EQ(again.GetStorage("A")->DeleteFromDWH(), 0);
  EXPECT_FALSE(AFile16::FileExists("FIRST.IDX"));
  AIndex* pub = again.FindPublicIndex("All");
  ASSERT_EQ(again.RemovePublicIndex(pub), 0);
  EXPECT_FALSE(AFile16::FileExists("PUB.IDX"));
  EXPECT_EQ(again.Close(), 0);
}

TEST_F(IndexedStoreTest, ARefusedDeletePutsBackTheKeysItTookOut) {
  ADWH dwh("i.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
  ASSERT_EQ(a->AddIndex(NameIndex("First", "FIRST.IDX")), 0);
  ASSERT_EQ(a->AddIndex(NameIndex("Second", "SECOND.IDX")), 0);
  ASSERT_EQ(dwh.AddPublicIndex(NameIndex("All", "PUB.IDX")), 0);
  long x = Add(a, "kilo");
  // The key goes missing from the index met last, so the others were changed first.
  AIndex* last = nullptr;
  for (ADLListIterator it(&a->Indexes); it; it.Next()) last = static_cast<AIndex*>(it.Current());
  ASSERT_EQ(last->Open(), 0);
  ASSERT_EQ(last->DeleteKey("kilo", x), 0);
  ASSERT_EQ(last->Close(), 0);
  EXPECT_EQ(a->DeleteObject(x), 1);
  EXPECT_EQ(Walk(a), (std::vector<long>{x}));
  for (const char* name : {"First", "Second"}) {
    AIndex* index = a->FindIndex(name);
    EXPECT_EQ(Entries(index).size(), index == last ? 0u : 1u) << name;
  }
  EXPECT_EQ(Entries(dwh.FindPublicIndex("All")), (E{{"kilo", x}}));
  // A replace whose index step fails keeps the new object and says so.
  Doc other("lima");
  EXPECT_EQ(a->ReplaceObject(x, &other), x);
  EXPECT_EQ(GETLASTERRORCODE(), 1);
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(IndexedStoreTest, AMoveTakesAGuessedKeyFromTheIndexAndRebuildsOnlyWhenItMust) {
  struct Case {
    const char* what;
    const char* guess;
    bool markedTarget;  // the target also keeps an index of another key field
    int rebuilds;
  } cases[] = {
      {"the guess is the key", "kilo", false, 0},
      {"the guess is another object's key", "lima", false, 1},
      {"the guess is in no index", "mike", false, 1},
      {"no guess", nullptr, false, 1},
      {"the target keeps another key field", "kilo", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveFile("i.dwh");
    ADWH dwh("i.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
    ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
    ASSERT_EQ(a->AddIndex(NameIndex("First", "FIRST.IDX")), 0);
    ASSERT_EQ(b->AddIndex(NameIndex("First", "B.IDX")), 0);
    if (c.markedTarget) ASSERT_EQ(b->AddIndex(NameIndex("Marked", "SECOND.IDX", "marked")), 0);
    long x = Add(a, "kilo"), other = Add(a, "lima"), there = Add(b, "kilo");
    rebuilt = 0;
    ASSERT_EQ(a->MoveObject(x, b->Id, c.guess), 0);
    EXPECT_EQ(rebuilt, c.rebuilds);
    EXPECT_EQ(Walk(a), (std::vector<long>{other}));
    EXPECT_EQ(Entries(a->FindIndex("First")), (E{{"lima", other}}));
    E expected{{"kilo", there}, {"kilo", x}};
    if (there > x) std::swap(expected[0], expected[1]);
    EXPECT_EQ(Entries(b->FindIndex("First")), expected);
    if (c.markedTarget) {
      for (auto& entry : expected) entry.first = "#kilo";
      EXPECT_EQ(Entries(b->FindIndex("Marked")), expected);
    }
    ASSERT_EQ(dwh.Close(), 0);
  }
}

TEST_F(IndexedStoreTest, ARefusedGuessedMovePutsTheGuessedKeyBack) {
  ADWH dwh("i.dwh");
  ASSERT_EQ(dwh.Open(""), 0);
  ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
  ADataStorage* b = dwh.GetStorage(dwh.AddStorage("B"));
  ASSERT_EQ(a->AddIndex(NameIndex("First", "FIRST.IDX")), 0);
  ASSERT_EQ(a->AddIndex(NameIndex("Second", "SECOND.IDX")), 0);
  long x = Add(a, "kilo");
  // The key goes missing from the index met last: the first gave up the guessed key.
  AIndex* last = nullptr;
  for (ADLListIterator it(&a->Indexes); it; it.Next()) last = static_cast<AIndex*>(it.Current());
  ASSERT_EQ(last->Open(), 0);
  ASSERT_EQ(last->DeleteKey("kilo", x), 0);
  ASSERT_EQ(last->Close(), 0);
  AIndex* first = a->FindIndex(last == a->FindIndex("First") ? "Second" : "First");
  rebuilt = 0;
  EXPECT_EQ(a->MoveObject(x, b->Id, "kilo"), 1);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(Walk(a), (std::vector<long>{x}));
  EXPECT_EQ(Walk(b), std::vector<long>{});
  EXPECT_EQ(Entries(first), (E{{"kilo", x}}));
  EXPECT_EQ(dwh.Close(), 0);
}

TEST_F(IndexedStoreTest, IndexFileNamesFromAFileStayBesideIt) {
  struct Case {
    const char* stored;
    bool opens;
    const char* used;
  } cases[] = {{"..\\..\\evil.idx", true, "evil.idx"},
               {"/etc/evil.idx", true, "evil.idx"},
               {"D:evil.idx", true, "evil.idx"},
               {"..", false, ""},
               {"dir\\.", false, ""},
               {"", false, ""}};
  for (const Case& c : cases) {
    RemoveFile("i.dwh");
    ADWH dwh("i.dwh");
    ASSERT_EQ(dwh.Open(""), 0);
    ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
    int result = a->AddIndex(NameIndex("First", c.stored));
    EXPECT_EQ(result == 0, c.opens) << c.stored;
    AIndex* index = a->FindIndex("First");
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(index->File()->GetFileName(), c.used) << c.stored;
    if (c.opens) {
      EXPECT_TRUE(AFile16::FileExists(c.used)) << c.stored;
    }
    EXPECT_EQ(dwh.Close(), 0);
    ADWH again("i.dwh");
    ASSERT_EQ(again.Open(""), 0);
    AIndex* read = again.GetStorage("A")->FindIndex("First");
    if (c.opens) {
      ASSERT_NE(read, nullptr) << c.stored;
      EXPECT_STREQ(read->File()->GetFileName(), c.used) << c.stored;
      EXPECT_EQ(read->Open(), 0);
      EXPECT_EQ(read->Close(), 0);
    } else {
      EXPECT_EQ(read, nullptr) << "an index whose file could not be made is not stored";
    }
    EXPECT_EQ(again.Close(), 0);
    RemoveFile("evil.idx");
  }
}

// A storage file whose index lists name its neighbour, itself and devices: no operation
// empties, rewrites or deletes any of them, and the file still opens.
class HostileIndexNames : public IndexedStoreTest {
 protected:
  // Stored names of the private (storage "A") and the public list.
  const std::vector<std::string> privateNames = {"SIB.DWH", "h.dwh", "NUL", "con.IDX", "COM1.idx",
                                                 "LPT\xC2\xB9"};
  const std::vector<std::string> publicNames = {"SIB.DWH", "H.DWH", "H.DWH.", "aux", "CONIN$",
                                                "Com\xC2\xB3.x"};
  std::vector<uint8_t> sibling, storage;

  // A same-length plain stand-in for the n-th name while the file is built.
  static std::string StandIn(size_t n, const std::string& name) {
    std::string s = "Z" + std::to_string(n);
    s.resize(name.size(), 'z');
    return s;
  }

  void SetUp() override {
    IndexedStoreTest::SetUp();
    Clean();
    {
      ADWH neighbour("SIB.DWH");
      ASSERT_EQ(neighbour.Open(""), 0);
      ASSERT_NE(AddText(neighbour.GetStorage(neighbour.AddStorage("N")), "next door"), 0);
      ASSERT_EQ(neighbour.Close(), 0);
    }
    sibling = ReadWhole("SIB.DWH");
    {
      ADWH dwh("h.dwh");
      ASSERT_EQ(dwh.Open(""), 0);
      ADataStorage* a = dwh.GetStorage(dwh.AddStorage("A"));
      Add(a, "one");
      size_t n = 0;
      for (const std::string& name : privateNames) {
        std::string standIn = StandIn(n, name);
        ASSERT_EQ(a->AddIndex(NameIndex(("P" + std::to_string(n++)).c_str(), standIn.c_str())), 0);
        RemoveFile(standIn.c_str());
      }
      for (const std::string& name : publicNames) {
        std::string standIn = StandIn(n, name);
        ASSERT_EQ(dwh.AddPublicIndex(NameIndex(("Q" + std::to_string(n++)).c_str(), standIn.c_str())), 0);
        RemoveFile(standIn.c_str());
      }
      ASSERT_EQ(dwh.Close(), 0);
    }
    storage = ReadWhole("h.dwh");
    size_t n = 0;
    for (const std::vector<std::string>* names : {&privateNames, &publicNames})
      for (const std::string& name : *names) {
        // Every saved list holds it, the one in use and those left in freed blocks.
        std::string standIn = StandIn(n++, name);
        int found = 0;
        for (auto at = storage.begin();
             (at = std::search(at, storage.end(), standIn.begin(), standIn.end())) != storage.end(); ++found)
          at = std::copy(name.begin(), name.end(), at);
        ASSERT_GT(found, 0) << standIn;
      }
    WriteWhole("h.dwh", storage);
  }
  void TearDown() override {
    Clean();
    IndexedStoreTest::TearDown();
  }
  void Clean() {
    for (const char* f : {"SIB.DWH", "h.dwh", "H.DWH", "NUL", "con.IDX", "COM1.idx", "aux", "CONIN$"})
      RemoveFile(f);
  }
  // The sibling keeps every byte, no file of a device's name appeared, and the storage opens.
  void ExpectUnharmed(const char* what) {
    EXPECT_EQ(ReadWhole("SIB.DWH"), sibling) << what;
#if !defined(_WIN32)
    // Natively these are plain names, so opening one would have made the file.
    for (const char* device : {"NUL", "con.IDX", "COM1.idx", "aux", "CONIN$", "H.DWH"})
      EXPECT_FALSE(AFile16::FileExists(device)) << what << ": " << device;
#endif
    ADWH again("h.dwh");
    ASSERT_EQ(again.Open(""), 0) << what;
    EXPECT_EQ(again.Close(), 0) << what;
  }
};

TEST_F(HostileIndexNames, NoOperationTouchesTheNeighbourItselfOrADevice) {
  struct Op {
    const char* what;
    bool keepsStorage;  // writes nothing to the storage file either
    std::function<void(ADWH&, ADataStorage*)> run;
  } ops[] = {
      {"Reindex", true,
       [](ADWH&, ADataStorage* a) {
         for (ADLListIterator it(&a->Indexes); it; it.Next())
           EXPECT_NE(a->Reindex(static_cast<AIndex*>(it.Current())), 0);
       }},
      {"PublicReindex", true,
       [](ADWH& dwh, ADataStorage*) {
         for (ADLListIterator it(dwh.PublicIndexes()); it; it.Next())
           EXPECT_NE(dwh.PublicReindex(static_cast<AIndex*>(it.Current())), 0);
       }},
      {"RemoveAllObjects", false, [](ADWH&, ADataStorage* a) { EXPECT_EQ(a->RemoveAllObjects(), 0); }},
      {"RemoveIndex", false,
       [](ADWH&, ADataStorage* a) {
         // The neighbour is no index file: it stays listed; the names that are no files go.
         EXPECT_EQ(a->RemoveIndex(a->FindIndex("P0")), AIndex::kReadFailed);
         for (const char* name : {"P1", "P2", "P3", "P4", "P5"}) EXPECT_EQ(a->RemoveIndex(a->FindIndex(name)), 0);
         EXPECT_EQ(a->Indexes.Count(), 1);
       }},
      {"RemovePublicIndex", false,
       [](ADWH& dwh, ADataStorage*) {
         EXPECT_EQ(dwh.RemovePublicIndex(dwh.FindPublicIndex("Q6")), AIndex::kReadFailed);
         for (const char* name : {"Q7", "Q8", "Q9", "Q10", "Q11"})
           EXPECT_EQ(dwh.RemovePublicIndex(dwh.FindPublicIndex(name)), 0) << name;
       }},
      {"DeleteFromDWH", false, [](ADWH&, ADataStorage* a) { EXPECT_EQ(a->DeleteFromDWH(), 0); }},
  };
  for (const Op& op : ops) {
    WriteWhole("h.dwh", storage);
    {
      ADWH dwh("h.dwh");
      ASSERT_EQ(dwh.Open(""), 0) << op.what;
      ADataStorage* a = dwh.GetStorage("A");
      ASSERT_NE(a, nullptr);
      ASSERT_EQ(a->Indexes.Count(), 6);
      ASSERT_EQ(dwh.PublicIndexes()->Count(), 6);
      // Only the neighbour's name is used; the others open nothing.
      EXPECT_STREQ(a->FindIndex("P0")->File()->GetFileName(), "SIB.DWH");
      for (const char* name : {"P1", "P2", "P3", "P4", "P5"})
        EXPECT_STREQ(a->FindIndex(name)->File()->GetFileName(), "") << name;
      for (const char* name : {"Q7", "Q8", "Q9", "Q10", "Q11"})
        EXPECT_STREQ(dwh.FindPublicIndex(name)->File()->GetFileName(), "") << name;
      op.run(dwh, a);
      EXPECT_EQ(dwh.Close(), 0) << op.what;
    }
    if (op.keepsStorage) {
      EXPECT_EQ(ReadWhole("h.dwh"), storage) << op.what;
    }
    ExpectUnharmed(op.what);
  }
}

}  // namespace
