// The choice-list field: its items from property 11, choices by mouse and keys reported
// once per change, the script's value and what the Basic editor learns of it.
#include "field_fixture.h"
#include "vfields.h"

class ComboFieldTest : public FieldTest {
 protected:
  // The selection is stored as given, even outside the items. The sort style is set before
  // MakeView, since a combo box takes CBS_SORT only when its window is created. Callers must check
  // the result for null.
  VComboBoxElem* Make(int kind, std::initializer_list<const char*> items, int selection = 0,
                      bool sorted = false) {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;  // every field open to the user
    auto* info = new VComboBoxInfo(VPoint(10, 10), VPoint(130, 110));
    info->Name = "choice";
    for (const char* item : items) info->AddString(item);
    if (sorted) info->Attr.Style |= CBS_SORT;
    info->Selection = int16_t(selection);
    // Both handlers are empty; the log counts changes as 0x16 and the created event as 0x30.
    Handler(info, 0x16);
    Handler(info, 0x30);
    form->AddElem(info);
    View = MakeView(kind, form);
    auto* field = dynamic_cast<VComboBoxElem*>(View->Canvas->FindElem("choice"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  TestView* View = nullptr;
};

TEST_F(ComboFieldTest, ItemsComeFromTheLinesOfProperty11) {
  VComboBoxElem* field = Make(kViewDesigner, {"old"});
  ASSERT_NE(field, nullptr);
  struct Case {
    std::string text;
    int items;
  };
  // 32,767 lines of two characters and a last one without a line end make 65,535 characters and
  // 32,768 lines, from which kVectorMaxPacked items are expected.
  std::string many;
  for (int i = 0; i < 32767; ++i) many += "x\n";
  many += "y";  // 65,535 characters
  // Either CR or LF ends a line and empty lines give no item, so a CR LF pair counts once and the
  // first text yields just a and b.
  const Case cases[] = {{"a\r\n\r\nb", 2}, {"a\rb\nc", 3}, {"\r\n\n\r", 0}, {"", 0},
                        {"one", 1}, {many, kVectorMaxPacked}};
  for (const Case& c : cases) {
    EXPECT_EQ(field->SetProp("11", const_cast<char*>(c.text.c_str())), 1);
    EXPECT_EQ(field->Combo()->Items.Count(), c.items) << c.text.substr(0, 20);
    EXPECT_EQ(field->GetCount(), c.items) << "the window shows the info's items";
    EXPECT_NE(field->GetHandle(), nullptr);
  }
  field->SetProp("11", const_cast<char*>("a\r\n\r\nb"));
  EXPECT_EQ(field->Combo()->Items[1], "b");
  int16_t on = 1;
  EXPECT_EQ(field->SetProp("10", &on), 1);
  EXPECT_NE(field->GetStyle() & CBS_SORT, 0u);
  EXPECT_EQ(field->SetProp("nonsense", nullptr), 0);
}

TEST_F(ComboFieldTest, AMouseChoiceIsReportedOnceAndTheSameChoiceNotAgain) {
  VComboBoxElem* field = Make(kViewDocument, {"first", "second", "third"});
  ASSERT_NE(field, nullptr);
  const int item = field->GetItemHeight(0);
  // Opens the list, clicks the middle of a row and waits for the list to close. The rows belong to
  // the separate window cbi.hwndList, so the point is converted from its client area; row 1 is hit
  // at one and a half row heights. A failed ASSERT_TRUE leaves only the lambda, not the test.
  auto choose = [&](int index) {
    ClickAt(At(field, 20, 8));
    ASSERT_TRUE(PumpUntil([&] { return field->GetDroppedState(); }));
    // GetComboBoxInfo fails unless the structure's size is filled in first.
    COMBOBOXINFO cbi{sizeof cbi};
    ::GetComboBoxInfo(field->GetHandle(), &cbi);
    POINT p{10, index * item + item / 2};
    ::ClientToScreen(cbi.hwndList, &p);
    ClickAt(p);
    PumpUntil([&] { return !field->GetDroppedState(); });
  };
  choose(1);
  EXPECT_EQ(field->GetSelIndex(), 1);
  EXPECT_EQ(field->Combo()->Selection, 1);
  EXPECT_EQ(Count(0x16), 1);
  EXPECT_EQ(View->Canvas->Modified, 1);
  EXPECT_TRUE(field->Info->FilledBy.Contains(Me)) << "the user joined the filled-by list";
  choose(1);
  EXPECT_EQ(Count(0x16), 1) << "the same item again is no change";

  field->SetFocus();
  // With the list closed, the key itself moves the selection from 1 to 2.
  Press(VK_DOWN);
  EXPECT_EQ(field->GetSelIndex(), 2);
  EXPECT_EQ(Count(0x16), 2) << "a keyboard choice, once";
}

TEST_F(ComboFieldTest, ScriptsAssignByIndexAndByTheStartOfATextFromTheSecondItem) {
  VComboBoxElem* field = Make(kViewDocument, {"beta", "alpha", "almond"});
  ASSERT_NE(field, nullptr);
  VRTType one(1.0);
  field->SetVRTType(one);
  EXPECT_EQ(field->GetSelIndex(), 1);
  EXPECT_EQ(field->Combo()->Selection, 1);
  EXPECT_EQ(Count(0x16), 1);
  VRTType out;
  field->GetVRTType(out);
  EXPECT_STREQ(out.GetString(), "alpha");

  // Both alpha and almond begin with al. Index 1 shows that the search starts after item 0 and not
  // after the current selection, which would give almond at 2.
  VRTType prefix("al");
  field->SetVRTType(prefix);
  EXPECT_EQ(field->GetSelIndex(), 1) << "the search begins with the second item";
  VRTType wraps("be");
  field->SetVRTType(wraps);
  EXPECT_EQ(field->GetSelIndex(), 0) << "and wraps round to the first";
  // Taken afresh, so the check below does not depend on how many runs the text assignments caused.
  const int runs = Count(0x16);
  VRTType none;
  none.tag = 'A';  // neither a number nor a text
  field->SetVRTType(none);
  EXPECT_EQ(Count(0x16), runs) << "any other tag reports nothing";

  VRTType added("gamma");
  field->MyAddString(added);
  EXPECT_EQ(field->GetCount(), 4);
  EXPECT_EQ(field->Combo()->Items.Count(), 4);

  VESRef ref;
  field->FillVESRef(&ref);
  EXPECT_EQ(ref.Methods[short(ref.Methods.Count() - 6)], "AddString( String )");
  EXPECT_EQ(ref.Properties[short(ref.Properties.Count() - 1)], "value");
  EXPECT_NE(dynamic_cast<VElemContext*>(ref.Context), nullptr);
}

TEST_F(ComboFieldTest, SelectionsFromTheStreamOutsideTheItemsShowNothing) {
  // Index 5 is out of range for two items; it must end as no selection and an empty text.
  VComboBoxElem* field = Make(kViewDocument, {"a", "b"}, 5);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetSelIndex(), -1);
  VRTType out;
  field->GetVRTType(out);
  EXPECT_STREQ(out.GetString(), "");
  EXPECT_EQ(Count(0x16), 0) << "showing the stored state is no change";
  EXPECT_EQ(Count(0x30), 2) << "the created event runs twice";
}

TEST_F(ComboFieldTest, ScriptMembersActOnTheControlAndTheItems) {
  VComboBoxElem* field = Make(kViewDocument, {"a", "bb", "ccc"});
  ASSERT_NE(field, nullptr);
  // The items are a, bb, ccc, z after the add, ccc, bb, a, z after the swap and ccc, a, z after
  // the delete; index 7 removes nothing. Three items, selection 0, a length of 3 and an empty
  // string for index 9 make 303.
  Handler(field->Info, 0x35,
          "AddString(\"z\")\r\nSwapString(0, 2)\r\nDeleteString(1)\r\nDeleteString(7)\r\n"
          "KeyUp = GetCount() * 100 + GetSelIndex() * 10 + Len(GetString(0)) + Len(GetString(9))");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  EXPECT_EQ(field->PlayEvent(0x35, &key, &repeat, &flags), 3 * 100 + 0 * 10 + 3);
  ASSERT_EQ(field->Combo()->Items.Count(), 3);
  EXPECT_EQ(field->Combo()->Items[0], "ccc");
  EXPECT_EQ(field->Combo()->Items[1], "a");
  EXPECT_EQ(field->GetString(2), "z");
}

TEST_F(ComboFieldTest, ASortedListShowsAndStoresItemsByTheirOwnIndex) {
  // The window sorts its rows to blue, green, red while the items stay red, blue, green, so the
  // two indexes differ: item 2 is row 1, and row 2 is item 0.
  VComboBoxElem* field = Make(kViewDocument, {"red", "blue", "green"}, 2, true);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetSelIndex(), 1) << "\"green\" is the second row";
  VRTType row(2.0);
  field->SetVRTType(row);
  EXPECT_EQ(field->Combo()->Selection, 0) << "the last row is the first item";
  VRTType out;
  field->GetVRTType(out);
  EXPECT_STREQ(out.GetString(), "red");
}
