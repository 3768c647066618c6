// The button fields' action codes: each dialog answered by the test with OK and Cancel,
// its result reaching the designer through the property sheet, the custom colours kept
// per colour action, and nothing in the designer.
#include <functional>
#include <memory>

#include "propforms.h"
#include "sheet_fixture.h"
#include "vdoc.h"

namespace {

// Runs action codes through ButtonProcessor while a prepared answer deals with the common dialog
// that opens, then checks the dialog's kind and where its result went. The fixture binds a
// property sheet to a designer: actions run on the sheet's canvas, and their effects are read from
// the designer or from the sheet's recorded values. An answer has to be armed before the action,
// since the dialog is handled while ButtonProcessor is still running.
enum Dialog { kColourDialog, kFontDialog, kFileDialog };

// What kind of common dialog the window is, by the controls it holds.
int KindOf(HWND dialog) {
  // The file dialog is tested first because it can also hold control 0x470, as its list of file
  // types, and would then pass for a font dialog. The colour dialog has no test of its own: it is
  // what remains.
  if (::GetDlgItem(dialog, 0x47C) || ::GetDlgItem(dialog, 0x480)) return kFileDialog;  // the name
  if (::GetDlgItem(dialog, 0x470)) return kFontDialog;  // cmb1, the face names
  return kColourDialog;
}

// Answers the next dialog with the button after the steps; remembers what it saw.
struct Answer {
  // Stays -1 until a dialog is answered, which is how the tests see that none opened.
  int Seen = -1;
  std::unique_ptr<TDialogAnswer> Pending;
  // The kind is read and the steps run before the button is pressed, because the button closes the
  // dialog. The handler keeps a pointer to this object, so it must stay in place while an answer
  // is pending.
  void Next(int button, std::function<void(HWND)> steps = nullptr) {
    Seen = -1;
    Pending.reset();  // one answer at a time: the old one's end would cancel the new one
    Pending = std::make_unique<TDialogAnswer>([this, button, steps](HWND dialog) {
      Seen = KindOf(dialog);
      if (steps) steps(dialog);
      ClickButton(dialog, button);
    });
  }
};

}  // namespace

class ButtonProcessorTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Settings->PropSheetShown = 1;
    std::unique_ptr<VFormInfo> system(BuildPropForm(0));
    auto* stream = new AMemPack;
    system->Pack(stream);
    Settings->SystemForms.Change(0, stream);
    ASSERT_TRUE(Sheet.Install());
    VFormInfo* form = Form(1);
    form->Page(0)->Color = TColor(10, 200, 30);
    auto* field = Edit("field", 10, 10, 60, 20);
    std::strcpy(field->LogFont.lfFaceName, "Arial");
    field->LogFont.lfHeight = -16;
    field->LogFont.lfWeight = 400;
    form->AddElem(field);
    Designer = MakeView(kViewDesigner, form);
    // Opening the designer is what binds the sheet installed above; the tests rely on this link to
    // carry values between the two.
    ASSERT_EQ(Sheet.Bound, Designer->Canvas);
    Props = Sheet.View->Canvas;
  }
  // The action carried out by the property sheet's canvas while the dialog is answered.
  void Run(int action, int button, std::function<void(HWND)> steps = nullptr) {
    answer.Next(button, steps);
    EXPECT_EQ(Props->ButtonProcessor(action), 0);
    // Withdraws the answer if no dialog came, as with action 100, so it cannot catch a later one.
    // Seen is kept for the checks.
    answer.Pending.reset();
  }
  TestSheet Sheet;
  TestView* Designer = nullptr;
  VFormWindow* Props = nullptr;
  Answer answer;
  BoxRecorder Boxes;
};

TEST_F(ButtonProcessorTest, EachActionOpensItsDialogAndCancelChangesNothing) {
  struct Case {
    int action;
    int dialog;
  };
  const Case cases[] = {{0, kColourDialog}, {1, kFontDialog},  {2, kColourDialog}, {3, kFileDialog},
                        {4, kFontDialog},   {5, kColourDialog}, {6, kFontDialog},   {7, kColourDialog},
                        {8, kFontDialog},   {9, kColourDialog}, {14, kFileDialog},  {17, kColourDialog}};
  for (const Case& c : cases) {
    const int undo = Designer->Canvas->UndoPos;
    Run(c.action, IDCANCEL);
    EXPECT_EQ(answer.Seen, c.dialog) << c.action;
    EXPECT_EQ(Designer->Canvas->UndoPos, undo) << "a cancelled dialog gives no value: " << c.action;
  }
  Run(100, IDCANCEL);
  EXPECT_EQ(answer.Seen, -1) << "no dialog for an unknown action";
}

TEST_F(ButtonProcessorTest, TheColourStartsFromTheDesignerAndGoesBackToIt) {
  // Changed after the sheet was bound, and OK is pressed without choosing anything. The colour
  // coming back is therefore the one the dialog started on, and SetUp's 10, 200, 30 would show a
  // stale value.
  Designer->Canvas->Form->Page(0)->Color = TColor(200, 10, 10);
  Designer->Canvas->Modified = 0;
  const int undo = Designer->Canvas->UndoPos;
  Run(0, IDOK);
  EXPECT_EQ(answer.Seen, kColourDialog);
  EXPECT_EQ(Designer->Canvas->UndoPos, undo + 1) << "the chosen colour was applied";
  EXPECT_EQ(Designer->Canvas->Modified, 1);
  EXPECT_EQ(Designer->Canvas->GetBackColor(), TColor(200, 10, 10));
}

TEST_F(ButtonProcessorTest, TheFontComesBackCorrectedToTheSelectedField) {
  Designer->Canvas->SelectElem("field");
  VDocElemInfo* info = static_cast<VDocElem*>(Designer->Canvas->Selected)->Info;
  // Cleared so that a positive width afterwards can only come from this run.
  info->LogFont.lfWidth = 0;
  Run(1, IDOK);
  EXPECT_EQ(answer.Seen, kFontDialog);
  EXPECT_STREQ(info->LogFont.lfFaceName, "Arial") << "the dialog started on the field's font";
  EXPECT_GT(info->LogFont.lfWidth, 0) << "the average width is the font's own";
}

TEST_F(ButtonProcessorTest, AChosenFileReachesTheSheet) {
  FILE* f = _wfopen(L"picture.bmp", L"wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  Designer->Canvas->SelectElem("field");
  Sheet.Values.clear();
  // The name goes to both control numbers that KindOf looks for; setting the text of a control the
  // dialog lacks simply fails.
  Run(14, IDOK, [](HWND dialog) {
    ::SetDlgItemTextW(dialog, 0x47C, L"picture.bmp");
    ::SetDlgItemTextW(dialog, 0x480, L"picture.bmp");
  });
  EXPECT_EQ(answer.Seen, kFileDialog);
  EXPECT_EQ(Sheet.Values, std::vector<std::string>{"64"}) << "the path is written back into the sheet";
}

TEST_F(ButtonProcessorTest, EachColourActionKeepsItsOwnCustomColours) {
  // The tables are reached through the class, not a window, so they outlast a single test. The
  // check for black entries in action 2's table needs the other tests to add no colour under that
  // action.
  TColor* zero = VFormWindow::CustomColors(0);
  TColor* two = VFormWindow::CustomColors(2);
  ASSERT_TRUE(zero && two);
  EXPECT_EQ(VFormWindow::CustomColors(1), nullptr) << "a font action keeps none";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(two[i], TColor(0, 0, 0)) << i;
  Run(0, IDOK, [](HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, 712, 0); });  // add to custom colours
  EXPECT_EQ(zero[0], TColor(10, 200, 30)) << "the added colour is the action's";
  EXPECT_EQ(two[0], TColor(0, 0, 0)) << "another action's table is untouched";
  Run(0, IDCANCEL);
  EXPECT_EQ(VFormWindow::CustomColors(0), zero);
  EXPECT_EQ(zero[0], TColor(10, 200, 30)) << "kept for the run";
}

TEST_F(ButtonProcessorTest, NothingHappensInTheDesignerAndADocumentIsStamped) {
  Run(0, IDCANCEL);
  answer.Next(IDOK);
  EXPECT_EQ(Designer->Canvas->ButtonProcessor(0), 0);
  // The condition is never true, so messages are pumped for the whole limit and a dialog opened
  // late would still be seen.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(answer.Seen, -1) << "the designer opens no dialog";
  answer.Pending.reset();

  VDocInfo document;
  // A time far in the past, so that any stamp from the current clock is greater.
  document.ModifyTime.SetTime(TBorlandTime(uint32_t(1000)));
  VFormInfo* form = Form(1);
  form->Document = &document;
  TestView* view = MakeView(kViewDocument, form, 0);
  answer.Next(IDCANCEL);
  view->Canvas->ButtonProcessor(0);
  EXPECT_EQ(view->Canvas->Modified, 0);
  answer.Next(IDOK);
  view->Canvas->ButtonProcessor(0);
  answer.Pending.reset();
  EXPECT_EQ(view->Canvas->Modified, 1);
  EXPECT_GT(document.ModifyTime.Seconds(), 1000u);
  EXPECT_EQ(view->Canvas->GetBackColor(), TColor(0xFFFFFF)) << "no property of the form changes";
  delete view;
  // The document is a local variable, so it is detached before the form is deleted; the view that
  // uses the form goes first.
  form->Document = nullptr;
  delete form;
}
