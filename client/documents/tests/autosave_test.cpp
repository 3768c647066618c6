// The tree window's timers through the real logical timer manager, and unsaved changes:
// the change check after real typing, the autosave copy, saving all, undo, and a save
// of a document that is not open.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clockkit.h"
#include "vdocview.h"
#include "explorer_fixture.h"
#include "placetree.h"
#include "veditelem.h"
#include "vfields.h"
#include "vpage.h"
#include "vformwindow.h"

namespace {

// Drives the tree window's timers and the handling of unsaved changes with real key strokes and
// pumped messages, then checks what reached the database. SetUp replaces the mail and control
// checks with counters, and TearDown puts empty hooks back. OpenAndType changes the text on the
// screen while Stored reads the saved record, so comparing the two shows whether a save took
// place. Tests that need the timers call ArmTimers after setting their options.
int mailChecks = 0, controlChecks = 0;

// Sends virtual key codes, which equal the character codes only for capital letters, digits and
// the space. No shift is sent, so letters arrive in lower case, and the keys go to whichever
// window has the focus.
void Strokes(const std::string& text) {
  for (char c : text) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = WORD(std::toupper(static_cast<unsigned char>(c)));
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    // SendInput only queues the keys; pumping lets the field handle each one before the next.
    PumpFor(15);
  }
}

}  // namespace

class AutoSaveTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    mailChecks = controlChecks = 0;
    TreeTimerHooks hooks;
    hooks.mailCheck = [](CTreeWindow&) { ++mailChecks; };
    hooks.controlCheck = [](CTreeWindow&) { ++controlChecks; };
    SetTreeTimerHooks(hooks);
  }
  void TearDown() override {
    SetTreeTimerHooks(TreeTimerHooks());
    ExplorerTest::TearDown();
  }
  // Opens the document and types into its field "e" as a user would.
  VEditElem* OpenAndType(CDocument* place, const std::string& text) {
    tree->SelectPlace(place, 0);
    VDocView* pane = explorer->DocumentPane();
    if (!pane) return nullptr;
    auto* field = dynamic_cast<VEditElem*>(pane->Canvas->FindElem("e"));
    if (!field) return nullptr;
    ::SetForegroundWindow(*main);
    field->SetFocus();
    ::SendMessageW(field->HWindow, EM_SETSEL, 0, -1);
    // The whole text is selected by now, so the first key replaces it: "old" becomes "new", not
    // "oldnew".
    Strokes(text);
    return field;
  }
  // Loads a fresh object from the database, so text still unsaved in the pane does not show. The
  // cast relies on the edit field being the first element of the first page.
  std::string Stored(CDocument* place) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    auto* field = static_cast<VEditElemInfo*>(document->Form->Page(0)->Elem(0));
    return field->Text.Val();
  }
};

// Units 0 to 3 are seconds, minutes, hours and days. 49 days are 4,233,600,000 ms and still fit in
// 32 bits; 50 days would be 4,320,000,000 and are cut to the longest interval. Zero and negative
// values give 0.
TEST_F(AutoSaveTest, IntervalsIn64BitsClampedToTheTimerManager) {
  const unsigned long longest = 0xFFFFFFFFul;
  struct Case {
    long value;
    int unit;
    unsigned long ms;
  } cases[] = {
      {0, 1, 0},          {-3, 1, 0},          {1, 0, 1000},        {32767, 0, 32767000},
      {2, 1, 120000},     {32767, 1, 1966020000}, {32767, 2, longest}, {32767, 3, longest},
      {32767, 4, longest}, {32767, 9, longest}, {1, 3, 86400000},    {49, 3, 4233600000ul},
      {50, 3, longest},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTreeWindow::TimerInterval(c.value, c.unit), c.ms) << c.value << " x unit " << c.unit;
}

TEST_F(AutoSaveTest, TimersRestBeforeShowingAndStaySilentAtZero) {
  Options->AutoSaveTimeOut = Options->InControlTimeOut = Options->CheckMailTimeOut = 0;
  Open();
  CDocument* b = AddFillable(Work(), "B");
  CDocument* a = AddFillable(Work(), "A");
  tree->SelectPlace(a, 0);
  tree->ArmTimers();
  tree->SetCurrent(b);
  tree->ShowPlace(b, kShowReset | kShowClick);
  // Short enough for at most one tick, so the pane must still hold the first document although the
  // second is already current.
  PumpFor(700);
  EXPECT_EQ(tree->EditedPlace(), a) << "one tick is no rest yet";
  EXPECT_TRUE(PumpUntil([&] { return tree->EditedPlace() == b; }, 2500)) << "shown after two ticks";
  EXPECT_EQ(mailChecks + controlChecks, 0) << "time-outs of 0 never fire";

  Options->CheckMailTimeOut = Options->InControlTimeOut = 1;
  Options->CheckMailTimeOutMode = Options->InControlTimeOutMode = 0;
  // The time-outs were 0 when the timers were armed, so the new values need this call to take
  // effect.
  tree->SetTimers();
  EXPECT_TRUE(PumpUntil([] { return mailChecks > 0 && controlChecks > 0; }, 3500));
  tree->KillTimers();
  const int seen = mailChecks;
  // Longer than the one-second interval, so a timer still running would have raised the count.
  PumpFor(1300);
  EXPECT_EQ(mailChecks, seen) << "killed once the exit is agreed";
}

TEST_F(AutoSaveTest, ChangeCheckAutosaveAndSaveAll) {
  Options->CheckModifyTimeOut = 1;
  Open();
  CDocument* other = AddFillable(Work(), "Other", "other text");
  CDocument* letter = AddFillable(Work(), "Letter", "old");
  tree->ArmTimers();
  ASSERT_NE(OpenAndType(letter, "new"), nullptr);
  // The explorer sees the change at once, while the place's own mark waits for the timer below.
  EXPECT_EQ(explorer->IsDocumentModified(), 1);
  EXPECT_TRUE(PumpUntil([&] { return (letter->Flags & kPlaceModified) != 0; }, 2500))
      << "the change check marks it";

  tree->SelectPlace(other, 0);
  CFolder* autosave = PlaceTree.AutoSave;
  ASSERT_EQ(autosave->Documents.Count(), 1) << "leaving it stored one hidden copy";
  CDocument* copy = autosave->Document(0);
  // Copy and letter share one identifier, so the lookup below could meet either; it must give the
  // letter, whose record keeps the old text until a save.
  EXPECT_TRUE(copy->Ident == letter->Ident);
  EXPECT_TRUE(copy->Flags & kPlaceRemoved);
  EXPECT_EQ(PlaceTree.FindDocumentByIdent(letter->Ident), letter) << "the copy is never found";
  EXPECT_EQ(Stored(letter), "old");
  EXPECT_EQ(Stored(copy), "new");
  EXPECT_EQ(tree->HasModifiedDocuments(), 1);

  tree->SelectPlace(letter, 0);
  auto* field = dynamic_cast<VEditElem*>(explorer->DocumentPane()->Canvas->FindElem("e"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(win::GetText(field->HWindow), "new") << "reopened from its autosave copy";
  tree->AutoSave();
  EXPECT_EQ(autosave->Documents.Count(), 1) << "autosaved twice, one copy";

  explorer->SendMessage(WM_COMMAND, 3239);
  // Saving moves the new text into the letter's own record and clears both the hidden copy and the
  // mark.
  EXPECT_EQ(Stored(letter), "new");
  EXPECT_EQ(autosave->Documents.Count(), 0);
  EXPECT_FALSE(letter->Flags & kPlaceModified);
  EXPECT_EQ(tree->HasModifiedDocuments(), 0);
  ASSERT_NE(tree->OpenedHistory()->At(0), nullptr);
  EXPECT_TRUE(*tree->OpenedHistory()->At(0) == letter->Ident) << "the save feeds the opened history";
}

TEST_F(AutoSaveTest, CtrlSSavesWhatWasTypedBeforeAnyCheck) {
  Open();
  CDocument* letter = AddFillable(Work(), "Letter", "old");
  ASSERT_NE(OpenAndType(letter, "typed"), nullptr);
  // A save that went by this mark alone would skip the typed text.
  EXPECT_FALSE(letter->Flags & kPlaceModified) << "no change check has run";
  explorer->SendMessage(WM_COMMAND, 3203);
  EXPECT_EQ(Stored(letter), "typed");
  EXPECT_EQ(explorer->IsDocumentModified(), 0);
}

TEST_F(AutoSaveTest, UndoReopensTheStoredContent) {
  Open();
  CDocument* letter = AddFillable(Work(), "Letter", "stored");
  ASSERT_NE(OpenAndType(letter, "changed"), nullptr);
  explorer->SendMessage(WM_COMMAND, 3230);
  PumpFor(30);
  ASSERT_EQ(tree->EditedPlace(), letter);
  // Looked up again, since reopening the document may have built new elements and left the earlier
  // pointer stale.
  auto* field = dynamic_cast<VEditElem*>(explorer->DocumentPane()->Canvas->FindElem("e"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(win::GetText(field->HWindow), "stored");
  EXPECT_EQ(explorer->IsDocumentModified(), 0);
  EXPECT_EQ(PlaceTree.AutoSave->Documents.Count(), 0) << "no autosave on the way";
  EXPECT_EQ(Stored(letter), "stored");
}

TEST_F(AutoSaveTest, AModifiedMarkWithoutACopyStoresNothingOverIt) {
  Open();
  CDocument* open = AddFillable(Work(), "Open", "open text");
  CDocument* marked = AddFillable(Work(), "Marked", "marked text");
  // A start whose crash restore was skipped: the mark is stored, the copy gone.
  marked->Flags |= kPlaceModified;
  ASSERT_NE(OpenAndType(open, "typed"), nullptr);
  // The open pane holds "typed" while another document is saved. With no copy to take from, the
  // save must clear the mark and leave both records alone, not write the pane's content into the
  // wrong one.
  tree->SaveDocument(marked);
  EXPECT_FALSE(marked->Flags & kPlaceModified);
  EXPECT_EQ(Stored(marked), "marked text");
  EXPECT_STREQ(marked->Name.Val(), "Marked") << "not renamed after the open document";
  EXPECT_EQ(Stored(open), "open text");

  // With a copy found by its identifier (the link is not stored), its content is saved.
  tree->AutoSave();
  open->AutoSaveCopy = nullptr;
  tree->SelectPlace(Work(), 0);
  // Leaving the document on the line above may have set the link again, so it is cleared a second
  // time to force the search by identifier.
  open->AutoSaveCopy = nullptr;
  tree->SaveDocument(open);
  EXPECT_EQ(Stored(open), "typed");
  EXPECT_EQ(PlaceTree.AutoSave->Documents.Count(), 0);
}
