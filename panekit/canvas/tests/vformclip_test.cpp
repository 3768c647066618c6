// The local clipboard: copy and paste between canvases, cut, duplicate in place, and
// clipboard contents that are not the canvas's own.
#include "editing_fixture.h"

namespace {

// Selects the object under a canvas point as a click does.
void Pick(VFormWindow* canvas, int x, int y) { canvas->SelectElemOnPoint(VPoint(int16_t(x), int16_t(y))); }

}  // namespace

// Copy and paste meet in one clipboard held by Settings, so an object can pass between two
// canvases. It holds a kind number, 1 for a decoration or 2 for a field, followed by the packed
// object. Paste builds a new object from those bytes and selects it. The last test writes the same
// layout by hand to produce contents that paste must ignore.
class ClipTest : public EditingTest {};

TEST_F(ClipTest, ADecorationAndAFieldTravelToAnotherCanvasUnderNewNames) {
  VFormWindow* source = Designer(Sample());
  VFormInfo* other = Sample();  // the target already holds a "f" and an "r"
  // A second canvas beside the one Designer opened; it is created by hand and so destroyed and
  // deleted by hand at the end.
  auto* target = new VFormWindow(View, other, 0, 3, 1);
  ASSERT_TRUE(target->Create());
  PumpPending();
  const int undoPos = target->UndoPos;

  Pick(source, 160, 40);  // the frame's top edge
  ASSERT_EQ(source->SelectKind, 1);
  source->CmCopy();
  target->CmPaste();
  VFormPage* page = target->Form->Current();
  ASSERT_EQ(page->DecorCount(), 2);
  auto* pasted = dynamic_cast<VFrameDecoration*>(page->Decor(1));
  ASSERT_TRUE(pasted);
  EXPECT_EQ(Rect(pasted->Bounds), "8,8,107,107") << "at 8, 8 with its own size";
  EXPECT_STRNE(pasted->Name.Val(), "r");
  EXPECT_EQ(target->SelectKind, 1);
  EXPECT_EQ(target->Selected, pasted);
  EXPECT_TRUE(target->DrawTool);

  // Shows that the paste position follows the grid steps; unequal steps would reveal x and y being
  // swapped.
  Settings->GridX = 16, Settings->GridY = 24;
  Pick(source, 30, 30);
  ASSERT_EQ(source->SelectKind, 2);
  source->CmCopy();
  target->CmPaste();
  ASSERT_EQ(page->ElemCount(), 2);
  VDocElemInfo* field = page->Elem(1);
  EXPECT_EQ(field->Attr.X, 16);
  EXPECT_EQ(field->Attr.Y, 24);
  EXPECT_EQ(field->Attr.W, 60);
  EXPECT_STRNE(field->Name.Val(), "f");
  // Looked up by the new name, since "f" would find the field the target already had.
  VDocElem* window = target->FindElem(field->Name.Val());
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->GetWindowPtr()->IsWindowEnabled()) << "mouse input goes to the canvas";
  EXPECT_EQ(target->Selected, window);
  EXPECT_EQ(target->UndoPos, undoPos) << "paste records no undo step";
  target->Destroy();
  delete target;
}

TEST_F(ClipTest, ALinePastedKeepsItsLengthAndDirection) {
  VFormInfo* form = Sample();
  auto* line = new VLineDecoration(120, 60, 40, 90, 3, 0);  // drawn right to left
  line->Name = "l";
  form->Page(0)->Decorations.Add(line);
  VFormWindow* canvas = Designer(form);
  canvas->SelectKind = 1;
  canvas->Selected = line;
  canvas->CmCopy();
  canvas->CmPaste();
  auto* copy = dynamic_cast<VLineDecoration*>(canvas->Form->Current()->Decor(2));
  ASSERT_TRUE(copy);
  // The line's box starts at 40, 60 and moves to 8, 8, a shift of -32, -52. So 120, 60 becomes 88,
  // 8 and 40, 90 becomes 8, 38, and the line still runs right to left.
  EXPECT_EQ(Rect(VRect(copy->X1, copy->Y1, copy->X2, copy->Y2)), "88,8,8,38");
  EXPECT_EQ(copy->LineWidth, 3);
}

TEST_F(ClipTest, CutRemovesWithAnUndoStepAndPasteBringsTheObjectBack) {
  VFormWindow* canvas = Designer(Sample());
  Pick(canvas, 30, 30);
  const int undoPos = canvas->UndoPos;
  canvas->CmCut();
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 0);
  EXPECT_EQ(canvas->UndoPos, undoPos + 1);
  EXPECT_EQ(canvas->SelectKind, 0);
  // Works after the field is gone because the clipboard holds packed bytes, not a pointer to it.
  canvas->CmPaste();
  ASSERT_EQ(canvas->Form->Current()->ElemCount(), 1);
  EXPECT_STREQ(canvas->Form->Current()->Elem(0)->Name.Val(), "f") << "the name is free again";
}

TEST_F(ClipTest, DuplicateInPlaceSelectsTheCopyAndKeepsTheTool) {
  VFormWindow* canvas = Designer(Sample());
  Pick(canvas, 30, 30);
  VDrawTool* tool = canvas->DrawTool;
  VDocElem* source = static_cast<VDocElem*>(canvas->Selected);
  canvas->DuplicateCurrentElem();
  VFormPage* page = canvas->Form->Current();
  ASSERT_EQ(page->ElemCount(), 2);
  EXPECT_EQ(page->Elem(1)->Attr.X, 20) << "in place";
  EXPECT_EQ(page->Elem(1)->Attr.Y, 20);
  EXPECT_NE(canvas->Selected, source);
  EXPECT_EQ(static_cast<VDocElem*>(canvas->Selected)->Info, page->Elem(1));
  // The copy lies exactly over its source, so the same tool still fits the new selection.
  EXPECT_EQ(canvas->DrawTool, tool);

  Pick(canvas, 160, 40);
  canvas->DuplicateCurrentElem();
  ASSERT_EQ(page->DecorCount(), 2);
  EXPECT_EQ(Rect(FrameOf(canvas, page->Decor(1)->Name.Val())->Bounds), "150,40,249,139");
  EXPECT_EQ(canvas->Selected, page->Decor(1));
}

TEST_F(ClipTest, OnlyTheCanvasOwnContentsPaste) {
  VFormWindow* canvas = Designer(Sample());
  VFormPage* page = canvas->Form->Current();
  // Writes the kind and then the packed object, leaving off the last cut bytes to imitate a
  // damaged pack. Without an object the kind stands alone. The object passed in is deleted here.
  const auto contents = [&](int kind, AObject* object, int cut) {
    AObjectPack* clip = Settings->GetLocClipboardForWrite();
    clip->WriteInt(kind);
    if (!object) return;
    AObjectPack item;
    object->ObjectPack(&item);
    AMemPack whole;
    item.Pack(&whole);
    clip->Write(whole.GetData(), long(whole.Length()) - cut);
    delete object;
  };
  struct Case {
    const char* what;
    int kind;
    bool field;  // the object: a field description, else a frame
    // Bytes dropped from the end of the pack; -1 means that no object is written at all.
    int cut;
  };
  const Case cases[] = {
      {"a group's empty clipboard", -1, false, 0},
      {"kind 3", 3, false, 0},
      {"a field under the decoration kind", 1, true, 0},
      {"a frame under the field kind", 2, false, 0},
      {"a cut object pack", 1, false, 5},
      {"a kind without its object", 2, false, -1},
  };
  for (const Case& c : cases) {
    if (c.kind < 0) {
      canvas->SelectKind = 3;  // a group: copy leaves the clipboard empty
      canvas->CmCopy();
      canvas->SelectKind = 0;
      EXPECT_EQ(Settings->LocalClipboard.Length(), 0u);
    } else {
      // The cast gives both branches one pointer type, as a field description and a frame share
      // only a base class.
      AObject* object = c.cut < 0 ? nullptr
                        : c.field ? static_cast<AObject*>(Edit("x", 1, 1, 10, 10))
                                  : new VFrameDecoration(1, 1, 10, 10, 0, 1, 0);
      contents(c.kind, object, c.cut < 0 ? 0 : c.cut);
    }
    canvas->CmPaste();
    // The cases share one canvas, so a case that pasted something would also fail the counts of
    // those after it.
    EXPECT_EQ(page->DecorCount(), 1) << c.what;
    EXPECT_EQ(page->ElemCount(), 1) << c.what;
  }
}
