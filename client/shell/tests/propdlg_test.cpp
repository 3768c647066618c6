/*
 * Plays the property dialogs of folders and documents with scripted input. Each test queues a
 * function with player.Play before Execute, which then blocks while the function reads the
 * controls, types and presses a button. What the function sees goes into locals of the test and is
 * checked after Execute has returned, together with the folder or document behind the dialog. The
 * tree object stands in for the dialogs' surroundings and records the repaints and designer
 * openings they ask for.
 */
#include "propdlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialogs_fixture.h"
#include "dlgtexts.h"
#include "listdlg.h"
#include "vform.h"

namespace {

// Two lines of Cyrillic: "Годовой отчет\r\nпо отделу"
const char kAnnotation[] = "\xC3\xEE\xE4\xEE\xE2\xEE\xE9 \xEE\xF2\xF7\xE5\xF2\r\n\xEF\xEE \xEE\xF2\xE4\xE5\xEB\xF3";

class PropertiesTest : public DialogsTest {
 protected:
  // State and form flags are set before the document is stored, so that the place is made from a
  // document that already has them. The caller keeps nothing but the place: CreateDocument leaves
  // the VDocInfo to the unique_ptr, which frees it on return.
  CDocument* AddWithState(const char* name, uint16_t state, uint16_t formFlags) {
    std::unique_ptr<VDocInfo> document(NewDocument(kAnnotation));
    document->State = state;
    document->Form->Flags = formFlags;
    return DBMan->CreateDocument(name, Work(), document.get());
  }
  static bool ReadOnly(HWND box, int id) {
    // A read-only edit control still counts as enabled, so the style bit has to be asked.
    return (::GetWindowLongW(::GetDlgItem(box, id), GWL_STYLE) & ES_READONLY) != 0;
  }
};

TEST_F(PropertiesTest, TheContentsTextCountsDocumentsUnreadAndSubfolders) {
  // The unread part appears only when its number is not zero: 5, 2, 3 puts both 5 and 2 on the
  // first line, while 4, 0, 1 shows the 4 alone. Zero documents or subfolders get a text of their
  // own instead of a number.
  struct {
    int documents, unread, folders;
    std::string text;
  } cases[] = {
      {0, 0, 0, std::string(kContentsNoDocuments) + "\r\n" + kContentsNoSubFolders},
      {5, 2, 3, std::string(kContentsDocuments) + "5" + kContentsUnread + "2\r\n" + kContentsSubFolders + "3"},
      {4, 0, 1, std::string(kContentsDocuments) + "4\r\n" + kContentsSubFolders + "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDialogFolderProp::ContentsText(c.documents, c.unread, c.folders), c.text);
}

TEST_F(PropertiesTest, TheFolderDialogEditsNameAndDescriptionOnlyOnOk) {
  CFolder* folder = Work();
  // One of the two documents is marked as read, which is why the contents text must tell of 2
  // documents with 1 unread.
  Add(folder, "one")->Flags |= kPlaceRead;
  Add(folder, "two");
  folder->Owners.Add("Boss", "BOSS.PO");
  const std::string name = folder->Name.Val();
  // The cancelled case has to come first, as it expects the old name and the second case
  // overwrites it for good. The 1500 typed characters must come back cut to kPropertyTextLimit.
  struct {
    int button;
    std::string typed, expected;
  } cases[] = {
      {IDCANCEL, "renamed", name},
      {IDOK, std::string(1500, 'x'), std::string(kPropertyTextLimit, 'x')},
  };
  for (const auto& c : cases) {
    std::string contents, shownName;
    std::vector<std::string> owners;
    // designerShown starts with the value that is not expected, so a script that did not run
    // cannot pass for a hidden button.
    bool lockEnabled = false, designerShown = true;
    player.Play({[&](HWND box) {
      contents = ItemText(box, CDialogFolderProp::IdContents);
      shownName = ItemText(box, CDialogFolderProp::IdName);
      owners = ListItems(::GetDlgItem(box, CDialogFolderProp::IdOwners));
      lockEnabled = ::IsWindowEnabled(::GetDlgItem(box, CDialogFolderProp::IdUndeletable));
      designerShown = ::IsWindowVisible(::GetDlgItem(box, CDialogFolderProp::IdDesigner));
      MaybeSavePicture(box, "prop-folder");
      win::SetText(::GetDlgItem(box, CDialogFolderProp::IdName), c.typed);
      win::SetText(::GetDlgItem(box, CDialogFolderProp::IdDescription), c.typed);
      // This comes last because it ends the dialog, and the controls go with it.
      PressButton(box, c.button);
    }});
    CDialogFolderProp dialog(nullptr, folder, &tree);
    EXPECT_EQ(dialog.Execute(), c.button);
    EXPECT_EQ(shownName, name);
    EXPECT_EQ(contents, CDialogFolderProp::ContentsText(2, 1, 0));
    EXPECT_EQ(owners, (std::vector<std::string>{"Boss"}));
    EXPECT_EQ(lockEnabled, !(folder->Flags & kPlaceSystem));
    EXPECT_FALSE(designerShown) << "not the current place";
    EXPECT_EQ(std::string(folder->Name.Val()), c.expected);
    EXPECT_EQ(folder->Owners.Count(), 1);
  }
}

TEST_F(PropertiesTest, UndeletableChangesAtOnceButNotForSystemFolders) {
  CFolder* plain = new CFolder("plain", Work());
  Work()->SubFolders.Add(plain);
  plain->Owner = Work();
  // As the current place, shown in table view, the folder gets the designer button that the test
  // above finds hidden.
  tree.current = plain;
  tree.tableView = 1;
  bool designerShown = false;
  player.Play({[&](HWND box) {
    designerShown = ::IsWindowVisible(::GetDlgItem(box, CDialogFolderProp::IdDesigner));
    // Neither of the first two buttons ends the dialog, so the cancel after them can show that the
    // flag is not taken back.
    PressButton(box, CDialogFolderProp::IdUndeletable);
    PressButton(box, CDialogFolderProp::IdDesigner);
    PressButton(box, IDCANCEL);
  }});
  CDialogFolderProp dialog(nullptr, plain, &tree);
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  EXPECT_TRUE(designerShown);
  EXPECT_EQ(tree.designers, 1);
  EXPECT_TRUE(plain->Flags & kPlaceUndeletable) << "kept after cancel";
  // The three presses together cause a single repaint, that of the folder whose flag changed.
  ASSERT_EQ(tree.painted.size(), 1u);
  EXPECT_EQ(tree.painted[0], plain);

  CFolder* system = PlaceTree.Trash;
  ASSERT_TRUE(system->Flags & kPlaceSystem);
  bool enabled = true;
  player.Play({[&](HWND box) {
    enabled = ::IsWindowEnabled(::GetDlgItem(box, CDialogFolderProp::IdUndeletable));
    PressButton(box, IDCANCEL);
  }});
  CDialogFolderProp(nullptr, system, &tree).Execute();
  EXPECT_FALSE(enabled);
}

TEST_F(PropertiesTest, TheDocumentsKindDecidesWhatCanBeEdited) {
  // kFormQuery alone makes a query, kStateCopy alone a copy and both together a report. A modified
  // place is locked without being given a kind, and only the history shows the route. The first
  // row is the one that can be edited.
  struct {
    const char* name;
    uint16_t state, formFlags;
    uint32_t placeFlags;
    const char* kind;
    bool readOnly, route;
  } cases[] = {
      {"plain", 0, 0, 0, "", false, false},
      {"history", kStateHistory, 0, 0, kKindHistory, true, true},
      {"query", 0, kFormQuery, 0, kKindQuery, true, false},
      {"report", kStateCopy, kFormQuery, 0, kKindReport, true, false},
      {"copy", kStateCopy, 0, 0, kKindCopy, true, false},
      {"modified", 0, 0, kPlaceModified, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDocument* place = AddWithState(c.name, c.state, c.formFlags);
    // This flag belongs to the place in the tree and not to the stored document, so it is added
    // once the place exists.
    place->Flags |= c.placeFlags;
    std::string kind, access, deadline, annotation, pages;
    bool nameLocked = false, annotationLocked = false, routeShown = false;
    COLORREF inside = 0;
    player.Play({[&](HWND box) {
      kind = ItemText(box, CDialogDocProp::IdKind);
      access = ItemText(box, CDialogDocProp::IdLastAccess);
      deadline = ItemText(box, CDialogDocProp::IdDeadline);
      annotation = ItemText(box, CDialogDocProp::IdAnnotation);
      pages = ItemText(box, CDialogDocProp::IdPages);
      nameLocked = ReadOnly(box, CDialogDocProp::IdName);
      annotationLocked = ReadOnly(box, CDialogDocProp::IdAnnotation);
      routeShown = ::IsWindowVisible(::GetDlgItem(box, CDialogDocProp::IdRoute));
      ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      RECT r;
      ::GetWindowRect(::GetDlgItem(box, CDialogDocProp::IdPreview), &r);
      HDC screen = ::GetDC(nullptr);
      // GetWindowRect gives screen coordinates, so the centre of the preview is read from the
      // screen's own DC. The forced repaint above makes sure that the miniature has been drawn by
      // then.
      inside = ::GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      ::ReleaseDC(nullptr, screen);
      if (c.route) MaybeSavePicture(box, "prop-document");
      PressButton(box, IDCANCEL);
    }});
    CDialogDocProp dialog(nullptr, place, &tree);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(nameLocked, c.readOnly);
    EXPECT_EQ(annotationLocked, c.readOnly);
    EXPECT_EQ(routeShown, c.route);
    // A place just created has neither an access time nor a deadline, so both fields show their
    // words instead of a date.
    EXPECT_EQ(access, kNeverViewed);
    EXPECT_EQ(deadline, kUndefined);
    EXPECT_EQ(annotation, kAnnotation);
    EXPECT_EQ(pages, "1");
    EXPECT_NE(inside, ::GetSysColor(COLOR_BTNFACE)) << "the miniature is drawn over the frame";
  }
}

TEST_F(PropertiesTest, OkRenamesTheDocumentPlaceWithinTheLimit) {
  CDocument* place = Add(Work(), "before", "old");
  // With an access time set, the dialog must show a date here and not kNeverViewed.
  place->LastAccess = TBorlandTime().Seconds();
  std::string access;
  player.Play({[&](HWND box) {
    access = ItemText(box, CDialogDocProp::IdLastAccess);
    win::SetText(::GetDlgItem(box, CDialogDocProp::IdName), "after");
    // The annotation box writes to the place's Description; of the 1200 characters typed,
    // kPropertyTextLimit must arrive.
    win::SetText(::GetDlgItem(box, CDialogDocProp::IdAnnotation), std::string(1200, 'n'));
    PressButton(box, IDOK);
  }});
  CDialogDocProp dialog(nullptr, place, &tree);
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(access, DialogDate(place->LastAccess));
  EXPECT_EQ(std::string(place->Name.Val()), "after");
  EXPECT_EQ(std::string(place->Description.Val()), std::string(kPropertyTextLimit, 'n'));
}

}  // namespace
