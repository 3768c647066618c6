// The undo ring: its depth, its positions and the forms that undo and redo bring back.
#include "canvas_fixture.h"
#include "panehandles.h"
#include "vbars.h"

class UndoTest : public CanvasTest {
 protected:
  // The designer canvas has recorded its first snapshot: state "s0".
  VFormWindow* Designer() {
    VFormInfo* form = Form(1);
    form->Name = "s0";
    return MakeView(kViewDesigner, form)->Canvas;
  }
  static void Change(VFormWindow* canvas, const char* state) {
    canvas->Form->Name = state;
    canvas->AddUndo();
  }
  static std::string Shown(VFormWindow* canvas) { return canvas->Form->Name.Val(); }
  // The states kept in the ring, oldest first.
  static std::string Ring(VFormWindow* canvas) {
    std::string names;
    for (int i = 0; i < canvas->Undo.Count(); ++i) {
      AMemPack& pack = canvas->Undo[short(i)];
      pack.ResetRead();
      VFormInfo form;
      form.UnPack(&pack);
      names += std::string(names.empty() ? "" : " ") + form.Name.Val();
    }
    return names;
  }
};

TEST_F(UndoTest, TheRingKeepsTheNewestSnapshotsUpToTheDepth) {
  struct Case {
    int depth, changes;
    int position, count;
    const char* oldest;
  };
  const Case cases[] = {
      {16, 20, 15, 16, "c5"},  // 21 states: the oldest 5 are gone
      {16, 3, 3, 4, "s0"},
      {1, 4, 0, 1, "c4"},
      {0, 4, -1, 0, ""},
      {-3, 4, -1, 0, ""},       // a depth below 0 counts as 0
  };
  for (const Case& c : cases) {
    Settings->UndoDepth = int16_t(c.depth);
    VFormWindow* canvas = Designer();
    for (int i = 1; i <= c.changes; ++i) Change(canvas, ("c" + std::to_string(i)).c_str());
    EXPECT_EQ(canvas->UndoPos, c.position) << c.depth;
    EXPECT_EQ(canvas->Undo.Count(), c.count) << c.depth;
    EXPECT_EQ(Ring(canvas).substr(0, std::string(c.oldest).size()), c.oldest) << c.depth;
    if (c.depth <= 0) {
      EXPECT_EQ(canvas->UndoLoad(), 0);
      EXPECT_EQ(canvas->RedoLoad(), 0);
    }
  }
}

TEST_F(UndoTest, ANewChangeAfterUndoReplacesOnlyTheNextSnapshot) {
  VFormWindow* canvas = Designer();
  Change(canvas, "s1");
  Change(canvas, "s2");
  Change(canvas, "s3");
  struct Step {
    char op;  // u undo, r redo, c change to s4
    int result, position;
    const char* shown;
  };
  const Step steps[] = {
      {'u', 1, 2, "s2"}, {'u', 1, 1, "s1"}, {'c', 1, 2, "s4"},
      {'r', 1, 3, "s3"}, {'r', 0, 3, "s3"},  // redo at the last snapshot changes nothing
      {'u', 1, 2, "s4"}, {'u', 1, 1, "s1"}, {'u', 1, 0, "s0"}, {'u', 0, 0, "s0"},
  };
  for (const Step& s : steps) {
    int result = 1;
    if (s.op == 'u') result = canvas->UndoLoad();
    else if (s.op == 'r') result = canvas->RedoLoad();
    else Change(canvas, "s4");
    EXPECT_EQ(result, s.result) << s.op << s.shown;
    EXPECT_EQ(canvas->UndoPos, s.position) << s.op << s.shown;
    EXPECT_EQ(Shown(canvas), s.shown) << s.op << s.position;
  }
  EXPECT_EQ(Ring(canvas), "s0 s1 s4 s3");
}

TEST_F(UndoTest, TheStatusBarShowsThePositionWhenItExists) {
  VFormWindow* canvas = Designer();
  Change(canvas, "s1");  // no status bar: nothing to show, nothing fails
  auto* bar = new VStatBar;
  TWindow host(nullptr, "host");
  host.Attr.Style = WS_POPUP;
  ASSERT_TRUE(host.Create());
  bar->SetParent(&host);
  ASSERT_TRUE(bar->Create());
  SETSTATUSBAR(bar);
  Change(canvas, "s2");
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PaneFourth)->GetText()), "2");
  canvas->UndoLoad();
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PaneFourth)->GetText()), "1");
  SETSTATUSBAR(nullptr);
}
