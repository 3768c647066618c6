// The document database: storages and their index, sorting, titles, creating, moving,
// deleting, grants and the protected file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "docs_fixture.h"
#include "vlinkfile.h"

namespace {

// The sort's walk as the database describes it, over a plain copy of the object ids.
std::vector<uint32_t> PlainWalk(std::vector<uint32_t> ids, const std::vector<long>& index) {
  // k is the position to fill next. An index entry with no place still moves it on: ids {7, 5, 9}
  // with index {5, 8, 9} give {5, 7, 9}, where 8 finds nothing and leaves 7 where it stood.
  size_t k = 0;
  for (long entry : index) {
    if (k >= ids.size()) break;
    for (size_t i = k; i < ids.size(); ++i)
      if (ids[i] == uint32_t(entry)) {
        std::swap(ids[i], ids[k]);
        break;
      }
    ++k;
  }
  return ids;
}

// The object ids in index order. A missing index or one that won't open gives an empty list too,
// so an empty result alone doesn't prove that an index holds no entries.
std::vector<long> IndexIds(ADataStorage* storage) {
  std::vector<long> ids;
  AIndex* index = storage->FindIndex(kIndexName);
  if (!index || index->Open()) return ids;
  for (AIndexIterator it(index); it; it.Next()) ids.push_back(it.Current());
  index->Close();
  return ids;
}

std::vector<uint32_t> ObjectIds(const CFolder* folder) {
  std::vector<uint32_t> ids;
  for (int i = 0; i < folder->Documents.Count(); ++i) ids.push_back(folder->Document(i)->ObjectId);
  return ids;
}

// "А", "Б", "В"
constexpr char kA[] = "\xC0", kB[] = "\xC1", kV[] = "\xC2";

}  // namespace

class DatabaseTest : public DocsTest {};

TEST_F(DatabaseTest, NewDatabaseHoldsOnlyTheRootStorage) {
  // Built directly instead of through OpenBase, so no system folders exist yet and the root
  // storage stands alone.
  DBMan = new CDBMan;
  std::vector<std::string> names;
  for (ADWHIterator it(DBMan->File); it; it.Next()) names.push_back(it.Current()->Name.Val());
  EXPECT_EQ(names, std::vector<std::string>{kSystemStorage});
  ASSERT_NE(DBMan->SystemStorage, nullptr);
  EXPECT_EQ(DBMan->SystemStorage->CheckObjectCount(), 0u);
  AIndex* index = DBMan->SystemStorage->FindIndex(kIndexName);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(std::string(index->KeyField.Val()), kCaptionDocName);
  EXPECT_EQ(index->Order, 1);
  EXPECT_EQ(host.debugStatuses, std::vector<std::string>{kOpeningText});
  // A file without a key logs in at once and never prompts.
  EXPECT_EQ(DBMan->Login(), 1);
  EXPECT_EQ(host.prompts, 0);
}

TEST_F(DatabaseTest, SortPutsNamesInOrder) {
  OpenBase();
  for (const char* name : {kV, kA, kB}) Add(Work(), name);  // each at the head: Б А В
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{kB, kA, kV}));
  DBMan->SortFolderDocuments(Work());
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{kA, kB, kV}));
}

TEST_F(DatabaseTest, SortMatchesThePlainWalkWithGapsAndRepeatedNames) {
  OpenBase();
  // A fixed seed repeats the same shuffles on each run, so a failing round can be reproduced.
  std::mt19937 random(53);
  CFolder* folder = Work();
  const char* names[] = {"b", "a", "c", "a", "dd", "b"};
  for (int i = 0; i < 60; ++i) Add(folder, names[random() % 6]);
  for (int round = 0; round < 20; ++round) {
    // Places without objects, objects without places, and a shuffle.
    auto* ghost = new CDocument("ghost", folder);
    // Ids from 0x7FFFFFF0 up to 0x80000003 in the last round, far above those of the few stored
    // objects, so the index has no entry for them.
    ghost->ObjectId = 0x7FFFFFF0u + uint32_t(round);
    folder->Documents.Add(ghost);
    // Rounds 0, 3, 6 and so on to 18 drop a place, seven in all, while each round adds a ghost;
    // the gaps of both kinds pile up.
    if (round % 3 == 0) {
      Drop(folder, int(random() % unsigned(folder->Documents.Count())));
    }
    for (int i = folder->Documents.Count() - 1; i > 0; --i)
      folder->Documents.Swap(short(i), short(random() % unsigned(i + 1)));
    // Worked out before the sort from the same shuffled order, since the result with gaps depends
    // on where the places stood.
    std::vector<uint32_t> want = PlainWalk(ObjectIds(folder), IndexIds(folder->GetStorage()));
    DBMan->SortFolderDocuments(folder);
    ASSERT_EQ(ObjectIds(folder), want) << round;
  }
}

TEST_F(DatabaseTest, LostIndexFileIsMadeAnewAtTheNextSort) {
  OpenBase();
  for (const char* name : {kB, kV, kA}) Add(Work(), name);
  ADataStorage* storage = Work()->GetStorage();
  // The path is copied out before the file goes, as the sort may replace the index it was read
  // from.
  const std::string old = storage->FindIndex(kIndexName)->File()->GetFileName();
  std::filesystem::remove(NativePath(old));
  DBMan->SortFolderDocuments(Work());
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{kA, kB, kV}));
  AIndex* index = storage->FindIndex(kIndexName);
  ASSERT_NE(index, nullptr);
  // Asked for again instead of reusing old, so the check holds whatever name the new index file
  // gets.
  EXPECT_TRUE(std::filesystem::exists(NativePath(index->File()->GetFileName())));
}

TEST_F(DatabaseTest, NoDocumentIsReadWhileABigFolderIsListedAndSorted) {
  OpenBase();
  for (int i = 0; i < 400; ++i) Add(Work(), ("name " + std::to_string(i % 97)).c_str());
  // Starts from a newly opened database, so the listing has to come from the stored tree and not
  // from places made while adding.
  Reopen();
  // Without the document maker every read of a document would fail loudly.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  CFolder* folder = Work();
  EXPECT_EQ(folder->Documents.Count(), 400);
  // A fixed disorder: each place from the end is swapped with the one at half its index.
  for (int i = folder->Documents.Count() - 1; i > 0; --i)
    folder->Documents.Swap(short(i), short(i / 2));
  // A check that doesn't end the test, because the maker has to be registered again below; leaving
  // early would break later tests that read documents.
  EXPECT_NO_THROW(DBMan->SortFolderDocuments(folder));
  std::vector<std::string> names = Names(folder);
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  // Order by characters, not by number: "name 10" comes before "name 2".
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(host.damaged, 0);
}

TEST_F(DatabaseTest, TitleOfARoutedDocumentIsKept) {
  OpenBase();
  CDocument* plain = Add(Work(), "plain", "first");
  CDocument* routed = Add(Work(), "routed", "first");
  {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(routed, 1));
    // One story event is enough to make the document count as routed.
    document->AddEvent(new VDocStoryEvent);
    // The object may move when it is replaced, so the place has to take the new id, or later loads
    // would look in the wrong spot.
    routed->ObjectId =
        uint32_t(DBMan->ReplaceObject(Work()->GetStorage(), routed->ObjectId, document.get()));
  }
  // Without events both parts of the title may change and are written into the stored document.
  plain->Name = "renamed";
  plain->SetDescription("second");
  EXPECT_EQ(DBMan->StoreDocumentTitle(plain, nullptr), 1);
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(plain, 1));
  EXPECT_EQ(std::string(stored->Name.Val()), "renamed");
  EXPECT_EQ(std::string(stored->Description.Val()), "second");

  struct Case {
    const char* name;
    const char* description;
    const char* word;
  } cases[] = {{"other", "first", kRoutedName}, {"routed", "changed", kRoutedDescription}};
  // Each case changes one half of the title and keeps the other, so the word in the message shows
  // which half was refused. Afterwards the place must have its stored name and description back.
  for (const Case& c : cases) {
    host.boxes.clear();
    routed->Name = c.name;
    routed->SetDescription(c.description);
    EXPECT_EQ(DBMan->StoreDocumentTitle(routed, nullptr), 0);
    EXPECT_EQ(std::string(routed->Name.Val()), "routed");
    EXPECT_EQ(std::string(routed->Description.Val()), "first");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, std::string(kRoutedStart) + c.word + kRoutedEnd);
    EXPECT_EQ(host.boxes[0].caption, kAttentionMark);
    EXPECT_EQ(host.boxes[0].style, 16u);
  }
}

TEST_F(DatabaseTest, AfterARestartTheStoredDescriptionStands) {
  OpenBase();
  CDocument* plain = Add(Work(), "plain", "kept");
  CDocument* routed = Add(Work(), "routed", "kept too");
  {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(routed, 1));
    document->AddEvent(new VDocStoryEvent);
    routed->ObjectId =
        uint32_t(DBMan->ReplaceObject(Work()->GetStorage(), routed->ObjectId, document.get()));
  }
  (void)plain;
  // The tree is built anew, so the places from before are looked up by name and the old pointers
  // are not used again.
  Reopen();
  CDocument* renamed = PlaceTree.FindDocumentByName("plain");
  CDocument* checked = PlaceTree.FindDocumentByName("routed");
  ASSERT_TRUE(renamed && checked);
  // The tree brings no description back. An empty one must therefore mean "not known" when the
  // title is stored; taken literally, the rename would wipe "kept".
  EXPECT_EQ(renamed->Description.Len(), 0u);
  renamed->Name = "new name";
  EXPECT_EQ(DBMan->StoreDocumentTitle(renamed, nullptr), 1);
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(renamed, 1));
  EXPECT_EQ(std::string(stored->Description.Val()), "kept");
  // A routed document's title written back unchanged, as a control check does.
  EXPECT_EQ(DBMan->StoreDocumentTitle(checked, nullptr), 1);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DatabaseTest, CreatedDocumentFiresHook100) {
  OpenBase();
  // The veto comes after the document is stored: the call answers null, but both the place and its
  // object remain.
  host.hookAnswer = 1;
  std::unique_ptr<VDocInfo> document(NewDocument());
  EXPECT_EQ(DBMan->CreateDocument("vetoed", Work(), document.get()), nullptr);
  ASSERT_EQ(Work()->Documents.Count(), 1);
  CDocument* place = Work()->Document(0);
  EXPECT_EQ(std::string(place->Name.Val()), "vetoed");
  ASSERT_EQ(host.hooks.size(), 1u);
  EXPECT_EQ(host.hooks[0], std::make_pair(int32_t(100), intptr_t(place->Handle)));
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(std::string(stored->Name.Val()), "vetoed");
  // The place and the stored document must carry the same identity.
  EXPECT_TRUE(place->Ident == stored->Id);
  host.hookAnswer = 0;
  EXPECT_NE(DBMan->CreateDocument("kept", Work(), document.get()), nullptr);
}

TEST_F(DatabaseTest, DeletingRunsThePreparationOutsideTheAutoSaveFolder) {
  OpenBase();
  ASSERT_TRUE(PutBytes(link + "a.txt", {1}));
  ASSERT_TRUE(PutBytes(link + "b.txt", {2}));
  // Makes a document with one linked file, whose path decides whether deleting the document may
  // remove that file.
  auto stored = [&](CFolder* folder, const std::string& path) {
    std::unique_ptr<VDocInfo> document(NewDocument());
    auto* field = new VLinkedFileInfo;
    field->Path = path.c_str();
    document->Form->Page(0)->Elements.Add(field);
    return DBMan->CreateDocument("linked", folder, document.get());
  };
  CDocument* inWork = stored(Work(), link + "a.txt");
  CDocument* inAutoSave = stored(PlaceTree.AutoSave, link + "b.txt");
  // This one links to the database file itself, which lies outside the link folder. The trash does
  // not exempt it from the preparation, so the path alone has to protect the file.
  CDocument* onBase = stored(PlaceTree.Trash, FilePath());
  const long count = long(Work()->GetStorage()->CheckObjectCount());
  DBMan->DeleteDocument(Work(), inWork);
  DBMan->DeleteDocument(PlaceTree.AutoSave, inAutoSave);
  DBMan->DeleteDocument(PlaceTree.Trash, onBase);
  EXPECT_FALSE(IsFile(link + "a.txt"));
  EXPECT_TRUE(IsFile(link + "b.txt"));
  EXPECT_TRUE(IsFile(FilePath())) << "only the link folder is touched";
  // The autosave and trash documents lie in other storages, so the work storage loses just one
  // object.
  EXPECT_EQ(long(Work()->GetStorage()->CheckObjectCount()), count - 1);
  // DeleteDocument removes the stored object but leaves the place in memory, so it can still be
  // asked for here.
  EXPECT_EQ(DBMan->LoadDocument(inWork, 0), nullptr);
}

TEST_F(DatabaseTest, MovingKeepsTheObjectIdAndTheTargetIndex) {
  OpenBase();
  CDocument* place = Add(Work(), kB);
  Add(PlaceTree.InBox, kA);
  Add(PlaceTree.InBox, kV);
  const uint32_t id = place->ObjectId;
  // Moves the stored object and its index entry; the folder lists and the owner are left to the
  // caller, as the next three lines show.
  DBMan->MoveDocument(PlaceTree.InBox, place);
  Work()->Documents.Remove(place);
  PlaceTree.InBox->Documents.Add(place);
  place->Owner = PlaceTree.InBox;
  EXPECT_EQ(place->ObjectId, id);
  DBMan->SortFolderDocuments(PlaceTree.InBox);
  // The moved name was added last and sorts into the middle, which needs its entry in the target's
  // index.
  EXPECT_EQ(Names(PlaceTree.InBox), (std::vector<std::string>{kA, kB, kV}));
  std::unique_ptr<VDocInfo> moved(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(std::string(moved->Name.Val()), kB);
}

TEST_F(DatabaseTest, MovingTakesTheKeyFromThePlaceOrFromTheDocumentWhenTheyDiffer) {
  OpenBase();
  CDocument* plain = Add(Work(), kB);
  CDocument* renamed = Add(Work(), kA);
  Add(PlaceTree.InBox, kV);
  auto move = [](CDocument* place) {
    DBMan->MoveDocument(PlaceTree.InBox, place);
    place->Owner->Documents.Remove(place);
    PlaceTree.InBox->Documents.Add(place);
    place->Owner = PlaceTree.InBox;
  };
  // Without the document maker every read of a document would fail loudly.
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  // Place and document agree on the name, so the key comes from the place and the move must
  // succeed without reading the document.
  EXPECT_NO_THROW(move(plain));
  // Registered again before the second move, which has to read the document to learn its old name.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&DOCMODELOBJECTMAKER));
  // A place renamed whose document still has the old name: the stored key moves.
  renamed->Name = "\xC3";
  move(renamed);
  // Empty means that the entry was found under the stored name; a search by the new name would
  // have left it behind.
  EXPECT_EQ(IndexIds(Work()->GetStorage()), std::vector<long>{});
  ASSERT_EQ(IndexIds(PlaceTree.InBox->GetStorage()).size(), 3u);
  // The stored name sorts first of the three. Had the key come from the place, "\xC3" would have
  // put this document last.
  EXPECT_EQ(IndexIds(PlaceTree.InBox->GetStorage())[0], long(renamed->ObjectId));
  EXPECT_EQ(IndexIds(PlaceTree.InBox->GetStorage())[1], long(plain->ObjectId));
  EXPECT_EQ(host.damaged, 0);
}

TEST_F(DatabaseTest, GrantsLiveBesideTheStoredDocument) {
  OpenBase();
  std::unique_ptr<VDocInfo> document(NewDocument());
  document->Form->SetScriptGrants(kGrantFiles | kGrantMail);
  CDocument* place = DBMan->CreateDocument("trusted", Work(), document.get());
  std::unique_ptr<VDocInfo> loaded(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(loaded->Form->GetScriptGrants(), unsigned(kGrantFiles | kGrantMail));
  // The stream itself carries none: the object read without the database has none.
  std::unique_ptr<AObject> raw(Work()->GetStorage()->GetAObject(place->ObjectId));
  EXPECT_EQ(static_cast<VDocInfo*>(raw.get())->Form->GetScriptGrants(), 0u);
  // A replace writes the grants of the form it stores, also into a moved block.
  loaded->Form->SetScriptGrants(0);
  // Adds 12000 characters, so that the document outgrows its old block and has to be stored
  // elsewhere.
  for (int i = 0; i < 3000; ++i) loaded->Description += "grow";
  place->ObjectId =
      uint32_t(DBMan->ReplaceObject(Work()->GetStorage(), place->ObjectId, loaded.get()));
  std::unique_ptr<VDocInfo> again(DBMan->LoadDocument(place, 1));
  // Zero must replace the earlier grants; flags left from the first store would show up here.
  EXPECT_EQ(again->Form->GetScriptGrants(), 0u);
}

TEST_F(DatabaseTest, ProtectedFileLogsInWithItsKey) {
  OpenBase();
  Add(Work(), "secret document");
  host.newPassword = "tiger";
  EXPECT_NE(DBMan->SetPassword(), 0);
  EXPECT_TRUE(DBMan->IsEnciphered());
  EXPECT_EQ(DBMan->UpdateLockMenuItem(), 1);
  EXPECT_EQ(host.lockItem, 3277);
  EXPECT_EQ(host.waits.back(), kRekeyWait);
  // The tree is saved under the new key before closing, so that the document can be found after
  // the login below.
  PlaceTree.SaveFolderTree();
  CloseBase();

  DBMan = new CDBMan;  // the open without a key is refused, and that is no failure
  EXPECT_FALSE(DBMan->File->IsOpen());
  host.typed = "wrong";
  // A wrong key answers 0 and leaves the file closed, and the same CDBMan can try again.
  EXPECT_EQ(DBMan->Login(), 0);
  EXPECT_FALSE(DBMan->File->IsOpen());
  host.typed = "tiger";
  EXPECT_NE(DBMan->Login(), 0);
  ASSERT_TRUE(DBMan->File->IsOpen());
  // Possible only now: the tree is read from the file, which was not open before the login.
  PlaceTree.BuildSystemFolders();
  ASSERT_NE(PlaceTree.FindDocumentByName("secret document"), nullptr);
  // Goes through the texts the host was shown, so that neither the key change nor a login puts the
  // key into a message.
  for (const auto& texts : {host.statuses, host.debugStatuses, host.waits, host.warnings})
    for (const std::string& text : texts) EXPECT_EQ(text.find("tiger"), std::string::npos);
}

TEST_F(DatabaseTest, StorageFaultsAreInternalErrors) {
  OpenBase();
  // A place on the stack, in no folder list, with an id that the storage doesn't hold.
  CDocument lost("lost", Work());
  lost.ObjectId = 12345;
  try {
    DBMan->LoadDocument(&lost, 1);
    FAIL();
  } catch (const CDocStop& stop) {
    EXPECT_EQ(stop.line, 543);
    EXPECT_EQ(stop.module, "DBMAN.CPP");
  }
  EXPECT_EQ(host.damaged, 1);
  // With 0 the same fault answers null, as the missing storage name does below, while the 1 used
  // above asks for the exception.
  EXPECT_EQ(DBMan->LoadDocument(&lost, 0), nullptr);
  EXPECT_THROW(DBMan->GetStorageById(0, 1), CDocStop);
  EXPECT_EQ(DBMan->GetStorageByName("none", 0), nullptr);
}
