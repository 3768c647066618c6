// The designer's mouse tools driven by posted button and move messages: selecting, moving
// and resizing, Ctrl copies, Shift carries, group moves, new-object rectangles, the
// cursors, the status bar, the property sheet and the help window.
#include "editing_fixture.h"
#include "modal_steps.h"
#include "panehandles.h"
#include "sheet_fixture.h"
#include "vbars.h"

namespace {

// A help window that keeps the texts it is sent.
class HelpWindow : public TWindow {
 public:
  // A popup can be created with no parent window, which the null parent here requires.
  HelpWindow() : TWindow(nullptr, "help") { Attr.Style = WS_POPUP; }
  // The message carries a pointer to the text in its LPARAM. The text is copied into Texts at
  // once, because the sender may reuse its buffer as soon as the send returns.
  LRESULT Text(WPARAM, LPARAM text) {
    Texts.emplace_back(reinterpret_cast<const char*>(text));
    return 0;
  }
  std::vector<std::string> Texts;
  DECLARE_RESPONSE_TABLE(HelpWindow);
};
DEFINE_RESPONSE_TABLE1(HelpWindow, TWindow)
  EV_MESSAGE(kPopHelpMessage, Text),
END_RESPONSE_TABLE;

// The cursor that the canvas shows over its client area.
HCURSOR Shown(VFormWindow* canvas) {
  // WM_SETCURSOR takes the hit code in the low word and the mouse message in the high word.
  // Sending it directly makes the canvas choose its cursor without the real pointer being over the
  // window; GetCursor then reads back the choice.
  canvas->SendMessage(WM_SETCURSOR, WPARAM(canvas->HWindow), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return ::GetCursor();
}

// Gives null when there is no resource library, so a caller that compares cursors has to check
// ResModule first. Loading the same shared cursor again gives the same handle, which is what lets
// the tests compare handles.
HCURSOR ResCursor(VGlobal* settings, int id) {
  return settings->ResModule ? settings->ResModule->LoadCursor(MAKEINTRESOURCE(id)) : nullptr;
}

}  // namespace

class MouseToolTest : public EditingTest {
 protected:
  // Looks the field up on each call, so the answer holds even if an edit has replaced its window.
  // The result of FindElem is not checked: "f" must have a window on the shown page.
  static VRect FieldRect(VFormWindow* canvas) { return canvas->FindElem("f")->GetDocElemRect(); }
};

TEST_F(MouseToolTest, APressOnAFieldSelectsItAndMovesItInTheSameDrag) {
  VFormWindow* canvas = Designer(Sample());
  const int undoPos = canvas->UndoPos;
  // The drag goes 40 right and 20 down, so the field's 20,20,79,39 becomes 60,40,119,59. The draw
  // tool has to report the same rectangle, or the grips would stay behind at the old place.
  // Selection and move together cost one undo step.
  Drag(canvas, {30, 30}, {70, 50});
  EXPECT_EQ(canvas->SelectKind, 2);
  EXPECT_EQ(Rect(FieldRect(canvas)), "60,40,119,59");
  EXPECT_EQ(Rect(canvas->DrawTool->GetRect(1)), "60,40,119,59");
  EXPECT_EQ(canvas->UndoPos, undoPos + 1);
  Click(canvas, {80, 50});  // no move: still an undo step
  EXPECT_EQ(Rect(FieldRect(canvas)), "60,40,119,59");
  EXPECT_EQ(canvas->UndoPos, undoPos + 2);
}

TEST_F(MouseToolTest, APressBesideTheSelectionOnlySelectsTheOtherObject) {
  VFormWindow* canvas = Designer(Sample());
  Click(canvas, {30, 30});
  ASSERT_EQ(canvas->SelectKind, 2);
  // The field is still selected, so this press hits another object and the whole drag is spent on
  // changing the selection. The 50 pixels to the left are ignored.
  Drag(canvas, {150, 80}, {100, 80});  // the frame's left edge
  EXPECT_EQ(canvas->SelectKind, 1);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "150,40,249,139") << "the move starts at the next press";
  // The same press now lands on the selected frame and the move counts: 50 left and 10 down turn
  // 150,40 into 100,50 with the size unchanged.
  Drag(canvas, {150, 80}, {100, 90});
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "100,50,199,149");
}

TEST_F(MouseToolTest, MovesAndResizesStayInsideTheCanvas) {
  VFormWindow* canvas = Designer(Sample());
  Click(canvas, {30, 30});
  // Clamping applies to the pointer and not to the object. From 30,30 to the clamped 0,0 is a move
  // of -30,-30, so the field goes from 20,20 to -10,-10 and may hang over the edge.
  Drag(canvas, {30, 30}, {-400, -300});
  EXPECT_EQ(Rect(FieldRect(canvas)), "-10,-10,49,9") << "the point was clamped to 0, 0";
  // The press is 4 pixels beyond the corner 49,9 and that offset is kept through the resize. With
  // the pointer stopped at 300,200 the corner ends at 296,196, while the top left corner stays at
  // -10,-10.
  Drag(canvas, {53, 13}, {900, 900});  // the bottom right grip, 4 beyond the corner
  EXPECT_EQ(Rect(FieldRect(canvas)), "-10,-10,296,196") << "the grip stopped at the edge";
}

TEST_F(MouseToolTest, CtrlDropsACopyAndLeavesTheSource) {
  VFormWindow* canvas = Designer(Sample());
  Click(canvas, {30, 30});
  // The copy takes the whole move, 20 + 100 = 120 down, and becomes the selection, so that a
  // following drag would act on the copy. It is appended after its source, which is why it is
  // element 1.
  Drag(canvas, {30, 30}, {30, 130}, true);
  VFormPage* page = canvas->Form->Current();
  ASSERT_EQ(page->ElemCount(), 2);
  EXPECT_EQ(Rect(FieldRect(canvas)), "20,20,79,39");
  EXPECT_EQ(page->Elem(1)->Attr.Y, 120);
  EXPECT_EQ(static_cast<VDocElem*>(canvas->Selected)->Info, page->Elem(1));
  // The field's copy is still selected, so a press and release on the frame's top edge is needed
  // first to select the frame. Without it the Ctrl drag below would be spent on selecting.
  Drag(canvas, {160, 40}, {160, 40});
  Drag(canvas, {160, 40}, {170, 60}, true);
  ASSERT_EQ(page->DecorCount(), 2);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "150,40,249,139");
  EXPECT_EQ(Rect(static_cast<VFrameDecoration*>(page->Decor(1))->Bounds), "160,60,259,159");
}

TEST_F(MouseToolTest, ShiftCarriesTheDecorationsInsideAFrameButNotTheFields) {
  VFormInfo* form = Sample();
  // The line from 160,60 to 200,60 lies wholly within the frame 150,40,249,139, so it is one of
  // the decorations to be carried.
  auto* inner = new VLineDecoration(160, 60, 200, 60, 1, kLineHorizontal);
  inner->Name = "inner";
  form->Page(0)->Decorations.Add(inner);
  // This frame starts at x 10, left of the carrying frame, and has to stay where it is.
  auto* outside = new VFrameDecoration(10, 150, 20, 20, 0, 1, 0);
  outside->Name = "out";
  form->Page(0)->Decorations.Add(outside);
  // The field lies inside the frame too. It shows that being inside is not enough: fields are left
  // alone even with Shift.
  form->Page(0)->Elements.Add(Edit("g", 170, 100, 40, 20));
  VFormWindow* canvas = Designer(form);
  Click(canvas, {150, 80});
  // The frame moves 20 left and 10 up, and the inner line by the same amount, from 160,60 to
  // 140,50. The checks go through the pointers added above, so the drag must move these objects
  // and not put new ones in their place.
  Drag(canvas, {150, 80}, {130, 70}, false, true);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "130,30,229,129");
  EXPECT_EQ(Rect(VRect(inner->X1, inner->Y1, inner->X2, inner->Y2)), "140,50,180,50");
  EXPECT_EQ(Rect(outside->Bounds), "10,150,29,169");
  EXPECT_EQ(canvas->FindElem("g")->Info->Attr.X, 170);
  EXPECT_EQ(canvas->MousePressed, 0);
  Drag(canvas, {130, 70}, {140, 70});  // without Shift the frame goes alone
  EXPECT_EQ(inner->X1, 140);
}

// Enter in the designer: with Ctrl alone the selected object is first copied in place;
// on a group it moves the members to where the arrow keys took the group's rectangle.
TEST_F(MouseToolTest, CtrlEnterCopiesTheSelectionAndEnterMovesAGroup) {
  VFormWindow* canvas = Designer(Sample());
  VFormPage* page = canvas->Form->Current();
  Click(canvas, {30, 30});
  ASSERT_EQ(canvas->SelectKind, 2);
  // The handler takes no modifier arguments, so the keys are set around the call and released at
  // once; a key left down would change the meaning of the next step.
  const auto enter = [&](bool ctrl, bool shift) {
    SetKeys(ctrl, shift);
    canvas->KeyProcessor(VK_RETURN, 1, 0, nullptr);
    SetKeys(false, false);
  };
  enter(true, true);
  EXPECT_EQ(page->ElemCount(), 1) << "not with Shift held too";
  enter(true, false);
  ASSERT_EQ(page->ElemCount(), 2);
  EXPECT_EQ(static_cast<VDocElem*>(canvas->Selected)->Info, page->Elem(1)) << "the copy is selected";

  // A group is set up by hand: a select tool over the rectangle, then SelectKind 3. The rectangle
  // encloses the frame and both fields, which lie on top of each other at 20,20 after the copy in
  // place.
  VRect group(10, 10, 260, 150);
  canvas->InitDrawTool(new VSelectTool(canvas, group, 1));
  canvas->SelectKind = 3;
  // The repeat count of 10 moves the rectangle 10 to the right in one call. Enter then applies
  // that difference: the frame goes from 150 to 160 and both fields from 20 to 30.
  canvas->KeyProcessor(VK_RIGHT, 10, 0, nullptr);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "150,40,249,139") << "the members move only on Enter";
  enter(false, false);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "160,40,259,139");
  EXPECT_EQ(page->Elem(0)->Attr.X, 30);
  EXPECT_EQ(page->Elem(1)->Attr.X, 30);
}

TEST_F(MouseToolTest, AGroupMovesItsMembersCopiesThemWithCtrlAndOnlyResizesItsRectangle) {
  VFormWindow* canvas = Designer(Sample());
  VFormPage* page = canvas->Form->Current();
  // The rectangle encloses both the field at 20,20,79,39 and the frame at 150,40,249,139, so both
  // are members.
  VRect group(10, 10, 260, 150);
  canvas->InitDrawTool(new VSelectTool(canvas, group, 1));
  canvas->SelectKind = 3;
  // The press is inside the rectangle but on no member. All move by 10,20: the field to 30,40, the
  // frame to 160,60. StartRect follows to 20,30,270,170, so that the next drag is measured from
  // the new place.
  Drag(canvas, {100, 100}, {110, 120});
  EXPECT_EQ(Rect(FieldRect(canvas)), "30,40,89,59");
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "160,60,259,159");
  EXPECT_EQ(canvas->SelectKind, 3);
  auto* tool = dynamic_cast<VSelectTool*>(canvas->DrawTool);
  ASSERT_TRUE(tool);
  EXPECT_EQ(Rect(tool->StartRect), "20,30,270,170");

  // With Ctrl the copies take the move of -20: the field's copy lands at 40 - 20 = 20 and the
  // frame's at 60 - 20 = 40. The group rectangle goes with the copies to 20,10,270,150.
  Drag(canvas, {100, 100}, {100, 80}, true);
  ASSERT_EQ(page->ElemCount(), 2);
  ASSERT_EQ(page->DecorCount(), 2);
  EXPECT_EQ(Rect(FieldRect(canvas)), "30,40,89,59") << "the sources stay";
  EXPECT_EQ(page->Elem(1)->Attr.Y, 20);
  EXPECT_EQ(Rect(static_cast<VFrameDecoration*>(page->Decor(1))->Bounds), "160,40,259,139");

  // The grip is again 4 beyond the corner, now 270,150. The drag adds 16 and 6, giving 286,156.
  // The tool is the same object as before, since a drag changes it in place.
  Drag(canvas, {274, 154}, {290, 160});  // the bottom right grip: the rectangle alone changes
  EXPECT_EQ(page->Elem(1)->Attr.Y, 20);
  EXPECT_EQ(Rect(FieldRect(canvas)), "30,40,89,59");
  EXPECT_EQ(Rect(tool->StartRect), "20,10,286,156");

  std::string caption;
  {
    // The step runs while the box is open inside MoveSelected. It reads the caption first and then
    // posts the button, so the step itself returns before the box closes.
    TModalSteps box({[&](HWND dialog) {
      caption = TModalSteps::Caption(dialog);
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }});
    canvas->MoveSelected(nullptr);  // reported in a box, nothing else
  }
  EXPECT_EQ(caption, "\xCE\xF8\xE8\xE1\xEA\xE0");
  EXPECT_EQ(Rect(FieldRect(canvas)), "30,40,89,59");
}

TEST_F(MouseToolTest, AnArmedToolDrawsAndHandsTheRectangleToCreation) {
  VFormWindow* canvas = Designer(Sample());
  // Snapping is switched on in the settings, so a tool with Snap 0 below is one that refuses the
  // grid and not one that lacks it.
  Settings->SnapToGrid = 1;
  Settings->GridX = Settings->GridY = 10;
  struct Case {
    int tool;
    bool line, snapped;
  };
  // Tools 1 and 19 have to draw with a line tool, 3 and 10 with a box on the grid, and 21 with a
  // box that ignores the grid.
  const Case cases[] = {{1, true, false}, {19, true, false}, {3, false, true}, {10, false, true}, {21, false, false}};
  for (const Case& c : cases) {
    canvas->ToolMode = int16_t(c.tool);
    // Press and move are posted without the release, because the draw tool has to be examined in
    // the middle of the drag. The start 133,144 is off the grid of 10.
    canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(133, 144));
    canvas->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(193, 184));
    PumpPending();
    ASSERT_TRUE(canvas->DrawTool) << c.tool;
    EXPECT_EQ(dynamic_cast<VLineTool*>(canvas->DrawTool) != nullptr, c.line) << c.tool;
    if (!c.line) {
      EXPECT_EQ(canvas->DrawTool->Snap, c.snapped ? 1 : 0) << c.tool;
    }
    // Read after the press and the move, so the one step counted below comes from the release.
    const int undoPos = canvas->UndoPos;
    canvas->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(193, 184));
    PumpPending();
    EXPECT_EQ(canvas->UndoPos, undoPos + 1) << "creation records its step: " << c.tool;
  }
  // With no tool armed and no draw tool left from the loop, a press on empty canvas arms tool 21
  // by itself. The point 290,190 is clear of the sample's objects and of the rectangles drawn up
  // to 193,184.
  canvas->ToolMode = 0;
  canvas->InitDrawTool(nullptr);
  canvas->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(290, 190));  // empty canvas
  PumpPending();
  EXPECT_EQ(canvas->ToolMode, 21) << "a group rectangle";
  ASSERT_TRUE(canvas->DrawTool);
  EXPECT_EQ(canvas->DrawTool->Snap, 0);
  // The release ends the drag, so the test does not finish with the button still held down.
  canvas->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(290, 190));
  PumpPending();
}

TEST_F(MouseToolTest, TheCursorFollowsTheGripUnderThePointer) {
  VFormWindow* canvas = Designer(Sample());
  if (!Settings->ResModule) GTEST_SKIP() << "no resource library";
  Click(canvas, {30, 30});
  struct Case {
    int x, y, cursor;  // 0: the arrow
  };
  // f's tool: 19,19 to 81,41 with grips at the corners and the middles.
  const Case cases[] = {{50, 30, 6}, {150, 150, 0}};
  // The move message comes first because it tells the canvas where the pointer is; the cursor is
  // then read for that position. 50,30 is inside the selected field and 150,150 is below the frame
  // on empty canvas.
  for (const Case& c : cases) {
    canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    const HCURSOR expected = c.cursor ? ResCursor(Settings, c.cursor) : ::LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(Shown(canvas), expected) << c.x << "," << c.y;
  }
  auto* tool = static_cast<VBoxTool*>(canvas->DrawTool);
  // Indexed by the answer of Contains less one, since grips are counted from 1. Grips 1 and 3
  // share cursor 26, for example, and 5 and 7 share 24.
  const int byGrip[] = {26, 22, 26, 22, 24, 23, 24, 23};
  for (int grip = 0; grip < 8; ++grip) {
    const VRect& h = tool->Handles[grip];
    // The middle of the grip's rectangle is used, so the result does not depend on how its borders
    // are counted.
    const int x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
    const int hit = tool->Contains(VPoint(int16_t(x), int16_t(y)));
    if (hit < 1) continue;  // a grip inside the object answers as the object
    canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    EXPECT_EQ(Shown(canvas), ResCursor(Settings, byGrip[hit - 1])) << "grip " << hit;
  }
}

TEST_F(MouseToolTest, TheStatusBarTheSheetAndTheHelpWindowFollowTheMouse) {
  VFormInfo* form = Sample();
  form->Name = "Order";
  form->Description = "Leave";
  form->Creator = "Ivanov";
  VFormWindow* canvas = Designer(form);
  auto* bar = new VStatBar;
  TWindow barHost(nullptr, "bar");
  barHost.Attr.Style = WS_POPUP;
  ASSERT_TRUE(barHost.Create());
  // The bar needs a parent with a window before it can be created, hence the host is created
  // first.
  bar->SetParent(&barHost);
  ASSERT_TRUE(bar->Create());
  SETSTATUSBAR(bar);
  HelpWindow help;
  ASSERT_TRUE(help.Create());
  Settings->HelpWindow = &help;
  auto* sheet = new TestSheet;
  ASSERT_TRUE(sheet->Install());

  // Nothing is selected yet, so the pane shows the bare pointer position.
  canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 7));
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PanePosition)->GetText()), "x:5, y:7");
  // The press is on the frame's top edge. Once it is selected the pane gives the object and not
  // the pointer: w is right less left, 249 - 150 = 99, one less than the 100 pixels covered.
  Click(canvas, {160, 40});
  canvas->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(170, 50));
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PanePosition)->GetText()), "x:150, y:40, w:99, h:99");
  ASSERT_FALSE(help.Texts.empty());
  // "Форма: ", "Описание:", "Создатель:"
  EXPECT_EQ(help.Texts.back(), std::string("\xD4\xEE\xF0\xEC\xE0: \r\n  Order\r\n\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5:"
                                           "\r\nLeave\r\n\xD1\xEE\xE7\xE4\xE0\xF2\xE5\xEB\xFC:Ivanov"));

  // Selecting the frame has filled the sheet already. Clearing the record leaves the values that
  // the move sends, which are the ids 2 to 5 once each and in order.
  sheet->Values.clear();
  Drag(canvas, {160, 40}, {170, 40});
  EXPECT_EQ(sheet->Values, (std::vector<std::string>{"2", "3", "4", "5"}));
  // The help window, the bar's host and the sheet end with this test, while the settings and the
  // status bar pointer are shared, so these are cleared before the objects go.
  Settings->HelpWindow = nullptr;
  delete sheet;
  SETSTATUSBAR(nullptr);
}

TEST_F(MouseToolTest, DoubleClickActivatesTheSelectedFieldAndTheRightButtonDoesNothing) {
  VFormWindow* canvas = Designer(Sample());
  Click(canvas, {30, 30});
  // The selection is made first, so the right press has something it could disturb; both the
  // selection and State 0 have to survive it.
  canvas->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
  PumpPending();
  EXPECT_EQ(canvas->SelectKind, 2);
  EXPECT_EQ(canvas->State, 0);
  canvas->PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 30));
  PumpPending();
  EXPECT_EQ(canvas->State, 1);
  EXPECT_EQ(canvas->ActiveElem, canvas->FindElem("f"));
}

TEST_F(MouseToolTest, AMovedHorizontalLineSnapsItsEndsToANearVerticalLine) {
  struct Case {
    // The drag is purely vertical, so a change of the left end can come from snapping alone. A
    // distance of 29 still snaps to x 100 and 30 does not. The right end stays at 280: the line is
    // stretched to the post and not shifted.
    int distance;  // of the moved line's left end from the vertical line
    bool snapping;
    int left;      // its left end after the release
  };
  const Case cases[] = {{20, true, 100}, {29, true, 100}, {30, true, 130}, {20, false, 120}};
  for (const Case& c : cases) {
    VFormInfo* form = Form(1);  // no frame whose edge would be nearer
    auto* post = new VLineDecoration(100, 50, 100, 190, 1, kLineVertical);
    post->Name = "post";
    form->Page(0)->Decorations.Add(post);
    auto* line = new VLineDecoration(100 + c.distance, 100, 280, 100, 1, kLineHorizontal);
    line->Name = "line";
    form->Page(0)->Decorations.Add(line);
    VFormWindow* canvas = Designer(form);
    Settings->SnapLines = c.snapping ? 1 : 0;
    // Pressed near the right end, far from the post at x 100, so the press cannot select the post
    // instead.
    Click(canvas, {260, 100});
    ASSERT_EQ(canvas->Selected, line) << c.distance;
    Drag(canvas, {260, 100}, {260, 110});
    EXPECT_EQ(Rect(VRect(line->X1, line->Y1, line->X2, line->Y2)),
              Rect(VRect(c.left, 110, 280, 110))) << c.distance << (c.snapping ? " snapping" : "");
    // Each pass opens a canvas on a new form, so the old view is closed before the next one.
    delete View;
  }
}
