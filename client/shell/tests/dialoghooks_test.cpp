// The dialogs reached through the real explorer, tree window and main window.
#include "dialoghooks.h"

#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "explorer_fixture.h"
#include "framedlg.h"
#include "infodlg.h"
#include "optdlg.h"
#include "searchdlg.h"

namespace {

enum : unsigned { kCmSearch = 3218 };

class DialogWiringTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    InstallDialogHooks();
  }
  // The explorer, its start answered by the fixture; then the player answers the dialogs.
  void OpenExplorer() {
    Open();
    PumpFor(50);
    boxtest::Pending() = nullptr;
  }
  static void AnswerTheRest() {
    boxtest::OnBox([](HWND box) {
      boxtest::Click(box, IDOK);
      return false;
    });
  }
  DialogPlayer player;
};

TEST_F(DialogWiringTest, TheSearchCommandOpensAFrameWhoseHitSelectsThePlaceInTheTree) {
  OpenExplorer();
  CDocument* target = AddFillable(Work(), "Needle report");
  AddFillable(Work(), "Other");
  PlaceTree.MakeHiWay();
  explorer->SendMessage(WM_COMMAND, kCmSearch);
  ASSERT_EQ(explorer->Frames().size(), 1u);
  FrameDlg* frame = explorer->Frames()[0];
  HWND search = ::GetWindow(frame->HWindow, GW_CHILD);
  ASSERT_NE(search, nullptr);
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
  mail->Flags &= ~CDialogOptionsPapyrix::kMailHiddenFlags;
  Options->ReceiveQ7Mail = 1;
  bool hidden = false;
  player.Play({[&](HWND box) {
    PressButton(box, CDialogOptionsPapyrix::IdReceiveMail);
    hidden = !CPlaceTree::IsPlaceAlive(mail);
    PressButton(box, IDCANCEL);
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
      found = ::GetDlgItem(box, c.dialogItem) != nullptr;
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
  caption.clear();
  player.Play({takeFirst});
  tree->SendMessage(KD_ShowNotRead);
  EXPECT_FALSE(caption.empty());
  EXPECT_EQ(tree->Current(), unread);
}

}  // namespace
