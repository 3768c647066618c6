// Documents made from a stored one: their own copies of the linked files, a new place
// refreshed from the stored object, and nothing stored when a file does not copy.
#include <gtest/gtest.h>

#include <memory>

#include "doccopy.h"
#include "docs_fixture.h"
#include "placemove.h"
#include "vlinkfile.h"
#include "vpage.h"

class DocCopyTest : public DocsTest {
 protected:
  void SetUp() override {
    DocsTest::SetUp();
    OpenBase();
  }
  // A stored document with one linked file of the link folder.
  CDocument* Linked(const std::string& file) {
    std::unique_ptr<VDocInfo> document(NewDocument("linked"));
    auto* field = new VLinkedFileInfo;
    field->Path = (link + file).c_str();
    document->Form->Page(0)->Elements.Add(field);
    return DBMan->CreateDocument("source", Work(), document.get());
  }
  static std::string LinkOf(CDocument* place) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    return static_cast<VLinkedFileInfo*>(document->Form->Page(0)->Elem(0))->Path.Val();
  }
};

TEST_F(DocCopyTest, TheNewDocumentKeepsItsOwnFileWhenTheSourceIsDestroyed) {
  ASSERT_TRUE(PutBytes(link + "a.txt", {1, 2, 3}));
  CDocument* source = Linked("a.txt");
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(source, 1));
  document->Id = VDocInfo().Id;
  CDocument* made = StoreNewDocument(Work(), document.get(), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->Ident == document->Id) << "the place is refreshed from the stored object";
  EXPECT_FALSE(made->Ident == source->Ident);
  EXPECT_EQ(Work()->Documents.Count(), 2);
  const std::string copied = LinkOf(made);
  EXPECT_NE(copied, LinkOf(source));
  DestroyStoredPlace(source);
  EXPECT_FALSE(IsFile(link + "a.txt"));
  EXPECT_TRUE(IsFile(copied));
  Reopen();
  EXPECT_EQ(LinkOf(PlaceTree.FindDocumentByName("source")), copied);
}

TEST_F(DocCopyTest, AFileThatDoesNotCopyStoresNothing) {
  CDocument* source = Linked("missing.txt");
  std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(source, 1));
  const long objects = long(Work()->GetStorage()->CheckObjectCount());
  EXPECT_EQ(StoreNewDocument(Work(), document.get(), 0), nullptr);
  EXPECT_EQ(long(Work()->GetStorage()->CheckObjectCount()), objects);
  EXPECT_EQ(Work()->Documents.Count(), 1);
}
