// Keys, Tab order, the designer's keyboard moves, description mode, the smart editor's
// on-demand fields and the control colours of the canvas's fields.
#include "canvas_fixture.h"
#include "vtool.h"

namespace {

// The message the frame gets when Tab finds no further open field; TabOutPosted looks for it.
constexpr uint kTabOut = 0x491;

// A test field that the designer can move: a box tool over its rectangle.
class MovableField : public TestField {
 public:
  using TestField::TestField;
  VDrawTool* CreateDrawTool() override {
    // The tool's corners lie inside the field, hence the 1 taken off: X 10 with width 80 gives a
    // right side of 89.
    VRect r(Info->Attr.X, Info->Attr.Y, Info->Attr.X + Info->Attr.W - 1, Info->Attr.Y + Info->Attr.H - 1);
    return new VBoxTool(Parent, r, 1, 0);
  }
  void SetNewSize(const VRect& r) override {
    // The reverse of CreateDrawTool: 89 - 10 + 1 is 80 again. If the two disagreed, each applied
    // move would change the field's size.
    Info->Attr.X = r.left, Info->Attr.Y = r.top;
    Info->Attr.W = r.right - r.left + 1, Info->Attr.H = r.bottom - r.top + 1;
  }
  void EvLButtonDown(uint, TPoint& point) { Clicks.push_back(point); }
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info) { return new MovableField(canvas, info); }
  // Static, so clicks can be checked even when the field was made by the click itself. SetUp
  // empties it for each test.
  static inline std::vector<TPoint> Clicks;
  DECLARE_RESPONSE_TABLE(MovableField);
};
// Without this table the window would not pass its button messages to EvLButtonDown, and no click
// would be recorded.
DEFINE_RESPONSE_TABLE1(MovableField, TWindow)
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

class InputTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The loop relies on the element kinds from edit to sign being consecutive numbers.
    for (int kind = kElemEdit; kind <= kElemSign; ++kind) VFormWindow::SetElemMaker(kind, &MovableField::Make);
    MovableField::Clicks.clear();
  }
  // Three pages; page 0 holds a, b and c, of which b is not open to the user.
  static VFormInfo* ThreePages() {
    VFormInfo* form = Form(3);
    form->Page(0)->Elements.Add(Edit("a", 10, 10, 80, 20));
    form->Page(0)->Elements.Add(Edit("b", 10, 40, 80, 20));
    form->Page(0)->Elements.Add(Edit("c", 10, 70, 80, 20));
    form->Page(1)->Elements.Add(Edit("d", 10, 10, 80, 20));
    // Fields not listed here are closed to the user. Page 1's d is left out as well as b, so Tab
    // past c finds nothing open on the later pages.
    form->OpenElems.Add(new VElemReference("a"));
    form->OpenElems.Add(new VElemReference("c"));
    return form;
  }
  bool TabOutPosted() {
    MSG msg;
    // The message is taken out of the queue, so each call answers for what was posted since the
    // one before. The filter leaves other messages where they are.
    return ::PeekMessageW(&msg, Frame->HWindow, kTabOut, kTabOut, PM_REMOVE) != 0;
  }
};

TEST_F(InputTest, TabMovesOverOpenFieldsAndLeavesTheFormAtItsEnds) {
  TestView* view = MakeView(kViewDocument, ThreePages());
  VFormWindow* canvas = view->Canvas;
  VDocElem* a = canvas->FindElem("a");
  VDocElem* c = canvas->FindElem("c");
  ASSERT_TRUE(a && c);
  EXPECT_EQ(canvas->GetNextElemInfo(a->Info), c->Info) << "b is not open to the user";
  EXPECT_EQ(canvas->GetPrevElemInfo(c->Info), a->Info);
  // Called directly with the field the key came from, so the result does not depend on where the
  // focus was before.
  EXPECT_EQ(canvas->KeyProcessor(VK_TAB, 1, 0, a), 0);
  EXPECT_EQ(::GetFocus(), WindowOf(canvas, "c")->HWindow);
  EXPECT_FALSE(TabOutPosted());
  canvas->KeyProcessor(VK_TAB, 1, 0, c);  // past the last field
  EXPECT_TRUE(TabOutPosted());
  canvas->KeyProcessor(VK_TAB, 1, 0, nullptr);  // no source: nothing
  EXPECT_FALSE(TabOutPosted());
  delete view;
}

TEST_F(InputTest, TabOpensOnDemandFieldsButNotHiddenOnes) {
  Settings->SmartEditor = 1;
  VFormInfo* form = ThreePages();
  // Access given to another address hides c from this user, although c is still in the list of
  // open fields. Tab has to respect both.
  form->Page(0)->Elem(2)->VisibleAccess.Add(PKAddress("SOMEONE ELSE"));
  form->Page(0)->Elements.Add(Edit("e", 10, 100, 80, 20));
  form->OpenElems.Add(new VElemReference("e"));
  TestView* view = MakeView(kViewDocument, form);
  VFormWindow* canvas = view->Canvas;
  EXPECT_TRUE(Fields(canvas).empty()) << "single-line fields are painted only";
  // Looking a field up by its info makes it when it has no object yet; the lookups by name below
  // only report what exists.
  VDocElem* a = canvas->FindElem(form->Page(0)->Elem(0));
  ASSERT_TRUE(a);
  canvas->KeyProcessor(VK_TAB, 1, 0, a);
  EXPECT_FALSE(canvas->FindElem("c")) << "hidden from this user";
  ASSERT_TRUE(canvas->FindElem("e"));
  EXPECT_EQ(::GetFocus(), WindowOf(canvas, "e")->HWindow);
  // The field made for the focus is also the one the smart editor keeps as its current field.
  EXPECT_EQ(canvas->SmartElem, canvas->FindElem("e"));
  EXPECT_FALSE(TabOutPosted());
  delete view;
}

TEST_F(InputTest, PageKeysWithShiftAndCtrlTurnPages) {
  TestView* view = MakeView(kViewDocument, ThreePages());
  VFormWindow* canvas = view->Canvas;
  // Injected keys go to the window with the focus, so the canvas must have it first.
  canvas->SetFocus();
  auto press = [&](WORD key) {
    INPUT in[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_SHIFT, key};
    for (int i = 0; i < 3; ++i) {
      // Keys go down in array order and come up in reverse: Ctrl fills slots 0 and 5, Shift 1 and
      // 4, the page key 2 and 3. Both modifiers are thus held while the page key is pressed, and
      // none stays down afterwards.
      in[i].type = in[5 - i].type = INPUT_KEYBOARD;
      in[i].ki.wVk = in[5 - i].ki.wVk = keys[i];
      in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ::SendInput(6, in, sizeof(INPUT));
    // Injected input is only queued, so the page has not turned until the messages are pumped.
    PumpPending();
  };
  press(VK_NEXT);
  EXPECT_EQ(canvas->Form->CurrentPage, 1);
  press(VK_NEXT);
  press(VK_NEXT);
  EXPECT_EQ(canvas->Form->CurrentPage, 2) << "the last page stays";
  press(VK_PRIOR);
  EXPECT_EQ(canvas->Form->CurrentPage, 1);
  EXPECT_EQ(canvas->KeyProcessor(VK_NEXT, 1, 0, nullptr), 0) << "without Shift and Ctrl";
  EXPECT_EQ(canvas->Form->CurrentPage, 1);
  delete view;
}

TEST_F(InputTest, DesignerArrowsMoveTheToolEnterAppliesAndDeleteRecordsAnUndo) {
  // With the grid off, steps of 5 and 3 pixels arrive exactly as given.
  Settings->SnapToGrid = 0;
  TestView* view = MakeView(kViewDesigner, ThreePages());
  VFormWindow* canvas = view->Canvas;
  VDocElem* a = canvas->FindElem("a");
  canvas->SelectKind = 2;
  canvas->Selected = a;
  canvas->InitDrawTool(a->CreateDrawTool());
  // The selection is set again once the tool is in place, so the keys below act on this field
  // whatever setting up the tool did to it.
  canvas->SelectKind = 2;
  canvas->Selected = a;
  // The repeat count is the distance in pixels: 10 + 5 gives X 15, and 3 down gives Y 13 after
  // Enter.
  canvas->KeyProcessor(VK_RIGHT, 5, 0, nullptr);
  canvas->KeyProcessor(VK_DOWN, 3, 0, nullptr);
  EXPECT_EQ(canvas->KeyMovePending, 1);
  EXPECT_EQ(a->Info->Attr.X, 10) << "the field moves only on Enter";
  canvas->KeyProcessor(VK_RETURN, 1, 0, nullptr);
  EXPECT_EQ(a->Info->Attr.X, 15);
  EXPECT_EQ(a->Info->Attr.Y, 13);
  EXPECT_EQ(a->Info->Attr.W, 80);
  EXPECT_EQ(canvas->KeyMovePending, 0);
  // Any repeat count stays within 16-bit coordinates.
  canvas->KeyProcessor(VK_RIGHT, 0xFFFF, 0, nullptr);
  canvas->KeyProcessor(VK_RIGHT, 0xFFFF, 0, nullptr);
  VRect r = canvas->DrawTool->GetRect(1);
  EXPECT_GT(r.right, 32000) << "moved to the end of 16-bit coordinates, no further";
  EXPECT_LE(r.right, INT16_MAX);
  // The rectangle stops as a whole instead of being squeezed against the limit: a difference of 79
  // is still 80 pixels, both ends counted.
  EXPECT_EQ(r.right - r.left, 79);
  canvas->KeyProcessor(VK_ESCAPE, 1, 0, nullptr);  // the move is undone
  // Escape returns to the position last applied with Enter, which is 15, not to the 10 the field
  // started with.
  EXPECT_EQ(canvas->DrawTool->GetRect(1).left, 15);

  const int snapshots = canvas->Undo.Count();
  canvas->KeyProcessor(VK_DELETE, 1, 0, nullptr);
  // The field has to leave both the canvas and the form; the single new snapshot covers the whole
  // deletion.
  EXPECT_FALSE(canvas->FindElem("a"));
  EXPECT_FALSE(canvas->Form->FindElem("a", 0));
  EXPECT_EQ(canvas->Undo.Count(), snapshots + 1);
  EXPECT_EQ(canvas->SelectKind, 0);
  delete view;
}

TEST_F(InputTest, ClicksOpenOnDemandFieldsByTheirRectangles) {
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(1);
  form->Page(0)->Elements.Add(Edit("a", 10, 10, 80, 20));
  form->Page(0)->Elements.Add(Edit("hidden", 10, 40, 80, 20));
  // The style 0x0004 makes this field multi-line, so it has its window from the start while the
  // other two wait for a click.
  form->Page(0)->Elements.Add(Edit("multi", 10, 70, 80, 40, 0x0004));
  form->Page(0)->Elem(1)->VisibleAccess.Add(PKAddress("SOMEONE ELSE"));
  form->Flags |= kFormPU;
  TestView* view = MakeView(kViewDocument, form);
  VFormWindow* canvas = view->Canvas;
  auto click = [&](int x, int y) {
    canvas->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    canvas->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  ASSERT_EQ(Fields(canvas).size(), 1u) << "the multi-line field has its window";
  // X 10 plus width 80 is 90, so the last column inside is 89.
  click(90, 15);  // the right edge is outside
  EXPECT_EQ(Fields(canvas).size(), 1u);
  // The counter is shared by all test fields, so only its growth across the click is compared.
  const int deleted = TestField::Deleted;
  click(20, 45);
  EXPECT_EQ(Fields(canvas).size(), 1u) << "hidden from this user";
  EXPECT_EQ(TestField::Deleted, deleted + 1) << "the object that got no window is deleted";
  EXPECT_TRUE(MovableField::Clicks.empty());

  canvas->SetDescriptionMode();
  EXPECT_EQ(canvas->State, 2);
  click(25, 17);  // ends the description mode and still opens the field
  EXPECT_EQ(canvas->State, 0);
  ASSERT_TRUE(canvas->FindElem("a"));
  EXPECT_EQ(canvas->SmartElem, canvas->FindElem("a"));
  // The click that made the field is passed on to it in the field's own coordinates: 25 - 10 is 15
  // and 17 - 10 is 7.
  ASSERT_EQ(MovableField::Clicks.size(), 1u);
  EXPECT_EQ(MovableField::Clicks[0].x, 15);
  EXPECT_EQ(MovableField::Clicks[0].y, 7);
  delete view;
}

TEST_F(InputTest, DescriptionModePseudoDisablesOpenFieldsAndAnyKeyEndsIt) {
  TestView* view = MakeView(kViewDocument, ThreePages());
  VFormWindow* canvas = view->Canvas;
  VDocElem* a = canvas->FindElem("a");
  VDocElem* b = canvas->FindElem("b");
  const int bBefore = b->GetPseudoDisable();
  // The count is taken before the mode starts, since windows made earlier may have raised it.
  const int made = dynamic_cast<TestField*>(a)->Recreated;
  canvas->SetDescriptionMode();
  EXPECT_EQ(canvas->State, 2);
  EXPECT_EQ(a->GetPseudoDisable(), 1);
  EXPECT_EQ(dynamic_cast<TestField*>(a)->Recreated, made + 1) << "each open field is made anew";
  EXPECT_EQ(b->GetPseudoDisable(), bBefore) << "not open to the user";
  // With the capture the canvas receives mouse messages meant for its fields. It must be given up
  // when the mode ends, or the fields would get no clicks.
  EXPECT_EQ(::GetCapture(), canvas->HWindow);
  canvas->SendMessage(WM_KEYDOWN, 'X', 1);
  EXPECT_EQ(canvas->State, 0);
  EXPECT_EQ(a->GetPseudoDisable(), 0);
  EXPECT_NE(::GetCapture(), canvas->HWindow);
  delete view;
}

TEST_F(InputTest, ButtonsTakeThePageColourOtherFieldsTheirBackground) {
  VFormInfo* form = Form(1);
  form->Page(0)->Color = RGB(10, 20, 30);
  auto* check = new VCheckBoxInfo(VPoint(10, 10), VPoint(60, 30));
  check->Name = "check";
  form->Page(0)->Elements.Add(check);
  TestView* view = MakeView(kViewDocument, form);
  VFormWindow* canvas = view->Canvas;
  VDocElemInfo* info = canvas->FindElem("check")->Info;
  info->BkColor = RGB(200, 0, 0);
  info->TextColor = RGB(0, 0, 200);
  // Called after the colours are changed, so that the field is set up with the new ones.
  info->SetupInfo();
  HWND child = WindowOf(canvas, "check")->HWindow;
  HDC dc = ::GetDC(child);
  // The handler sets the colours on the DC it is given and returns the brush, so both the DC and
  // the result are examined.
  const LRESULT asStatic = canvas->SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(child));
  EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 200));
  EXPECT_EQ(::GetBkColor(dc), RGB(200, 0, 0));
  // The same child is sent both messages, so it is the message, not the kind of field, that
  // decides between the field's brush and the page's.
  const LRESULT asButton = canvas->SendMessage(WM_CTLCOLORBTN, WPARAM(dc), LPARAM(child));
  ::ReleaseDC(child, dc);
  // Both brushes are dereferenced below, so the test stops here if either is null.
  ASSERT_TRUE(info->BkBrush && canvas->BkBrush);
  EXPECT_EQ(HBRUSH(asStatic), HBRUSH(*info->BkBrush));
  EXPECT_EQ(HBRUSH(asButton), HBRUSH(*canvas->BkBrush));
  delete view;
}

TEST_F(InputTest, DesignerClicksSelectByRectangleAndASecondSelectionActivates) {
  TestView* view = MakeView(kViewDesigner, ThreePages());
  VFormWindow* canvas = view->Canvas;
  VDocElem* a = canvas->FindElem("a");
  // The field covers 10 to 89 across and 10 to 29 down, so 90 and 30 are the first values outside.
  EXPECT_EQ(canvas->FirstElemOnPoint(VPoint(10, 10)), a) << "left and top inside";
  EXPECT_EQ(canvas->FirstElemOnPoint(VPoint(90, 15)), nullptr) << "right edge outside";
  EXPECT_EQ(canvas->FirstElemOnPoint(VPoint(20, 30)), nullptr) << "bottom edge outside";
  EXPECT_EQ(canvas->FirstElemOnPoint(VPoint(20, 45)), canvas->FindElem("b"));
  EXPECT_EQ(canvas->FirstDecorOnPoint(VPoint(20, 45)), nullptr);

  canvas->SelectElemOnPoint(VPoint(20, 15));
  EXPECT_EQ(canvas->SelectKind, 2);
  EXPECT_EQ(canvas->Selected, a);
  ASSERT_TRUE(canvas->DrawTool);
  // Selecting what is already selected turns selection into activation, and the drawing tool goes
  // because an active field is used, not moved.
  canvas->SelectElem(a);
  EXPECT_EQ(canvas->State, 1) << "selected again: activated";
  EXPECT_EQ(canvas->ActiveElem, a);
  EXPECT_EQ(canvas->DrawTool, nullptr);
  canvas->SelectElemOnPoint(VPoint(200, 150));  // nothing there: deactivates, drops the tool
  EXPECT_EQ(canvas->State, 0);
  EXPECT_EQ(canvas->ActiveElem, nullptr);
  EXPECT_EQ(canvas->SelectKind, 0);
  EXPECT_EQ(canvas->DrawTool, nullptr);
  delete view;
}

}  // namespace
