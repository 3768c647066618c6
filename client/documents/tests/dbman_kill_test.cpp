// A process killed at every write of a scripted series of the database's changes, the
// tree stored after each step: the file opens with its key, the tree loads, and after
// both restore modes every document whose step had returned is a place of its folder
// with its content and grants.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "docs_fixture.h"
#include "placemove.h"
#include "platform_faults.h"

namespace {

// What a document must look like on disk once the step that last changed it has returned.
struct Expected {
  std::string folder, content;
  unsigned grants;
};
using State = std::map<std::string, Expected>;  // by document name

// One change of the database together with its effect on the expected state. Check compares the
// documents in touches loosely when this step was cut short, so a step must list each document it
// changes.
struct Step {
  const char* name;
  std::function<void(State&)> run;
  std::vector<std::string> touches;  // documents whose state the step changes
};

constexpr char kKey[] = "tiger";

// Steps look their places up by name and keep no pointers, because the same script runs again on a
// new tree each time.
CFolder* Folder(const char* name) { return PlaceTree.FindFolderByName(name); }

// Stores the document, sorts its folder and saves the tree, and notes the expected state last, so
// the state describes what must survive once the step has returned.
void AddDocument(State& state, const char* folder, const char* name, const std::string& content,
                 unsigned grants) {
  std::unique_ptr<VDocInfo> document(new VDocInfo);
  document->Description = content.c_str();
  document->Form->SetScriptGrants(grants);
  DBMan->CreateDocument(name, Folder(folder), document.get());
  DBMan->SortFolderDocuments(Folder(folder));
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  state[name] = {folder, content, grants};
}

void MakeFolder(const char* name) {
  auto* folder = new CFolder(name, PlaceTree.FindFolderByName(kWorkFolder));
  folder->Owner->SubFolders.Insert(0, folder);
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
}

// Nothing here saves the tree, so that rests on MoveStoredPlace; the expected state changes just
// in its folder.
void MoveTo(State& state, const char* folder, const char* name) {
  MoveStoredPlace(Folder(folder), PlaceTree.FindDocumentByName(name));
  state[name].folder = folder;
}

// The folder's documents stay in it, so only the places move.
void MoveFolder(State&, CFolder* target, const char* name) {
  MoveStoredPlace(target, Folder(name));
}

// The order matters: later steps use the folders and documents of earlier ones, and those after
// "key change" run on the enciphered file. Contents range from 3 to 5000 characters, so writes of
// different sizes are cut.
std::vector<Step> Script() {
  return {
      {"folder F", [](State&) { MakeFolder("F"); }, {}},
      {"add d1", [](State& s) { AddDocument(s, "F", "d1", "one", kGrantFiles); }, {"d1"}},
      {"add d2", [](State& s) { AddDocument(s, "F", "d2", std::string(3000, '2'), 0); }, {"d2"}},
      {"add d3", [](State& s) { AddDocument(s, kWorkFolder, "d3", "three", kGrantMail); }, {"d3"}},
      {"save over d1",
       [](State& s) {
         CDocument* place = PlaceTree.FindDocumentByName("d1");
         std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
         document->Description = std::string(5000, '1').c_str();
         // The grants change along with the content, so an interrupted save may show kGrantFiles
         // or kGrantDevices, but nothing else.
         document->Form->SetScriptGrants(kGrantDevices);
         // The replace may store the object under another id. The place has to take the returned
         // one before the tree is saved, or the saved tree would lead to the old object.
         place->ObjectId = uint32_t(
             DBMan->ReplaceObject(place->Owner->GetStorage(), long(place->ObjectId), document.get()));
         PlaceTree.SaveFolderTree();
         s["d1"] = {"F", std::string(5000, '1'), kGrantDevices};
       },
       {"d1"}},
      {"move d2",
       [](State& s) {
         CDocument* place = PlaceTree.FindDocumentByName("d2");
         CFolder* work = Folder(kWorkFolder);
         // The stored object moves while place->Owner still names the source folder; the lists and
         // the owner are changed by hand afterwards, and the tree is saved last.
         DBMan->MoveDocument(work, place);
         place->Owner->Documents.Remove(place);
         work->Documents.Insert(0, place);
         place->Owner = work;
         DBMan->SortFolderDocuments(work);
         PlaceTree.MakeHiWay();
         PlaceTree.SaveFolderTree();
         s["d2"].folder = kWorkFolder;
       },
       {"d2"}},
      {"delete d3",
       [](State& s) {
         CDocument* place = PlaceTree.FindDocumentByName("d3");
         CFolder* work = Folder(kWorkFolder);
         // The stored document goes first, then the place leaves its list and is retired, and the
         // tree is saved once nothing in it refers to the document.
         DBMan->DeleteDocument(work, place);
         work->Documents.Remove(place);
         PlaceTree.Retire(place);
         PlaceTree.MakeHiWay();
         PlaceTree.SaveFolderTree();
         s.erase("d3");
       },
       {"d3"}},
      {"folder G", [](State&) { MakeFolder("G"); }, {}},
      {"add g1", [](State& s) { AddDocument(s, "G", "g1", "gee", 0); }, {"g1"}},
      {"delete storage G",
       [](State& s) {
         CFolder* g = Folder("G");
         // Contents first, then the storage, then the folder's own place; g1 goes with them and so
         // leaves the expected state.
         g->DeleteContents(0x30);
         DBMan->DeleteFolderStorage(g);
         g->Owner->SubFolders.Remove(g);
         PlaceTree.Retire(g);
         PlaceTree.MakeHiWay();
         PlaceTree.SaveFolderTree();
         s.erase("g1");
       },
       {"g1"}},
      {"key change", [](State&) { ASSERT_NE(DBMan->SetPassword(), 0); }, {}},
      {"add d4", [](State& s) { AddDocument(s, "F", "d4", "four", kGrantAll); }, {"d4"}},
      {"folder H", [](State&) { MakeFolder("H"); }, {}},
      {"add h1", [](State& s) { AddDocument(s, "H", "h1", "aitch", 0); }, {"h1"}},
      {"move h1", [](State& s) { MoveTo(s, "F", "h1"); }, {"h1"}},
      {"F to the trash", [](State& s) { MoveFolder(s, PlaceTree.Trash, "F"); }, {"d1", "d4", "h1"}},
      {"F back", [](State& s) { MoveFolder(s, Folder(kWorkFolder), "F"); }, {"d1", "d4", "h1"}},
      {"h1 to the trash", [](State& s) { MoveTo(s, PlaceTree.Trash->Name.Val(), "h1"); }, {"h1"}},
      {"destroy d1",
       [](State& s) {
         DestroyStoredPlace(PlaceTree.FindDocumentByName("d1"));
         s.erase("d1");
       },
       {"d1"}},
      {"empty the trash",
       [](State& s) {
         EmptyStoredTrash();
         s.erase("h1");
       },
       {"h1"}},
  };
}

}  // namespace

// RunScript(true) records how many writes each step needs, a child process repeats the script and
// dies at a chosen write, and Check opens what the child left on disk. Both runs must make the
// same writes in the same order, or the recorded counts would name the wrong step.
class DatabaseKillTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    host.newPassword = kKey;
    // The key typed at login is the one "key change" sets, so files from after that step can be
    // opened too.
    host.typed = kKey;
    host.notClosed = 1;
  }

  // Runs the first build and the script on a new database; with `record`, notes the
  // writes made once each step has returned and the state after it.
  void RunScript(bool record) {
    CloseBase();
    std::filesystem::remove_all(NativePath(storage));
    std::filesystem::create_directories(NativePath(storage));
    // Reset before the base is opened, so the writes of the first build are counted and get killed
    // as well.
    faults.ResetCounts();
    State state;
    OpenBase();
    if (record) Note(state);
    for (const Step& step : script) {
      step.run(state);
      if (record) Note(state);
    }
    CloseBase();
    // The writes of closing get an entry of their own, which makes writesAfter one longer than
    // states.
    if (record) writesAfter.push_back(faults.writes);
  }
  void Note(const State& state) {
    writesAfter.push_back(faults.writes);
    states.push_back(state);
  }

  void Check(int killedAt, long bytes) {
    int done = 0;  // steps returned; the first build is step 0
    while (done < int(states.size()) && writesAfter[size_t(done)] < killedAt) ++done;
    const std::string where = "write " + std::to_string(killedAt) + "+" + std::to_string(bytes);
    ASSERT_NO_THROW(OpenBase()) << where;
    ASSERT_TRUE(DBMan->File->IsOpen()) << where;
    ASSERT_NE(PlaceTree.Root, nullptr) << where;
    ASSERT_NO_THROW(DBMan->Restore(1)) << where;
    ASSERT_NO_THROW(DBMan->Restore(2)) << where;
    // Killed during the first build, so no recorded state can be demanded; opening and restoring
    // had to work all the same.
    if (done == 0) return CloseBase();
    std::set<std::string> skipped;
    // When done equals states.size(), the kill came while closing and no step was interrupted.
    if (size_t(done) < states.size())
      for (const std::string& name : script[size_t(done) - 1].touches) {
        skipped.insert(name);
        CheckInterrupted(name, states[size_t(done) - 1], states[size_t(done)], where);
      }
    // states[done - 1] is the last complete state; its documents must match exactly, apart from
    // those the interrupted step touched.
    for (const auto& [name, want] : states[size_t(done) - 1]) {
      if (skipped.count(name)) continue;
      CDocument* place = PlaceTree.FindDocumentByName(name.c_str());
      ASSERT_NE(place, nullptr) << where << " " << name;
      EXPECT_EQ(std::string(place->Owner->Name.Val()), want.folder) << where << " " << name;
      std::unique_ptr<VDocInfo> document;
      ASSERT_NO_THROW(document.reset(DBMan->LoadDocument(place, 1))) << where << " " << name;
      EXPECT_EQ(std::string(document->Description.Val()), want.content) << where << " " << name;
      EXPECT_EQ(document->Form->GetScriptGrants(), want.grants) << where << " " << name;
    }
    CloseBase();
  }

  // The interrupted step's document may be old, new or gone, but never carries grants that
  // were neither its old nor its new ones (a reused block's flags of another document).
  void CheckInterrupted(const std::string& name, const State& before, const State& after,
                        const std::string& where) {
    CDocument* place = PlaceTree.FindDocumentByName(name.c_str());
    if (!place) return;
    std::unique_ptr<VDocInfo> document;
    // The 0 makes a missing object answer null instead of throwing, because a lost document is
    // allowed here.
    ASSERT_NO_THROW(document.reset(DBMan->LoadDocument(place, 0))) << where << " " << name;
    if (!document) return;
    // A step that adds a document has grants only in after, one that deletes it only in before; a
    // change can allow two values.
    std::set<unsigned> allowed;
    for (const State* state : {&before, &after})
      if (auto it = state->find(name); it != state->end()) allowed.insert(it->second.grants);
    EXPECT_TRUE(allowed.count(document->Form->GetScriptGrants()))
        << where << " " << name << " has grants " << document->Form->GetScriptGrants();
  }

  AFaultPlatform faults;
  std::vector<Step> script = Script();
  // Running totals of writes: the first entry belongs to the first build, the last to closing the
  // base.
  std::vector<int> writesAfter;
  std::vector<State> states;
};

TEST_F(DatabaseKillTest, EveryWriteOfTheScript) {
  // In the "fast" style the child is forked at the statement and inherits endAtWrite and the
  // fixture as they stand; the "threadsafe" style would run the whole test again from its start.
  GTEST_FLAG_SET(death_test_style, "fast");
  RunScript(true);
  const int total = writesAfter.back();
  // Guards against a fault platform that counts nothing, with which the loop would pass without a
  // single kill.
  ASSERT_GT(total, 50);
  for (int n = 1; n <= total; ++n) {
    // The fatal write is cut before its first byte and again after 30 bytes, so a partly written
    // block is tried too.
    for (long bytes : {0L, 30L}) {
      faults.endAtWrite = n;
      faults.endAfterBytes = bytes;
      EXPECT_EXIT(RunScript(false), ::testing::ExitedWithCode(9), "") << n;
      // Switched off before Check, which opens and restores the database in this process and would
      // otherwise be ended itself.
      faults.endAtWrite = 0;
      Check(n, bytes);
      if (HasFailure()) return;
    }
  }
}
