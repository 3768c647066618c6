// The selection dialog over the book of a mail session, driven as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bookfixture.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "mailfixture.h"
#include "q7adr.h"
#include "q7adrdict.h"
#include "q7adrdlg.h"
#include "q7adrfunc.h"
#include "q7session.h"
#include "q7strings.h"
#include "q7text.h"
#include "wintext.h"

namespace {

using namespace q7test;
using Lines_ = std::vector<std::string>;

// Short names for the three list controls, which nearly every step below addresses: the group
// path, the members of the group it stands on, and the selection being built.
const int kGroups = q7::kListGroups, kAddressees = q7::kListAddressees,
          kSelected = q7::kListSelected;

// Individuals Alpha A.MSK (1), Beta B.MSK (2), Gamma C with a blank node (3); G1 (10)
// holds Alpha and G2 (11); G2 holds Beta, Alpha and G3 (12); G3 holds Gamma; the
// gateway Gate GATE.MSK (20) reaches X x@far (30) and Y y@far (31).
class SelectionDialog : public ::testing::Test {
 protected:
  // The order matters. State left by an earlier test is dropped first, both book files are on disk
  // before EMLGlobalStart is called, and the last assertion makes sure a book is open. A fatal
  // failure here keeps the test body from running, so the tests can use Book() without a null
  // check.
  void SetUp() override {
    q7::ResetLibraryState();
    mail.Build("ADRSEL");
    std::filesystem::create_directories("ADRSEL/LOCAL");
    // The closing 31 is the highest number in use. Externals 30 and 31 are stored in the gateway's
    // own file, so taking the highest number from the records here would give 20 and be too low.
    WriteAll(File("q7mail.dic"),
             BookBytes({{0, 1, "Alpha", "A", "MSK"},
                        {0, 2, "Beta", "B", "MSK"},
                        {0, 3, "Gamma", "C", ""},
                        {1, 10, "G1", "", ""},
                        {1, 11, "G2", "", ""},
                        {1, 12, "G3", "", ""},
                        {2, 20, "Gate", "GATE", "MSK"}},
                       {{10, 1}, {10, 11}, {11, 2}, {11, 1}, {11, 12}, {12, 3}}, 31));
    WriteAll(File("@GATE.dic"), GatewayBytes(20, {{30, "x@far", "X"}, {31, "y@far", "Y"}}));
    fake.winIni = mail.root + "\\win.ini";
    ASSERT_NE(EMLGlobalStart(nullptr, mail.settings.c_str(), 1, nullptr), 0);
    ASSERT_NE(q7::Dictionary(), nullptr);
  }
  // A cancelled run leaves chosen null, so the free function is called with null here, as it is at
  // the start of the first Run.
  void TearDown() override {
    EMLFREEADDRESSITEMARRAY(chosen);
    q7::ResetLibraryState();
  }
  std::string File(const std::string& name) const { return mail.local + "\\" + name; }
  TAdrDictionary& Book() { return *q7::Dictionary(); }

  // Runs one dialog through the steps queued beforehand and returns the library's answer: 0 after
  // Cancel, 1 after OK with a changed selection, 2 after OK with the selection as it was. The
  // array of an earlier run is freed first, so pointers taken from it do not survive a second
  // call.
  int16_t Run(uint16_t mode, const EmAddressItemArray* preselected = nullptr,
              const char* title = nullptr) {
    int16_t result = -1;
    EMLFREEADDRESSITEMARRAY(chosen);
    chosen = nullptr;
    driver.Run([&] { result = EMLSELECTADDRESS(nullptr, preselected, &chosen, title, mode); });
    // A new driver starts the next run with no steps or state from this one. Tests that call
    // driver.Run themselves have to do the same by hand.
    driver = DialogDriver();
    return result;
  }
  // A null array gives an empty list, the same as an array with no items. Tests that care about
  // the difference look at chosen itself.
  std::vector<std::string> Chosen() const {
    std::vector<std::string> out;
    for (uint16_t i = 0; chosen && i < chosen->count; ++i) out.push_back(chosen->items[i]->address);
    return out;
  }

  // Declared before the other members so that it is constructed before MailFixture and destroyed
  // after it.
  FakePlatform fake;
  MailFixture mail;
  DialogDriver driver;
  // Owned by the fixture: filled by EMLSELECTADDRESS, freed by the next Run or by TearDown.
  EmAddressItemArray* chosen = nullptr;
};

const Lines_ kRootGroups = {"*", "   G1", "   Gate"};
const Lines_ kRootMembers = {"Alpha", "Beta", "Gamma"};

// Two runs, both without a preselection. Each step ends with the action whose effect the next step
// checks, so the order in which steps are queued is part of the test.
TEST_F(SelectionDialog, OpensAtTheRootWithItsControlsInPlace) {
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(win::GetText(d), U("  Выбор адресатов"));
    EXPECT_EQ(Lines(d, kGroups), kRootGroups);
    EXPECT_EQ(Line(d, kGroups), 0);
    EXPECT_EQ(Lines(d, kAddressees), kRootMembers);
    EXPECT_EQ(Line(d, kAddressees), 0);
    EXPECT_EQ(TextOf(d, q7::kAddressText), "A.MSK");
    EXPECT_TRUE(Lines(d, kSelected).empty());
    EXPECT_TRUE(Enabled(d, q7::kCheckExpand));
    EXPECT_EQ(IsDlgButtonChecked(d, q7::kCheckExpand), BST_UNCHECKED);
    EXPECT_EQ(TextOf(d, q7::kButtonSelect), U("Выбрать"));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kAddressees));
    RECT rect, client;
    GetWindowRect(d, &rect);
    // One pixel of difference is allowed because both halves are integer divisions: an odd sum of
    // edges or an odd screen width loses its half.
    EXPECT_LE(std::abs((rect.left + rect.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    GetClientRect(d, &client);
    for (int id : {q7::kButtonCopy, q7::kButtonHelp}) {
      RECT button;
      GetWindowRect(GetDlgItem(d, id), &button);
      // GetWindowRect gives screen coordinates. Passing the RECT as two points turns both corners
      // into client coordinates, so its left edge can be compared with the client width: these two
      // buttons exist but lie beyond the visible right edge.
      MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&button), 2);
      EXPECT_GE(button.left, client.right) << id;
    }
    // Gamma has a blank node, so the next step expects "C.": the dot between name and node stays
    // even when nothing follows it.
    Choose(d, kAddressees, 2);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(TextOf(d, q7::kAddressText), "C.");
    // Moving the line to Gate is enough to list its externals X and Y. The group need not be
    // opened with a double click for that.
    Choose(d, kGroups, 2);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"X", "Y"}));
    EXPECT_EQ(TextOf(d, q7::kAddressText), "x@far");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(kSelectMultiple), 0);
  EXPECT_EQ(chosen, nullptr);

  driver.On(7200, [](HWND d) {
    EXPECT_EQ(win::GetText(d), U("Мой выбор"));
    EXPECT_EQ(IsDlgButtonChecked(d, q7::kCheckExpand), BST_CHECKED);
    EXPECT_FALSE(Enabled(d, q7::kCheckExpand));
    Click(d, IDOK);
  });
  // The title is a temporary string, which lives until the end of the full expression and so
  // through the whole run. The expand flag arrives checked and locked, and OK with nothing
  // selected gives 2 with an empty array, where Cancel above gave 0 and null.
  EXPECT_EQ(Run(kSelectMultiple | kSelectExpand, nullptr, U("Мой выбор").c_str()), 2);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->count, 0);
}

// Mode 0 holds one addressee at a time. With Alpha passed in, a double click puts Beta in its
// place, then the button puts Gamma in place of Beta, and the list stays one line long throughout.
TEST_F(SelectionDialog, SingleModeReplacesTheChosenAddressee) {
  EmAddressItemArray* pre = EmNewItemArray();
  EmAddItem(pre, EmMakeItem("a.msk", "Alpha", kEmItemIndividual));
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(TextOf(d, q7::kButtonSelect), U("Заменить"));
    EXPECT_FALSE(Enabled(d, q7::kCheckExpand));
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Alpha"});
    // A group cannot be the single addressee, so moving the focus to the group list disables the
    // button and returns its neutral caption. Moving back to the addressees restores both, which
    // shows that the button follows the focus.
    Focus(d, kGroups);
    EXPECT_FALSE(Enabled(d, q7::kButtonSelect));
    EXPECT_EQ(TextOf(d, q7::kButtonSelect), U("Выбрать"));
    Focus(d, kAddressees);
    EXPECT_TRUE(Enabled(d, q7::kButtonSelect));
    EXPECT_EQ(TextOf(d, q7::kButtonSelect), U("Заменить"));
    DoubleClick(d, kAddressees, 1);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Beta"});
    EXPECT_EQ(TextOf(d, q7::kButtonSelect), U("Заменить"));
    Choose(d, kAddressees, 2);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Gamma"});
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(0, pre), 1);
  EXPECT_EQ(Chosen(), Lines_{"C."});
  // The dialog works on copies: the caller's array still holds Alpha in its lower-case spelling
  // after the choice has become Gamma, and the caller frees it.
  EXPECT_STREQ(pre->items[0]->address, "a.msk");
  EMLFREEADDRESSITEMARRAY(pre);
}

// OK without a change answers 2 but still hands over a full array. Addresses come back in
// capitals, "a.msk" as "A.MSK", and an item without a description is listed by its address.
TEST_F(SelectionDialog, UnchangedSelectionComesBackAsRaisedCopies) {
  EmAddressItemArray* pre = EmNewItemArray();
  EmAddItem(pre, EmMakeItem("a.msk", "Alpha", kEmItemIndividual));
  EmAddItem(pre, EmMakeItem("gate.msk\\x@far", nullptr, kEmItemExternal));
  // Set to Alpha's number in the book, so that the 0 found in the returned copy shows the number
  // was not carried over instead of having been 0 from the start.
  pre->items[0]->id = 1;
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), (Lines_{"Alpha", "GATE.MSK\\X@FAR"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(kSelectMultiple, pre), 2);
  EXPECT_EQ(Chosen(), (Lines_{"A.MSK", "GATE.MSK\\X@FAR"}));
  EXPECT_EQ(chosen->items[0]->id, 0u);
  EXPECT_NE(chosen->items[0], pre->items[0]);
  EXPECT_STREQ(pre->items[0]->address, "a.msk");
  EMLFREEADDRESSITEMARRAY(pre);
}

// Starts with Beta selected, then tries a duplicate addressee, a whole group, the same group again
// with expansion on, its removal, and at last the expansion itself. The answer is 1 because Alpha
// and Gamma have joined Beta by the end.
TEST_F(SelectionDialog, GroupsAreChosenWholeOrExpandedAtEveryDepth) {
  EmAddressItemArray* pre = EmNewItemArray();
  EmAddItem(pre, EmMakeItem("B.MSK", "Beta", kEmItemIndividual));
  driver.On(7200, [](HWND d) {
    Choose(d, kAddressees, 1);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Beta"}) << "an addressee held already";
    // The focus goes to the group list before the line is chosen, so that the Select button in the
    // next step takes G1 and not its member Alpha.
    Focus(d, kGroups);
    Choose(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), Lines_{"Alpha"});
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), (Lines_{"Beta", "G1"}));
    // The group's own item is there already: nothing more, expanded or not.
    CheckDlgButton(d, q7::kCheckExpand, BST_CHECKED);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), (Lines_{"Beta", "G1"}));
    // Delete acts on the list that has the focus. Here it drops G1 from the selection while the
    // group stays in the book, and no confirmation step is queued because none is expected.
    Focus(d, kSelected);
    Choose(d, kSelected, 1);
    Click(d, q7::kButtonDelete);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Beta"});
    EXPECT_EQ(Line(d, kSelected), 0);
    Focus(d, kGroups);
    Choose(d, kGroups, 1);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) {
    // G1{Alpha, G2{Beta, Alpha, G3{Gamma}}}: each once, Beta kept where it was.
    EXPECT_EQ(Lines(d, kSelected), (Lines_{"Beta", "Alpha", "Gamma"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(kSelectMultiple, pre), 1);
  EXPECT_EQ(Chosen(), (Lines_{"B.MSK", "A.MSK", "C."}));
  EMLFREEADDRESSITEMARRAY(pre);
}

// The group list shows the path from the root to the open group and then that group's subgroups.
// Opening G1 therefore drops its sibling Gate from the list, opening G2 adds G3, and a double
// click on a line of the path closes what lies below it.
TEST_F(SelectionDialog, DoubleClicksWalkTheGroupPath) {
  driver.On(7200, [](HWND d) { DoubleClick(d, kGroups, 1); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1", "      G2"}));
    EXPECT_EQ(Line(d, kGroups), 1);
    EXPECT_EQ(Lines(d, kAddressees), Lines_{"Alpha"});
    DoubleClick(d, kGroups, 2);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1", "      G2", "         G3"}));
    EXPECT_EQ(Line(d, kGroups), 2);
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"Beta", "Alpha"}));
    Choose(d, kGroups, 3);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), Lines_{"Gamma"});
    DoubleClick(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1", "      G2"}));
    DoubleClick(d, kGroups, 0);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), kRootGroups);
    EXPECT_EQ(Lines(d, kAddressees), kRootMembers);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(kSelectMultiple), 0);
}

// The New button picks its dialog from the focused list and the current group: 7201 for an
// individual at the root or in G1, 7202 for an external under Gate, 7203 for a group when the
// group list has the focus.
TEST_F(SelectionDialog, NewEntriesOfEachKindGoWhereTheyBelong) {
  // Taken before the dialog opens. The comparison has to come before the second dictionary is
  // loaded below, since that one brings records of its own.
  int32_t instances = TElement::Instances;
  driver.On(7200, [](HWND d) { Click(d, q7::kButtonNew); });
  driver.On(7201, [](HWND d) {
    Type(d, q7::kEditDescription, U("Петров"));
    Type(d, q7::kEditMailName, "petrov");
    Type(d, q7::kEditNode, "spb");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"Alpha", "Beta", "Gamma", U("Петров")}));
    Choose(d, kGroups, 1);
    // Choosing G1 is done in the group list, so the focus is set to the addressees to have New
    // make a member of G1 and not another group.
    Focus(d, kAddressees);
    Click(d, q7::kButtonNew);
  });
  driver.On(7201, [](HWND d) {
    Type(d, q7::kEditDescription, "Sidorov");
    Type(d, q7::kEditMailName, "sid");
    Type(d, q7::kEditNode, "m");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"Alpha", "Sidorov"}));
    Choose(d, kGroups, 2);
    Focus(d, kAddressees);
    Click(d, q7::kButtonNew);
  });
  driver.On(7202, [](HWND d) {
    Type(d, q7::kEditComment, "Fax");
    Type(d, q7::kEditExternal, "fax 1");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"X", "Y", "Fax"}));
    Focus(d, kGroups);
    Click(d, q7::kButtonNew);
  });
  driver.On(7203, [](HWND d) {
    Type(d, q7::kEditGroupName, U("Новая"));
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1", "   Gate", U("   Новая")}));
    Focus(d, kAddressees);
    Click(d, q7::kButtonNew);
  });
  driver.On(7201, [](HWND d) { Click(d, IDCANCEL); });
  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  EXPECT_EQ(Run(kSelectMultiple), 0);
  // Two records with a reference each, one more in G1, a reference in Gate, a group
  // and its node: the cancelled record was deleted.
  EXPECT_EQ(TElement::Instances - instances, 9);

  // Written although the selection was cancelled; the cancelled record is gone.
  TAdrDictionary reread(mail.local);
  // Three individuals from the fixture plus Petrov and Sidorov. Fax is kept among the externals
  // and does not count here.
  EXPECT_EQ(reread.individuals->count, 5);
  // The name and node were typed as "sid" and "m" but are looked up in capitals, the form in which
  // they are stored.
  auto* sidorov = reread.FindIndividual("SID", "M");
  ASSERT_NE(sidorov, nullptr);
  EXPECT_NE(reread.FindMember(reread.MembersNode(reread.FindById(reread.groups, 10)), sidorov),
            nullptr);
  // Descriptions are held in code page 866, so the expected text is converted before it is
  // compared.
  EXPECT_EQ(std::string(reread.FindIndividual("PETROV", "SPB")->description),
            q7::To866(U("Петров")));
  auto* fax = reread.FindExternal("fax 1");
  ASSERT_NE(fax, nullptr);
  EXPECT_EQ(fax->gatewayId, 20u);
  EXPECT_NE(reread.FindGroupRecord(q7::To866(U("Новая")).c_str()), nullptr);
  EXPECT_EQ(Book().individuals->count, 5);
}

// Edits an individual, a group and an external and cancels the edit of a gateway. Each change
// shows in the list at once with the current line kept, and the file is read again at the end to
// see that the records kept their numbers.
TEST_F(SelectionDialog, EditingEachKindAndNeverTheRoot) {
  driver.On(7200, [](HWND d) { Click(d, q7::kButtonEdit); });
  driver.On(7201, [](HWND d) {
    EXPECT_EQ(TextOf(d, q7::kEditDescription), "Alpha");
    Type(d, q7::kEditDescription, "Alpha 2");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees)[0], "Alpha 2");
    EXPECT_EQ(Line(d, kAddressees), 0);
    Focus(d, kGroups);
    Choose(d, kGroups, 1);
    Click(d, q7::kButtonEdit);
  });
  driver.On(7203, [](HWND d) {
    Type(d, q7::kEditGroupName, "Group one");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   Group one", "   Gate"}));
    EXPECT_EQ(Line(d, kGroups), 1);
    Choose(d, kGroups, 2);
    Click(d, q7::kButtonEdit);
  });
  // A gateway is edited in the same dialog as an individual, 7201, so the title is what tells the
  // two apart.
  driver.On(7201, [](HWND d) {
    EXPECT_EQ(win::GetText(d), U("Ввод/Редактирование имени Шлюза"));
    Click(d, IDCANCEL);
  });
  driver.On(7200, [](HWND d) {
    Focus(d, kAddressees);
    Choose(d, kAddressees, 0);
    Click(d, q7::kButtonEdit);
  });
  driver.On(7202, [](HWND d) {
    Type(d, q7::kEditComment, "X 2");
    Click(d, IDOK);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"X 2", "Y"}));
    Focus(d, kGroups);
    Choose(d, kGroups, 0);
    Click(d, q7::kButtonEdit);  // the root: no dialog
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups)[0], "*");
    Click(d, IDOK);
  });
  // The answer is 2 although the book has changed: it speaks of the selection alone.
  EXPECT_EQ(Run(kSelectMultiple), 2);
  TAdrDictionary reread(mail.local);
  EXPECT_STREQ(reread.FindById(reread.individuals, 1)->description, "Alpha 2");
  EXPECT_STREQ(reread.FindById(reread.groups, 10)->description, "Group one");
  EXPECT_STREQ(reread.FindById(reread.externals, 30)->description, "X 2");
}

// The same button does two things. Inside a group it removes the membership, at the root it
// deletes the record from the book and with it every membership that is left.
TEST_F(SelectionDialog, DeletingAnAddresseeFromTheRootOrFromAGroup) {
  std::string asked;
  // In G1 Alpha only leaves the group; G2 still holds it.
  driver.On(7200, [](HWND d) {
    Choose(d, kGroups, 1);
    Focus(d, kAddressees);
    Click(d, q7::kButtonDelete);
  });
  driver.On(7205, [&](HWND d) {
    asked = TextOf(d, q7::kConfirmText);
    Click(d, q7::kConfirmYes);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_TRUE(Lines(d, kAddressees).empty());
    DoubleClick(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) {
    Choose(d, kGroups, 2);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"Beta", "Alpha"}));
    DoubleClick(d, kGroups, 0);
  });
  // At the root "Нет" and "Отказ" keep Beta; "Да" takes Alpha from the whole book.
  for (int answer : {static_cast<int>(q7::kConfirmNo), IDCANCEL}) {
    driver.On(7200, [](HWND d) {
      Focus(d, kAddressees);
      Choose(d, kAddressees, 1);
      Click(d, q7::kButtonDelete);
    });
    // The answer is captured by value because the step runs later, inside Run, when the loop
    // variable is gone.
    driver.On(7205, [answer](HWND d) { Click(d, answer); });
  }
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), kRootMembers);
    Choose(d, kAddressees, 0);
    Click(d, q7::kButtonDelete);
  });
  driver.On(7205, [](HWND d) { Click(d, q7::kConfirmYes); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"Beta", "Gamma"}));
    EXPECT_EQ(TextOf(d, q7::kAddressText), "B.MSK");
    DoubleClick(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) { Choose(d, kGroups, 2); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), Lines_{"Beta"});
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(kSelectMultiple), 2);
  // Filled by the first confirmation alone, the one about leaving G1. It uses the same wording as
  // a deletion would.
  EXPECT_EQ(asked, U("Удалить  адресата  <Alpha>?"));
  EXPECT_EQ(Book().individuals->count, 2);
  EXPECT_EQ(TAdrDictionary(mail.local).individuals->count, 2);
}

// G1 is deleted while its own members are on show, so both lists must be rebuilt: the line falls
// back to the root and the root's members return. Choosing Gate afterwards shows that the
// remaining lines still work.
TEST_F(SelectionDialog, DeletingTheShownGroupLeavesOnlyLiveLines) {
  driver.On(7200, [](HWND d) {
    Focus(d, kGroups);
    Choose(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), Lines_{"Alpha"});
    Click(d, q7::kButtonDelete);
  });
  // One "all" answer covers the nested groups too. No second question is queued, yet G2 and G3 are
  // gone with G1, since the book ends with no groups.
  driver.On(7205, [](HWND d) { Click(d, q7::kConfirmAll); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   Gate"}));
    EXPECT_EQ(Line(d, kGroups), 0);
    EXPECT_EQ(Lines(d, kAddressees), kRootMembers);
    Choose(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kAddressees), (Lines_{"X", "Y"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(kSelectMultiple), 2);
  EXPECT_EQ(Book().groups->count, 0);
  EXPECT_EQ(Book().individuals->count, 3) << "members in groups only leave them";
}

// The path stands at G2 when its parent G1 is deleted, so the open group disappears along with the
// line. The test does this twice, first refusing and then agreeing, and expects the path to be
// back at the root both times.
TEST_F(SelectionDialog, DeletingAnAncestorOfTheCurrentGroup) {
  driver.On(7200, [](HWND d) { DoubleClick(d, kGroups, 1); });
  driver.On(7200, [](HWND d) { DoubleClick(d, kGroups, 2); });
  // A refused deletion still makes the parent the current group.
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups).size(), 4u);
    Focus(d, kGroups);
    Choose(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) { Click(d, q7::kButtonDelete); });
  driver.On(7205, [](HWND d) { Click(d, IDCANCEL); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), kRootGroups);
    DoubleClick(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) { DoubleClick(d, kGroups, 2); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1", "      G2", "         G3"}));
    Choose(d, kGroups, 1);
  });
  driver.On(7200, [](HWND d) { Click(d, q7::kButtonDelete); });
  driver.On(7205, [](HWND d) { Click(d, q7::kConfirmAll); });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   Gate"}));
    EXPECT_EQ(Lines(d, kAddressees), kRootMembers);
    Focus(d, kAddressees);
    // Using a member after the deletion shows that the list holds entries that still exist: Gamma
    // was in G3, which is gone, but its record remains.
    Choose(d, kAddressees, 2);
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(TextOf(d, q7::kAddressText), "C.");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Run(kSelectMultiple), 0);
  // The deletion is on disk even though the dialog ended with Cancel, which discards the selection
  // and not the changes to the book.
  EXPECT_EQ(TAdrDictionary(mail.local).groups->count, 0);
}

// Deleting Gate asks about X, then Y, then the gateway itself. The three confirmation steps record
// their text so that this order can be compared afterwards.
TEST_F(SelectionDialog, AGatewayGoesAfterItsExternalsAndTheRootNever) {
  std::vector<std::string> asked;
  driver.On(7200, [](HWND d) {
    Focus(d, kGroups);
    Choose(d, kGroups, 0);
    Click(d, q7::kButtonDelete);  // the root: no question
  });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), kRootGroups);
    Choose(d, kGroups, 2);
    Click(d, q7::kButtonDelete);
  });
  for (int i = 0; i < 3; ++i)
    driver.On(7205, [&](HWND d) {
      asked.push_back(TextOf(d, q7::kConfirmText));
      Click(d, q7::kConfirmYes);
    });
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kGroups), (Lines_{"*", "   G1"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(Run(kSelectMultiple), 2);
  EXPECT_EQ(asked, (Lines_{U("Удалить  внешнего  адресата  <X>?"),
                           U("Удалить  внешнего  адресата  <Y>?"), U("Удалить  шлюз  <Gate>?")}));
  EXPECT_EQ(Book().gateways->count, 0);
  // The gateway leaves the book, but the file that held its externals stays on disk.
  EXPECT_TRUE(Exists(File("@GATE.dic")));
}

// Follows one unsaved change through two later chances to write it: the close of the next dialog
// and the end of the book.
TEST_F(SelectionDialog, TheBookIsWrittenOnlyWhenChangedAndAFailedWriteWaits) {
  std::string original = ReadAll(File("q7mail.dic"));
  driver.On(7200, [](HWND d) { Click(d, IDOK); });
  EXPECT_EQ(Run(kSelectMultiple), 2);
  // A missing backup is the sign that OK without a change did not save anything.
  EXPECT_FALSE(Exists(File("q7mail.bak")));

  // Refuses to open the new copy of the book and passes every other path to the real platform. The
  // book is written under that name first, so a failure here must leave q7mail.dic byte for byte
  // as it was.
  auto failing = [&](const std::string& path, const char* mode, int share, int* error) {
    if (path.find("q7mail.new") != std::string::npos) {
      *error = 13;
      return static_cast<std::FILE*>(nullptr);
    }
    return fake.real.Open(path, mode, share, error);
  };
  auto addOne = [&](const char* name) {
    driver.On(7200, [](HWND d) { Click(d, q7::kButtonNew); });
    // The name is captured by value: the step runs inside Run, after addOne has returned and its
    // parameter is gone.
    driver.On(7201, [name](HWND d) {
      Type(d, q7::kEditDescription, name);
      Type(d, q7::kEditMailName, name);
      Type(d, q7::kEditNode, "MSK");
      Click(d, IDOK);
    });
    driver.On(7200, [](HWND d) { Click(d, IDOK); });
  };
  fake.openHook = failing;
  // Emptied so that the last line read below comes from this run and not from the setup.
  fake.lines.clear();
  addOne("FIRST");
  EXPECT_EQ(Run(kSelectMultiple), 2);
  EXPECT_EQ(ReadAll(File("q7mail.dic")), original);
  ASSERT_FALSE(fake.lines.empty());
  EXPECT_EQ(fake.lines.back(), "Address book not written: kept for the next save");
  // The next opening keeps the failed write pending; its close writes it.
  fake.openHook = nullptr;
  driver.On(7200, [](HWND d) { Click(d, IDCANCEL); });
  EXPECT_EQ(Run(kSelectMultiple), 0);
  EXPECT_NE(TAdrDictionary(mail.local).FindIndividual("FIRST", "MSK"), nullptr);

  // Failing again, the book's end writes it.
  fake.openHook = failing;
  addOne("SECOND");
  EXPECT_EQ(Run(kSelectMultiple), 2);
  fake.openHook = nullptr;
  // Stands for the end of the program: dropping the library state closes the book, and the pending
  // record is written then.
  q7::ResetLibraryState();
  EXPECT_NE(TAdrDictionary(mail.local).FindIndividual("SECOND", "MSK"), nullptr);
}

// DLGBOXSELECTADDRESSE takes no array, so it keeps the selection itself between calls, one for
// each mode. Beta chosen in multiple mode is there at the next call, is not seen in single mode,
// and survives both Cancels.
TEST_F(SelectionDialog, TheKeptSelectionsOfTheDialogBox) {
  driver.On(7200, [](HWND d) {
    Choose(d, kAddressees, 1);
    Click(d, q7::kButtonSelect);
  });
  driver.On(7200, [](HWND d) { Click(d, IDOK); });
  int16_t result = -1;
  driver.Run([&] { result = DLGBOXSELECTADDRESSE(nullptr, kSelectMultiple); });
  EXPECT_EQ(result, 1);
  driver = DialogDriver();
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Beta"});
    Click(d, IDCANCEL);
  });
  driver.Run([&] { result = DLGBOXSELECTADDRESSE(nullptr, kSelectMultiple); });
  EXPECT_EQ(result, 0);
  driver = DialogDriver();
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(win::GetText(d), "Single selection");
    EXPECT_TRUE(Lines(d, kSelected).empty());
    Click(d, IDCANCEL);
  });
  driver.Run([&] { result = DLGBOXSELECTADDRESSE(nullptr, 0); });
  EXPECT_EQ(result, 0);
  driver = DialogDriver();
  driver.On(7200, [](HWND d) {
    EXPECT_EQ(Lines(d, kSelected), Lines_{"Beta"});
    Click(d, IDCANCEL);
  });
  driver.Run([&] { result = DLGBOXSELECTADDRESSE(nullptr, kSelectMultiple); });
}

TEST_F(SelectionDialog, BeforeABookExistsNoDialogOpens) {
  q7::ResetLibraryState();
  // Starts as a non-null pointer that is not an array, so the null found afterwards proves that
  // the function cleared it. The last call passes no result pointer at all, which must also answer
  // 0.
  EmAddressItemArray* result = reinterpret_cast<EmAddressItemArray*>(&fake);
  driver.Run([&] { EXPECT_EQ(EMLSELECTADDRESS(nullptr, nullptr, &result, nullptr, 1), 0); });
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(EMLSELECTADDRESS(nullptr, nullptr, nullptr, nullptr, 1), 0);
}

}  // namespace
