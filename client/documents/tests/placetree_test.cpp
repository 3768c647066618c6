// The tree module: the first build, the place list and its lookups, storing and loading,
// and the recovery of a damaged or lost tree and of lost folder storages.
#include <gtest/gtest.h>

#include <memory>

#include "docs_fixture.h"

// Builds place trees in a fresh base, changes them in memory or damages what is stored, and checks
// what the next start makes of them. The path is mostly the same: OpenBase, changes through
// PlaceTree and Add, then Reopen, which stores the tree and loads it again, so old place pointers
// must not be used after it. To keep damage from being overwritten, tests use CloseBase and
// OpenBase instead. Boxes and warnings collect in host, and they are cleared before the step whose
// messages are counted.
class TreeTest : public DocsTest {
 protected:
  static std::vector<std::string> PlaceNames() {
    std::vector<std::string> names;
    for (CPlace* place : PlaceTree.HiWay) names.push_back(place->Name.Val());
    return names;
  }
  // Writes bytes over the stored tree object.
  void StoreTreeBytes(const std::vector<uint8_t>& bytes) {
    // The tree is the one object of its class in the system storage and is found by that class id.
    // The old object is deleted before the new one is added, so the search cannot come upon the
    // sound tree.
    ADataStorage* root = DBMan->SystemStorage;
    long id = root->FindObjectId(kIdMainFolder);
    ASSERT_NE(id, 0);
    AObjectPack pack;
    pack.SetPackClassId(kIdMainFolder);
    pack.Write(bytes.data(), long(bytes.size()));
    ASSERT_EQ(root->DeleteObject(id), 0);
    ASSERT_NE(root->AddObjectPack(&pack), 0);
  }
};

TEST_F(TreeTest, FirstStartBuildsTheSystemFolders) {
  for (bool mail : {true, false}) {
    // The host's answers are set before OpenBase, because the first build reads them. Without mail
    // the mail folder is still made, but it does not count as alive.
    host.receiveMail = mail;
    host.caption = "My caption";
    OpenBase();
    CMainFolder* root = PlaceTree.Root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->Name.Val()), "My caption");
    // The description is built from the default caption even though the name takes the host's own.
    EXPECT_EQ(std::string(root->Description.Val()),
              std::string(kRootDescription) + kDefaultCaption);
    EXPECT_TRUE(root->Flags & kPlaceExpanded);
    EXPECT_EQ(root->Owner, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < root->SubFolders.Count(); ++i)
      names.push_back(root->SubFolder(i)->Name.Val());
    EXPECT_EQ(names, (std::vector<std::string>{kWorkFolder, kInBoxFolder, kMailFolder, kTrashFolder,
                                               kAutoSaveFolder}));
    EXPECT_EQ(root->SubFolder(1)->GetClassId(), kIdInBoxFolder);
    EXPECT_EQ(PlaceTree.InBox, root->SubFolder(1));
    EXPECT_EQ(PlaceTree.Mail, root->SubFolder(2));
    EXPECT_EQ(PlaceTree.Trash, root->SubFolder(3));
    EXPECT_EQ(PlaceTree.AutoSave, root->SubFolder(4));
    // Masking with both flags shows that the mail folder has the one and not the other.
    EXPECT_EQ(PlaceTree.Mail->Flags & (kPlaceMail | kPlaceInBox), uint32_t(kPlaceMail));
    EXPECT_EQ(CPlaceTree::IsPlaceAlive(PlaceTree.Mail), mail);
    EXPECT_FALSE(CPlaceTree::IsPlaceAlive(PlaceTree.AutoSave));
    EXPECT_EQ(PlaceTree.AutoSave->Flags & 0x45280000u, 0x45280000u);
    EXPECT_EQ(std::string(PlaceTree.Trash->Description.Val()), kTrashDescription);
    EXPECT_EQ(DBMan->SystemStorage->CheckObjectCount(), 1u);
    // Stored: a second start loads the same tree; the trash comes collapsed.
    PlaceTree.Trash->Flags |= kPlaceExpanded;
    Reopen();
    EXPECT_EQ(PlaceTree.Root->SubFolders.Count(), 5);
    EXPECT_FALSE(PlaceTree.Trash->Flags & kPlaceExpanded);
    // The base is closed before its files are deleted, and the empty directory makes the second
    // round a first start again.
    CloseBase();
    std::filesystem::remove_all(NativePath(storage));
    std::filesystem::create_directories(NativePath(storage));
  }
}

TEST_F(TreeTest, TheFirstTreeGetsRoomToGrowInPlace) {
  OpenBase();
  ADataStorage* root = DBMan->SystemStorage;
  const long id = root->FindObjectId(kIdMainFolder);
  ASSERT_NE(id, 0);
  std::unique_ptr<ABlockDescriptor> block(DBMan->File->GetBlockDescriptor(id));
  ASSERT_NE(block, nullptr);
  AObjectPack pack;
  // Packing the unchanged tree again gives the size of what was stored. The block must hold
  // 0x1FFFF (131071) bytes more, so a tree of 1000 bytes gets a capacity of 132071.
  PlaceTree.Root->ObjectPack(&pack);
  EXPECT_EQ(block->Capacity, uint32_t(pack.Size()) + 0x1FFFFu);
  EXPECT_EQ(DBMan->File->Reserve, 1024u) << "set back after the one add";
  // A tree grown by 100 KB is stored over the same block.
  PlaceTree.Root->Description = std::string(50000, 'd').c_str();
  PlaceTree.Trash->Description = std::string(50000, 't').c_str();
  PlaceTree.SaveFolderTree();
  // An unchanged id means the block was reused: the two descriptions add about 100000 bytes, which
  // fits in the 131071 spare ones.
  EXPECT_EQ(root->FindObjectId(kIdMainFolder), id);
  Reopen();
  EXPECT_EQ(std::string(PlaceTree.Root->Description.Val()), std::string(50000, 'd'));
}

TEST_F(TreeTest, PlaceListHasDocumentsThenFoldersBreadthFirst) {
  OpenBase();
  auto* deep = new CFolder("deep", Work());
  Work()->SubFolders.Add(deep);
  // The documents are added in reverse, so the order d1, d2, d3 can come only from the walk:
  // Work() and the inbox lie on the first level, "deep" on the second.
  Add(deep, "d3");
  Add(PlaceTree.InBox, "d2");
  Add(Work(), "d1");
  PlaceTree.MakeHiWay();
  EXPECT_EQ(PlaceNames(),
            (std::vector<std::string>{"d1", "d2", "d3", kDefaultCaption, kWorkFolder, kInBoxFolder,
                                      kMailFolder, kTrashFolder, kAutoSaveFolder, "deep"}));
  // The root, its five system folders and "deep" make 7.
  EXPECT_EQ(PlaceTree.CountFolders(), 7);
  // The two low bits tell what a folder holds, 2 for documents and 1 for subfolders. Work() has
  // both, which gives 3; the inbox has only a document.
  EXPECT_EQ(Work()->Flags & 3u, 3u);
  EXPECT_EQ(PlaceTree.InBox->Flags & 3u, 2u);
}

TEST_F(TreeTest, LookupsSkipPlacesThatAreNotAlive) {
  OpenBase();
  CDocument* original = Add(Work(), "doc");
  CDocument* copy = Add(Work(), "doc");
  copy->Flags |= kPlaceCopy | kPlaceSentCopy | kPlaceMarked;
  // Both documents now share an identifier, so only their flags tell them apart in the lookups
  // below.
  copy->Ident = original->Ident;
  CDocument* hidden = Add(PlaceTree.AutoSave, "hidden");
  Work()->Owners.Add("Boss", "boss.po  ");
  PlaceTree.MakeHiWay();
  // The copy stands first in the folder (added last, at the head).
  EXPECT_EQ(PlaceTree.FindDocumentByName("doc"), copy);
  EXPECT_EQ(PlaceTree.FindDocumentByIdent(original->Ident), copy);
  EXPECT_EQ(PlaceTree.FindOriginalByIdent(original->Ident), original);
  EXPECT_EQ(PlaceTree.FindSentCopyByIdent(original->Ident), copy);
  EXPECT_EQ(PlaceTree.FindDocumentLike(*original), original) << "the kind counts with the identifier";
  EXPECT_EQ(PlaceTree.FindDocumentLike(*copy), copy);
  EXPECT_EQ(PlaceTree.FindPlaceByFlags(kPlaceMarked), copy);
  EXPECT_EQ(PlaceTree.CountMarked(), 1);
  EXPECT_EQ(PlaceTree.FindPlaceByHandle(original->Handle), original);
  EXPECT_EQ(PlaceTree.FindPlace(original), original);
  EXPECT_EQ(PlaceTree.FindPlaceByName(kInBoxFolder), PlaceTree.InBox);
  // The autosave folder is removed: its places are found only where not alive is allowed.
  EXPECT_EQ(PlaceTree.FindDocumentByName("hidden"), nullptr);
  EXPECT_EQ(PlaceTree.FindPlace(hidden), nullptr);
  EXPECT_EQ(PlaceTree.FindDocumentInFolder(hidden->Ident, PlaceTree.AutoSave), hidden);
  // The folder lookup also returns folders that are not alive, while the general lookup by name on
  // the next line skips them.
  EXPECT_EQ(PlaceTree.FindFolderByName(kAutoSaveFolder), PlaceTree.AutoSave);
  EXPECT_EQ(PlaceTree.FindPlaceByName(kAutoSaveFolder), nullptr);
  // The owner was entered as "boss.po  ", so the comparison ignores both case and trailing blanks.
  EXPECT_EQ(PlaceTree.FindFolderBySender("BOSS.PO"), Work());
  EXPECT_EQ(PlaceTree.FindFolderBySender("OTHER.PO"), nullptr);
}

TEST_F(TreeTest, PointLookupsUseThePaintedRows) {
  OpenBase();
  CPlace* rows[] = {PlaceTree.Root, Work(), PlaceTree.InBox};
  // The rows are laid out by hand instead of painted, each 20 to the right of and 18 below the one
  // before. Work() thus covers x from 20 to 120 and y from 18 to 36.
  for (int i = 0; i < 3; ++i) {
    rows[i]->Flags |= kPlaceShown;
    rows[i]->Left = int16_t(20 * i);
    rows[i]->Top = int16_t(18 * i);
    rows[i]->Right = int16_t(20 * i + 100);
    rows[i]->Bottom = int16_t(18 * i + 18);
  }
  EXPECT_EQ(PlaceTree.PlaceAtPoint(25, 20), Work());
  // The hit leaves its distance from the row's left edge in the place: 25 - 20 = 5. The point (5,
  // 20) is at the right height but left of the row, so it finds nothing.
  EXPECT_EQ(Work()->HitOffset, 5);
  EXPECT_EQ(PlaceTree.PlaceAtPoint(5, 20), nullptr);
  EXPECT_EQ(PlaceTree.FindPlaceAbove(Work(), 18), PlaceTree.Root);
  // At either end the search gives back the place it started from instead of null.
  EXPECT_EQ(PlaceTree.FindPlaceAbove(PlaceTree.Root, 18), PlaceTree.Root);
  EXPECT_EQ(PlaceTree.FindPlaceBelow(Work(), 18, PlaceTree.InBox), PlaceTree.InBox);
  EXPECT_EQ(PlaceTree.FindPlaceBelow(PlaceTree.InBox, 18, PlaceTree.InBox), PlaceTree.InBox);
}

TEST_F(TreeTest, DamagedTreeIsRebuiltWithTheFoldersFound) {
  OpenBase();
  auto* mine = new CFolder("Projects", Work());
  Work()->SubFolders.Add(mine);
  Add(mine, "plan");
  Add(mine, "budget");
  // The folder and its documents have to be stored while the tree is still sound, or there would
  // be nothing to recover.
  Reopen();
  // One tree is cut short and one is empty. The second round damages the tree mended in the first,
  // so recovery must also work on its own result.
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{1, 0, 0, 0}, std::vector<uint8_t>{}}) {
    StoreTreeBytes(bytes);
    host.boxes.clear();
    host.warnings.clear();
    CloseBase();
    OpenBase();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, kTreeDamaged);
    EXPECT_EQ(host.warnings.size(), 1u);
    CFolder* found = PlaceTree.FindFolderByName("Projects");
    ASSERT_NE(found, nullptr);
    // Which folder lay in which was known only to the lost tree, so a recovered folder goes
    // directly below the root.
    EXPECT_EQ(found->Owner, PlaceTree.Root);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"budget", "plan"}));
    EXPECT_NE(PlaceTree.Trash, nullptr);
    // The mended tree was stored: the next start loads it silently.
    host.boxes.clear();
    Reopen();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_NE(PlaceTree.FindFolderByName("Projects"), nullptr);
  }
}

TEST_F(TreeTest, LostTreeWithFolderStoragesIsRebuilt) {
  OpenBase();
  Add(Work(), "survivor");
  Reopen();
  ADataStorage* root = DBMan->SystemStorage;
  // Here the tree object is missing altogether, and the folder storages alone must tell this base
  // from a new one.
  ASSERT_EQ(root->DeleteObject(root->FindObjectId(kIdMainFolder)), 0);
  CloseBase();
  OpenBase();
  EXPECT_EQ(host.boxes.size(), 1u);
  CDocument* survivor = PlaceTree.FindDocumentByName("survivor");
  ASSERT_NE(survivor, nullptr);
  // Finding the place is not enough: loading the document shows that the rebuilt folder is joined
  // to its old storage.
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(survivor, 1));
  EXPECT_EQ(std::string(document->Name.Val()), "survivor");
}

TEST_F(TreeTest, LostOrSharedStorageGetsANewOne) {
  OpenBase();
  std::vector<CFolder*> made;
  for (const char* name : {"A", "B", "C", "D"}) {
    made.push_back(new CFolder(name, Work()));
    Work()->SubFolders.Add(made.back());
    Add(made.back(), (std::string("in ") + name).c_str());
  }
  made[0]->StorageId = 0x7FFFFF00;                // names no storage
  made[2]->StorageId = made[1]->StorageId;        // a later folder names B's storage
  made[3]->StorageId = DBMan->SystemStorage->Id;  // names the root storage
  Reopen();
  // Clearing after the reopen matters: the three warnings counted at the end come while the
  // folders are used, one each for A, C and D.
  host.warnings.clear();
  for (const char* name : {"A", "B", "C", "D"}) {
    CFolder* folder = PlaceTree.FindFolderByName(name);
    ADataStorage* storage = folder->GetStorage();
    ASSERT_NE(storage, nullptr) << name;
    // B comes before C in the tree and keeps the storage both name. The other three start empty,
    // since their old contents cannot be reached through a wrong id.
    const bool kept = std::string(name) == "B";
    EXPECT_EQ(folder->Documents.Count(), kept ? 1 : 0) << name;
    if (!kept) {
      EXPECT_EQ(std::string(storage->Name.Val()), std::string("folder-") + name);
      EXPECT_NE(storage->FindIndex(kIndexName), nullptr);
      // Adding a document proves that the new storage and its index can be used, not merely that
      // they exist.
      Add(folder, "new");
      EXPECT_EQ(Names(folder), std::vector<std::string>{"new"});
    }
  }
  EXPECT_EQ(host.warnings.size(), 3u);
  // B's document must still load after C, which named the same storage, has been given its own and
  // written to.
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(PlaceTree.FindDocumentByName("in B"), 1));
  EXPECT_EQ(std::string(document->Name.Val()), "in B");
}
