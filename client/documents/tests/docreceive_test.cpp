// Received mail in the database: the folder a document is filed in by its sender text, the
// received document stored untrusted with its linked files kept to the link folder, sent
// copies refused, and receipts that only add their event to stored sent copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "docreceive.h"
#include "docs_fixture.h"
#include "receipt.h"
#include "vform.h"
#include "vlinkfile.h"
#include "vpage.h"

// Checks how received mail reaches the database, calling the receiving functions directly on a
// database opened afresh for each test. One group of tests picks a folder from a sender text and
// stores a document built in memory, the other applies receipts to sent copies stored beforehand.
// Results are mostly read back by loading the stored object again, so they show what was written
// and not what an object in memory holds. The helpers that add folders or sent copies end with
// MakeHiWay, and a test that changes the tree itself before a receipt does the same.
class DocReceiveTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
  }
  // The name serves both the folder and its owner entry; a null ownerAddress leaves the folder
  // without owners.
  CFolder* NewFolder(const char* name, CFolder* owner, const char* ownerAddress) {
    auto* folder = new CFolder(name, owner);
    owner->SubFolders.Add(folder);
    if (ownerAddress) folder->Owners.Add(name, ownerAddress);
    PlaceTree.MakeHiWay();
    return folder;
  }
  // A document as the dispatch would hand it, its form holding every grant.
  static std::unique_ptr<VDocInfo> Received(const char* name, const char* description = "") {
    std::unique_ptr<VDocInfo> document(NewDocument(description));
    document->Name = name;
    // Granting everything here means that a stored value of 0 can only come from the storing step.
    document->Form->SetScriptGrants(kGrantAll);
    return document;
  }
  // A stored sent copy of the identifier with one history event.
  CDocument* SentCopy(CFolder* folder, const AUniqueIdent& ident) {
    std::unique_ptr<VDocInfo> document(NewDocument());
    document->Id = ident;
    document->State |= kStateHistory;
    // The one event gives a baseline: a count of 2 later means that a receipt was added, 1 that
    // the copy was left alone.
    document->AddEvent(new VDocStoryEvent);
    CDocument* place = DBMan->CreateDocument("sent", folder, document.get());
    PlaceTree.MakeHiWay();
    return place;
  }
  static int Events(CDocument* place) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    return document->History.Count();
  }
};

TEST_F(DocReceiveTest, TheSenderChoosesTheFirstFolderOutsideTheTrash) {
  CFolder* first = NewFolder("first", Work(), "MSK\\BOSS");
  NewFolder("second", Work(), "MSK\\BOSS");
  CFolder* binned = NewFolder("binned", PlaceTree.Trash, "MSK\\BINNED");
  binned->Flags |= kPlaceInTrash;
  struct Case {
    std::string sender;
    int letter;
    CFolder* folder;
  };
  // A matching folder wins whatever the letter value; without a match, 1 falls back to Mail and 0
  // to InBox. Path-like, empty and very long senders are plain texts that match no owner.
  const Case cases[] = {
      {"MSK\\BOSS", 0, first},
      {"MSK\\BOSS", 1, first},
      {"MSK\\BINNED", 0, PlaceTree.InBox},  // filed there, the next emptying would destroy it
      {"MSK\\BINNED", 1, PlaceTree.Mail},
      {"MSK\\NOBODY", 1, PlaceTree.Mail},
      {"", 0, PlaceTree.InBox},
      {"..\\..\\storage\\DOCUMENT.DWH", 0, PlaceTree.InBox},
      {std::string(5000, '\xFF'), 0, PlaceTree.InBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender.substr(0, 40));
    EXPECT_EQ(ReceivedDocumentFolder(c.sender.c_str(), c.letter), c.folder);
  }
  // The folder still hangs under Trash; only its flag changes.
  binned->Flags &= ~kPlaceInTrash;
  EXPECT_EQ(ReceivedDocumentFolder("MSK\\BINNED", 0), binned) << "the flag alone decides";
}

TEST_F(DocReceiveTest, AReceivedDocumentIsStoredWithoutGrantsAndWithLinksOfTheLinkFolderOnly) {
  std::unique_ptr<VDocInfo> document = Received("crafted", "about it");
  // The fourth path starts with the link folder but climbs out of it through "..", so comparing
  // the prefix is not enough. The fifth stays inside, in a subfolder, and is kept.
  const char* paths[] = {"", "C:\\windows\\win.ini", "docwork\\link\\kept.txt", "docwork\\link\\..\\..\\x.txt",
                         "docwork\\link\\uni1\\kept2.txt", "\\\\server\\share\\f.txt"};
  for (const char* path : paths) {
    auto* field = new VLinkedFileInfo;
    field->Path = path;
    document->Form->Page(0)->Elements.Add(field);
  }
  // Six bytes with no terminating null, hence the explicit length when EnvelopeId is compared.
  const char envelope[6] = {'A', 'B', 'C', '1', '2', '3'};
  Add(PlaceTree.InBox, "zzz");
  CDocument* place = StoreReceivedDocument(PlaceTree.InBox, document.get(), envelope);
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(place->EnvelopeId), 6), "ABC123");
  EXPECT_EQ(place->Name, "crafted");
  EXPECT_EQ(place->Description, "about it");
  EXPECT_TRUE(place->Ident == document->Id);
  EXPECT_EQ(Names(PlaceTree.InBox), (std::vector<std::string>{"crafted", "zzz"})) << "sorted by name";
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(stored->Form->GetScriptGrants(), 0u);
  const char* expected[] = {"", "", "docwork\\link\\kept.txt", "", "docwork\\link\\uni1\\kept2.txt", ""};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(std::string(static_cast<VLinkedFileInfo*>(stored->Form->Page(0)->Elem(i))->Path.Val()),
              expected[i]) << paths[i];
  // The second, fourth and sixth paths are emptied; the first was empty already and gives no
  // warning.
  EXPECT_EQ(host.warnings.size(), 3u) << "one warning for each path emptied";
  Reopen();
  EXPECT_NE(PlaceTree.FindDocumentByName("crafted"), nullptr);
}

TEST_F(DocReceiveTest, SentCopiesAndDocumentsWithoutFormAreRefused) {
  std::unique_ptr<VDocInfo> copy = Received("copy");
  copy->State |= kStateHistory;
  std::unique_ptr<VDocInfo> bare = Received("bare");
  delete bare->Form;
  // Null is the condition under test, and it also keeps the deleted form from being reached when
  // the document is destroyed.
  bare->Form = nullptr;
  // Counting objects as well as places would reveal an object stored without a place.
  const long objects = long(PlaceTree.InBox->GetStorage()->CheckObjectCount());
  EXPECT_EQ(StoreReceivedDocument(PlaceTree.InBox, copy.get(), "000000"), nullptr);
  EXPECT_EQ(StoreReceivedDocument(PlaceTree.InBox, bare.get(), "000000"), nullptr);
  EXPECT_EQ(long(PlaceTree.InBox->GetStorage()->CheckObjectCount()), objects);
  EXPECT_EQ(PlaceTree.InBox->Documents.Count(), 0);
  EXPECT_EQ(host.warnings.size(), 2u);
}

TEST_F(DocReceiveTest, AReceiptAddsItsEventToEverySentCopyOfItsIdentifierOnly) {
  const AUniqueIdent ident = VDocInfo().Id;
  CDocument* one = SentCopy(Work(), ident);
  // A copy in another folder shows that the search is not limited to one.
  CDocument* two = SentCopy(PlaceTree.InBox, ident);
  CDocument* other = SentCopy(Work(), VDocInfo().Id);
  // Same identifier but no kStateHistory, so matching the identifier alone must not be enough.
  std::unique_ptr<VDocInfo> original(NewDocument());
  original->Id = ident;
  CDocument* alive = DBMan->CreateDocument("original", Work(), original.get());
  PlaceTree.MakeHiWay();
  VDocReceipt receipt;
  receipt.Ident = ident;
  receipt.Event.Text = "received at B";
  receipt.Event.Kind = kEventReached;
  EXPECT_EQ(ApplyReceipt(receipt), 1);
  EXPECT_EQ(Events(one), 2);
  EXPECT_EQ(Events(two), 2);
  EXPECT_EQ(Events(other), 1);
  EXPECT_EQ(Events(alive), 0) << "the working document is not a sent copy";
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(one, 1));
  EXPECT_EQ(stored->History[1].Text, "received at B");
  receipt.Ident = VDocInfo().Id;
  EXPECT_EQ(ApplyReceipt(receipt), 1) << "a receipt that matches nothing has no effect";
  EXPECT_EQ(Events(one), 2);
  receipt.Ident = ident;
  // The identifier matches again, so only the kind can keep the event out; the result is still 1,
  // as for a receipt without a match.
  receipt.Event.Kind = 77;
  EXPECT_EQ(ApplyReceipt(receipt), 1);
  EXPECT_EQ(Events(one), 2) << "an event of no known kind is not added";
}

TEST_F(DocReceiveTest, APlaceMarkedSentCopyWhoseObjectIsNotOneStopsTheReceipt) {
  const AUniqueIdent ident = VDocInfo().Id;
  // Each is put at the head of the folder: good, forged, later in the place list.
  CDocument* later = SentCopy(Work(), ident);
  std::unique_ptr<VDocInfo> plain(NewDocument());
  plain->Id = ident;
  CDocument* forged = DBMan->CreateDocument("forged", Work(), plain.get());
  // Only the place is marked; its stored object lacks kStateHistory, so the two disagree.
  forged->Flags |= kPlaceSentCopy;
  CDocument* good = SentCopy(Work(), ident);
  PlaceTree.MakeHiWay();
  VDocReceipt receipt;
  receipt.Ident = ident;
  receipt.Event.Kind = kEventReached;
  // New places go to the head, so the walk meets good, forged, later. It stops with 0 at the
  // second, and the event already added to the first stays.
  EXPECT_EQ(ApplyReceipt(receipt), 0);
  EXPECT_EQ(Events(good), 2);
  EXPECT_EQ(Events(forged), 0);
  EXPECT_EQ(Events(later), 1) << "the places after the forged one are left as they were";
  EXPECT_EQ(host.warnings.size(), 1u);
}
