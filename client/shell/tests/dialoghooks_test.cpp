// The dialogs reached through the real explorer, tree window and main window.
#include "dialoghooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs_fixture.h"
#include "dragman.h"
#include "explorer_fixture.h"
#include "framedlg.h"
#include "infodlg.h"
#include "listdlg.h"
#include "optdlg.h"
#include "propdlg.h"
#include "searchdlg.h"
#include "user_input.h"
#include "vroute.h"

namespace {

enum : unsigned { kCmSearch = 3218 };

// Steps played by a timer, one every 60 ms, while a drag's own loop runs.
std::vector<std::function<void()>>& Steps() {
  // The timer callback is a lambda without captures, as a plain TIMERPROC has to be, so the steps
  // are kept in a static.
  static std::vector<std::function<void()>> steps;
  return steps;
}
void PlaySteps(std::vector<std::function<void()>> steps) {
  Steps() = std::move(steps);
  ::SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR id, DWORD) {
    // The timer ends itself on the tick after the last step, so the list is already empty a little
    // before the timer is gone.
    if (Steps().empty()) {
      ::KillTimer(nullptr, id);
      return;
    }
    // The step is taken off the list before it runs. If it pumps messages, a nested tick then goes
    // on to the next step instead of repeating this one.
    auto step = Steps().front();
    Steps().erase(Steps().begin());
    step();
  });
}

class DialogWiringTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    InstallDialogHooks();
  }
  // The explorer, its start answered by the fixture; then the player answers the dialogs.
  void OpenExplorer() {
    Open();
    // Until Stop the fixture's handler answers the boxes, so the start gets 50 ms to finish first;
    // after it only the player does, and the two never compete for one box.
    PumpFor(50);
    boxtest::Stop();
  }
  static void AnswerTheRest() {
    boxtest::OnBox([](HWND box) {
      boxtest::Click(box, IDOK);
      return false;
    });
  }
  // The tree row of the place on the screen, a little into its label.
  POINT ScreenPointOf(CPlace* place) {
    // Places hold unscrolled coordinates, while the scroller counts 20 pixels across and whole
    // rows down. Scrolled by 2 and 3, a place appears 40 pixels further left and three rows
    // higher.
    POINT at{place->Left + 30 - tree->Scroller->XPos * 20,
             (place->Top + place->Bottom) / 2 - int(tree->Scroller->YPos) * CPlace::RowHeight};
    ::ClientToScreen(tree->HWindow, &at);
    return at;
  }
  // A press on the place, then a move past the threshold starts the drag, whose loop
  // plays the steps.
  void DragFrom(CPlace* place, std::vector<std::function<void()>> steps) {
    // The drag manager exists just for this one drag; it is deleted and the global cleared once
    // the drop has been handled.
    DragMan = new CDragMan(nullptr);
    DragMan->Create();
    const POINT from = ScreenPointOf(place);
    MouseAt(0, from);
    MouseAt(MOUSEEVENTF_LEFTDOWN, from);
    PumpFor(60);
    // The steps are armed before the move that starts the drag, because the drag's loop then holds
    // control and only its messages let the timer play them.
    PlaySteps(std::move(steps));
    MouseAt(0, {from.x + 12, from.y + 4});
    // Waits up to five seconds for the steps to run out, then a little longer so that the drop is
    // finished before the manager goes.
    PumpUntil([] { return Steps().empty(); }, 5000);
    PumpFor(100);
    delete DragMan;
    DragMan = nullptr;
  }
  DialogPlayer player;
};

TEST_F(DialogWiringTest, APlaceDraggedWithTheMouseOntoAFolderMovesThere) {
  OpenExplorer();
  auto* target = new CFolder("target", Work());
  Work()->SubFolders.Insert(0, target);
  CDocument* moved = AddFillable(Work(), "moved");
  tree->SelectPlace(moved, 0);  // opens the folder
  // The selection returns to the work folder, so that the check after the drop can tell that the
  // drag restored it and did not leave the target current.
  tree->SelectPlace(Work(), 0);
  tree->Invalidate();
  // Painted at once, so that the rows on the screen agree with the coordinates the mouse points
  // are worked out from.
  tree->UpdateWindow();
  const POINT over = ScreenPointOf(target);
  DragFrom(moved, {[&] { MouseAt(0, over); }, [&] { MouseAt(0, {over.x + 3, over.y}); },
                   [&] { MouseAt(MOUSEEVENTF_LEFTUP, {over.x + 3, over.y}); }});
  EXPECT_EQ(moved->Owner, target);
  EXPECT_EQ(tree->Current(), Work()) << "the selected place is current again";

  // Escape ends a drag: nothing moves and the selected place is current again.
  CDocument* kept = AddFillable(Work(), "kept");
  tree->Invalidate();
  tree->UpdateWindow();
  // The release after Escape falls on the target folder on purpose: it frees the button, and it
  // must no longer count as a drop.
  DragFrom(kept, {[&] { MouseAt(0, over); }, [] { PressKey(VK_ESCAPE); },
                  [&] { MouseAt(MOUSEEVENTF_LEFTUP, over); }});
  EXPECT_EQ(kept->Owner, Work());
  EXPECT_EQ(tree->Current(), Work());
}

TEST_F(DialogWiringTest, ThePropertiesCommandOpensTheDialogOfThePlaceAndStoresWhatItGave) {
  OpenExplorer();
  auto* folder = new CFolder("before", Work());
  Work()->SubFolders.Insert(0, folder);
  CDocument* document = AddFillable(Work(), "doc before");
  PlaceTree.MakeHiWay();
  struct Case {
    CPlace* place;
    int nameId;
  } cases[] = {{folder, CDialogFolderProp::IdName}, {document, CDialogDocProp::IdName}};
  for (const Case& c : cases) {
    tree->SelectPlace(c.place, 0);
    // The script is set before the command is sent, since SendMessage does not return until the
    // modal dialog has closed.
    player.Play({[&](HWND box) {
      win::SetText(::GetDlgItem(box, c.nameId), "after");
      PressButton(box, IDOK);
    }});
    tree->SendMessage(WM_COMMAND, kCmProperties);
    EXPECT_EQ(std::string(c.place->Name.Val()), "after");
  }
  // Loaded anew from the database, because the name in the tree alone would not show that the
  // document was stored.
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(document, 1));
  EXPECT_EQ(std::string(stored->Name.Val()), "after") << "the document's name is stored";
}

TEST_F(DialogWiringTest, TheControlListShowsTheDocumentsUnderControlAndSelectsTheChosenOne) {
  Options->InControlList = 1;
  Options->InControlMessage = 0;
  OpenExplorer();
  std::unique_ptr<VDocInfo> document(NewDocument());
  document->ReceiveTime.SetTime(TBorlandTime());
  AddField(*document, "me", own);
  AddPoint(*document, "me", true, 2, VRoutePoint::kHours);
  CDocument* place = DBMan->CreateDocument("due", Work(), document.get());
  place->Flags |= kPlaceUnderControl;
  // This document lacks the control flag, so a list holding just "due" shows that the flag
  // decides.
  AddFillable(Work(), "other");
  PlaceTree.MakeHiWay();
  // Timer 5's reminder and the explorer's command 3263 show the same list.
  for (const std::function<void()>& show : std::vector<std::function<void()>>{
           [&] { tree->InControlTimer(); }, [&] { explorer->SendMessage(WM_COMMAND, 3263); }}) {
    // Moves the selection off the document before each round, so the second round cannot pass on
    // the result of the first.
    tree->SelectPlace(Work(), 0);
    std::vector<std::string> listed;
    player.Play({[&](HWND box) {
      HWND list = ::GetDlgItem(box, CDialogInControl::IdList);
      // The items are copied while the list box still exists. LB_SETCURSEL sends no notification
      // of its own, so the LBN_SELCHANGE a user's click would cause is sent by hand.
      listed = ListItems(list);
      ::SendMessageW(list, LB_SETCURSEL, 0, 0);
      ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(CDialogInControl::IdList, LBN_SELCHANGE), LPARAM(list));
      PressButton(box, IDOK);
    }});
    show();
    EXPECT_EQ(listed, std::vector<std::string>{"due"});
    EXPECT_EQ(tree->Selected(), place);
  }
}

TEST_F(DialogWiringTest, TheSearchCommandOpensAFrameWhoseHitSelectsThePlaceInTheTree) {
  OpenExplorer();
  CDocument* target = AddFillable(Work(), "Needle report");
  AddFillable(Work(), "Other");
  PlaceTree.MakeHiWay();
  explorer->SendMessage(WM_COMMAND, kCmSearch);
  // The search runs in a frame of the explorer and not in a modal box, so the command returns and
  // the test drives the controls directly, without the player.
  ASSERT_EQ(explorer->Frames().size(), 1u);
  FrameDlg* frame = explorer->Frames()[0];
  HWND search = ::GetWindow(frame->HWindow, GW_CHILD);
  ASSERT_NE(search, nullptr);
  // Lower case on purpose: the hit "Needle report" shows that the search ignores case.
  win::SetText(::GetDlgItem(search, VAdvancedSearch::IdPattern), "needle");
  ::SendMessageW(::GetDlgItem(search, VAdvancedSearch::IdSearch), BM_CLICK, 0, 0);
  HWND list = ::GetDlgItem(search, VAdvancedSearch::IdHits);
  ASSERT_EQ(ListItems(list), (std::vector<std::string>{"Needle report"}));
  EXPECT_TRUE(::IsWindowEnabled(explorer->HWindow)) << "enabled again after the search";
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  ::SendMessageW(search, WM_COMMAND, MAKEWPARAM(VAdvancedSearch::IdHits, LBN_SELCHANGE), LPARAM(list));
  PumpFor(30);
  EXPECT_EQ(tree->Current(), target);
  ::SendMessageW(frame->HWindow, WM_CLOSE, 0, 0);
  PumpUntil([&] { return explorer->Frames().empty(); });
  EXPECT_TRUE(explorer->Frames().empty()) << "the frame left the explorer's list";
}

TEST_F(DialogWiringTest, TheOptionCommandsRunTheDialogsOverTheTreeWindow) {
  OpenExplorer();
  // The click toggles the check box, so the option has to start at 0 to end at 1. The ini is read
  // while Options still exists, which shows that OK saves without waiting for the destructor.
  Options->ConfirmExit = 0;
  player.Play({[&](HWND box) {
    PressButton(box, CDialogOptionsCommon::IdConfirmExit);
    PressButton(box, IDOK);
  }});
  explorer->SendMessage(WM_COMMAND, 3279);
  EXPECT_EQ(Options->ConfirmExit, 1);
  EXPECT_EQ(ReadIniInt(settings->ClientIniPath.Val(), COptions::Section(), "ConfirmExit", -1), 1);

  // The mail folder hidden by the box comes back when the dialog is cancelled.
  CFolder* mail = PlaceTree.Mail;
  // The folder starts visible and the option on, so that one click on the box turns it off and
  // hides the folder.
  mail->Flags &= ~CDialogOptionsPapyrix::kMailHiddenFlags;
  Options->ReceiveQ7Mail = 1;
  bool hidden = false;
  player.Play({[&](HWND box) {
    PressButton(box, CDialogOptionsPapyrix::IdReceiveMail);
    // Sampled between the click and Cancel, the only time when the folder is expected to be
    // hidden.
    hidden = !CPlaceTree::IsPlaceAlive(mail);
    PressButton(box, IDCANCEL);
    // The player's script ends with this action, so whatever boxes follow need another handler to
    // answer them.
    AnswerTheRest();  // the mail restart's boxes of the test folder
  }});
  explorer->SendMessage(WM_COMMAND, 3280);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(CPlaceTree::IsPlaceAlive(mail));
  EXPECT_EQ(Options->ReceiveQ7Mail, 1);
}

TEST_F(DialogWiringTest, TheMainWindowsCommandsOpenTheirDialogs) {
  OpenExplorer();
  struct {
    UINT message;
    unsigned command;
    int dialogItem;  // a control only that dialog has
  } cases[] = {
      {WM_COMMAND, 3261, CDialogAbout::IdIconArea},
      {WM_COMMAND, 3310, CDialogSystemInfo::IdText},
      {WM_SYSCOMMAND, 3279, CDialogOptionsCommon::IdAutoSave},
  };
  for (const auto& c : cases) {
    bool found = false;
    player.Play({[&](HWND box) {
      // GetDlgItem gives null for an id the dialog does not have, so a control of its own
      // identifies the dialog without its caption.
      found = ::GetDlgItem(box, c.dialogItem) != nullptr;
      // Both buttons are tried so that one script closes all three dialogs; a click on a button
      // that is missing goes to a null window and does nothing.
      PressButton(box, IDCANCEL);
      PressButton(box, IDOK);
    }});
    main->SendMessage(c.message, c.command);
    EXPECT_TRUE(found) << c.command;
  }
}

TEST_F(DialogWiringTest, TheDocumentListsRunTheShellsDialogsOverTheTreeWindow) {
  OpenExplorer();
  CDocument* listed = AddFillable(Work(), "Listed");
  CDocument* other = AddFillable(Work(), "Other");
  CDocument* unread = AddFillable(Work(), "Unread");
  tree->CreatedHistory()->Add(listed->Ident);
  std::string caption;
  // Presses OK without touching the list, and so accepts the entry the dialog starts on.
  const auto takeFirst = [&](HWND box) {
    caption = win::GetText(box);
    PressButton(box, IDOK);
  };
  tree->SelectPlace(other, 0);
  player.Play({takeFirst});
  tree->SendMessage(WM_COMMAND, kCmShowCreatedHistory);
  EXPECT_EQ(caption, tree->CreatedHistory()->Title());
  EXPECT_EQ(tree->Current(), listed);

  // An outside module's message: the unread list, where shown documents no longer are.
  tree->SelectPlace(other, 0);
  // Emptied so that the caption of the first dialog cannot satisfy the check on the second.
  // "Listed" and "Other" have both been selected by now, which leaves "Unread" as the one to be
  // offered.
  caption.clear();
  player.Play({takeFirst});
  tree->SendMessage(KD_ShowNotRead);
  EXPECT_FALSE(caption.empty());
  EXPECT_EQ(tree->Current(), unread);
}

}  // namespace
