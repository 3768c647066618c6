// The check-box field: a click toggles it and reports the change after its release
// event, the space bar toggles it unreported, scripts set it, and its control id.
#include "field_fixture.h"
#include "vfields.h"

class CheckFieldTest : public FieldTest {
 protected:
  // The three handlers have empty bodies and serve as marks in the log: 0x38 for the press, 0x37
  // for the release, 0x16 for the change. A failed lookup is only recorded, so callers check the
  // result for null.
  VCheckBoxElem* Make(int kind) {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;  // every field open to the user
    auto* info = new VCheckBoxInfo(VPoint(10, 10), VPoint(130, 30));
    info->Name = "box";
    info->Caption = "caption";
    Handler(info, 0x16);
    Handler(info, 0x37);
    Handler(info, 0x38);
    form->AddElem(info);
    // Added straight after the check box, so that the control ids of the two neighbours can be
    // compared.
    auto* next = new VComboBoxInfo(VPoint(10, 50), VPoint(130, 120));
    next->Name = "next";
    form->AddElem(next);
    View = MakeView(kind, form);
    auto* field = dynamic_cast<VCheckBoxElem*>(View->Canvas->FindElem("box"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  TestView* View = nullptr;
};

TEST_F(CheckFieldTest, AClickTogglesFiresReleaseThenChangeAndStoresTheState) {
  VCheckBoxElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetWindowText(), "caption");
  ClickAt(At(field, 6, 8));
  EXPECT_EQ(field->GetCheck(), uint(BST_CHECKED));
  EXPECT_EQ(field->Box()->State, 1);
  // Runs keeps the order of the log, so equality checks the sequence and also that no other
  // handler ran.
  const std::vector<std::string> expected{Proc(0x38), Proc(0x37), Proc(0x16)};
  EXPECT_EQ(Runs(), expected) << "press fires 0x38, release 0x37, then the change";
  EXPECT_EQ(View->Canvas->Modified, 1);
}

TEST_F(CheckFieldTest, TheSpaceBarTogglesUnreportedUntilTheNextUpdate) {
  VCheckBoxElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  field->SetFocus();
  PumpPending();
  // The control toggles by itself, so the window and the info disagree until PlayEvent brings
  // State up to date.
  Press(VK_SPACE);
  EXPECT_EQ(field->GetCheck(), uint(BST_CHECKED));
  EXPECT_EQ(field->Box()->State, 0) << "not reported by the field";
  EXPECT_EQ(Count(0x16), 0);
  field->PlayEvent(0x38);
  EXPECT_EQ(field->Box()->State, 1) << "a script run brings the info up to date";
}

TEST_F(CheckFieldTest, ScriptsCheckByNumberOnly) {
  VCheckBoxElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  VRTType on(5.0), off(0.0), text("1"), out;
  // 5 checks the box yet reads back as 1: the state is kept, not the number.
  field->SetVRTType(on);
  EXPECT_EQ(field->GetCheck(), uint(BST_CHECKED));
  field->GetVRTType(out);
  EXPECT_EQ(out.num, 1);
  EXPECT_EQ(Count(0x16), 1);
  // The box is already checked here, so it is the unchanged run count that shows the text was not
  // taken as an assignment.
  field->SetVRTType(text);
  EXPECT_EQ(field->GetCheck(), uint(BST_CHECKED));
  EXPECT_EQ(Count(0x16), 1) << "a text changes and reports nothing";
  field->SetVRTType(off);
  EXPECT_EQ(field->Box()->State, 0);
}

TEST_F(CheckFieldTest, CaptionPropertyAndTheSharedControlId) {
  VCheckBoxElem* field = Make(kViewDesigner);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->SetProp("1", const_cast<char*>("new caption")), 1);
  EXPECT_EQ(field->Box()->Caption, "new caption");
  EXPECT_EQ(field->GetWindowText(), "new caption");
  std::unique_ptr<VFormInfo> props(field->CreatePropInfo());
  // In a document view the same click logs three runs.
  ClickAt(At(field, 6, 8));
  EXPECT_EQ(Runs().size(), 0u) << "no events in the designer";
  TWindow* next = WindowOf(View->Canvas, "next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(field->GetId(), next->GetId()) << "the check box does not advance the counter";
}

TEST_F(CheckFieldTest, ScriptMembersSetTheCaptionAndTheState) {
  VCheckBoxElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  // SetCheck has to reach both the control and State, which are checked separately below.
  Handler(field->Info, 0x35, "SetText(\"set\")\r\nSetCheck(1)");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  field->PlayEvent(0x35, &key, &repeat, &flags);
  EXPECT_EQ(field->GetWindowText(), "set");
  EXPECT_EQ(field->GetCheck(), uint(BST_CHECKED));
  EXPECT_EQ(field->Box()->State, 1);
}
