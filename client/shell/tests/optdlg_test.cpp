/*
 * Drives the two option dialogs, opened by Options->Edit with 0 for the common one and 1 for the
 * work one, and checks what reaches Options, the ini file and the tree. A test first queues steps
 * with player.Play, one for each box in the order they appear, and then calls Edit, which returns
 * 1 after OK and 0 after Cancel. The steps work the controls and copy what they show into locals,
 * and the expectations follow once Edit has returned. The tree object records repaints, refreshes,
 * selections and font changes for them.
 */
#include "optdlg.h"

#include <gtest/gtest.h>

#include "dialogs_fixture.h"
#include "dlgtexts.h"
#include "kdini.h"

namespace {

class OptionsTest : public DialogsTest {
 protected:
  std::string Ini() const { return settings->ClientIniPath.Val(); }
  static void Type(HWND box, int id, const std::string& text) { win::SetText(::GetDlgItem(box, id), text); }
  // Presses the button only when its state differs, so the dialog's own click handling makes the
  // change and a control already in the wanted state is not toggled away from it.
  static void SetCheck(HWND box, int id, bool on) {
    if (IsChecked(box, id) != on) PressButton(box, id);
  }
};

using Common = CDialogOptionsCommon;
using DocWork = CDialogOptionsPapyrix;

TEST_F(OptionsTest, TheCommonDialogShowsTheOptionsAndOkCopiesThemBack) {
  Options->ConfirmDel = 1;
  Options->ConfirmExit = 0;
  Options->ShowTreeDocuments = 1;
  Options->AutoSaveTimeOut = 7;
  Options->AutoSaveTimeOutMode = 2;
  settings->FieldLight = 1;
  // A leading number is taken and the text after it ignored, so "15 abc" stores 15, while "abc"
  // has no leading number and stores 0.
  struct {
    const char* autosave;
    int16_t stored;
  } cases[] = {{"15 abc", 15}, {"abc", 0}, {"42", 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autosave);
    // Each flag starts as the opposite of its expected value, so the test fails if the step never
    // runs.
    bool del = false, exit = true, treeDocs = false, restoreEnabled = true, lineEnabled = true, light = false;
    std::string interval, unit;
    player.Play({[&](HWND box) {
      del = IsChecked(box, Common::IdConfirmDel);
      exit = IsChecked(box, Common::IdConfirmExit);
      treeDocs = IsChecked(box, Common::IdShowTreeDocuments);
      light = IsChecked(box, Common::IdFieldLight);
      restoreEnabled = ::IsWindowEnabled(::GetDlgItem(box, Common::IdConfirmRestore));
      lineEnabled = ::IsWindowEnabled(::GetDlgItem(box, Common::IdConfirmRestoreLine));
      interval = ItemText(box, Common::IdAutoSave);
      unit = ItemText(box, Common::IdAutoSaveUnit);
      MaybeSavePicture(box, "options-common");
      SetCheck(box, Common::IdConfirmExit, true);
      // The control is disabled here, and its check is cleared all the same, so that the
      // ConfirmSWRestore expectation can show OK reading it.
      SetCheck(box, Common::IdConfirmRestore, false);
      SetCheck(box, Common::IdFieldLight, false);
      SetCheck(box, Common::IdAutoShift, false);
      Type(box, Common::IdAutoSave, c.autosave);
      PressButton(box, IDOK);
    }});
    // The tree outlives the rounds and its count keeps growing, so each round checks for exactly
    // one repaint more than before.
    const int repaints = tree.repaints;
    EXPECT_EQ(Options->Edit(0, &tree), 1);
    EXPECT_TRUE(del);
    EXPECT_FALSE(exit);
    EXPECT_TRUE(treeDocs);
    EXPECT_TRUE(light);
    EXPECT_FALSE(restoreEnabled) << "no password on the database";
    EXPECT_FALSE(lineEnabled);
    // The bytes are Windows-1251 text, the unit shown for AutoSaveTimeOutMode 2.
    EXPECT_EQ(unit, "\xF7\xE0\xF1.");  // "час."
    EXPECT_EQ(Options->ConfirmExit, 1);
    EXPECT_EQ(Options->ConfirmSWRestore, 0) << "copied although disabled";
    EXPECT_EQ(Options->AutoSaveTimeOut, c.stored);
    EXPECT_EQ(Options->AutoSaveTimeOutMode, 2);
    EXPECT_EQ(settings->FieldLight, 0);
    EXPECT_EQ(settings->AutoScroll, 0);
    // The default of -1 tells a missing key from the 0 that "abc" stores.
    EXPECT_EQ(ReadIniInt(Ini().c_str(), COptions::Section(), "AutoSaveTimeOut", -1), c.stored) << "saved";
    EXPECT_EQ(tree.repaints, repaints + 1);
    // OK has just changed these two, and the next round expects the dialog to open with the first
    // values again.
    Options->ConfirmExit = 0;
    settings->FieldLight = 1;
  }
}

// DocFirst and ShowTreeDocuments take effect on the click, so Cancel leaves them at 0. ConfirmDel
// is copied only by OK and stays 1.
TEST_F(OptionsTest, CancelKeepsTheOptionsButNotTheImmediateOnes) {
  Options->DocFirst = 1;
  Options->ShowTreeDocuments = 1;
  Options->ConfirmDel = 1;
  player.Play({[&](HWND box) {
    PressButton(box, Common::IdDocFirst);
    PressButton(box, Common::IdShowTreeDocuments);
    PressButton(box, Common::IdConfirmDel);
    PressButton(box, IDCANCEL);
  }});
  EXPECT_EQ(Options->Edit(0, &tree), 0);
  EXPECT_EQ(Options->DocFirst, 0);
  EXPECT_EQ(Options->ShowTreeDocuments, 0);
  EXPECT_EQ(Options->ConfirmDel, 1);
  // One refresh for each of the two immediate options; the ConfirmDel click adds none.
  ASSERT_EQ(tree.refreshes.size(), 2u);
  EXPECT_EQ(tree.refreshes[0].flags, kRefreshAll);
  EXPECT_EQ(tree.repaints, 0);
}

TEST_F(OptionsTest, TheFontButtonsReplaceTheTreeFontAtOnce) {
  // The dialog opens on the tree font; its face is typed anew, and "Ok" takes it.
  std::string shownFace, fontCaption;
  // The font dialog opens from the first step's button and takes the second step; the third gets
  // the options dialog again once the font dialog has closed.
  player.Play({
      [&](HWND box) { PressButton(box, Common::IdChooseFont); },
      [&](HWND font) {
        MaybeSavePicture(font, "options-font");
        shownFace = ItemText(font, 1136);
        fontCaption = win::GetText(font);
        // A combo box sends no notification for a selection made by message, so CBN_SELCHANGE is
        // sent by hand to let the font dialog take up the new face.
        HWND faces = ::GetDlgItem(font, 1136);
        ::SendMessageW(faces, CB_SELECTSTRING, WPARAM(-1), LPARAM(L"Arial"));
        ::SendMessageW(font, WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), LPARAM(faces));
        PressButton(font, IDOK);
      },
      [&](HWND box) { PressButton(box, IDCANCEL); },
  });
  EXPECT_EQ(Options->Edit(0, &tree), 0);
  EXPECT_EQ(shownFace, "MS Sans Serif") << "opened on the tree font";
  EXPECT_EQ(fontCaption, kChooseFontCaption);
  LOGFONTA chosen{};
  Options->TreeFont->GetObject(chosen);
  EXPECT_STREQ(chosen.lfFaceName, "Arial") << "kept in memory after cancel";
  EXPECT_EQ(tree.fontsSet, 1);

  LOGFONTA face{};
  player.Play({[&](HWND box) {
    PressButton(box, Common::IdDefaultFont);
    PressButton(box, IDCANCEL);
  }});
  EXPECT_EQ(Options->Edit(0, &tree), 0);
  Options->TreeFont->GetObject(face);
  EXPECT_STREQ(face.lfFaceName, "MS Sans Serif");
  // The count runs on from the first half: one change for Arial, one for the default font.
  EXPECT_EQ(tree.fontsSet, 2);
  EXPECT_NE(ReadIniString(Ini().c_str(), COptions::Section(), "TreeFont", "", 200), "") << "saved at once";
}

TEST_F(OptionsTest, OkOverAFolderRebuildsTheRightPane) {
  tree.shown = Work();
  // The order matters: the first OK turns the table view on and the second turns it off, so each
  // change is counted once.
  for (int viewTable : {1, 0}) {
    player.Play({[&](HWND box) {
      SetCheck(box, Common::IdViewTable, viewTable != 0);
      PressButton(box, IDOK);
    }});
    EXPECT_EQ(Options->Edit(0, &tree), 1);
  }
  EXPECT_EQ(tree.tableViews, 1);
  EXPECT_EQ(tree.closedViews, 1);
}

TEST_F(OptionsTest, MinimisedMainWindowNamesTheProgramInTheCaption) {
  TFrameWindow main(nullptr, "main");
  main.Create();
  main.ShowWindow(SW_MINIMIZE);
  settings->MainWindow = &main;
  std::string caption;
  player.Play({[&](HWND box) {
    caption = win::GetText(box);
    PressButton(box, IDCANCEL);
  }});
  Options->Edit(0, &tree);
  // The pointer refers to a local window, so it is cleared before that window goes out of scope.
  settings->MainWindow = nullptr;
  EXPECT_EQ(caption, std::string(Options->Caption) + kOptionsCaptionTail);
}

TEST_F(OptionsTest, TheWorkDialogKeepsTheMailIntervalWhileItCannotBeEdited) {
  Options->AutoGetMail = 0;
  Options->CheckMailTimeOut = 5;
  Options->InControlTimeOut = 30;
  bool editable = true, editableAfter = false;
  player.Play({[&](HWND box) {
    editable = ::IsWindowEnabled(::GetDlgItem(box, DocWork::IdCheckMail));
    MaybeSavePicture(box, "options-work");
    Type(box, DocWork::IdCheckMail, "12");
    // Text without a number replaces the 30 set above with 0.
    Type(box, DocWork::IdInControl, "x");
    // The first press turns AutoGetMail on and enables the interval; the second turns it off
    // again. OK therefore runs with the interval disabled, and the typed 12 must still be stored.
    PressButton(box, DocWork::IdAutoGetMail);
    editableAfter = ::IsWindowEnabled(::GetDlgItem(box, DocWork::IdCheckMail));
    PressButton(box, DocWork::IdAutoGetMail);
    PressButton(box, DocWork::IdLockCreate);
    PressButton(box, IDOK);
  }});
  EXPECT_EQ(Options->Edit(1, &tree), 1);
  EXPECT_FALSE(editable);
  EXPECT_TRUE(editableAfter);
  EXPECT_EQ(Options->AutoGetMail, 0);
  EXPECT_EQ(Options->CheckMailTimeOut, 12);
  EXPECT_EQ(Options->InControlTimeOut, 0);
  EXPECT_EQ(Options->LockCreateinRoot, 1);
  EXPECT_EQ(ReadIniInt(Ini().c_str(), COptions::Section(), "CheckMailTimeOut", -1), 12);
}

TEST_F(OptionsTest, TheMailFolderHidesAtOnceAndComesBackOnCancel) {
  CFolder* mail = PlaceTree.Mail;
  ASSERT_NE(mail, nullptr);
  // The folder has to start visible, or hiding it on the click would prove nothing.
  mail->Flags &= ~DocWork::kMailHiddenFlags;
  Options->ReceiveQ7Mail = 1;
  tree.current = mail;
  // Hiding the current folder moves the selection, and this is the place it must move to.
  tree.above = Work();
  bool hiddenWhileOpen = false;
  player.Play({[&](HWND box) {
    PressButton(box, DocWork::IdReceiveMail);  // unchecked
    hiddenWhileOpen = !CPlaceTree::IsPlaceAlive(mail);
    PressButton(box, IDCANCEL);
  }});
  EXPECT_EQ(Options->Edit(1, &tree), 0);
  EXPECT_TRUE(hiddenWhileOpen);
  ASSERT_FALSE(tree.selections.empty());
  EXPECT_EQ(tree.selections[0].place, Work()) << "the place above became current";
  EXPECT_EQ(Options->ReceiveQ7Mail, 1);
  EXPECT_TRUE(CPlaceTree::IsPlaceAlive(mail)) << "a letter received now shows in it";
  EXPECT_EQ(mail->Flags & DocWork::kMailHiddenFlags, 0u);

  // Checked again: the warning, and the folder stays shown after "Ok".
  mail->Flags |= DocWork::kMailHiddenFlags;
  // The second half starts from the opposite state, folder hidden and receiving off, so the same
  // button now shows the folder.
  Options->ReceiveQ7Mail = 0;
  tree.current = nullptr;
  std::string warning;
  player.Play({
      [&](HWND box) { PressButton(box, DocWork::IdReceiveMail); },
      [&](HWND box) {
        warning = BoxMessage(box);
        PressButton(box, IDOK);
      },
      [&](HWND box) { PressButton(box, IDOK); },
  });
  EXPECT_EQ(Options->Edit(1, &tree), 1);
  EXPECT_EQ(warning, kMailFolderWarning);
  EXPECT_EQ(Options->ReceiveQ7Mail, 1);
  EXPECT_TRUE(CPlaceTree::IsPlaceAlive(mail));
  // Refreshes from the first half may still be in the list, so only the last one is examined.
  ASSERT_FALSE(tree.refreshes.empty());
  EXPECT_EQ(tree.refreshes.back().place, mail);
  EXPECT_EQ(tree.refreshes.back().flags, kRefreshAround);
}

}  // namespace
