/*
 * Plays modal document-list dialogs against a small tree of documents and checks what the lists
 * showed and what the caller got back. A scripted player does the user's part: it must be given
 * its script before Execute, which returns once the box has been closed. The script copies the
 * list, the folder line and the check box into a Seen, then presses a button. The check box
 * settings are static members of the dialog classes, so they outlive a dialog and are set afresh
 * before a test.
 */
#include "listdlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialogs_fixture.h"
#include "dlgtexts.h"
#include "histlist.h"

namespace {

// Four documents cover the flag combinations: b modified, a modified and read, c read, and hidden
// modified but lying in a folder marked as removed.
class ListTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // These are statics, so a box unchecked in one test would still be unchecked in the next.
    CDialogCurrentEdit::ShowDocument = CDialogOpenedHistory::ShowDocument = 1;
    CDialogInControl::ShowDocument = CDialogNotRead::ShowDocument = 1;
    gone = new CFolder("gone", Work());
    gone->Flags |= kPlaceRemoved;
    Work()->SubFolders.Add(gone);
    gone->Owner = Work();
    // Added in the order b, a, c, so a list that kept the tree's order would fail the checks for
    // sorted items.
    b = Add(Work(), "b-modified");
    a = Add(Work(), "a-modified-read");
    c = Add(Work(), "c-plain-read");
    hidden = Add(gone, "z-in-removed-folder");
    b->Flags |= kPlaceModified;
    a->Flags |= kPlaceModified | kPlaceRead;
    c->Flags |= kPlaceRead;
    hidden->Flags |= kPlaceModified;
    // Comes after the folder, the documents and their flags are in place; the history test calls
    // it again after dropping a document.
    PlaceTree.MakeHiWay();
  }
  // Opens the dialog, reads its list and folder text, then presses the button.
  struct Seen {
    std::vector<std::string> items;
    std::string folder;
    bool show = false;
  };
  // Queues the script, then blocks in Execute until act closes the box, so act has to end with a
  // button that does so. The Seen is filled before act runs and therefore holds the state at
  // opening, whatever act changes later.
  template <class Dialog>
  int Run(Dialog& dialog, int listId, int folderId, int showId, Seen& seen,
          std::function<void(HWND)> act) {
    // The script runs inside Execute below, while this frame is still alive, so holding seen by
    // reference is enough.
    player.Play({[&, listId, folderId, showId, act](HWND box) {
      seen.items = ListItems(::GetDlgItem(box, listId));
      seen.folder = ItemText(box, folderId);
      seen.show = IsChecked(box, showId);
      act(box);
    }});
    return dialog.Execute();
  }
  // LB_SETCURSEL does not make a list box notify its parent, so the LBN_SELCHANGE that a user's
  // click would cause is sent by hand.
  static void Select(HWND box, int listId, int index) {
    HWND list = ::GetDlgItem(box, listId);
    ::SendMessageW(list, LB_SETCURSEL, index, 0);
    ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), LPARAM(list));
  }

  CFolder* gone = nullptr;
  CDocument *a = nullptr, *b = nullptr, *c = nullptr, *hidden = nullptr;
};

TEST_F(ListTest, EachListHoldsItsDocumentsSortedAndShowsWhereTheyLie) {
  CPlace* chosen = nullptr;
  Seen seen;
  CDialogCurrentEdit edit(nullptr, &tree, &chosen);
  EXPECT_EQ(Run(edit, CDialogCurrentEdit::IdList, CDialogCurrentEdit::IdFolder, CDialogCurrentEdit::IdShow,
                seen, [](HWND box) {
                  MaybeSavePicture(box, "list-edit");
                  Select(box, CDialogCurrentEdit::IdList, 1);
                  PressButton(box, IDOK);
                }),
            IDOK);
  EXPECT_EQ(seen.items, (std::vector<std::string>{"a-modified-read", "b-modified"}))
      << "not the one in the removed folder";
  // Read at opening, when the first item, a, is selected; a lies directly in the work folder.
  EXPECT_EQ(seen.folder, std::string(kLiesInFolder) + Work()->Name.Val());
  EXPECT_TRUE(seen.show);
  // Item 1 of the sorted list is b, although b was added to the tree before a.
  EXPECT_EQ(chosen, b);
  ASSERT_EQ(tree.selections.size(), 2u) << "shown at opening and at the change";
  EXPECT_EQ(tree.selections[0].place, a);
  EXPECT_EQ(tree.selections[1].flags, 0);

  chosen = nullptr;
  CDialogNotRead unread(nullptr, &tree, &chosen);
  EXPECT_EQ(Run(unread, CDialogNotRead::IdList, CDialogNotRead::IdFolder, CDialogNotRead::IdShow, seen,
                [](HWND box) { PressButton(box, IDOK); }),
            IDOK);
  // The read flag excludes a and c, and the removed folder excludes hidden, which leaves b.
  EXPECT_EQ(seen.items, (std::vector<std::string>{"b-modified"}));
  EXPECT_EQ(chosen, b);
}

// The first dialog is destroyed before the second is made, so what the second one shows can't come
// from the object.
TEST_F(ListTest, ShowDocumentIsRememberedPerDialogForTheRun) {
  CPlace* chosen = nullptr;
  Seen seen;
  {
    CDialogCurrentEdit edit(nullptr, &tree, &chosen);
    Run(edit, CDialogCurrentEdit::IdList, CDialogCurrentEdit::IdFolder, CDialogCurrentEdit::IdShow, seen,
        [](HWND box) {
          // Run has read the check box before this press, so the first run still reports it as
          // checked.
          PressButton(box, CDialogCurrentEdit::IdShow);
          PressButton(box, IDCANCEL);
        });
  }
  EXPECT_TRUE(seen.show);
  // Drops what the first dialog showed at opening, so that an entry found later must come from the
  // second.
  tree.selections.clear();
  {
    CDialogCurrentEdit edit(nullptr, &tree, &chosen);
    EXPECT_EQ(Run(edit, CDialogCurrentEdit::IdList, CDialogCurrentEdit::IdFolder, CDialogCurrentEdit::IdShow,
                  seen, [](HWND box) { PressButton(box, IDCANCEL); }),
              IDCANCEL);
  }
  EXPECT_FALSE(seen.show);
  EXPECT_TRUE(tree.selections.empty()) << "nothing shown while unchecked";
  CDialogNotRead unread(nullptr, &tree, &chosen);
  Run(unread, CDialogNotRead::IdList, CDialogNotRead::IdFolder, CDialogNotRead::IdShow, seen,
      [](HWND box) { PressButton(box, IDCANCEL); });
  EXPECT_TRUE(seen.show) << "the other dialogs keep their own";
}

TEST_F(ListTest, EmptyListsSayItAndCloseAsCancelled) {
  // Marking the documents read leaves none for the unread list; the control list and the history
  // are empty from the start.
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument()) place->Flags |= kPlaceRead;
  CHistoryList history(&tree, "HistoryOpen", "title");
  struct Case {
    std::function<int()> run;
    const char* message;
  };
  CPlace* chosen = nullptr;
  AUniqueIdent ident;
  int position = -1;
  // The dialogs are built inside the lambdas, so they are made and executed after the player has
  // the script for their message box.
  std::vector<Case> cases = {
      {[&] { return CDialogNotRead(nullptr, &tree, &chosen).Execute(); }, kEmptyNotRead},
      {[&] { return CDialogInControl(nullptr, &tree, &position).Execute(); }, kEmptyInControl},
      {[&] { return CDialogOpenedHistory(nullptr, &history, &tree, &ident).Execute(); }, kEmptyHistory},
  };
  // Here c is the case and hides the fixture's document of that name.
  for (const auto& c : cases) {
    std::string said;
    player.Play({[&](HWND box) {
      said = BoxMessage(box);
      PressButton(box, IDOK);
    }});
    EXPECT_EQ(c.run(), IDCANCEL);
    EXPECT_EQ(said, c.message);
  }
}

TEST_F(ListTest, TheControlListAnswersThePositionInTheTreesListAndTheDeadline) {
  // The dialog sorts its items to a, c, but the answer counts in this list. OK on the first shown
  // item, a, must give 1 and not 0.
  tree.inControl = {c, a};  // unsorted: "c" first
  int position = -1;
  Seen seen;
  std::string deadline;
  CDialogInControl dialog(nullptr, &tree, &position);
  EXPECT_EQ(Run(dialog, CDialogInControl::IdList, CDialogInControl::IdFolder, CDialogInControl::IdShow, seen,
                [&](HWND box) {
                  deadline = ItemText(box, CDialogInControl::IdDeadline);
                  PressButton(box, IDOK);
                }),
            IDOK);
  EXPECT_EQ(seen.items, (std::vector<std::string>{"a-modified-read", "c-plain-read"}));
  EXPECT_EQ(position, 1) << "the first item, a, is second in the control list";
  EXPECT_EQ(deadline, kDeadlineUnknownLine) << "no route time limits";
}

TEST_F(ListTest, TheHistoryDropsDeletedDocumentsAndKeepsTheLastSelectionOnCancel) {
  // The uses go in as a, c, b, c. Newest first without repeats that is c, b, a, and with b deleted
  // below it is c, a.
  CHistoryList history(&tree, "HistoryOpen", "\xD0\xE0\xED\xE5\xE5");  // "Ранее"
  history.Add(a->Ident);
  history.Add(c->Ident);
  history.Add(b->Ident);
  history.Add(c->Ident);  // a later use of c
  // Takes b out of the tree while its ident is still in the history.
  for (int i = 0; i < Work()->Documents.Count(); ++i)
    if (Work()->Document(i) == b) Drop(Work(), i);
  PlaceTree.MakeHiWay();
  AUniqueIdent result;
  Seen seen;
  std::string caption;
  CDialogOpenedHistory dialog(nullptr, &history, &tree, &result);
  EXPECT_EQ(Run(dialog, CDialogOpenedHistory::IdList, CDialogOpenedHistory::IdFolder,
                CDialogOpenedHistory::IdShow, seen,
                [&](HWND box) {
                  caption = win::GetText(box);
                  // Item 1 is a. The dialog is then cancelled, yet result must still hold the
                  // ident of a.
                  Select(box, CDialogOpenedHistory::IdList, 1);
                  PressButton(box, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(caption, history.Title());
  EXPECT_EQ(seen.items, (std::vector<std::string>{"c-plain-read", "a-modified-read"})) << "newest first, once";
  // The deleted document has left the history itself and not just the list on screen.
  EXPECT_EQ(history.Count(), 2);
  EXPECT_TRUE(result == a->Ident);
}

}  // namespace
