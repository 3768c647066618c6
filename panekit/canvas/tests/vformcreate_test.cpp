// Creation of the designer's objects from a dragged rectangle, unique names, the block of
// edit fields through its dialog, the group selection and line snapping.
#include <string>

#include "designer_fixture.h"
#include "vbitmap.h"
#include "vline.h"
#include "vtable.h"
#include "vtext.h"

namespace {

constexpr int kBlockDialog = 2;

// Answers the new-block dialog: the edits "Столбцов" (1058) and "Всего строк" (1057) get the
// counts when given, then OK.
TModalSteps::Step AnswerBlock(const char* across = nullptr, const char* down = nullptr) {
  // The pointers are captured, not the text, so the strings must live until the dialog has run;
  // the tests pass literals. A null count leaves the dialog's preset value in place.
  return [across, down](HWND dialog) {
    if (across) ::SetDlgItemTextW(dialog, 1058, win::Wide(across).c_str());
    if (down) ::SetDlgItemTextW(dialog, 1057, win::Wide(down).c_str());
    Press(dialog, IDOK);
  };
}

class CreateTest : public DesignerTest {
 protected:
  // Without a form the tests get one page of 600 by 440, large enough for the rectangles they
  // drag. A form that is passed in keeps its own page size.
  VFormWindow* Designer(VFormInfo* form = nullptr) {
    if (!form) {
      form = Form(1);
      form->Page(0)->Size = VPoint(600, 440);
    }
    return Open(form)->Canvas;
  }
  // Stands in for a finished drag. The mode must be set before CreateNew, which chooses the object
  // by it and normally resets it to 0, so it is set again for each object. Pending messages are
  // handled before the caller checks the result.
  void Make(VFormWindow* canvas, int mode, VRect r) {
    canvas->ToolMode = int16_t(mode);
    canvas->CreateNew(r);
    PumpPending();
  }
};

struct Tool {
  int mode;
  int kind;  // field kind, or decoration code
};

// The tools run one after another on the same page, so each step also proves that the new object
// is appended, selected in place of the previous one and given a name of its own.
TEST_F(CreateTest, EveryToolMakesItsObjectNamedSelectedAndRecorded) {
  // Several modes share a kind, such as 14 and 18 for buttons. Modes 21 and 23 are left out
  // because they make a group selection and a block of fields, which have their own tests.
  const Tool tools[] = {{1, kDecorLine},  {19, kDecorLine},  {20, kDecorLine},  {3, kDecorFrame},
                        {2, kDecorText},  {4, kDecorPicture}, {10, kElemEdit},  {11, kElemCombo},
                        {12, kElemList},  {13, kElemCheck},   {14, kElemButton}, {18, kElemButton},
                        {15, kElemTable}, {22, kElemTable},   {16, kElemLink},  {17, kElemSign}};
  VFormWindow* canvas = Designer();
  std::vector<std::string> names;
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.mode);
    // The counts taken before the call double as the index of the new object, since it is added at
    // the end of its list.
    const int decorations = Decorations(canvas), fields = Elements(canvas), undo = canvas->UndoPos;
    Make(canvas, tool.mode, Rect(40, 50, 139, 89));
    EXPECT_EQ(canvas->ToolMode, 0);  // back to the pointer
    EXPECT_EQ(canvas->UndoPos, undo + 1);
    std::string name;
    // Decoration codes start at kDecorLine and field kinds lie below it, so one number tells which
    // list to look in.
    if (tool.kind >= kDecorLine) {
      ASSERT_EQ(Decorations(canvas), decorations + 1);
      VDecoration* made = canvas->Form->Current()->Decor(decorations);
      EXPECT_EQ(made->GetKind(), tool.kind);
      EXPECT_EQ(canvas->SelectKind, 1);
      EXPECT_EQ(canvas->Selected, made);
      name = made->Name.Val();
      if (tool.mode == 2) {
        EXPECT_TRUE(canvas->InPlaceEditorOpen());  // a new text opens its editor at once
        EXPECT_EQ(canvas->DrawTool, nullptr);
        // The editor is closed here so that the next tool starts without one open.
        canvas->CloseInPlaceTextEditor(0);
      } else {
        EXPECT_NE(canvas->DrawTool, nullptr);
      }
    } else {
      ASSERT_EQ(Elements(canvas), fields + 1);
      VDocElemInfo* info = canvas->Form->Current()->Elem(fields);
      EXPECT_EQ(info->Kind, tool.kind);
      EXPECT_EQ(canvas->SelectKind, 2);
      VDocElem* field = canvas->FindElem(info->Name.Val());
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(canvas->Selected, field);
      EXPECT_NE(canvas->DrawTool, nullptr);
      EXPECT_FALSE(::IsWindowEnabled(field->GetWindowPtr()->HWindow));  // the mouse reaches the canvas
      name = info->Name.Val();
    }
    EXPECT_FALSE(name.empty());
    // Fields and decorations are compared in one list: a name must not repeat across the two kinds
    // either.
    for (const std::string& earlier : names) EXPECT_NE(name, earlier);
    names.push_back(name);
  }
}

TEST_F(CreateTest, DecorationsTakeTheRectangleAndLinesTheirDirection) {
  VFormWindow* canvas = Designer();
  Make(canvas, 3, Rect(10, 20, 109, 59));
  auto* frame = dynamic_cast<VFrameDecoration*>(canvas->Form->Current()->Decor(0));
  ASSERT_NE(frame, nullptr);
  // Rect takes the last pixel and yields an edge one further, here 110 and 60. The frame stores
  // the inclusive values, hence 109 and 59.
  EXPECT_EQ(frame->Bounds, VRect(10, 20, 109, 59));
  EXPECT_EQ(frame->Style, kFrameRect);
  EXPECT_EQ(frame->LineWidth, 1);
  // The drag goes down by 40 pixels, but mode 19 keeps the line horizontal: the second end takes
  // the Y of the first.
  Make(canvas, 19, Rect(10, 100, 209, 140));
  auto* across = dynamic_cast<VLineDecoration*>(canvas->Form->Current()->Decor(1));
  ASSERT_NE(across, nullptr);
  EXPECT_TRUE(across->IsHorizontal());
  EXPECT_EQ(across->Y2, across->Y1);
  // The counterpart for mode 20: the sideways part of the drag is dropped and both ends share one
  // X.
  Make(canvas, 20, Rect(300, 10, 340, 209));
  auto* down = dynamic_cast<VLineDecoration*>(canvas->Form->Current()->Decor(2));
  ASSERT_NE(down, nullptr);
  EXPECT_TRUE(down->IsVertical());
  EXPECT_EQ(down->X2, down->X1);
  Make(canvas, 4, Rect(200, 250, 260, 300));
  auto* picture = dynamic_cast<VBitmapDecoration*>(canvas->Form->Current()->Decor(3));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Bounds.left, 200);
  EXPECT_EQ(picture->Bounds.top, 250);
}

// A drag without extent makes no object except with the text tool, yet it adds an undo step each
// time. No dialog answer is set up for mode 23, so the test also depends on a click not opening
// the block dialog.
TEST_F(CreateTest, AClickMakesOnlyATextAndStillRecordsASnapshot) {
  VFormWindow* canvas = Designer();
  for (int mode : {1, 19, 20, 3, 4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23}) {
    SCOPED_TRACE(mode);
    const int undo = canvas->UndoPos;
    // Rect adds one to the right and bottom, so 29 becomes 30 and both corners coincide.
    Make(canvas, mode, Rect(30, 30, 29, 29));  // p1 equals p2
    EXPECT_EQ(Decorations(canvas), 0);
    EXPECT_EQ(Elements(canvas), 0);
    EXPECT_EQ(canvas->UndoPos, undo + 1);
  }
  Make(canvas, 2, Rect(30, 30, 29, 29));
  ASSERT_EQ(Decorations(canvas), 1);
  EXPECT_EQ(canvas->Form->Current()->Decor(0)->GetKind(), kDecorText);
  EXPECT_TRUE(canvas->InPlaceEditorOpen());
  canvas->CloseInPlaceTextEditor(1);
}

TEST_F(CreateTest, KeepToolLeavesTheToolArmedAndSelectsNothing) {
  // With this option the mode survives CreateNew, so the next drag makes another object of the
  // same sort.
  Settings->KeepTool = 1;
  VFormWindow* canvas = Designer();
  Make(canvas, 10, Rect(10, 10, 99, 29));
  EXPECT_EQ(canvas->ToolMode, 10);
  EXPECT_EQ(canvas->SelectKind, 0);
  EXPECT_EQ(canvas->DrawTool, nullptr);
  Make(canvas, 2, Rect(10, 100, 99, 129));
  EXPECT_EQ(canvas->ToolMode, 2);
  // Without the option a new text would open its editor; here it must not, as nothing gets
  // selected.
  EXPECT_FALSE(canvas->InPlaceEditorOpen());
  EXPECT_EQ(Elements(canvas), 1);
  EXPECT_EQ(Decorations(canvas), 1);
}

TEST_F(CreateTest, ButtonVariantsAndTheFixedTableCarryTheirSettings) {
  VFormWindow* canvas = Designer();
  // The order of creation fixes the indexes used below: 0 and 1 are the buttons, 2 the plain table
  // and 3 the fixed one.
  Make(canvas, 14, Rect(10, 10, 89, 39));
  Make(canvas, 18, Rect(100, 10, 189, 39));
  Make(canvas, 15, Rect(10, 60, 289, 199));
  Make(canvas, 22, Rect(300, 60, 579, 199));
  VFormPage* page = canvas->Form->Current();
  EXPECT_NE(page->Elem(0)->Attr.Style, 0x5401000Bu);  // the plain button keeps its own style
  // The disabled bit is masked out so that the comparison holds whether or not the designer set
  // it.
  EXPECT_EQ(page->Elem(1)->Attr.Style & ~kStyleDisabled, 0x5401000Bu);
  auto* table = static_cast<VTableInfo*>(page->Elem(2));
  auto* fixed = static_cast<VTableInfo*>(page->Elem(3));
  EXPECT_NE(table->Attr.Style & (WS_HSCROLL | WS_VSCROLL), 0u);
  // The fixed table must lack both scroll bars in its stored style and, further down, in its real
  // window, because the window is created from separate steps that could add them again.
  EXPECT_EQ(fixed->Attr.Style & (WS_HSCROLL | WS_VSCROLL), 0u);
  EXPECT_EQ(fixed->RowNumWidth, 0);
  EXPECT_TRUE(fixed->GridLines & kGridNoScroll);
  EXPECT_EQ(fixed->Cells.GetCols(), 8u);
  EXPECT_EQ(fixed->Cells.GetRows(), 6u);
  EXPECT_EQ(table->Cells.GetCols(), unsigned(kTableCols));
  // The fixed table's window has no scroll bars; the plain one has them.
  const LONG fixedStyle = ::GetWindowLongW(canvas->FindElem(fixed->Name.Val())->GetWindowPtr()->HWindow, GWL_STYLE);
  const LONG plainStyle = ::GetWindowLongW(canvas->FindElem(table->Name.Val())->GetWindowPtr()->HWindow, GWL_STYLE);
  EXPECT_EQ(fixedStyle & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_NE(plainStyle & (WS_HSCROLL | WS_VSCROLL), 0);
}

TEST_F(CreateTest, TheBlockDialogMakesNamedCellsAndRefusesClashes) {
  VFormWindow* canvas = Designer();
  int boxes = 0;
  // The dialog is accepted with its presets, which give 4 columns and 10 rows, so 40 fields.
  WithDialogs({AnswerBlock()}, [&] { Make(canvas, 23, Rect(0, 0, 399, 199)); });
  ASSERT_EQ(Elements(canvas), 40);
  VFormPage* page = canvas->Form->Current();
  const std::string base = "\xEF\xEE\xEB\xE5";  // "поле"
  // Names count rows from 1 and columns from 3. Index 39 is row 39 / 4 + 1 = 10 and column 39 % 4
  // + 3 = 6.
  EXPECT_EQ(std::string(page->Elem(0)->Name.Val()), base + "R1C3");
  EXPECT_EQ(std::string(page->Elem(39)->Name.Val()), base + "R10C6");
  for (int i = 0; i < 40; ++i) {
    const VElemAttr& a = page->Elem(i)->Attr;
    // The 400 by 200 area splits into steps of 100 by 20, and each field is 2 pixels smaller than
    // its step. Index 5, for example, is the second field of the second row, at 100, 20.
    EXPECT_EQ(a.X, (i % 4) * 100);
    EXPECT_EQ(a.Y, (i / 4) * 20);
    EXPECT_EQ(a.W, 98);
    EXPECT_EQ(a.H, 18);
    EXPECT_EQ(page->Elem(i)->Frame.Style, kFrameNone);
  }
  EXPECT_EQ(canvas->SelectKind, 2);
  // After a block the last field made is the selected one.
  EXPECT_EQ(canvas->Selected, canvas->FindElem(page->Elem(39)->Name.Val()));
  // The same block again adds nothing and says so once.
  WithDialogs({AnswerBlock(), [&](HWND box) { ++boxes; Press(box, IDOK); }},
              [&] { Make(canvas, 23, Rect(0, 0, 399, 199)); });
  EXPECT_EQ(Elements(canvas), 40);
  // Forty names clash, but the user gets a single message.
  EXPECT_EQ(boxes, 1);
}

TEST_F(CreateTest, BlockCountsThatMakeNoCellEndAtOnce) {
  VFormWindow* canvas = Designer();
  const struct {
    const char* across;
    // The last two pairs fail on size, not on count: 400 / 200 leaves a step of 2, and with the
    // gap of 2 the width is 0; 200 / 100 does the same to the height. With 32000 the step itself
    // is 0.
    const char* down;
  } cases[] = {{"0", "10"}, {"4", "0"}, {"-3", "2"}, {"32000", "32000"}, {"200", "2"}, {"2", "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.across) + " x " + c.down);
    const int undo = canvas->UndoPos;
    // One answer is enough, since these counts end the command without a further message.
    WithDialogs({AnswerBlock(c.across, c.down)}, [&] { Make(canvas, 23, Rect(0, 0, 399, 199)); });
    EXPECT_EQ(Elements(canvas), 0);
    // The undo step is recorded even though no field was made, as with a click.
    EXPECT_EQ(canvas->UndoPos, undo + 1);
  }
  // Cancel makes nothing either.
  WithDialogs({[](HWND d) { Press(d, IDCANCEL); }}, [&] { Make(canvas, 23, Rect(0, 0, 399, 199)); });
  EXPECT_EQ(Elements(canvas), 0);
}

TEST_F(CreateTest, AGroupDragSelectsWhatLiesInsideOrNothing) {
  VFormWindow* canvas = Designer();
  Make(canvas, 10, Rect(50, 60, 149, 79));
  Make(canvas, 3, Rect(200, 100, 259, 139));
  // The drag surrounds both objects completely, so both belong to the group.
  Make(canvas, 21, Rect(10, 10, 400, 300));
  EXPECT_EQ(canvas->SelectKind, 3);
  auto* group = dynamic_cast<VSelectTool*>(canvas->DrawTool);
  ASSERT_NE(group, nullptr);
  // The field (50, 60, 150, 80) and the frame's rectangle (200, 100, 263, 143).
  VRect used = Rect(10, 10, 400, 300);
  // The dragged rectangle shrinks to the union of the two: left and top come from the field, right
  // and bottom from the frame.
  EXPECT_EQ(canvas->UsedRect(used), VRect(50, 60, 263, 143));
  Make(canvas, 21, Rect(450, 350, 500, 400));  // nothing inside
  // An empty group clears the selection and removes the group tool of the previous drag.
  EXPECT_EQ(canvas->SelectKind, 0);
  EXPECT_EQ(dynamic_cast<VSelectTool*>(canvas->DrawTool), nullptr);
}

TEST_F(CreateTest, UniqueNamesAvoidEveryPage) {
  VFormInfo* form = Form(2);
  // The name is placed on the second page, so a search limited to the first would wrongly find it
  // free.
  form->Page(1)->Elements.Add(Edit("Taken", 0, 0, 10, 10));
  VFormWindow* canvas = Designer(form);
  AString name("Taken");
  // The name is both input and result: it is replaced if some page uses it and left alone if it is
  // free, as "Free" shows below.
  canvas->CreateUniqueName(name, kElemEdit);
  EXPECT_STRNE(name.Val(), "Taken");
  EXPECT_FALSE(canvas->Form->FoundName(name.Val()));
  AString free("Free");
  canvas->CreateUniqueName(free, kElemEdit);
  EXPECT_STREQ(free.Val(), "Free");
}

TEST_F(CreateTest, ActivatingOpensOnlyTexts) {
  VFormWindow* canvas = Designer();
  VRect r(10, 10, 80, 30);
  char none[] = "";
  auto* text = new VTextDecoration(r, none);
  auto* frame = new VFrameDecoration(10, 100, 50, 50, 0, 1, 0);
  canvas->Form->AddDecor(text);
  canvas->Form->AddDecor(frame);
  // The result tells the cases apart: a decoration that can't be edited answers its own kind, a
  // text answers 1 after opening the editor.
  EXPECT_EQ(canvas->ActivateDecor(frame), kDecorFrame);
  EXPECT_FALSE(canvas->InPlaceEditorOpen());
  EXPECT_EQ(canvas->ActivateDecor(text), 1);
  EXPECT_TRUE(canvas->InPlaceEditorOpen());
  canvas->CloseInPlaceTextEditor(0);
}

// ---- Line snapping ----

class SnapTest : public CreateTest {
 protected:
  // The three decorations take indexes 0 to 2, so lines made by a test start at 3.
  void SetUp() override {
    CreateTest::SetUp();
    Canvas = Designer();
    VFormPage* page = Canvas->Form->Current();
    // A vertical line at x 100 from y 50 to 250, a frame from (300, 50) to (399, 249), and
    // a horizontal line at y 400 from x 50 to 450.
    page->Decorations.Add(new VLineDecoration(100, 50, 100, 250, 1, kLineVertical));
    // Given as position and size: 300 + 100 - 1 puts the right side at 399.
    page->Decorations.Add(new VFrameDecoration(300, 50, 100, 200, 0, 1, 0));
    page->Decorations.Add(new VLineDecoration(50, 400, 450, 400, 1, kLineHorizontal));
  }
  VFormWindow* Canvas = nullptr;
};

TEST_F(SnapTest, TheNearestSideWithinTheDistance) {
  const struct {
    int x, y, mode, max;
    // A pair of -1 means that no side was near enough.
    int wantX, wantY;
  } cases[] = {
      {120, 100, 0, 30, 100, 100},   // 20 right of the line
      {130, 100, 0, 30, -1, -1},     // 30 away: not below the distance
      {80, 100, 0, 30, 100, 100},    // left of the line
      {100, 100, 0, 30, 100, 100},   // on it: the right side
      {120, 40, 0, 30, -1, -1},      // above the line's extent
      {120, 49, 0, 30, -1, -1},      // at its rectangle's edge: not strictly inside
      {290, 100, 0, 30, 300, 100},   // a frame's left side
      {390, 100, 0, 30, 399, 100},   // the frame's nearer right side
      {200, 100, 0, 120, 100, 100},  // 100 left and 100 right: the left wins a tie
      {200, 100, 1, 120, 100, 100},
      {200, 100, 2, 120, 300, 100},
      {210, 100, 0, 120, 300, 100},  // nearer the frame
      {200, 100, 7, 120, 200, 100},  // another mode answers the point itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " mode " + std::to_string(c.mode));
    VPoint p(c.x, c.y);
    // Mode 0 takes the nearer side, 1 the left and 2 the right. From x 210 the line is 110 away
    // and the frame 90, so mode 0 answers 300. The y of the point is returned unchanged.
    const VPoint got = Canvas->GetNearestPointHor(p, c.mode, c.max);
    EXPECT_EQ(got.x, c.wantX);
    EXPECT_EQ(got.y, c.wantY);
  }
}

TEST_F(SnapTest, VerticalSnapUsesHorizontalLinesAndFrameEdges) {
  const struct {
    int x, y;
    // The same rules turned by 90 degrees: 380 is 20 from the line at 400 and snaps, 430 is
    // exactly 30 away and doesn't. At x 40 the point lies left of the line's start at 50, so its
    // distance of 10 doesn't count.
    int wantX, wantY;
  } cases[] = {{200, 380, 200, 400}, {200, 430, -1, -1}, {350, 60, 350, 50}, {350, 240, 350, 249},
               {40, 390, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    VPoint p(c.x, c.y);
    const VPoint got = Canvas->GetNearestPointVer(p, 0, 30);
    EXPECT_EQ(got.x, c.wantX);
    EXPECT_EQ(got.y, c.wantY);
  }
}

TEST_F(SnapTest, ANewStraightLineSnapsItsEndsOnlyWithTheOption) {
  Make(Canvas, 19, Rect(120, 150, 279, 150));  // ends at x 120 and 280
  auto* plain = static_cast<VLineDecoration*>(Canvas->Form->Current()->Decor(3));
  // The end at 120 is just 20 from the vertical line, so it would have moved had the option been
  // on.
  EXPECT_EQ(plain->X1, 120);
  // The canvas is already open, so the option has to take effect on the next line made, not when
  // the designer starts.
  Settings->SnapLines = 1;
  Make(Canvas, 19, Rect(120, 160, 279, 160));
  auto* snapped = static_cast<VLineDecoration*>(Canvas->Form->Current()->Decor(4));
  // Both ends are 20 away from a side, 120 from the line at 100 and 280 from the frame at 300.
  // Minimum and maximum are compared so that the order of the ends doesn't matter.
  EXPECT_EQ(std::min(snapped->X1, snapped->X2), 100);
  EXPECT_EQ(std::max(snapped->X1, snapped->X2), 300);
  Make(Canvas, 20, Rect(200, 380, 200, 409));  // ends at y 380 and 410
  auto* down = static_cast<VLineDecoration*>(Canvas->Form->Current()->Decor(5));
  // The lower end at 410 is pulled up by 10 to the horizontal line at 400.
  EXPECT_EQ(std::max(down->Y1, down->Y2), 400);
}

}  // namespace
