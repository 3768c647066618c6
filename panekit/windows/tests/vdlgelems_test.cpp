/*
 * Drives three designer dialogs over a live canvas: the field finder, the tab order list and the
 * new block dialog. A test builds its dialog on a form with two pages and passes steps to Run,
 * which executes the dialog modally while the steps act on it from inside the modal loop. Checks
 * made inside a step see the open dialog, and checks after Run see what it left in the form or in
 * the caller's record. The steps finish by closing the dialog, so that Execute can return.
 */
#include "vdlgelems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "modal_steps.h"
#include "vdlgroute.h"

namespace {

constexpr char kField[] = "\xEF\xEE\xEB\xE5";  // "поле"

// Keeps the context number instead of opening help; 0 means that help was not asked for.
class TTestFind : public VDlgFindElem {
 public:
  using VDlgFindElem::VDlgFindElem;
  void ShowHelp(const char*, int context) override { HelpContext = context; }
  int HelpContext = 0;
};

class TTestTabs : public VDlgTabOrder {
 public:
  using VDlgTabOrder::VDlgTabOrder;
  void ShowHelp(const char*, int context) override { HelpContext = context; }
  int HelpContext = 0;
};

class TDesignerDialogTest : public CanvasTest {
 protected:
  // The names on the first page are out of alphabetical order, so the finder's sorted list and the
  // page's own order cannot be confused. "mid" sits on the second page to show that the finder
  // looks beyond one page.
  void SetUp() override {
    CanvasTest::SetUp();
    VFormInfo* form = Form(2);
    form->Page(0)->Elements.Add(Edit("zeta", 10, 10, 60, 20));
    form->Page(0)->Elements.Add(Edit("alpha", 10, 40, 60, 20));
    form->Page(0)->Elements.Add(Edit("beta", 10, 70, 60, 20));
    form->Page(1)->Elements.Add(Edit("mid", 10, 10, 60, 20));
    View = MakeView(kViewDesigner, form);
    Canvas = View->Canvas;
  }
  static std::vector<std::string> Lines(TListBox* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
    return lines;
  }
  // Reads the form rather than the dialog's list, so a match proves that a move reached the form
  // itself.
  std::vector<std::string> PageOrder(int page) {
    std::vector<std::string> names;
    for (int i = 0; i < Canvas->Form->Page(page)->ElemCount(); ++i)
      names.push_back(Canvas->Form->Page(page)->Elem(i)->Name.Val());
    return names;
  }
  // The driver has to exist before Execute, which does not return until the dialog closes. Left()
  // must then be 0, or some step was never reached.
  int Run(TDialog& d, std::vector<TModalSteps::Step> steps) {
    TModalSteps driver(steps);
    const int answer = d.Execute();
    EXPECT_EQ(driver.Left(), 0u);
    return answer;
  }

  TestView* View = nullptr;
  VFormWindow* Canvas = nullptr;
};

TEST_F(TDesignerDialogTest, TheFinderListsAllPagesSortedAndSelectsThroughTheCanvas) {
  TTestFind d(View, Canvas);
  Run(d, {[&](HWND dialog) {
    EXPECT_EQ(Lines(d.List), (std::vector<std::string>{"alpha", "beta", "mid", "zeta"}));
    d.List->SetSelIndex(2);
    d.CmSelect();
    EXPECT_EQ(Canvas->Form->CurrentPage, 1);
    EXPECT_EQ(Canvas->Selected, Canvas->FindElem("mid"));
    EXPECT_TRUE(d.IsWindow());  // the finder stays open
    // A double click on a line chooses it too.
    ::SetForegroundWindow(dialog);
    TRect r;
    d.List->GetItemRect(0, r);
    TPoint p(r.left + 10, r.top + r.Height() / 2);
    // The row's rectangle is in the list's client coordinates, while the click needs a screen
    // point.
    d.List->ClientToScreen(p);
    ClickAt(p);
    ClickAt(p);
    EXPECT_EQ(Canvas->Form->CurrentPage, 0);
    EXPECT_EQ(Canvas->Selected, Canvas->FindElem("alpha"));
    d.CmHelp();
    EXPECT_EQ(d.HelpContext, 56);
    Press(dialog, IDCANCEL);
  }});
}

TEST_F(TDesignerDialogTest, TabOrderSwapsThePageFieldsAtOnce) {
  // The dialog is the canvas's child and rebuilding the page deletes every child of the
  // canvas, so the dialog goes first, as in the canvas's own command.
  {
    TTestTabs d(Canvas, Canvas);
    Run(d, {[&](HWND) {
      EXPECT_EQ(Lines(d.List), (std::vector<std::string>{"zeta", "alpha", "beta"}));
      d.List->SetSelIndex(0);
      d.CmUp();  // the first line up: nothing
      EXPECT_EQ(PageOrder(0), (std::vector<std::string>{"zeta", "alpha", "beta"}));
      // "zeta" moves below "alpha" in the form straight away, before OK.
      d.CmDown();
      EXPECT_EQ(PageOrder(0), (std::vector<std::string>{"alpha", "zeta", "beta"}));
      EXPECT_EQ(Lines(d.List), (std::vector<std::string>{"alpha", "zeta", "beta"}));
      d.List->SetSelIndex(2);
      d.CmDown();  // the last line down: nothing
      // The refused move left "beta" selected, so the message swaps it with "zeta": alpha, zeta,
      // beta becomes alpha, beta, zeta.
      d.SendMessage(UWM_LISTELEMUP);
      EXPECT_EQ(PageOrder(0), (std::vector<std::string>{"alpha", "beta", "zeta"}));
      d.CmHelp();
      EXPECT_EQ(d.HelpContext, 45);
      d.CmOk();
    }});
  }
  // The field windows are made anew from the form here, so they must come out in the changed
  // order.
  Canvas->SelectPage(0);
  std::vector<std::string> windows;
  for (VDocElem* f : Fields(Canvas)) windows.push_back(f->Info->Name.Val());
  EXPECT_EQ(windows, (std::vector<std::string>{"alpha", "beta", "zeta"}));
}

TEST_F(TDesignerDialogTest, TheNewBlockDialogReadsItsNumbers) {
  VMultyEdInfo block{kField, 3, 1, 4, 10};
  {
    VMultyEdDlg d(Canvas, &block);
    EXPECT_EQ(Run(d, {[&](HWND) {
                EXPECT_EQ(d.GetDlgItemText(1053), kField);
                EXPECT_EQ(d.GetDlgItemText(1055), "3");
                EXPECT_EQ(d.GetDlgItemText(1056), "1");
                // The control ids do not follow the order of the initializer: its third number is
                // in 1058 and its fourth in 1057.
                EXPECT_EQ(d.GetDlgItemText(1058), "4");
                EXPECT_EQ(d.GetDlgItemText(1057), "10");
                d.Name->SetText("cell");
                // Only the leading number counts: "-5x" gives -5, and the space before 7 is
                // skipped.
                d.FirstColumn->SetText("-5x");
                d.Down->SetText("columns");  // not a number: 0
                d.Across->SetText(" 7");
                d.CmOk();
              }}),
              IDOK);
  }
  EXPECT_STREQ(block.BaseName.Val(), "cell");
  EXPECT_EQ(block.FirstColumn, -5);
  EXPECT_EQ(block.FirstRow, 1);
  EXPECT_EQ(block.Across, 7);
  EXPECT_EQ(block.Down, 0);

  // The first two miss the signed 16-bit range of -32768 to 32767 on either side; the last does
  // not even fit 64 bits.
  const std::vector<std::string> outOfRange = {"70000", "-40000", "99999999999999999999"};
  for (const std::string& text : outOfRange) {
    VMultyEdDlg d(Canvas, &block);
    bool open = false;
    EXPECT_EQ(Run(d, {[&](HWND) {
                d.FirstRow->SetText(text.c_str());
                // A valid change beside the bad number: the name must stay "cell", so a refused OK
                // stores nothing at all.
                d.Name->SetText("other");
                d.CmOk();
                // Noted before CmCancel, which closes the dialog in any case.
                open = d.IsWindow();
                d.CmCancel();
              }}),
              IDCANCEL);
    EXPECT_TRUE(open) << text;
    EXPECT_STREQ(block.BaseName.Val(), "cell");
    EXPECT_EQ(block.FirstRow, 1);
  }
  VMultyEdDlg d(Canvas, &block);
  Run(d, {[&](HWND) {
    // Both ends of the range are themselves accepted.
    d.FirstRow->SetText("32767");
    d.FirstColumn->SetText("-32768");
    d.CmOk();
  }});
  EXPECT_EQ(block.FirstRow, 32767);
  EXPECT_EQ(block.FirstColumn, -32768);
}

}  // namespace
