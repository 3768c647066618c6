// The list field: its rectangle, items from property 11, choices reported once, the
// keyboard's choice at focus loss and the script's value.
#include "field_fixture.h"
#include "vfields.h"

// Drives a list field in a real view window. Make puts the list and a second edit field on a form,
// opens the view and hands back the live field, which the tests then click, message or set from
// script values. Each test compares the window's own rows and selection with what the info stores,
// since the two can differ until a choice is reported or the window is made again.
class ListFieldTest : public FieldTest {
 protected:
  VListBoxElem* Make(int kind, std::initializer_list<const char*> items, bool sorted = false) {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;  // every field open to the user
    auto* info = new VListBoxInfo(VPoint(10, 10), VPoint(130, 90));
    info->Name = "list";
    info->Items.RemoveAll();  // a new list holds a placeholder item
    for (const char* item : items) info->AddString(item);
    if (sorted) info->Attr.Style |= LBS_SORT;
    Handler(info, 0x16);
    form->AddElem(info);
    // The focus loss test looks this field up by name, to give the focus somewhere to go.
    form->AddElem(Edit("other", 10, 150, 60, 20));
    View = MakeView(kind, form);
    auto* field = dynamic_cast<VListBoxElem*>(View->Canvas->FindElem("list"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  TestView* View = nullptr;
};

TEST_F(ListFieldTest, RectangleAndItemsOfTheProperties) {
  VListBoxElem* field = Make(kViewDesigner, {"a"});
  ASSERT_NE(field, nullptr);
  const VRect r = field->GetDocElemRect();
  EXPECT_EQ(r.bottom, field->Info->Attr.Y + field->Info->Attr.H + 1);
  field->SetNewSize(VRect(5, 6, 45, 66));
  // The width counts both edges, 45 - 5 + 1 = 41, while the height is the plain difference, 66 - 6
  // = 60.
  EXPECT_EQ(field->Info->Attr.W, 41);
  EXPECT_EQ(field->Info->Attr.H, 60) << "the height as given";
  // Both CR LF and a lone CR end an item and the empty line between makes none, so the text gives
  // x, y and z.
  EXPECT_EQ(field->SetProp("11", const_cast<char*>("x\r\n\r\ny\rz")), 1);
  EXPECT_EQ(field->List()->Items.Count(), 3);
  EXPECT_EQ(field->GetCount(), 3) << "shown once the window is made again";
  int16_t on = 1;
  field->SetProp("10", &on);
  EXPECT_NE(field->Info->Attr.Style & LBS_SORT, 0u);
}

TEST_F(ListFieldTest, ChoicesAreReportedOnceAndTheKeyboardsAtFocusLoss) {
  VListBoxElem* field = Make(kViewDocument, {"first", "second", "third"});
  ASSERT_NE(field, nullptr);
  const int item = field->GetItemHeight(0);
  // One and a half row heights down is the middle of the second row, index 1.
  ClickAt(At(field, 10, item + item / 2));
  EXPECT_EQ(field->GetSelIndex(), 1);
  EXPECT_EQ(field->List()->Selection, 1);
  EXPECT_EQ(Count(0x16), 1);
  ClickAt(At(field, 10, item + item / 2));
  EXPECT_EQ(Count(0x16), 1) << "the same item again";

  field->SendMessage(LB_SETCURSEL, 2);  // a choice no notification reports
  EXPECT_EQ(Count(0x16), 1);
  TWindow* other = WindowOf(View->Canvas, "other");
  ASSERT_NE(other, nullptr);
  other->SetFocus();
  PumpPending();
  EXPECT_EQ(Count(0x16), 2) << "reported when the focus leaves";
  EXPECT_EQ(field->List()->Selection, 2);
}

TEST_F(ListFieldTest, ScriptsSelectAnIndexBelowTheCountOrAnEqualItem) {
  VListBoxElem* field = Make(kViewDocument, {"one", "two"});
  ASSERT_NE(field, nullptr);
  // A number is taken as an index. With two items 0 and 1 are valid, so 2 changes nothing.
  VRTType two(2.0);
  field->SetVRTType(two);
  EXPECT_EQ(field->GetSelIndex(), 0) << "outside the items: unchanged";
  VRTType second("two");
  field->SetVRTType(second);
  EXPECT_EQ(field->GetSelIndex(), 1);
  VRTType out;
  field->GetVRTType(out);
  EXPECT_STREQ(out.GetString(), "two");
  VRTType added("three");
  field->MyAddString(added);
  EXPECT_EQ(field->GetCount(), 3);
  EXPECT_EQ(field->List()->Items.Count(), 3);
}

TEST_F(ListFieldTest, ASortedListStoresTheIndexOfTheChosenItemNotOfItsRow) {
  VListBoxElem* field = Make(kViewDocument, {"red", "blue", "green"}, true);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetString(0), "blue") << "the window sorts its rows";
  const int item = field->GetItemHeight(0);
  // The rows are blue, green, red, so this hits row 2, whose text is item 0 in the order of
  // adding.
  ClickAt(At(field, 10, 2 * item + item / 2));
  EXPECT_EQ(field->List()->Selection, 0) << "\"red\" is the first item";
  VRTType added("alpha");
  field->MyAddString(added);
  // "alpha" becomes row 0 and pushes "red" from row 2 to row 3, while the stored index stays 0.
  EXPECT_EQ(field->GetSelIndex(), 3) << "a row sorted in above the choice";
  EXPECT_EQ(field->List()->Selection, 0);
  field->SetVRTType(added);
  // "alpha" was appended as the fourth item, index 3, though its row is 0.
  EXPECT_EQ(field->List()->Selection, 3);
  EXPECT_EQ(field->GetSelIndex(), 0);
}
