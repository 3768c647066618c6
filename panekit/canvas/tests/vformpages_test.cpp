// The designer's page commands on forms of several pages: select, add, insert, delete,
// clear, move, duplicate and copy; the form packed into and out of a stream.
#include <string>

#include "a_pack.h"
#include "designer_fixture.h"
#include "dmboxes.h"
#include "vline.h"

namespace {

// Makes a step that presses one button of the box it is given. The button is captured by value,
// because the step runs later, when the box is open.
TModalSteps::Step Answer(int button) {
  return [button](HWND box) { Press(box, button); };
}

// Makes a step that fills the input field and confirms it. The text is captured as a pointer, so
// it has to live until the dialog has been answered; string literals do.
TModalSteps::Step Type(const char* text) {
  return [text](HWND dialog) {
    ::SetDlgItemTextW(dialog, TInputDialog::IDC_INPUT, win::Wide(text).c_str());
    Press(dialog, IDOK);
  };
}

class PagesTest : public DesignerTest {
 protected:
  // A form of n pages; page i holds the field "F<i>" and the frame "D<i>".
  VFormWindow* Pages(int n, int current = 0) {
    VFormInfo* form = Form(n);
    for (int i = 0; i < n; ++i) {
      const std::string s = std::to_string(i);
      // The number in the name marks the page the field began on. Tests that move pages follow
      // them by it, as all pages otherwise have fields of the same place and size.
      form->Page(i)->Elements.Add(Edit(("F" + s).c_str(), 10, 10, 80, 20));
      auto* frame = new VFrameDecoration(10, 50, 60, 30, 0, 1, 0);
      frame->Name = ("D" + s).c_str();
      form->Page(i)->Decorations.Add(frame);
    }
    // The page number is set in the data before the view opens, and the page is then selected on
    // the canvas too, so that the data and the field windows agree from the start.
    form->CurrentPage = int16_t(current);
    View = Open(form);
    VFormWindow* canvas = View->Canvas;
    canvas->SelectPage(current);
    return canvas;
  }
  static std::string PageName(VFormWindow* c, int i) { return c->Form->Page(i)->Name.Val(); }
  // Names a page by its first field, or gives an empty string for a page without fields, so
  // inserted pages can be asked as well.
  static std::string FieldOf(VFormWindow* c, int i) {
    VFormPage* page = c->Form->Page(i);
    return page->ElemCount() ? page->Elem(0)->Name.Val() : "";
  }
  TestView* View = nullptr;
};

TEST_F(PagesTest, AddTakesTheCurrentPagesSizeAndColourAndShowsIt) {
  VFormWindow* canvas = Pages(5, 2);
  // The current page gets a size and colour of its own, so a new page that took them from another
  // page or from defaults would fail below.
  canvas->Form->Page(2)->Size = VPoint(420, 310);
  canvas->Form->Page(2)->Color = 0x00C0FFEE;
  const int undo = canvas->UndoPos;
  // The page goes to the end and not behind the current one: with page 2 of 0 to 4 shown, the new
  // page is 5 and becomes the shown one.
  Command(1004);
  ASSERT_EQ(canvas->Form->PageCount(), 6);
  EXPECT_EQ(canvas->Form->CurrentPage, 5);
  EXPECT_EQ(canvas->Form->Page(5)->Size, VPoint(420, 310));
  EXPECT_EQ(canvas->Form->Page(5)->Color, 0x00C0FFEEu);
  EXPECT_EQ(canvas->Form->Page(5)->ElemCount(), 0);
  EXPECT_EQ(canvas->UndoPos, undo);  // no undo step
  EXPECT_EQ(View->Tabs.size(), 6u);
}

TEST_F(PagesTest, InsertPutsANewPageBeforeTheShownOne) {
  VFormWindow* canvas = Pages(5, 3);
  // The new page takes index 3 and pushes the shown page to 4. CurrentPage has to be raised with
  // it, or the canvas would go on showing F3 while the number pointed to the empty page.
  Command(1054);
  ASSERT_EQ(canvas->Form->PageCount(), 6);
  EXPECT_EQ(canvas->Form->CurrentPage, 4);
  EXPECT_EQ(FieldOf(canvas, 4), "F3");  // still shown
  EXPECT_EQ(canvas->Form->Page(3)->ElemCount(), 0);
  EXPECT_NE(canvas->FindElem("F3"), nullptr);
}

TEST_F(PagesTest, DeleteSelectsTheNextOrLastPageAndDropsItsRoutePoints) {
  VFormWindow* canvas = Pages(4, 3);
  // One route point for each page's field, so the count tells how many points a deletion takes
  // with it: 4, then 3, then 2.
  for (int i = 0; i < 4; ++i) canvas->Form->AddRoutePoint(canvas->Form->Page(i)->Elem(0));
  const int undo = canvas->UndoPos;
  // The last page has no next one, so the selection falls back to page 2. Its field must have a
  // window again, which shows that the page was really selected and not just numbered.
  Command(1035);
  ASSERT_EQ(canvas->Form->PageCount(), 3);
  EXPECT_EQ(canvas->Form->CurrentPage, 2);
  EXPECT_NE(canvas->FindElem("F2"), nullptr);
  EXPECT_EQ(canvas->Form->Route.Count(), 3);
  EXPECT_EQ(canvas->UndoPos, undo + 1);
  EXPECT_EQ(View->Tabs.size(), 3u);
  // Deleting the first page leaves the number at 0, but the page behind it is now the former page
  // 1 with F1.
  canvas->SelectPage(0);
  Command(1035);
  EXPECT_EQ(canvas->Form->CurrentPage, 0);
  EXPECT_EQ(FieldOf(canvas, 0), "F1");
  EXPECT_EQ(canvas->Form->Route.Count(), 2);
}

TEST_F(PagesTest, AOnePageFormKeepsItsPageAndItsRoute) {
  VFormWindow* canvas = Pages(1);
  canvas->Form->AddRoutePoint(canvas->Form->Page(0)->Elem(0));
  // Static, so the lambda below can count without a capture. Its value outlives the test, hence
  // the reset before use.
  static int refusals;
  refusals = 0;
  // The hook takes the place of the message box, which would otherwise wait for a button. The
  // former hook is put back right after the command, before the checks.
  VMarkupBoxHook previous = SetMarkupBoxHook([](const char*, const char*, unsigned) { return ++refusals; });
  Command(1035);
  SetMarkupBoxHook(previous);
  EXPECT_EQ(canvas->Form->PageCount(), 1);
  EXPECT_EQ(canvas->Form->Route.Count(), 1);
  EXPECT_EQ(refusals, 1);  // the data model's refusal
  EXPECT_NE(canvas->FindElem("F0"), nullptr);  // shown again
}

TEST_F(PagesTest, ClearAsksAndEmptiesThePageButNotTheRoute) {
  VFormWindow* canvas = Pages(2);
  canvas->Form->AddRoutePoint(canvas->Form->Page(0)->Elem(0));
  // The first answer is No and must leave the field in place; the second, Yes, empties fields and
  // decorations of the current page and closes the field's window. Page 1 keeps its field.
  WithDialogs({Answer(IDNO)}, [&] { Command(1021); });
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 1);
  WithDialogs({Answer(IDYES)}, [&] { Command(1021); });
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 0);
  EXPECT_EQ(canvas->Form->Current()->DecorCount(), 0);
  EXPECT_EQ(canvas->FindElem("F0"), nullptr);
  EXPECT_EQ(canvas->Form->Route.Count(), 1);
  EXPECT_EQ(canvas->Form->Page(1)->ElemCount(), 1);
}

TEST_F(PagesTest, MovingKeepsThePageShownAtItsNewPlace) {
  VFormWindow* canvas = Pages(3, 1);
  // The page with F1 changes places with its neighbour and CurrentPage goes with it from 1 to 0,
  // so the user still sees the same page.
  Command(1022);
  EXPECT_EQ(canvas->Form->CurrentPage, 0);
  EXPECT_EQ(FieldOf(canvas, 0), "F1");
  EXPECT_EQ(FieldOf(canvas, 1), "F0");
  Command(1022);  // already first: nothing
  EXPECT_EQ(canvas->Form->CurrentPage, 0);
  EXPECT_EQ(FieldOf(canvas, 0), "F1");
  // Twice down takes F1 from 0 over 1 to 2, the last place; the third command has to be ignored
  // instead of running past the end.
  Command(1023);
  Command(1023);
  EXPECT_EQ(canvas->Form->CurrentPage, 2);
  EXPECT_EQ(FieldOf(canvas, 2), "F1");
  Command(1023);  // already last
  EXPECT_EQ(FieldOf(canvas, 2), "F1");
  EXPECT_NE(canvas->FindElem("F1"), nullptr);
}

TEST_F(PagesTest, MovingOutsideTheDesignerDoesNothing) {
  VFormInfo* form = Form(3);
  form->CurrentPage = 1;
  VFormWindow* canvas = Open(form, kViewDocument)->Canvas;
  canvas->SelectPage(1);
  // The handlers are called directly and not through a command, so they have to refuse by
  // themselves. The middle page is shown, which could move either way.
  canvas->CmMovePageUp();
  canvas->CmMovePageDown();
  EXPECT_EQ(canvas->Form->CurrentPage, 1);
  EXPECT_EQ(PageName(canvas, 1), "P1");
}

TEST_F(PagesTest, SelectPageTakesAnIndexFromTheDialog) {
  VFormWindow* canvas = Pages(4, 1);
  const struct {
    const char* typed;
    int want;
  } cases[] = {{"2", 2}, {"9", 2}, {"-1", 2}, {"3", 3}, {"abc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WithDialogs({Type(c.typed)}, [&] { Command(49); });
    EXPECT_EQ(canvas->Form->CurrentPage, c.want);
  }
  // A page other than 0 is chosen before the cancel, so falling back to the first page would be
  // noticed.
  canvas->SelectPage(3);
  WithDialogs({Answer(IDCANCEL)}, [&] { Command(49); });
  EXPECT_EQ(canvas->Form->CurrentPage, 3);
}

TEST_F(PagesTest, DuplicateRenamesEveryCopyAndShowsItsFields) {
  VFormWindow* canvas = Pages(2);
  canvas->Form->Page(0)->Size = VPoint(350, 250);
  // The copy is appended, so copying page 0 of two gives page 2, which is then shown. Field and
  // frame names have to be unique in the form, so both get new ones, while position, size and kind
  // of decoration stay.
  canvas->DuplicatePage(0);
  ASSERT_EQ(canvas->Form->PageCount(), 3);
  EXPECT_EQ(canvas->Form->CurrentPage, 2);
  VFormPage* copy = canvas->Form->Page(2);
  EXPECT_EQ(copy->Size, VPoint(350, 250));
  ASSERT_EQ(copy->ElemCount(), 1);
  ASSERT_EQ(copy->DecorCount(), 1);
  const std::string field = copy->Elem(0)->Name.Val(), decor = copy->Decor(0)->Name.Val();
  EXPECT_NE(field, "F0");
  EXPECT_NE(decor, "D0");
  EXPECT_EQ(copy->Elem(0)->Attr.X, 10);
  EXPECT_EQ(copy->Decor(0)->GetKind(), kDecorFrame);
  // The copy is looked up under its new name, which proves that the windows were made after the
  // renaming.
  EXPECT_NE(canvas->FindElem(field.c_str()), nullptr);
  EXPECT_TRUE(canvas->Modified);
  canvas->DuplicatePage(7);  // no such page
  EXPECT_EQ(canvas->Form->PageCount(), 3);
}

TEST_F(PagesTest, CopyFromAnotherFormRenamesOnlyClashes) {
  VFormWindow* canvas = Pages(1);
  // A form made this way has a page 0 already. It is a local object, so the target page must end
  // up with objects of its own and not with pointers into this form.
  VFormInfo other;
  // "F0" clashes with the field on the canvas's page 0, although the copy goes to page 1: names
  // are compared across the whole form. "Fresh" is free and is kept.
  other.Page(0)->Elements.Add(Edit("F0", 1, 1, 5, 5));
  other.Page(0)->Elements.Add(Edit("Fresh", 1, 10, 5, 5));
  other.Page(0)->Decorations.Add(new VLineDecoration(0, 0, 50, 0, 1, kLineHorizontal));
  other.Page(0)->Size = VPoint(123, 45);
  canvas->Form->AddNewPage();
  VFormPage* target = canvas->Form->Page(1);
  canvas->CopyPage(other.Page(0), target);
  EXPECT_EQ(target->Size, VPoint(123, 45));
  ASSERT_EQ(target->ElemCount(), 2);
  EXPECT_STRNE(target->Elem(0)->Name.Val(), "F0");
  EXPECT_STREQ(target->Elem(1)->Name.Val(), "Fresh");
  ASSERT_EQ(target->DecorCount(), 1);
  EXPECT_NE(dynamic_cast<VLineDecoration*>(target->Decor(0)), nullptr);
  EXPECT_EQ(other.Page(0)->ElemCount(), 2);  // the source is untouched
}

TEST_F(PagesTest, SaveAndLoadCarryTheFormThroughAStream) {
  VFormWindow* canvas = Pages(3, 1);
  AMemPack stream;
  canvas->SaveForm(stream);
  // Opened directly and not through Pages, so the member View keeps the first canvas. The
  // receiving form has a single page and no fields, so everything found below came from the
  // stream.
  VFormWindow* other = Open(Form(1))->Canvas;
  // Reading has to start at the beginning of what SaveForm wrote.
  stream.ResetRead();
  other->LoadForm(stream);
  EXPECT_EQ(other->Form->PageCount(), 3);
  // The shown page travels with the form. As it is page 1, F1 has a window and F0, on page 0, has
  // none, though its data was loaded.
  EXPECT_EQ(other->Form->CurrentPage, 1);
  EXPECT_EQ(FieldOf(other, 2), "F2");
  EXPECT_NE(other->FindElem("F1"), nullptr);  // the windows follow the new data
  EXPECT_EQ(other->FindElem("F0"), nullptr);
}

}  // namespace
