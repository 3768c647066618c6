#pragma once
// The documents under test: the settings record of DocTest with a storage folder, the
// client's place maker and the right pane's view maker registered, the test host, and
// helpers that open the database and fill folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DWH/a_dwh.h"
#include "cplace.h"
#include "dbman.h"
#include "doc_test_fixture.h"
#include "doc_test_host.h"
#include "lpformat.h"
#include "lpview.h"
#include "placetree.h"

// The right pane's layouts, as the client's maker of the right-pane classes rebuilds them.
inline AObject* TestViewMaker(AObjectPack* pack) {
  if (pack->GetPackClassId() != kIdRightViewInfo) return nullptr;
  auto* view = new VRightViewInfo(1);
  view->UnPack(pack);
  return view;
}

class DocsTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    std::filesystem::create_directories(NativePath(storage));
    settings->StoragePath = storage.c_str();
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject));
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&TestViewMaker));
  }
  void TearDown() override {
    CloseBase();
    UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&TestViewMaker));
    UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject));
    DocTest::TearDown();
  }

  // Opens the database and builds or loads the tree.
  void OpenBase() {
    DBMan = new CDBMan;
    ASSERT_EQ(DBMan->Login(), 1);
    PlaceTree.BuildSystemFolders();
  }
  void CloseBase() {
    PlaceTree.FreeTree();
    delete DBMan;
    DBMan = nullptr;
  }
  // Stores the tree and starts again on the same files.
  void Reopen() {
    PlaceTree.SaveFolderTree();
    CloseBase();
    OpenBase();
  }

  CFolder* Work() const { return PlaceTree.FindFolderByName(kWorkFolder); }
  static VDocInfo* NewDocument(const char* description = "") {
    auto* document = new VDocInfo;
    document->Description = description;
    return document;
  }
  // A stored document in the folder, placed at the head; the place.
  CDocument* Add(CFolder* folder, const char* name, const char* description = "") {
    std::unique_ptr<VDocInfo> document(NewDocument(description));
    return DBMan->CreateDocument(name, folder, document.get());
  }
  // Takes a place out of its folder, as a deletion from the tree does.
  static void Drop(CFolder* folder, int i) {
    CDocument* place = folder->Document(i);
    folder->Documents.Remove(short(i));
    PlaceTree.Retire(place);
  }
  static std::vector<std::string> Names(const CFolder* folder) {
    std::vector<std::string> names;
    for (int i = 0; i < folder->Documents.Count(); ++i)
      names.push_back(folder->Document(i)->Name.Val());
    return names;
  }
  std::string FilePath() const { return storage + kDocumentFile; }

  CTestDocHost host;
  const std::string storage = "docwork\\storage\\";
};
