// The document lists in a real explorer: each command and outside message runs its list,
// and what the list chose is selected; a chosen document that has gone selects nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "explorer_fixture.h"
#include "movetexts.h"
#include "treetexts.h"

namespace {

// What the stand-in dialogs saw and what they answer.
struct ListScript {
  std::vector<std::string> runs;  // "notRead", "currentEdit" or the history's title
  CPlace* choice = nullptr;       // put in the place slot, when set
  AUniqueIdent chosen;            // put in the identifier slot
  int answer = 1;
  std::function<void()> meanwhile;  // runs while the dialog is "open"
};
ListScript script;

// The order counts: the list is noted, then meanwhile runs, and only then is the slot filled. A
// place destroyed in meanwhile is therefore still handed over as the choice. Without a choice the
// slot keeps what the caller put in it.
int Places(const char* name, CPlace** slot) {
  script.runs.emplace_back(name);
  if (script.meanwhile) script.meanwhile();
  if (script.choice) *slot = script.choice;
  return script.answer;
}

}  // namespace

class TreeListsTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    // A fresh script for each test, so no choice, answer or meanwhile is left from the one before.
    script = ListScript();
    CTreeWindow::ListDialogs = {
        [](CTreeWindow&, CPlace** slot) { return Places("notRead", slot); },
        [](CTreeWindow&, CPlace** slot) { return Places("currentEdit", slot); },
        [](CTreeWindow&, CHistoryList& history, AUniqueIdent* slot) {
          // Unlike the two place lists, this one fills its slot whether or not an identifier was
          // chosen, and even when the answer is a cancel.
          script.runs.emplace_back(history.Title());
          if (script.meanwhile) script.meanwhile();
          *slot = script.chosen;
          return script.answer;
        }};
  }
  void TearDown() override {
    // The dialogs belong to the class and not to the window, so they would otherwise stay in place
    // after the test.
    CTreeWindow::ListDialogs = {};
    ExplorerTest::TearDown();
  }
};

TEST_F(TreeListsTest, EachCommandAndMessageRunsItsHistory) {
  Open();
  CDocument* doc = AddFillable(Work(), "Doc");
  script.chosen = doc->Ident;
  struct Case {
    unsigned message;
    WPARAM command;
    const char* title;
  } cases[] = {
      {WM_COMMAND, kCmShowOpenedHistory, tree->OpenedHistory()->Title()},
      {WM_COMMAND, kCmShowReceivedHistory, tree->ReceivedHistory()->Title()},
      {WM_COMMAND, kCmShowCreatedHistory, tree->CreatedHistory()->Title()},
      {KD_ShowOpenedHistory, 0x7777, tree->OpenedHistory()->Title()},
  };
  for (const Case& c : cases) {
    script.runs.clear();
    // Starts from the root each time, so that finding the document current afterwards proves the
    // list moved it.
    tree->SelectPlace(PlaceTree.Root, 0);
    tree->SendMessage(c.message, c.command, 0x1234);
    EXPECT_EQ(script.runs, std::vector<std::string>{c.title}) << c.message << " " << c.command;
    EXPECT_EQ(tree->Current(), doc) << "the chosen document is selected";
  }
  EXPECT_STREQ(tree->OpenedHistory()->Title(),
               "\xD0\xE5\xED\xE5\xE5 \xF0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xF3\xE5\xEC\xFB\xE5 "
               "\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB") << "\"Ренее\" as the system writes it";
}

TEST_F(TreeListsTest, AHistoryChoiceThatIsGoneOrCancelledKeepsOrRestoresThePlace) {
  Open();
  CDocument* before = AddFillable(Work(), "Before");
  CDocument* gone = AddFillable(Work(), "Gone");
  CDocument* copy = AddFillable(Work(), "Copy");
  copy->Flags |= kPlaceCopy;
  // Copied out now, because the document is gone after the deletion below.
  const AUniqueIdent goneIdent = gone->Ident;
  tree->SelectPlace(before, 0);
  ASSERT_EQ(tree->DeletePlace(gone, 0, kDeleteForGood), 1);
  PlaceTree.MakeHiWay();

  script.chosen = goneIdent;
  // The identifier no longer leads to a document: the call gives 0, leaves one warning and doesn't
  // move the current place.
  EXPECT_EQ(tree->ShowReceivedHistory(), 0);
  EXPECT_EQ(icons.warnings, std::vector<std::string>{"TREEWIN1.CPP:1742"});
  EXPECT_EQ(tree->Current(), before);

  script.chosen = copy->Ident;
  EXPECT_EQ(tree->ShowOpenedHistory(), 0) << "a copy is no original";

  // Cancelled: the place current before is selected again, even when the list moved it.
  script.chosen = copy->Ident;
  script.answer = 2;
  // Moves the current place while the list is open, so the return to the earlier one has to be
  // real work.
  script.meanwhile = [&] { tree->SelectPlace(PlaceTree.Root, 0); };
  // A cancel still gives 1; the 0 above stands for a choice that could not be found.
  EXPECT_EQ(tree->ShowCreatedHistory(), 1);
  EXPECT_EQ(tree->Current(), before);
}

TEST_F(TreeListsTest, DocumentsBeingEditedNeedOneWithChanges) {
  Open();
  CDocument* doc = AddFillable(Work(), "Doc");
  // Nothing is modified yet, so the box appears in place of the list.
  EXPECT_EQ(tree->SendMessage(KD_ShowCurrentEdit, 0xFFFF, -1), 0);
  EXPECT_TRUE(script.runs.empty()) << "no list without changes";
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_EQ(icons.boxes.back().text, kNothingEdited);
  EXPECT_EQ(icons.boxes.back().caption, kAttentionCaption);

  tree->SetModified(doc, 1);
  script.choice = doc;
  // The same list gives 1 when called directly, as the next line shows. Both calls reach the
  // dialog, hence two runs.
  EXPECT_EQ(tree->SendMessage(WM_COMMAND, kCmShowCurrentEdit), 0) << "a command answers 0";
  EXPECT_EQ(tree->ShowCurrentEdit(), 1);
  EXPECT_EQ(script.runs, (std::vector<std::string>{"currentEdit", "currentEdit"}));
  EXPECT_EQ(tree->Current(), doc);
}

TEST_F(TreeListsTest, UnreadListSelectsItsChoiceOrStaysAndSurvivesAPlaceThatWent) {
  Open();
  CDocument* here = AddFillable(Work(), "Here");
  CDocument* unread = AddFillable(Work(), "Unread");
  tree->SelectPlace(here, 0);

  // No choice is set, so the slot comes back as it was handed over.
  tree->SendMessage(KD_ShowNotRead, 1, 2);
  EXPECT_EQ(tree->Current(), here) << "nothing chosen: the current place";

  script.choice = unread;
  tree->SendMessage(WM_COMMAND, kCmShowNotRead);
  EXPECT_EQ(tree->Current(), unread);
  EXPECT_EQ(script.runs, (std::vector<std::string>{"notRead", "notRead"}));

  // The list pumps messages: the chosen document may be destroyed meanwhile.
  tree->SelectPlace(here, 0);
  script.meanwhile = [&] { tree->DeletePlace(unread, 0, kDeleteForGood); };
  tree->ShowNotRead();
  EXPECT_EQ(tree->Current(), here);
}
