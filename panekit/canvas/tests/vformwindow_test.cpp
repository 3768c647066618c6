// The canvas object: placement, pages and their field windows by view kind, the smart
// editor's on-demand fields, form loading and the flow of a growing edit field.
#include "canvas_fixture.h"
#include "vframe.h"
#include "vline.h"

namespace {

// The mode and page size are the input; x and y are the position expected inside a 400 by 300
// parent.
struct PlacementCase {
  int mode, pageW, pageH, x, y;
};

}  // namespace

TEST_F(CanvasTest, PlacementModesPlaceTheCanvasInItsParent) {
  TWindow parent(nullptr, "p");
  parent.Attr.W = 400;
  parent.Attr.H = 300;
  // In mode 1 a 200 by 100 page lands at ((400 - 200) / 2, (300 - 100) / 2) = (100, 100). A 500 by
  // 400 page would give (-50, -50), so the lower bounds 8 and 30 take over. Position is limited
  // but size is not: W and H stay those of the page even when it is larger than the parent.
  const PlacementCase cases[] = {
      {1, 200, 100, 100, 100}, {1, 500, 400, 8, 30},  // centred, at least (8, 30)
      {2, 200, 100, 70, 192},  {2, 500, 400, 8, 8},   // low in the parent, at least 8
  };
  for (const PlacementCase& c : cases) {
    VFormInfo* form = Form(1);
    form->Page(0)->Size = VPoint(c.pageW, c.pageH);
    VFormWindow canvas(&parent, form, 0, c.mode, 1);
    EXPECT_EQ(canvas.Attr.X, c.x) << c.mode << " " << c.pageW;
    EXPECT_EQ(canvas.Attr.Y, c.y) << c.mode << " " << c.pageW;
    EXPECT_EQ(canvas.Attr.W, c.pageW);
    EXPECT_EQ(canvas.Attr.H, c.pageH);
  }
  // Mode 3: where the view says, after its scroll shift.
  TestView view(&parent, kViewDocument, Form(1), 1);
  // FormPos is set after the view has been built, so SetupFromInfo has to run again for the canvas
  // to pick up the new position.
  view.FormPos = VPoint(33, 44);
  view.Canvas->SetupFromInfo(0);
  EXPECT_EQ(view.Canvas->Attr.X, 33);
  EXPECT_EQ(view.Canvas->Attr.Y, 44);
}

TEST_F(CanvasTest, BadPageSizesGiveAnEmptyCanvas) {
  VFormInfo* form = Form(1);
  // Both values must come out as 0. -32768 is the lowest 16-bit number and has no positive
  // counterpart in 16 bits, so flipping the sign would not be enough to handle it.
  form->Page(0)->Size = VPoint(-50, -32768);
  TestView* view = MakeView(kViewDocument, form);
  EXPECT_EQ(view->Canvas->GetPaperW(), 0);
  EXPECT_EQ(view->Canvas->GetPaperH(), 0);
  EXPECT_EQ(view->Canvas->GetClientRect().Width(), 0);
  // Invalidate marks the window and UpdateWindow paints it at once, inside the test. No check
  // follows, because getting through the paint is the result.
  view->Canvas->Invalidate();
  view->Canvas->UpdateWindow();  // paints an empty page without a mapping
}

TEST_F(CanvasTest, SelectPageOutsideTheFormChangesNothing) {
  VFormInfo* form = Form(3);
  // The field sits on page 1 while pages 0 and 2 stay empty, so a bad index that fell back to
  // another page would show up as a lost field as well as a wrong CurrentPage.
  form->Page(1)->Elements.Add(Edit("a", 10, 10, 50, 20));
  TestView* view = MakeView(kViewBase, form);
  view->Canvas->SelectPage(1);
  ASSERT_EQ(Fields(view->Canvas).size(), 1u);
  // Three pages have the indexes 0 to 2, so 3 is the first value past the end.
  for (int bad : {-1, 3, 1000}) {
    view->Canvas->SelectPage(bad);
    EXPECT_EQ(form->CurrentPage, 1) << bad;
    EXPECT_EQ(Fields(view->Canvas).size(), 1u) << bad;
  }
  // A valid index still works after the refused ones, and the field of page 1 goes away because
  // page 2 has none.
  view->Canvas->SelectPage(2);
  EXPECT_EQ(form->CurrentPage, 2);
  EXPECT_TRUE(Fields(view->Canvas).empty());
}

TEST_F(CanvasTest, WindowRulesOfTheFourViewKinds) {
  // open: the user may fill it; shut: not in the user's open list; hidden: another
  // user's visible-access list.
  const auto makeForm = [] {
    VFormInfo* form = Form(1);
    form->AddElem(Edit("open", 10, 10, 60, 20));
    form->AddElem(Edit("shut", 10, 40, 60, 20));
    VEditElemInfo* hidden = Edit("hidden", 10, 70, 60, 20);
    hidden->VisibleAccess = PKAddress("SOMEBODY ELSE");
    form->AddElem(hidden);
    // Just "open" is listed here, which is what makes "shut" read-only in a document view.
    form->OpenElems.Add(new VElemReference("open"));
    return form;
  };
  struct Case {
    // open, shut and hidden tell whether that field gets a window at all; shutReadOnly is the
    // pseudo-disabled state expected of "shut", and enabled is the window state of a field without
    // that restriction.
    int kind, sheetShown;
    bool open, shut, hidden, shutReadOnly, enabled;
  };
  const Case cases[] = {
      {kViewBase, 1, true, true, false, false, true},
      {kViewDesigner, 1, true, true, true, false, false},
      {kViewProperty, 1, true, true, false, false, true},
      {kViewProperty, 0, false, false, false, false, true},
      {kViewDocument, 1, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    // Set before the view is made, since the fields are created along with it. The two
    // kViewProperty rows differ in this setting alone: with 0 no field gets a window.
    Settings->PropSheetShown = int16_t(c.sheetShown);
    TestView* view = MakeView(c.kind, makeForm());
    VFormWindow* canvas = view->Canvas;
    EXPECT_EQ(WindowOf(canvas, "open") != nullptr, c.open) << c.kind;
    EXPECT_EQ(WindowOf(canvas, "shut") != nullptr, c.shut) << c.kind;
    EXPECT_EQ(WindowOf(canvas, "hidden") != nullptr, c.hidden) << c.kind;
    if (c.shut) {
      VDocElem* shut = canvas->FindElem("shut");
      EXPECT_EQ(shut->GetPseudoDisable() != 0, c.shutReadOnly) << c.kind;
      // A field can be disabled for two reasons: the view kind (designer) or the read-only state
      // (document). In the document row enabled is true and shutReadOnly is true, so the window
      // must be disabled.
      EXPECT_EQ(shut->GetWindowPtr()->IsWindowEnabled(), c.enabled && !c.shutReadOnly) << c.kind;
    }
    if (c.open) {
      EXPECT_EQ(WindowOf(canvas, "open")->IsWindowEnabled(), c.enabled) << c.kind;
    }
    delete view;
  }
}

TEST_F(CanvasTest, UnknownKindsAndMissingMakersGiveNoField) {
  VFormInfo* form = Form(1);
  VEditElemInfo* odd = Edit("odd", 10, 10, 50, 20);
  // Two different causes are covered: "odd" has a kind without a field type, while "plain" has a
  // known kind whose maker is taken away below, before the view creates its fields.
  odd->Kind = 9;
  form->AddElem(odd);
  form->AddElem(Edit("plain", 10, 40, 50, 20));
  VFormWindow::SetElemMaker(kElemEdit, nullptr);
  TestView* view = MakeView(kViewBase, form);
  EXPECT_EQ(view->Canvas->CreateNewElem(odd), nullptr);
  EXPECT_TRUE(Fields(view->Canvas).empty());
}

TEST_F(CanvasTest, SmartEditorOpensSingleLineFieldsOnDemandAndWritesThemBack) {
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(1);
  VEditElemInfo* single = Edit("single", 10, 10, 60, 20);
  form->AddElem(single);
  // The 0x0004 argument sets this field apart from "single": it gets its window with the page
  // instead of waiting for a request.
  form->AddElem(Edit("multi", 10, 40, 60, 40, 0x0004));
  VEditElemInfo* hidden = Edit("hidden", 10, 90, 60, 20);
  hidden->VisibleAccess = PKAddress("SOMEBODY ELSE");
  form->AddElem(hidden);
  TestView* view = MakeView(kViewDocument, form);
  VFormWindow* canvas = view->Canvas;
  EXPECT_EQ(WindowOf(canvas, "single"), nullptr);
  EXPECT_NE(WindowOf(canvas, "multi"), nullptr);

  // The lookup by element info is what opens the field, and the cast picks that overload. "hidden"
  // shows that access rules still hold on this path: it yields null instead of a window.
  VDocElem* opened = canvas->FindElem(static_cast<VDocElemInfo*>(single));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(canvas->SmartElem, opened);
  EXPECT_TRUE(opened->GetWindowPtr()->IsWindow());
  EXPECT_EQ(canvas->FindElem(static_cast<VDocElemInfo*>(hidden)), nullptr);

  const int deletedBefore = TestField::Deleted;
  // The message carries the window pointer of the field to close. The field object is deleted
  // while it is handled, so opened must not be used afterwards.
  canvas->SendMessage(UWM_SMARTEDITORCLOSE, 0, LPARAM(opened->GetWindowPtr()));
  EXPECT_EQ(TestField::Deleted, deletedBefore + 1);
  EXPECT_EQ(canvas->SmartElem, nullptr);
  EXPECT_EQ(WindowOf(canvas, "single"), nullptr);
  // A word that names no field of the canvas is ignored.
  canvas->SendMessage(UWM_SMARTEDITORCLOSE, 0, LPARAM(0x1234));
  EXPECT_EQ(TestField::Deleted, deletedBefore + 1);
}

TEST_F(CanvasTest, LoadFormDeletesTheOldFormOnlyWhenTheCanvasOwnsIt) {
  for (int owns : {0, 1}) {
    VFormInfo* first = Form(1);
    first->AddElem(Edit("a", 10, 10, 50, 20));
    TestView* view = MakeView(kViewDesigner, first, owns);
    // Counted with the first form alive. Creating the second adds one; an owning canvas then
    // deletes the first, which brings the count back to alive, while a non-owning one leaves it at
    // alive + 1.
    const int alive = VFormInfo::Instances;
    VFormInfo* second = Form(2);
    // LoadForm shows the page the new form names as current, so "b" and the width of 320 both come
    // from page 1.
    second->CurrentPage = 1;
    second->Page(1)->Elements.Add(Edit("b", 10, 10, 50, 20));
    second->Page(1)->Size = VPoint(320, 240);
    view->Canvas->LoadForm(second);
    EXPECT_EQ(view->Canvas->Form, second);
    EXPECT_EQ(VFormInfo::Instances, owns ? alive : alive + 1) << owns;
    EXPECT_EQ(WindowOf(view->Canvas, "a"), nullptr);
    EXPECT_NE(WindowOf(view->Canvas, "b"), nullptr);
    EXPECT_EQ(view->Canvas->GetClientRect().Width(), 320);
    delete view;
    // A canvas that does not own its form deletes neither, so both are released here, after the
    // view that still pointed at the second. With owns set, this would delete them twice.
    if (!owns) {
      delete first;
      delete second;
    }
  }
}

TEST_F(CanvasTest, GrowingEditFieldMovesWhatLiesWhollyBelowIt) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("grower", 10, 10, 100, 30));
  form->AddElem(Edit("below", 10, 40, 100, 20));    // starts at the old bottom
  form->AddElem(Edit("beside", 150, 30, 100, 20));  // straddles it
  auto* line = new VLineDecoration(20, 100, 120, 100, 1, 0);
  auto* straddling = new VFrameDecoration(130, 20, 50, 40, 0, 1, 0);
  form->AddDecor(line);
  form->AddDecor(straddling);
  TestView* view = MakeView(kViewDocument, form);
  auto* below = static_cast<TestField*>(view->Canvas->FindElem("below"));
  // The rectangle is the field before it grows, with its bottom at 10 + 30 = 40, and 20 is the
  // growth. Whatever starts at 40 or lower moves down: "below" goes from 40 to 60 and the line
  // from 100 to 120. "beside" starts at 30 and the frame at 20, so they stay. The page grows from
  // 200 to 220.
  view->Canvas->EditorFlowResize(TRect(10, 10, 110, 40), 20, TSize(0, 0));
  EXPECT_EQ(form->FindElem("below", 1)->Attr.Y, 60);
  // The same field object is kept and its window is recreated once at the new place.
  EXPECT_EQ(below->Recreated, 1);
  EXPECT_EQ(form->FindElem("beside", 1)->Attr.Y, 30);
  EXPECT_EQ(form->FindElem("grower", 1)->Attr.Y, 10);
  EXPECT_EQ(line->Y1, 120);
  EXPECT_EQ(line->Y2, 120);
  EXPECT_EQ(line->X1, 20);
  EXPECT_EQ(straddling->Bounds.top, 20);
  EXPECT_EQ(form->Page(0)->Size.y, 220);
  EXPECT_EQ(view->Canvas->GetClientRect().Height(), 220);
  // Shrinking takes the page back, and a page never gets a height below 0.
  view->Canvas->EditorFlowResize(TRect(10, 10, 110, 60), -500, TSize(0, 0));
  EXPECT_EQ(form->Page(0)->Size.y, 0);
}

TEST_F(CanvasTest, SetupSetsTheCaptionAndTakesTheFirstSnapshotOutsideDocuments) {
  VFormInfo* form = Form(2);
  form->Name = "Anketa";
  form->CurrentPage = 1;
  TestView* designer = MakeView(kViewDesigner, form);
  EXPECT_EQ(designer->Caption, "Anketa");
  // Setup goes back to the first page even though the form arrived with page 1 current.
  EXPECT_EQ(form->CurrentPage, 0);
  EXPECT_EQ(designer->Canvas->UndoPos, 0);
  EXPECT_EQ(TWindow::GetFocus(), designer->Canvas->HWindow);
  VFormInfo* document = Form(1);
  document->Name = "Doc";
  TestView* docView = MakeView(kViewDocument, document);
  EXPECT_EQ(docView->Caption, "");
}

TEST_F(CanvasTest, CopiedCanvasAndTheFormsPropertyForm) {
  VFormInfo* form = Form(2);
  form->Name = "Original";
  form->Description = "about";
  form->Flags |= kFormQuery;
  form->AddElem(Edit("first", 10, 10, 50, 20));
  form->Page(1)->Elements.Add(Edit("second", 10, 10, 50, 20));
  TestView* view = MakeView(kViewDesigner, form);
  VFormWindow copy(*view->Canvas, 0, 3, 1);
  // The copy gets a form of its own but shares the view and parent window of the source.
  EXPECT_NE(copy.Form, form);
  EXPECT_EQ(copy.Form->Name, "Original");
  EXPECT_EQ(copy.View, view);
  EXPECT_EQ(copy.Parent, view);

  // System form 0 with a field for each of the form's own ids.
  VFormInfo system;
  for (const char* id : {"4", "5", "33", "34", "35", "40", "100"}) system.AddElem(Edit(id, 0, 0, 10, 10));
  auto* pack = new AMemPack;
  system.Pack(pack);
  // Called for its effect alone, before the entry under key 0 is replaced with the packed test
  // form.
  Settings->GetFormStream(0);
  Settings->SystemForms.Change(short(0), pack);
  VFormInfo* props = view->Canvas->CreatePropInfo();
  const auto text = [props](const char* id) {
    // There is no null check, so each id asked for must be in the system form above; the cast
    // holds because Edit made them all.
    return std::string(static_cast<VEditElemInfo*>(props->FindElem(id, 0))->Text.Val());
  };
  EXPECT_EQ(text("4"), "300");
  EXPECT_EQ(text("5"), "200");
  EXPECT_EQ(text("33"), "P0");
  // Each page name is followed by its field names, indented by three spaces, with CR LF line ends
  // as a Windows edit control needs.
  EXPECT_EQ(text("34"), "P0:\r\n   first\r\nP1:\r\n   second\r\n");
  EXPECT_EQ(text("35"), "");
  EXPECT_EQ(text("40"), "about");
  EXPECT_EQ(text("100"), "Original");
  // The caller owns the form that CreatePropInfo returns.
  delete props;
}

TEST_F(CanvasTest, AnActivatedFieldIsForgottenWithItsWindow) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("a", 10, 10, 50, 20));
  TestView* view = MakeView(kViewDesigner, form);
  VFormWindow* canvas = view->Canvas;
  VDocElem* field = canvas->FindElem("a");
  canvas->ActivateElem(field, 1);
  EXPECT_EQ(canvas->State, 1);
  // Activation enables the one field, although a designer view keeps its fields disabled.
  EXPECT_TRUE(field->GetWindowPtr()->IsWindowEnabled());
  canvas->SelectKind = 2;
  // The selection is planted by hand so that LoadForm has pointers to clear in both ActiveElem and
  // Selected. The old field goes with its form, and either pointer would otherwise dangle.
  canvas->Selected = field;
  VFormInfo* next = Form(1);
  next->AddElem(Edit("b", 10, 10, 50, 20));
  canvas->LoadForm(next);
  EXPECT_EQ(canvas->State, 0);
  EXPECT_EQ(canvas->ActiveElem, nullptr);
  EXPECT_EQ(canvas->Selected, nullptr);
  EXPECT_FALSE(WindowOf(canvas, "b")->IsWindowEnabled());
  // Deactivating on a page change disables the field again and selects it.
  VDocElem* b = canvas->FindElem("b");
  canvas->ActivateElem(b, 1);
  canvas->ActivateElem(b, 0);
  EXPECT_EQ(canvas->State, 0);
  EXPECT_EQ(canvas->Selected, b);
  EXPECT_FALSE(b->GetWindowPtr()->IsWindowEnabled());
}
