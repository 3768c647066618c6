// The editing, confirmation, new-address and sort dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bookfixture.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "q7adr.h"
#include "q7adrdict.h"
#include "q7adrdlg.h"
#include "q7msgbox.h"
#include "q7strings.h"
#include "q7text.h"
#include "wintext.h"

namespace {

using namespace q7test;

// Clears what an earlier run left behind, since create_directory keeps an existing directory and
// its old files would be loaded as part of the book.
std::string Fresh(const std::string& name) {
  std::filesystem::remove_all(name);
  std::filesystem::create_directory(name);
  return name;
}

// Gives each test its own book, written to disk and then loaded: individual 1, group 10 and
// gateway 20, with external 30 coming from the gateway's own file. Cyrillic texts pass through
// To866 because the files hold code page 866, while the dialogs show and take 1251. The 30 that
// closes BookBytes is the highest id in use, so the next record made gets 31.
class EditDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = Fresh("edit_book");
    WriteAll(dir + "\\q7mail.dic",
             BookBytes({{0, 1, q7::To866(U("Иванов")), "IVANOV", "MSK"},
                        {1, 10, "Group", "", ""},
                        {2, 20, "Gate", "GATE", "MSK"}},
                       {}, 30));
    WriteAll(dir + "\\@GATE.dic", GatewayBytes(20, {{30, q7::To866(U("факс 1")), "X"}}));
    // The dictionary is built from the directory, so both files must be complete before this line.
    book = std::make_unique<TAdrDictionary>(dir);
  }
  // Runs before the fixture's members are destroyed, so the dictionary goes away with no change
  // marked, whatever the test edited.
  void TearDown() override { book->modified = 0; }
  TBaseAdr* Record(TAdrList* list, uint32_t id) { return book->FindById(list, id); }

  // Declared ahead of the book, so it is constructed before it and destroyed after it.
  FakePlatform fake;
  std::unique_ptr<TAdrDictionary> book;
};

// The three texts in the order of the dialog's fields: description, mail name, node.
struct Fields {
  std::string first, second, third;
};

// Every field is checked even after one has failed, and a later failure replaces an earlier one,
// so a single box appears. With an empty description and the eight-letter name ABCDEFGH, the box
// speaks of the long mail name and the focus goes there. With all three empty it ends on the node.
TEST_F(EditDialogs, AddresseeChecksEachFieldAndTheLastFailureSpeaks) {
  // 49 characters are the longest description accepted, 50 the shortest refused.
  const std::string d50(50, 'd'), d49(49, 'd');
  struct Case {
    Fields typed;
    unsigned message;
    int focus;
  } cases[] = {
      {{"", "IVANOV", "MSK"}, q7::kStrEmptyField, q7::kEditDescription},
      {{d50, "IVANOV", "MSK"}, q7::kStrLongDescription, q7::kEditDescription},
      {{std::string(80, 'd'), "IVANOV", "MSK"}, q7::kStrLongDescription, q7::kEditDescription},
      {{"", "ABCDEFGH", "MSK"}, q7::kStrLongMailName, q7::kEditMailName},
      {{"D", "", "MSK"}, q7::kStrEmptyField, q7::kEditMailName},
      {{"D", "N", "ABCD"}, q7::kStrLongNode, q7::kEditNode},
      {{"D", "N", ""}, q7::kStrEmptyField, q7::kEditNode},
      {{"", "", ""}, q7::kStrEmptyField, q7::kEditNode},
  };
  // One record serves all the cases, which works because a refused OK followed by Cancel must
  // leave it as it was.
  auto* record = static_cast<TAddresse*>(Record(book->individuals, 1));
  for (const Case& c : cases) {
    fake.boxes.clear();
    int focused = 0;
    DialogDriver driver;
    // Two steps are queued for the same dialog: the first presses OK on bad input, which must
    // leave the dialog open, and the second finds it still there. Without the second the dialog
    // would never be closed.
    driver.On(7201, [&](HWND d) {
      Type(d, q7::kEditDescription, c.typed.first);
      Type(d, q7::kEditMailName, c.typed.second);
      Type(d, q7::kEditNode, c.typed.third);
      Click(d, IDOK);
    });
    driver.On(7201, [&](HWND d) {
      // Read only now, because it is the refused OK that moves the focus to the field at fault.
      focused = GetDlgCtrlID(GetFocus());
      Click(d, IDCANCEL);
    });
    int result = -1;
    driver.Run([&] { result = q7::EditAddress(nullptr, *book, record); });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(fake.boxes.size(), 1u) << c.typed.first << "/" << c.typed.second;
    EXPECT_EQ(fake.boxes[0].text, q7::Text(c.message)) << c.typed.second;
    EXPECT_EQ(fake.boxes[0].caption, U("Q7:Электронная почта"));
    // Only the low byte, with the button and icon bits, is compared; higher flags are left open.
    EXPECT_EQ(fake.boxes[0].flags & 0xFF, q7::kBoxOk | q7::kBoxIconInformation);
    EXPECT_EQ(focused, c.focus) << c.typed.first << "/" << c.typed.second;
  }
  // None of the refused attempts may have touched the book. The stored name carries a blank
  // because names are padded to seven characters, just as nodes are padded to three.
  EXPECT_EQ(book->modified, 0);
  EXPECT_STREQ(record->mailName, "IVANOV ");

  // What is shown, and what OK stores: 866 description, names raised and padded.
  std::string shown[3];
  DialogDriver driver;
  driver.On(7201, [&](HWND d) {
    // Counts on the three edit controls having consecutive ids, starting with the description.
    for (int i = 0; i < 3; ++i) shown[i] = TextOf(d, q7::kEditDescription + i);
    // Six Cyrillic letters are six bytes in 1251, and 43 times d follow, so this is exactly the 49
    // that still fit.
    Type(d, q7::kEditDescription, U("Петров") + d49.substr(6));
    Type(d, q7::kEditMailName, "petrov");
    Type(d, q7::kEditNode, "sp");
    Click(d, IDOK);
  });
  int result = -1;
  driver.Run([&] { result = q7::EditAddress(nullptr, *book, record); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown[0], U("Иванов"));
  EXPECT_EQ(shown[1], "IVANOV ");
  EXPECT_EQ(shown[2], "MSK");
  // The conversion to 866 is byte for byte, so the text keeps its length of 49 and nothing is cut.
  EXPECT_EQ(std::string(record->description), q7::To866(U("Петров")) + d49.substr(6));
  EXPECT_STREQ(record->mailName, "PETROV ");
  EXPECT_STREQ(record->node, "SP ");
  EXPECT_EQ(book->modified, 1);
}

// Gateways share dialog 7201 with individuals, so title, labels and the message for a long name
// must be chosen by the record's type. The 50 letters bring up that message, and the cancel in the
// second step must leave the old description in place.
TEST_F(EditDialogs, AGatewayIsEditedUnderItsOwnTitleAndLabels) {
  auto* gateway = Record(book->gateways, 20);
  std::string title, labels[3];
  DialogDriver driver;
  driver.On(7201, [&](HWND d) {
    title = win::GetText(d);
    // The labels have consecutive ids too, in the same order as the edit fields.
    for (int i = 0; i < 3; ++i) labels[i] = TextOf(d, q7::kLabelDescription + i);
    Type(d, q7::kEditDescription, std::string(50, 'g'));
    Click(d, IDOK);
  });
  driver.On(7201, [](HWND d) { Click(d, IDCANCEL); });
  driver.Run([&] { q7::EditAddress(nullptr, *book, gateway); });
  EXPECT_EQ(title, U("Ввод/Редактирование имени Шлюза"));
  EXPECT_EQ(labels[0], U("Название Шлюза"));
  EXPECT_EQ(labels[1], U("Почтовый ящик"));
  EXPECT_EQ(labels[2], U("Узел"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].text, q7::Text(q7::kStrLongGatewayName));
  EXPECT_STREQ(gateway->description, "Gate");
}

// The same rule as for addressees, over two fields: both are checked and the last failure speaks.
// An empty comment together with 300 letters of address reports the address and puts the focus
// there.
TEST_F(EditDialogs, ExternalChecksCommentThenAddress) {
  // 232 characters are the longest external address accepted; one more is refused.
  const std::string a232(232, 'a');
  struct Case {
    std::string comment, address;
    unsigned message;
    int focus;
  } cases[] = {
      {std::string(50, 'c'), "x", q7::kStrLongComment, q7::kEditComment},
      {"", "x", q7::kStrEmptyField, q7::kEditComment},
      {"c", a232 + "a", q7::kStrLongExternal, q7::kEditExternal},
      {"c", "", q7::kStrEmptyField, q7::kEditExternal},
      {"", std::string(300, 'a'), q7::kStrLongExternal, q7::kEditExternal},
  };
  auto* external = static_cast<TExtAddresse*>(Record(book->externals, 30));
  for (const Case& c : cases) {
    fake.boxes.clear();
    int focused = 0;
    DialogDriver driver;
    driver.On(7202, [&](HWND d) {
      Type(d, q7::kEditComment, c.comment);
      Type(d, q7::kEditExternal, c.address);
      Click(d, IDOK);
    });
    // Finds the dialog still open after the refused OK, reads where the focus went and leaves
    // without storing.
    driver.On(7202, [&](HWND d) {
      focused = GetDlgCtrlID(GetFocus());
      Click(d, IDCANCEL);
    });
    driver.Run([&] { EXPECT_EQ(q7::EditAddress(nullptr, *book, external), 0); });
    ASSERT_EQ(fake.boxes.size(), 1u) << c.comment;
    EXPECT_EQ(fake.boxes[0].text, q7::Text(c.message)) << c.comment;
    EXPECT_EQ(focused, c.focus) << c.comment;
  }
  std::string shown[2];
  DialogDriver driver;
  driver.On(7202, [&](HWND d) {
    shown[0] = TextOf(d, q7::kEditComment);
    shown[1] = TextOf(d, q7::kEditExternal);
    // Both texts fill their fields to the limit: 5 + 44 = 49 for the comment and 1 + 231 = 232 for
    // the address.
    Type(d, q7::kEditComment, U("Отдел") + std::string(44, 'c'));
    Type(d, q7::kEditExternal, U("ф") + a232.substr(1));
    Click(d, IDOK);
  });
  driver.Run([&] { EXPECT_EQ(q7::EditAddress(nullptr, *book, external), 1); });
  EXPECT_EQ(shown[0], "X");
  EXPECT_EQ(shown[1], U("факс 1"));
  // An external keeps its comment in the description field that the other records use for their
  // name.
  EXPECT_EQ(std::string(external->description), q7::To866(U("Отдел")) + std::string(44, 'c'));
  EXPECT_EQ(std::string(external->external), q7::To866(U("ф")) + a232.substr(1));
  EXPECT_EQ(book->modified, 1);
}

// A group has a name only, held in its description. An empty name and one of 50 characters are
// refused, then a good one is stored.
TEST_F(EditDialogs, GroupNameIsCheckedAndStoredWithBlankFields) {
  auto* group = static_cast<TAddresse*>(Record(book->groups, 10));
  for (auto [typed, message] : {std::pair<std::string, unsigned>{"", q7::kStrEmptyField},
                                {std::string(50, 'n'), q7::kStrLongGroupName}}) {
    fake.boxes.clear();
    DialogDriver driver;
    driver.On(7203, [&](HWND d) {
      Type(d, q7::kEditGroupName, typed);
      Click(d, IDOK);
    });
    driver.On(7203, [](HWND d) { Click(d, IDCANCEL); });
    driver.Run([&] { EXPECT_EQ(q7::EditAddress(nullptr, *book, group), 0); });
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].text, q7::Text(message));
  }
  std::string shown;
  DialogDriver driver;
  driver.On(7203, [&](HWND d) {
    shown = TextOf(d, q7::kEditGroupName);
    Type(d, q7::kEditGroupName, U("Друзья"));
    Click(d, IDOK);
  });
  driver.Run([&] { EXPECT_EQ(q7::EditAddress(nullptr, *book, group), 1); });
  EXPECT_EQ(shown, "Group");
  EXPECT_EQ(std::string(group->description), q7::To866(U("Друзья")));
  // The book file held empty texts here; storing turns them into blanks over the full width, seven
  // for the mail name and three for the node.
  EXPECT_STREQ(group->mailName, "       ");
  EXPECT_STREQ(group->node, "   ");
  // The root is edited by no dialog.
  EXPECT_EQ(q7::EditAddress(nullptr, *book, static_cast<TBaseAdr*>(book->root->reference)), 0);
}

// Callers tell the answers apart by number: 1 for yes, -1 for no, 2 for all and 0 for cancel. IDOK
// counts as yes, so the Enter key has an answer even though the button has an id of its own.
TEST_F(EditDialogs, ConfirmationShowsItsTextAndAnswersEveryWay) {
  const std::pair<int, int> answers[] = {{q7::kConfirmYes, 1}, {IDOK, 1}, {q7::kConfirmNo, -1},
                                         {q7::kConfirmAll, 2}, {IDCANCEL, 0}};
  for (auto [button, expected] : answers) {
    std::string title, text;
    bool centred = false;
    DialogDriver driver;
    driver.On(7205, [&](HWND d) {
      title = win::GetText(d);
      text = TextOf(d, q7::kConfirmText);
      RECT rect;
      GetWindowRect(d, &rect);
      // Halving whole numbers can lose a pixel on either side, hence the tolerance of 1. Only the
      // horizontal centre is checked.
      centred = std::abs((rect.left + rect.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1;
      Click(d, button);
    });
    // Starts at a value no button gives, so an answer that was never set shows up.
    int result = 5;
    // The text comes before the title. Its ampersand and angle brackets must reach the control
    // unchanged.
    driver.Run([&] { result = q7::AskConfirm(nullptr, U("Удалить <A & B>?"), U("Подтверждение")); });
    EXPECT_EQ(result, expected) << button;
    EXPECT_EQ(title, U("Подтверждение"));
    EXPECT_EQ(text, U("Удалить <A & B>?"));
    EXPECT_TRUE(centred);
  }
}

// Two dialogs follow each other: 7204 asks for the type, then the edit dialog of that type takes
// the fields. What 7204 offers depends both on the mask the caller passes and on the node the
// record will go into.
TEST_F(EditDialogs, NewAddressOffersTheAllowedTypesAndPlacesTheRecord) {
  TKnot* group = book->MembersNode(Record(book->groups, 10));
  ASSERT_NE(group, nullptr);
  // One bit for each record type, at the position of its kAdr number; here all four are allowed.
  const unsigned all = 0x0F;
  bool enabled[4] = {};
  DialogDriver driver;
  driver.On(7204, [&](HWND d) {
    const int radios[] = {q7::kRadioIndividual, q7::kRadioGroup, q7::kRadioGateway,
                          q7::kRadioExternal};
    for (int i = 0; i < 4; ++i) enabled[i] = Enabled(d, radios[i]);
    EXPECT_EQ(IsDlgButtonChecked(d, q7::kRadioIndividual), BST_CHECKED);
    // Picks the group in place of the preselected individual, which decides that 7203 opens next.
    CheckRadioButton(d, q7::kRadioIndividual, q7::kRadioGateway, q7::kRadioGroup);
    Click(d, IDOK);
  });
  driver.On(7203, [](HWND d) {
    Type(d, q7::kEditGroupName, "Sub");
    Click(d, IDOK);
  });
  int result = 0;
  driver.Run([&] { result = q7::NewAddress(nullptr, *book, group, all); });
  EXPECT_EQ(result, 1);
  // An external needs a gateway's node.
  EXPECT_TRUE(enabled[0] && enabled[1] && enabled[2]);
  // The mask allowed it, but the parent is a group, so the node rules it out.
  EXPECT_FALSE(enabled[3]);
  ASSERT_GT(group->count, 0);
  auto* made = static_cast<TBaseAdr*>(static_cast<TXReference*>(group->head)->reference);
  EXPECT_EQ(group->head->kind, kElementList) << "a group goes first into the node";
  EXPECT_STREQ(made->description, "Sub");
  // The highest id in the book was 30.
  EXPECT_EQ(made->id, 31u);
  // The new group stands in the list of all groups as well as in its parent's node.
  EXPECT_EQ(book->groups->count, 2);

  // On a gateway's node only what is allowed and fits: the external.
  TKnot* gatewayNode = book->MembersNode(Record(book->gateways, 20));
  bool externalOnly = false;
  DialogDriver second;
  second.On(7204, [&](HWND d) {
    // With the individual ruled out, the preselection must move to the one type left, so OK works
    // without a click on a radio button.
    externalOnly = Enabled(d, q7::kRadioExternal) && !Enabled(d, q7::kRadioIndividual) &&
                   IsDlgButtonChecked(d, q7::kRadioExternal) == BST_CHECKED;
    Click(d, IDOK);
  });
  second.On(7202, [](HWND d) { Click(d, IDCANCEL); });
  // Taken after the first half, whose group stays in the book, so that only the cancelled record
  // can change the count.
  int32_t instances = TElement::Instances;
  second.Run([&] { result = q7::NewAddress(nullptr, *book, gatewayNode, 1u << kAdrExternal); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(externalOnly);
  EXPECT_EQ(TElement::Instances, instances) << "the cancelled record is deleted";
}

// Runs the exported dialog procedure on a template from this program's own resources. The current
// order goes in as the dialog parameter and the chosen one comes back as the result, with 0 for
// cancel.
TEST_F(EditDialogs, SortOrderDialogOnATemplateOfItsCaller) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  struct Case {
    int order;
    int press;  // 0: OK without a change
    int button;
    int expected;
  } cases[] = {{2, 0, IDOK, 2},
               {2, q7::kRadioSortThird, IDOK, 3},
               {1, 0, IDCANCEL, 0},
               {0, 0, IDOK, 0}};
  for (const Case& c : cases) {
    bool checked = false;
    DialogDriver driver;
    // The template is named by a string and not a number, so the step is registered under 0.
    driver.On(0, [&](HWND d) {
      const int radios[] = {q7::kRadioSortFirst, q7::kRadioSortSecond, q7::kRadioSortThird};
      // Orders count from 1 and the array from 0, so order 2 is radios[1]. Order 0 has no button
      // to look for and passes as it is.
      checked = c.order == 0 || IsDlgButtonChecked(d, radios[c.order - 1]) == BST_CHECKED;
      // CheckRadioButton clears only the buttons inside its range; second to third is enough
      // because the case that presses starts on the second.
      if (c.press) CheckRadioButton(d, q7::kRadioSortSecond, q7::kRadioSortThird, c.press);
      Click(d, c.button);
    });
    INT_PTR result = -5;
    driver.Run([&] {
      result = DialogBoxParamW(self, L"SORT_ADR", nullptr, DLGSORTADRESSEWNDPROC, c.order);
    });
    EXPECT_EQ(result, c.expected) << c.order << " " << c.press;
    EXPECT_TRUE(checked) << c.order;
  }
}

}  // namespace
