// The property sheet's round trip with the real fields: the designer fills the property
// form, and what the author changes in it reaches the designer's form or selected field.
#include <cstdlib>
#include <memory>

#include "field_fixture.h"
#include "propforms.h"
#include "sheet_fixture.h"
#include "veditelem.h"
#include "vfields.h"

// Joins a property sheet and a designer view in one process and checks that each follows the
// other. SetUp stores the packed property forms, installs the sheet, then opens a designer on a
// form with one choice list. The tests work the sheet's controls by mouse and keyboard, find them
// by their property numbers used as names, and read the result from the designer's form or
// selected field.
class PropSheetTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    VFormWindow::SetElemMaker(kElemEdit, &VEditElem::Make);
    Settings->PropSheetShown = 1;
    for (int n : {0, 2}) {
      // The built form goes at the end of each pass. What the settings receive is the stream it
      // was packed into.
      std::unique_ptr<VFormInfo> system(BuildPropForm(n));
      auto* stream = new AMemPack;
      system->Pack(stream);
      Settings->SystemForms.Change(short(n), stream);
    }
    // The property forms must be in the settings by now, and the designer's view is made after
    // this so that the sheet is there to show it.
    ASSERT_TRUE(Sheet.Install());
    VFormInfo* form = Form(1);
    form->Name = "Designed";
    auto* choice = new VComboBoxInfo(VPoint(10, 10), VPoint(130, 110));
    choice->Name = "choice";
    form->AddElem(choice);
    Designer = MakeView(kViewDesigner, form);
  }
  TWindow* SheetField(const char* name) { return WindowOf(Sheet.View->Canvas, name); }
  TestSheet Sheet;
  TestView* Designer = nullptr;
};

TEST_F(PropSheetTest, TheFormsPropertiesShownAndChangedInTheSheet) {
  auto* query = dynamic_cast<VCheckBoxElem*>(SheetField("113"));
  auto* name = dynamic_cast<VEditElem*>(SheetField("100"));
  ASSERT_TRUE(query && name) << "the property form has its real fields";
  EXPECT_EQ(name->GetWindowText(), "Designed");
  ClickAt(At(query, 6, 8));
  EXPECT_NE(Designer->Canvas->Form->Flags & kFormQuery, 0) << "the click reached the designer's form";
  EXPECT_EQ(Designer->Canvas->Modified, 1);
  // The second click at the same point must clear the bit that the first one set.
  ClickAt(At(query, 6, 8));
  EXPECT_EQ(Designer->Canvas->Form->Flags & kFormQuery, 0);
}

TEST_F(PropSheetTest, TheSelectedFieldsFrameStyleChosenInTheSheet) {
  Designer->Canvas->SelectElem(Designer->Canvas->FindElem("choice"));
  ASSERT_EQ(Sheet.Bound, Designer->Canvas);
  auto* style = dynamic_cast<VComboBoxElem*>(SheetField("53"));
  ASSERT_NE(style, nullptr) << "the choice list's own property form";
  ASSERT_NE(SheetField("11"), nullptr);
  style->SetFocus();
  PumpPending();
  VDocElemInfo* info = static_cast<VDocElem*>(Designer->Canvas->Selected)->Info;
  EXPECT_EQ(style->GetSelIndex(), info->Frame.Style) << "the sheet shows the field's style";
  // Home goes to entry 0 whatever style the field began with, so one Down lands on exactly 1.
  Press(VK_HOME);
  EXPECT_EQ(info->Frame.Style, 0);
  Press(VK_DOWN);
  EXPECT_EQ(info->Frame.Style, 1) << "the frame style the author chose";
  // With the variable set, the condition stays false and the windows remain on screen for 8
  // seconds.
  if (std::getenv("KD_SHEET_PAUSE")) PumpUntil([] { return false; }, 8000);
}
