// Centring, stretching and the painting order, sent as menu commands through the frame.
#include "editing_fixture.h"

// Sends menu command numbers to a designer canvas and compares the resulting rectangles, or the
// order of the decorations, as text. Fields and frames go through the same commands, because their
// rectangles are kept in different places. The selection has to be set before each command, either
// by a point on the canvas or directly in SelectKind and Selected.
class ArrangeTest : public EditingTest {};

TEST_F(ArrangeTest, CentringAndStretchingPlaceTheSelectionAndKeepWhatTheyDoNotSet) {
  struct Case {
    int command;
    bool field;  // the field "f", else the frame "r"
    const char* expected;  // the object's own rectangle afterwards
  };
  // The canvas is 300 x 200; f is 20,20,79,39 and r 150,40,249,139.
  const Case cases[] = {
      {1120, true, "20,90,79,109"},   {1053, true, "120,20,179,39"},
      {1120, false, "150,50,249,149"}, {1053, false, "100,40,199,139"},
      {1046, true, "0,0,300,200"},    {1050, true, "0,20,300,39"},  {1059, true, "20,0,79,200"},
      {1046, false, "0,0,300,200"},   {1050, false, "0,40,300,139"}, {1059, false, "150,0,249,200"},
  };
  for (const Case& c : cases) {
    VFormWindow* canvas = Designer(Sample());
    canvas->SelectElemOnPoint(c.field ? VPoint(30, 30) : VPoint(160, 40));
    ASSERT_EQ(canvas->SelectKind, c.field ? 2 : 1);
    const int undoPos = canvas->UndoPos;
    Command(c.command);
    const VRect r = c.field ? canvas->FindElem("f")->GetDocElemRect() : FrameOf(canvas, "r")->Bounds;
    EXPECT_EQ(Rect(r), c.expected) << c.command << (c.field ? " field" : " frame");
    EXPECT_TRUE(canvas->DrawTool) << "the object keeps its tool";
    EXPECT_EQ(Rect(canvas->DrawTool->GetRect(1)), c.expected) << c.command;
    EXPECT_EQ(canvas->UndoPos, undoPos) << "no undo step";
    delete View;
  }
}

TEST_F(ArrangeTest, AnObjectTallerThanTheCanvasIsCentredAtTheTopAndSnapsToTheGrid) {
  VFormInfo* form = Sample();
  // Centring 260 in a height of 200 would give a negative top; the expected top is 1, not 0.
  form->Page(0)->Elem(0)->Attr.H = 260;
  VFormWindow* canvas = Designer(form);
  canvas->SelectElemOnPoint(VPoint(30, 30));
  Command(1120);
  EXPECT_EQ(canvas->FindElem("f")->Info->Attr.Y, 1);
  Settings->SnapToGrid = 1;
  Settings->GridX = Settings->GridY = 8;
  Command(1053);
  VRect snapped(120, 1, 179, 260);  // left (300 - 59) / 2, then on the grid
  Settings->GridRect(snapped);
  // Shows that this grid really moves the rectangle; otherwise the next check would pass without
  // any snapping.
  EXPECT_NE(Rect(snapped), "120,1,179,260");
  EXPECT_EQ(Rect(canvas->FindElem("f")->GetDocElemRect()), Rect(snapped));
}

TEST_F(ArrangeTest, TopAndBottomMoveADecorationInThePaintingOrder) {
  VFormInfo* form = Sample();
  for (const char* name : {"a", "b"}) {
    auto* d = new VFrameDecoration(10, 100, 40, 40, 0, 1, 0);
    d->Name = name;
    form->Page(0)->Decorations.Add(d);
  }
  VFormWindow* canvas = Designer(form);
  VFormPage* page = canvas->Form->Current();
  const auto order = [page] {
    std::string names;
    for (int i = 0; i < page->DecorCount(); ++i) names += page->Decor(i)->Name.Val();
    return names;
  };
  // The list starts as r, a, b. Command 1092 sends r to the end, giving "abr"; 1091 then brings b,
  // at index 1, to the front, giving "bar".
  canvas->SelectKind = 1;
  canvas->Selected = page->Decor(0);
  Command(1092);
  EXPECT_EQ(order(), "abr");
  canvas->Selected = page->Decor(1);
  Command(1091);
  EXPECT_EQ(order(), "bar");
  canvas->Selected = nullptr;  // nothing found: nothing moves
  Command(1091);
  EXPECT_EQ(order(), "bar");
}
