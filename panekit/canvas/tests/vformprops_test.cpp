// The canvas's property values: the form's property form as a table of ids, the form's
// own properties, the selected object's values with the name check, the changed value
// by view, and values by name.
#include <memory>

#include "propforms.h"
#include "scriptkit.h"
#include "sheet_fixture.h"
#include "textbound.h"
#include "vdoc.h"
#include "vframe.h"
#include "vtool.h"

namespace {

// The boxes' texts are compared as Windows-1251 bytes, while the literals in this file are UTF-8.
std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

// A field that keeps what SetValue gives it and answers GetValue with a fixed text.
class ValueField : public TestField {
 public:
  using TestField::TestField;
  // Takes the value as text and copies it, so the caller may reuse its buffer. A null value must
  // not reach this field, since a string cannot be assigned from it.
  void SetValue(void* value) override { Got = static_cast<const char*>(value); }
  // Writes six bytes with the terminator and knows nothing of the buffer's size, so the caller has
  // to provide at least that much.
  void GetValue(void* out) override { std::strcpy(static_cast<char*>(out), "shown"); }
  // A real element context, so that the script test can check its link to the form's context.
  VBaseContext* CreateContext() override { return new VElemContext(Info, this); }
  VDrawTool* CreateDrawTool() override {
    VRect r = GetDocElemRect();
    return new VBoxTool(Parent, r, 1, 1);
  }
  // Has the shape that SetElemMaker expects; through it the canvas creates these fields without
  // knowing the class.
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info) { return new ValueField(canvas, info); }
  std::string Got;
};

}  // namespace

class FormPropsTest : public CanvasTest {
 protected:
  void SetUp() override {
    // The base comes first, since the lines after it work on Settings.
    CanvasTest::SetUp();
    // The maker is set for every kind from edit to sign, so whatever kind a test's field has, its
    // window is a ValueField and the casts in the tests hold.
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, &ValueField::Make);
    // The canvas builds its property form from system form 0 of the settings. The test makes that
    // form, packs it and stores the stream; the form itself is no longer needed and goes at the
    // end of SetUp.
    std::unique_ptr<VFormInfo> system(BuildPropForm(0));
    auto* stream = new AMemPack;
    system->Pack(stream);
    Settings->SystemForms.Change(0, stream);
  }
  // Two pages: the first without fields, the second with "a" and "b" and a frame "d".
  static VFormInfo* TwoPages() {
    VFormInfo* form = Form(2);
    form->Name = "Order";
    form->Description = "the description";
    form->Creator = "Author";
    form->Version = "1.50";
    // AddElem and AddDecor put objects on the current page, so the page number is switched before
    // each group. The form is left on page 0, and a test that wants the fields to have windows has
    // to choose page 1.
    form->CurrentPage = 1;
    form->AddElem(Edit("a", 10, 10, 60, 20));
    form->AddElem(Edit("b", 10, 40, 60, 20));
    auto* frame = new VFrameDecoration(5, 100, 50, 30, 0, 1, 0);
    frame->Name = "d";
    form->AddDecor(frame);
    form->CurrentPage = 0;
    auto* first = new VFrameDecoration(5, 5, 20, 20, 0, 1, 0);
    first->Name = "e";
    form->AddDecor(first);
    return form;
  }
  // Keeps the texts of message boxes for as long as the fixture lives, so a refused change can be
  // checked without a box waiting for an answer.
  BoxRecorder Boxes;
};

TEST_F(FormPropsTest, TheFormsPropertyFormListsFieldsAndDecorationsByPage) {
  VFormInfo* form = TwoPages();
  form->Flags |= kFormQuery;
  TestView* view = MakeView(kViewDesigner, form);
  // CreatePropInfo hands over a new form that the caller has to delete.
  std::unique_ptr<VFormInfo> props(view->Canvas->CreatePropInfo());
  auto table = PropTable(*props);
  EXPECT_EQ(table["4"], "300");
  EXPECT_EQ(table["5"], "200");
  EXPECT_EQ(table["100"], "Order");
  // The page name is that of the current page, P0, while the lists further down go through all
  // pages.
  EXPECT_EQ(table["33"], "P0");
  EXPECT_EQ(table["40"], "the description");
  EXPECT_EQ(table["41"], "Author");
  EXPECT_EQ(table["42"], "1.50");
  EXPECT_EQ(table["34"], "P1:\r\n   a\r\n   b\r\n") << "a page without fields is left out";
  EXPECT_EQ(table["35"], "P0:\r\n   e\r\nP1:\r\n   d\r\n");
  // The flag set on the form above comes out as the text "1".
  EXPECT_EQ(table["113"], "1");
}

TEST_F(FormPropsTest, TheFormsOwnPropertiesAndTheModifiedFlag) {
  TestView* view = MakeView(kViewDesigner, TwoPages());
  VFormWindow* canvas = view->Canvas;
  // A copy and not a reference, since renaming changes the form's Id in place and the two have to
  // be compared.
  const AUniqueIdent before = canvas->Form->Id;

  EXPECT_EQ(canvas->SetProp("33", const_cast<char*>("First")), 1);
  EXPECT_EQ(canvas->Form->Page(0)->Name, "First");
  EXPECT_EQ(canvas->Modified, 0) << "a page name leaves the canvas unmodified";

  EXPECT_EQ(canvas->SetProp("40", const_cast<char*>("new text")), 1);
  EXPECT_EQ(canvas->Form->Description, "new text");
  EXPECT_EQ(canvas->Modified, 1);

  // Reset by hand, so that the flag checked below comes from the renaming and not from the
  // description.
  canvas->Modified = 0;
  EXPECT_EQ(canvas->SetProp("100", const_cast<char*>("Renamed")), 1);
  EXPECT_EQ(canvas->Form->Name, "Renamed");
  EXPECT_FALSE(canvas->Form->Id == before) << "a renamed form is another form";
  EXPECT_EQ(view->Caption, "Renamed");
  EXPECT_EQ(canvas->Modified, 1);

  // Sizes arrive as text. The width reaches the form and the canvas's window at once, so the two
  // cannot drift apart.
  EXPECT_EQ(canvas->SetProp("4", const_cast<char*>("420")), 1);
  EXPECT_EQ(canvas->GetPaperW(), 420);
  EXPECT_EQ(canvas->GetWindowRect().Width(), 420);
  // Text that is no number is not refused: the call answers 1 and the height becomes 0.
  EXPECT_EQ(canvas->SetProp("5", const_cast<char*>("not a number")), 1);
  EXPECT_EQ(canvas->GetPaperH(), 0);

  // The id decides what the untyped pointer points to: a colour here, an address list for 111 and
  // a 16-bit switch for 113. Passing text for these would be read as the wrong type.
  TColor green(0, 200, 0), read;
  EXPECT_EQ(canvas->SetProp("52", &green), 1);
  EXPECT_EQ(canvas->GetProp("52", &read), 1);
  EXPECT_EQ(read, green);
  PKAddress list("SOMEONE"), out;
  EXPECT_EQ(canvas->SetProp("111", &list), 1);
  EXPECT_EQ(canvas->GetProp("111", &out), 1);
  EXPECT_EQ(out.Count(), 1);
  int16_t on = 1, off = 0;
  canvas->SetProp("113", &on);
  EXPECT_NE(canvas->Form->Flags & kFormQuery, 0);
  canvas->SetProp("113", &off);
  EXPECT_EQ(canvas->Form->Flags & kFormQuery, 0);

  canvas->Modified = 0;
  // The list of fields is derived from the pages and cannot be set. Ids that are not handled
  // answer 0 and must leave the canvas unmodified, as must reading.
  EXPECT_EQ(canvas->SetProp("34", const_cast<char*>("x")), 0);
  EXPECT_EQ(canvas->SetProp("nonsense", const_cast<char*>("x")), 0);
  EXPECT_EQ(canvas->GetProp("40", &out), 0);
  EXPECT_EQ(canvas->Modified, 0);
}

TEST_F(FormPropsTest, RenamesToAUsedNameAreRefusedWithTheirBoxes) {
  VFormInfo* form = TwoPages();
  form->CurrentPage = 1;
  TestView* view = MakeView(kViewDesigner, form);
  VFormWindow* canvas = view->Canvas;
  canvas->SelectElem("a");
  ASSERT_EQ(canvas->SelectKind, 2);
  const int undo = canvas->UndoPos;

  // "b" is the other field of the page. The box appears and the name stays "a", but the undo step
  // was taken before the check.
  canvas->SetActiveElemProp("100", const_cast<char*>("b"));
  ASSERT_EQ(BoxRecorder::Texts().size(), 1u);
  EXPECT_EQ(BoxRecorder::Texts()[0], W("Ошибка пользователя|Имя поля не уникально !"));
  EXPECT_EQ(static_cast<VDocElem*>(canvas->Selected)->Info->Name, "a");
  EXPECT_EQ(canvas->UndoPos, undo + 1) << "the refused name is still recorded";

  // The selected field itself must not count as a clash, otherwise writing back an unchanged name
  // would be refused.
  canvas->SetActiveElemProp("100", const_cast<char*>("a"));
  canvas->SetActiveElemProp("100", const_cast<char*>("c"));
  EXPECT_EQ(BoxRecorder::Texts().size(), 1u) << "its own name and a free one pass";
  EXPECT_EQ(static_cast<VDocElem*>(canvas->Selected)->Info->Name, "c");
  EXPECT_NE(canvas->DrawTool, nullptr);

  VDecoration* frame = canvas->Form->Page(1)->FindDecor("d");
  // The frame is selected by setting the two fields directly. Both have to match: SelectKind tells
  // how the pointer in Selected is to be read, 1 for a decoration and 2 for a field.
  canvas->SelectKind = 1;
  canvas->Selected = frame;
  // "e" is on page 0 and the frame on page 1, so identifiers are compared across pages.
  canvas->SetActiveElemProp("100", const_cast<char*>("e"));
  ASSERT_EQ(BoxRecorder::Texts().size(), 2u);
  EXPECT_EQ(BoxRecorder::Texts()[1], W("Ошибка пользователя|Идентификатор не уникален"));
  EXPECT_EQ(frame->Name, "d");
  canvas->SetActiveElemProp("2", const_cast<char*>("40"));
  EXPECT_EQ(frame->GetDecorationRect().left, 40);

  // With nothing selected the same call goes on to the form's own properties.
  canvas->SelectKind = 0;
  canvas->Selected = nullptr;
  canvas->SetActiveElemProp("40", const_cast<char*>("to the form"));
  EXPECT_EQ(canvas->Form->Description, "to the form");
}

TEST_F(FormPropsTest, TheAddresseeUpdatesTheRouteAndTheSheetShowsItsName) {
  // Installed before the view is made, since it is the selection during opening that binds the
  // sheet to the canvas.
  TestSheet sheet;
  ASSERT_TRUE(sheet.Install());
  VFormInfo* form = TwoPages();
  form->CurrentPage = 1;
  TestView* view = MakeView(kViewDesigner, form);
  VFormWindow* canvas = view->Canvas;
  canvas->SelectElem("a");
  EXPECT_EQ(sheet.Bound, canvas) << "the page's selection bound the sheet";

  PKAddress list;
  list.Add("Petrov", "P.MSK");
  // The selection has filled the sheet by now; clearing leaves just what the change of the
  // addressee writes back, which is the one id 103.
  sheet.Values.clear();
  canvas->SetActiveElemProp("103", &list);
  EXPECT_EQ(canvas->Form->Route.Count(), 1) << "the field became a route point";
  EXPECT_EQ(sheet.Values, std::vector<std::string>{"103"});
  // An empty list takes the field off the route again, so the route holds fields that have an
  // addressee.
  PKAddress empty;
  canvas->SetActiveElemProp("103", &empty);
  EXPECT_EQ(canvas->Form->Route.Count(), 0);

  // The name is taken. The sheet still displays what the user typed, so the canvas has to write
  // the kept name back into it.
  canvas->SetActiveElemProp("100", const_cast<char*>("b"));
  EXPECT_EQ(sheet.Values.back(), "100") << "the old name goes back into the sheet";
}

TEST_F(FormPropsTest, AChangedValueGoesOnByView) {
  VDocInfo document;
  VFormInfo* form = TwoPages();
  // A small time long past, so that the moment of the change is certain to be later.
  document.ModifyTime.SetTime(TBorlandTime(uint32_t(1000)));
  form->Document = &document;
  TestView* view = MakeView(kViewDocument, form, 0);
  view->Canvas->ElemChangeValue("a", const_cast<char*>("x"));
  EXPECT_EQ(view->Canvas->Modified, 1);
  EXPECT_GT(document.ModifyTime.Seconds(), 1000u);
  // The document is a local object. It is detached first, so neither the view nor the form can
  // touch it while being deleted.
  form->Document = nullptr;
  delete view;
  delete form;

  TestView* designer = MakeView(kViewDesigner, TwoPages());
  // In the designer a field's value is not document data, so the change leaves the canvas
  // unmodified.
  designer->Canvas->ElemChangeValue("a", const_cast<char*>("x"));
  EXPECT_EQ(designer->Canvas->Modified, 0);

  TestView* other = MakeView(kViewBase, TwoPages());
  TColor colour(1, 2, 3);
  // The name is also the id of the form's background colour. In this view the canvas is marked as
  // modified, but the value must not be taken for a property.
  other->Canvas->ElemChangeValue("52", &colour);
  EXPECT_EQ(other->Canvas->Modified, 1);
  EXPECT_NE(other->Canvas->GetBackColor(), colour) << "no property of the form changes";
}

TEST_F(FormPropsTest, ValuesByNameReachWindowsOfTheCurrentPageAndDecorationsOfAny) {
  TestView* view = MakeView(kViewDocument, TwoPages());
  VFormWindow* canvas = view->Canvas;
  // Fields can be reached by name only while they have a window, so their page is shown first.
  canvas->SelectPage(1);
  EXPECT_EQ(canvas->SetField("a", const_cast<char*>("typed")), 1);
  EXPECT_EQ(static_cast<ValueField*>(canvas->FindElem("a"))->Got, "typed");
  char out[16] = {};
  EXPECT_EQ(canvas->GetField("b", out), 1);
  EXPECT_STREQ(out, "shown");
  // "e" is on page 0, but decorations are data without windows and are found on every page. The
  // null value is accepted here, too.
  EXPECT_EQ(canvas->SetField("e", nullptr), 1) << "a decoration of another page";
  EXPECT_EQ(canvas->GetField("d", out), 1);
  EXPECT_EQ(canvas->SetField("nobody", nullptr), 0);
  // A null name finds nothing and answers 0 instead of failing.
  EXPECT_EQ(canvas->GetField(nullptr, out), 0);
  canvas->SelectPage(0);
  EXPECT_EQ(canvas->SetField("a", const_cast<char*>("x")), 0) << "a field without a window";
}

TEST_F(FormPropsTest, ScriptReferencesOfTheFieldLinkedToTheFormAndOfTheForm) {
  VFormInfo* form = TwoPages();
  TestView* view = MakeView(kViewDesigner, form);
  VFormWindow* canvas = view->Canvas;
  VESRef ofForm;
  // Nothing is selected yet, so the reference is to the form: its own script list, by address and
  // not as a copy, with a form context.
  EXPECT_EQ(canvas->GetActiveElemProp("112", &ofForm), 1);
  EXPECT_EQ(ofForm.Scripts, &canvas->Form->Scripts);
  EXPECT_EQ(ofForm.Events.Count(), 11);
  EXPECT_EQ(ofForm.Methods.Count(), 40);
  EXPECT_NE(dynamic_cast<VFormContext*>(ofForm.Context), nullptr);

  // "a" lies on page 1 while page 0 is current, so SelectElem has to find it beyond the shown
  // page.
  canvas->SelectElem("a");
  VESRef ofField;
  EXPECT_EQ(canvas->GetActiveElemProp("112", &ofField), 1);
  EXPECT_EQ(ofField.Scripts, &static_cast<VDocElem*>(canvas->Selected)->Info->Scripts);
  auto* context = dynamic_cast<VElemContext*>(ofField.Context);
  ASSERT_NE(context, nullptr);
  // The field's context alone does not know its form. The link is what lets a field's script get
  // from its own context to the canvas.
  ASSERT_NE(context->GetFormContext(), nullptr) << "linked to a form context of the canvas";
  EXPECT_EQ(context->GetFormContext()->GetCanvas(), canvas);
}
