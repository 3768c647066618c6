// Places: stream bytes, round trips, icons, counts, the object maker and damaged streams.
#include <gtest/gtest.h>

#include <memory>

#include "a_pack.h"
#include "docs_fixture.h"
#include "placepack.h"

namespace {

// Checks places against streams of bytes: what Pack writes, what the object maker builds from it,
// and how flags and contents decide icons and counts. Bytes gives an object's bare stream and
// Rebuild reads such a stream under a chosen class id, so a test can cut, alter or relabel the
// data in between. A folder deletes the places it holds, so tests take out those they own
// themselves before the folder goes. SetUp opens the database because new named folders get a
// storage in it.
std::vector<uint8_t> Bytes(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return std::vector<uint8_t>(pack.GetData(), pack.GetData() + pack.Length());
}

// Keeps the low byte of each value, so callers split wider numbers themselves, low byte first.
void Append(std::vector<uint8_t>& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}

// The caller owns the result, which is null for a class id the maker does not know. An empty
// vector writes nothing and so stands for a stream cut at its very start.
std::unique_ptr<AObject> Rebuild(int classId, const std::vector<uint8_t>& bytes) {
  AObjectPack pack;
  pack.SetPackClassId(classId);
  if (!bytes.empty()) pack.Write(bytes.data(), static_cast<long>(bytes.size()));
  return std::unique_ptr<AObject>(MakeClientObject(&pack));
}

}  // namespace

class PlaceTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
  }
};

// The order is name, kind, flags, object id, identifier words and last access. Numbers are stored
// low byte first, so the flags 0x00400800 become 00 08 40 00, and the name has a two-byte length
// before it and no ending zero.
TEST_F(PlaceTest, DocumentStreamIsByteExact) {
  CDocument document("Doc", nullptr);
  document.Flags = 0x00400800;
  document.ObjectId = 0x01020304;
  for (int i = 0; i < AUniqueIdent::kWords; ++i) document.Ident.SetWord(i, 0xA0 + i);
  document.LastAccess = 0x11223344;
  // Set only to show that it stays out of the stream: the rebuilt document has an empty
  // description, not marked as loaded.
  document.SetDescription("not stored");
  std::vector<uint8_t> want;
  Append(want, {3, 0, 'D', 'o', 'c', 2, 0, 0x00, 0x08, 0x40, 0x00, 0x04, 0x03, 0x02, 0x01});
  for (int i = 0; i < AUniqueIdent::kWords; ++i) Append(want, {0xA0 + i, 0, 0, 0});
  Append(want, {0x44, 0x33, 0x22, 0x11});
  EXPECT_EQ(Bytes(document), want);

  auto rebuilt = Rebuild(kIdDocument, want);
  auto* back = static_cast<CDocument*>(rebuilt.get());
  ASSERT_TRUE(back->IsValid());
  EXPECT_EQ(std::string(back->Name.Val()), "Doc");
  EXPECT_EQ(back->Flags, 0x00400800u);
  EXPECT_EQ(back->ObjectId, 0x01020304u);
  EXPECT_TRUE(back->Ident == document.Ident);
  EXPECT_EQ(back->Description.Len(), 0u);
  EXPECT_FALSE(back->DescriptionLoaded);
  // The stream holds no icon, so reading has to derive it from the flags.
  EXPECT_EQ(back->IconId, 3617);  // a copy
}

TEST_F(PlaceTest, FolderStreamFieldsInOrder) {
  CFolder* folder = Work();
  folder->Flags = 0x00010004;
  folder->Created = 0x01020304;
  folder->LastAccess = 0x05060708;
  folder->ReservedText = "R";
  folder->CurrentView = 7;
  folder->Owners.Add("Boss", "BOSS.PO");
  std::vector<uint8_t> want;
  // kind, flags (the content bits as the folder holds nothing), reserved word, times,
  // storage id, then the strings.
  Append(want, {1, 0, 0x04, 0x00, 0x01, 0x00, 1, 0, 4, 3, 2, 1, 8, 7, 6, 5});
  // The id is given when the folder is made, so its four bytes are worked out here instead of
  // being written as constants.
  const uint32_t id = folder->StorageId;
  Append(want, {int(id & 0xFF), int(id >> 8 & 0xFF), int(id >> 16 & 0xFF), int(id >> 24)});
  for (const AString* text : {&folder->Name, &folder->Description, &folder->ReservedText}) {
    Append(want, {int(text->Len() & 0xFF), int(text->Len() >> 8)});
    for (unsigned i = 0; i < text->Len(); ++i) want.push_back(uint8_t((*text)[i]));
  }
  // Owners and views are packed by their own classes; this test fixes their place in the folder's
  // stream, not their inner layout.
  std::vector<uint8_t> owners = Bytes(folder->Owners);
  want.insert(want.end(), owners.begin(), owners.end());
  Append(want, {7, 0});
  std::vector<uint8_t> views = Bytes(folder->Views);
  want.insert(want.end(), views.begin(), views.end());
  Append(want, {0, 0, 1, 0, 0, 0, 1, 0});  // two empty vectors with growth step 1
  EXPECT_EQ(Bytes(*folder), want);
}

TEST_F(PlaceTest, TreeRoundTripKeepsFieldsAndOwnersWithNewHandles) {
  auto* root = new CMainFolder("Root", nullptr);
  auto* a = new CFolder("A", root);
  auto* b = new CFolder("B", root);
  root->SubFolders.Add(a);
  root->SubFolders.Add(b);
  auto* doc = new CDocument("D", b);
  doc->ObjectId = 77;
  b->Documents.Add(doc);
  b->Flags |= kPlaceMarked;
  // Brings b's flags in line with the document it now holds, so that they can be compared with the
  // rebuilt ones.
  b->SetContentBits();
  AObjectPack pack;
  // Unlike Bytes and Rebuild, this pair carries the class id in the pack itself, so nothing has to
  // name the class on reading.
  root->ObjectPack(&pack);
  // Taken after the first tree is complete and before the second is built, so any greater handle
  // was given during reading.
  const uint32_t lastHandle = CPlace::LastHandle;
  std::unique_ptr<AObject> object(MAKEAOBJECT(&pack));
  ASSERT_TRUE(object && object->IsValid());
  auto* back = static_cast<CMainFolder*>(object.get());
  ASSERT_EQ(back->SubFolders.Count(), 2);
  CFolder* backB = back->SubFolder(1);
  EXPECT_EQ(std::string(back->SubFolder(0)->Name.Val()), "A");
  EXPECT_EQ(backB->StorageId, b->StorageId);
  EXPECT_EQ(backB->Flags, b->Flags);
  // Owners must point into the rebuilt tree and not back into the one that was packed.
  EXPECT_EQ(backB->Owner, back);
  ASSERT_EQ(backB->Documents.Count(), 1);
  EXPECT_EQ(backB->Document(0)->ObjectId, 77u);
  EXPECT_EQ(backB->Document(0)->Owner, backB);
  EXPECT_GT(back->Handle, lastHandle);
  EXPECT_GT(backB->Document(0)->Handle, lastHandle);
  EXPECT_EQ(back->Views.Count(), 1);  // the stored view replaced the default one
  delete root;
}

TEST_F(PlaceTest, NewFolderDefaults) {
  CFolder folder("This is a system storage", Work());
  EXPECT_EQ(std::string(folder.Description.Val()), kFolderDescription);
  EXPECT_EQ(folder.ReservedWord, 1);
  EXPECT_EQ(folder.Created, folder.LastAccess);
  EXPECT_EQ(folder.Views.Count(), 1);
  ADataStorage* storage = DBMan->GetStorageById(folder.StorageId, 1);
  // The prefix goes before the folder's name, and the storage must be one of its own, apart from
  // the system storage.
  EXPECT_EQ(std::string(storage->Name.Val()), "folder-This is a system storage");
  EXPECT_NE(storage, DBMan->SystemStorage);
  EXPECT_NE(storage->FindIndex(kIndexName), nullptr);
}

TEST_F(PlaceTest, IconsFollowTheClassAndFlags) {
  struct Case {
    CPlace* place;
    uint32_t flags;
    int docs, subs;
    uint16_t icon;
  };
  CFolder folder;
  CMainFolder main;
  CInBoxFolder inbox;
  CTrashFolder trash;
  CReceiptorsFolder receipts;
  CDocument doc;
  std::vector<std::unique_ptr<CDocument>> filler;
  // The trash counts documents and subfolders together: 24 documents give 3643, 25 give 3644, and
  // 49 with one subfolder make 50 and give 3645. The receipts folder changes its icon on the
  // subfolder bit alone, with nothing in it.
  const Case cases[] = {
      {&folder, 0, 0, 0, 3619},
      {&folder, kPlaceExpanded, 1, 1, 3626},
      {&folder, 0, 1, 0, 3621},
      {&main, 0, 0, 0, 3610},
      {&main, kPlaceExpanded, 0, 0, 3611},
      {&inbox, 0, 0, 0, 3613},
      {&inbox, 0, 1, 0, 3612},
      {&trash, 0, 0, 0, 3642},
      {&trash, 0, 24, 0, 3643},
      {&trash, 0, 25, 0, 3644},
      {&trash, 0, 49, 1, 3645},
      {&receipts, 0, 0, 0, 3654},
      {&receipts, kPlaceHasSubfolders, 0, 0, 3655},
      {&doc, 0, 0, 0, 3614},
      {&doc, kPlaceCopy, 0, 0, 3617},
      {&doc, kPlaceCopy | kPlaceQuery, 0, 0, 3664},
      {&doc, kPlaceQueryCopy | kPlaceQuery, 0, 0, 3630},
      {&doc, kPlaceSentCopy | kPlaceQueryCopy, 0, 0, 3663},
  };
  for (const Case& c : cases) {
    auto* asFolder = c.place->IsFolder() ? static_cast<CFolder*>(c.place) : nullptr;
    if (asFolder) {
      // Several cases use the same object, so what the last one put in must go first. The
      // documents belong to filler, which frees them at the end.
      asFolder->Documents.RemoveAll();
      asFolder->SubFolders.RemoveAll();
      for (int i = 0; i < c.docs; ++i) {
        filler.push_back(std::make_unique<CDocument>());
        asFolder->Documents.Add(filler.back().get());
      }
      // One folder stands in for every subfolder, in the second case even inside itself, so it
      // must not stay there when the test ends.
      for (int i = 0; i < c.subs; ++i) asFolder->SubFolders.Add(&folder);
    }
    // Only the low 16 bits come from the case; the upper half keeps what the object had.
    c.place->Flags = (c.place->Flags & 0xFFFF0000u) | c.flags;
    c.place->RefreshIcon();
    EXPECT_EQ(c.place->IconId, c.icon) << "class " << c.place->GetClassId() << " flags " << c.flags;
  }
  // Without this the folders would delete documents that filler owns and a folder that lives on
  // the stack. The root and the receipts folder got no children in the table.
  for (CFolder* f : {&folder, static_cast<CFolder*>(&inbox), static_cast<CFolder*>(&trash)}) {
    f->Documents.RemoveAll();
    f->SubFolders.RemoveAll();
  }
  // A missing icon is only a warning and leaves the place without one, while a kind that is not
  // known stops with an exception.
  host.missingIcons.insert(3614);
  doc.Flags = 0;
  doc.RefreshIcon();
  EXPECT_EQ(doc.Icon, nullptr);
  EXPECT_EQ(host.warnings.back(), "CPLACE.CPP:839");
  doc.Kind = 5;
  EXPECT_THROW(doc.RefreshIcon(), CDocStop);
}

TEST_F(PlaceTest, CountsOfUnreadDocumentsAndVisibleFolders) {
  CFolder folder;
  CDocument d1, d2, d3;
  d1.Flags = kPlaceRead;
  d3.Flags = kPlaceRead;
  for (CDocument* d : {&d1, &d2, &d3}) folder.Documents.Add(d);
  // Only d2 lacks the read bit.
  EXPECT_EQ(folder.CountUnreadDocuments(), 1);
  CFolder s1, s2, s3;
  s1.Flags = kPlaceRemoved;
  s2.Flags = kPlaceHidden;
  for (CFolder* s : {&s1, &s2, &s3}) folder.SubFolders.Add(s);
  // Removed and hidden subfolders are left out, which leaves s3.
  EXPECT_EQ(folder.CountVisibleSubFolders(), 1);
  // The children live on the stack, so the folder has to let go of them before its destructor
  // runs.
  folder.Documents.RemoveAll();
  folder.SubFolders.RemoveAll();
  EXPECT_EQ(folder.CountUnreadDocuments(), 0);
  EXPECT_EQ(folder.CountVisibleSubFolders(), 0);
}

TEST_F(PlaceTest, MakerKnowsTheSevenClasses) {
  // Runs one id past the last class, where the maker must return null.
  for (int id = kIdPlace; id <= kIdReceiptorsFolder + 1; ++id) {
    CPlace* place = id == kIdDocument ? static_cast<CPlace*>(new CDocument)
                    : id == kIdPlace  ? new CPlace
                                      : nullptr;
    std::vector<uint8_t> bytes;
    if (IsFolderClass(id)) {
      CFolder folder;
      // A folder made without a name gets its kind by hand, as the kind is the first word of the
      // stream. One plain folder's stream serves for all folder classes.
      folder.Kind = kKindFolder;
      bytes = Bytes(folder);
    } else if (place) {
      bytes = Bytes(*place);
    }
    auto object = Rebuild(id, bytes);
    if (id > kIdReceiptorsFolder) {
      EXPECT_EQ(object, nullptr);
    } else {
      ASSERT_NE(object, nullptr) << id;
      EXPECT_EQ(object->GetClassId(), id);
    }
    delete place;
  }
  // Comparing the whole list shows that the loop raised these two warnings and no others.
  EXPECT_EQ(host.warnings, (std::vector<std::string>{"CPLACE.CPP:389", "CPLACE.CPP:395"}));
}

TEST_F(PlaceTest, DamagedTreesReadAsNotValid) {
  auto* root = new CMainFolder("Root", nullptr);
  auto* sub = new CFolder("Sub", root);
  root->SubFolders.Add(sub);
  auto* doc = new CDocument("D", sub);
  sub->Documents.Add(doc);
  const std::vector<uint8_t> whole = Bytes(*root);
  // Every cut of the stream reads as not valid, freeing what it read.
  for (size_t n = 0; n < whole.size(); ++n) {
    auto object =
        Rebuild(kIdMainFolder, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
    // Damage gives an object that reports itself as not valid, never null, so callers have to ask
    // IsValid as well.
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsValid()) << n;
  }
  // A folder among the documents, and a document among the subfolders.
  sub->Documents.RemoveAll();
  auto* stray = new CFolder;
  stray->Kind = kKindFolder;
  sub->Documents.Add(stray);
  auto object = Rebuild(kIdMainFolder, Bytes(*root));
  EXPECT_FALSE(object->IsValid());
  sub->Documents.RemoveAll();
  delete stray;
  root->SubFolders.Add(doc);
  object = Rebuild(kIdMainFolder, Bytes(*root));
  EXPECT_FALSE(object->IsValid());
  // By now the list is sub, then doc, so position 1 is the document. The cast selects removal by
  // position; doc is then deleted separately and not a second time with the root.
  root->SubFolders.Remove(static_cast<short>(1));
  delete doc;
  delete root;
}

// Builds a single chain of subfolders below the root, which is not counted itself. A chain of
// exactly kMaxFolderDepth still reads, and one level more makes the whole tree not valid.
TEST_F(PlaceTest, NestingPastTheBoundIsRefused) {
  for (int depth : {kMaxFolderDepth, kMaxFolderDepth + 1}) {
    auto* root = new CMainFolder;
    root->Kind = kKindFolder;
    CFolder* at = root;
    for (int i = 0; i < depth; ++i) {
      auto* sub = new CFolder;
      sub->Kind = kKindFolder;
      sub->Owner = at;
      at->SubFolders.Add(sub);
      at = sub;
    }
    auto object = Rebuild(kIdMainFolder, Bytes(*root));
    EXPECT_EQ(object->IsValid(), depth <= kMaxFolderDepth) << depth;
    delete root;
  }
}
