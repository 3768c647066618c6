// The designer's tool commands through the frame's menu commands: the tool code, the
// cursor of the resource library, the pointer's tool-bar button, the end of an activated
// field, and the command table that answers only in the designer view.
#include "designer_fixture.h"
#include "panehandles.h"
#include "vbars.h"
#include "vbuttongadget.h"

namespace {

constexpr int kGlyph = 1023;  // a bitmap of the client's resources

struct ToolCommand {
  uint id;
  int code;
  int cursor;  // of the resource library; 0 for the system arrow
};

const ToolCommand kTools[] = {
    {101, 21, 0},   {1077, 1, 1},   {1081, 19, 1},  {1084, 20, 1},  {1076, 3, 2},
    {1082, 2, 5},   {1068, 4, 12},  {1073, 10, 3},  {1071, 11, 4},  {1079, 12, 9},
    {1070, 13, 7},  {1069, 14, 8},  {1072, 18, 20}, {1083, 15, 11}, {1078, 16, 14},
    {1080, 17, 15}, {99, 0, 0},
};

class ToolsTest : public DesignerTest {
 protected:
  // The cursor the canvas shows when the pointer is over it.
  HCURSOR CursorOver(VFormWindow* canvas) {
    ::SetCursor(nullptr);
    canvas->SendMessage(WM_SETCURSOR, WPARAM(canvas->HWindow), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  }
};

TEST_F(ToolsTest, EachCommandArmsItsToolWithItsCursor) {
  ASSERT_NE(Settings->ResModule, nullptr);
  VFormWindow* canvas = Open(Form(1))->Canvas;
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  for (const ToolCommand& tool : kTools) {
    SCOPED_TRACE(tool.id);
    Command(tool.id);
    EXPECT_EQ(canvas->ToolMode, tool.code);
    const HCURSOR want = tool.cursor ? Settings->ResModule->LoadCursor(MAKEINTRESOURCE(tool.cursor)) : arrow;
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(CursorOver(canvas), want);
  }
  // The two tools of the command line have no command id.
  canvas->CmNewMatrix();
  EXPECT_EQ(canvas->ToolMode, 22);
  EXPECT_EQ(CursorOver(canvas), Settings->ResModule->LoadCursor(MAKEINTRESOURCE(11)));
  canvas->CmNewMultyEd();
  EXPECT_EQ(canvas->ToolMode, 23);
  EXPECT_EQ(CursorOver(canvas), Settings->ResModule->LoadCursor(MAKEINTRESOURCE(3)));
}

TEST_F(ToolsTest, EscAndDeleteReturnToThePointer) {
  VFormInfo* form = Form(1);
  form->Page(0)->Elements.Add(Edit("E1", 10, 10, 80, 20));
  VFormWindow* canvas = Open(form)->Canvas;
  Command(1076);
  ASSERT_EQ(canvas->ToolMode, 3);
  ::SetFocus(canvas->HWindow);
  canvas->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(canvas->ToolMode, 0);
  Command(1073);
  canvas->SelectElem(canvas->FindElem("E1"));
  canvas->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(canvas->ToolMode, 0);
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 0);
}

TEST_F(ToolsTest, ArmingDropsTheSelectionAndEndsAnActivatedField) {
  VFormInfo* form = Form(1);
  form->Page(0)->Elements.Add(Edit("E1", 10, 10, 80, 20));
  VFormWindow* canvas = Open(form)->Canvas;
  VDocElem* field = canvas->FindElem("E1");
  canvas->SelectElem(field);
  ASSERT_NE(canvas->DrawTool, nullptr);
  Command(1073);
  EXPECT_EQ(canvas->DrawTool, nullptr);
  EXPECT_EQ(canvas->SelectKind, 0);
  canvas->SelectElem(field);
  canvas->SelectElem(field);  // the second selection activates it
  ASSERT_EQ(canvas->State, 1);
  ASSERT_TRUE(::IsWindowEnabled(field->GetWindowPtr()->HWindow));
  Target = nullptr;  // the command comes from the activated field
  Command(1076);
  EXPECT_EQ(canvas->State, 0);
  EXPECT_EQ(canvas->ActiveElem, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(field->GetWindowPtr()->HWindow));
  EXPECT_EQ(canvas->ToolMode, 3);
}

TEST_F(ToolsTest, ThePointerPressesItsToolBarButtonWhenThereIsABar) {
  VFormWindow* canvas = Open(Form(1))->Canvas;
  Command(99);  // no tool bar: nothing to press, nothing fails
  auto* bar = new VControlBar;
  auto* pointer = new VButtonGadget(kGlyph, 99, TButtonGadget::Exclusive, true);
  bar->Insert(*pointer);
  VControlBar* before = SETTOOLBAR(bar);
  Command(1077);
  EXPECT_EQ(pointer->GetButtonState(), TButtonGadget::Up);
  Command(99);
  EXPECT_EQ(pointer->GetButtonState(), TButtonGadget::Down);
  pointer->SetButtonState(TButtonGadget::Up);
  canvas->ToolMode = 10;
  VRect r(10, 10, 99, 29);
  canvas->CreateNew(r);  // creation returns to the pointer the same way
  EXPECT_EQ(pointer->GetButtonState(), TButtonGadget::Down);
  SETTOOLBAR(before);
  delete bar;
}

// A document-kind host that takes the commands the canvas passes on.
class CommandView : public TestView {
 public:
  using TestView::TestView;
  void CmAny(uint id) { Seen.push_back(id); }
  std::vector<uint> Seen;
  DECLARE_RESPONSE_TABLE(CommandView);
};

DEFINE_RESPONSE_TABLE1(CommandView, TestView)
  EV_COMMAND_AND_ID(1077, CmAny),
  EV_COMMAND_AND_ID(1004, CmAny),
END_RESPONSE_TABLE;

TEST_F(ToolsTest, OutsideTheDesignerCommandsGoOnToTheView) {
  auto* view = new CommandView(Host, kViewDocument, Form(1), 1);
  ASSERT_TRUE(view->Create());
  PumpPending();
  Target = view->Canvas;
  Command(1077);
  Command(1004);
  EXPECT_EQ(view->Canvas->ToolMode, 0);
  EXPECT_EQ(view->Canvas->Form->PageCount(), 1);
  EXPECT_EQ(view->Seen, (std::vector<uint>{1077, 1004}));
  // In the designer the canvas takes them.
  auto* designer = new CommandView(Host, kViewDesigner, Form(1), 1);
  ASSERT_TRUE(designer->Create());
  PumpPending();
  Target = designer->Canvas;
  Command(1077);
  Command(1004);
  EXPECT_EQ(designer->Canvas->ToolMode, 1);
  EXPECT_EQ(designer->Canvas->Form->PageCount(), 2);
  EXPECT_TRUE(designer->Seen.empty());
}

TEST_F(ToolsTest, TheMenuEnablesTheCanvasCommandsOnlyInTheDesigner) {
  const auto state = [&](uint id) {
    HMENU menu = ::GetMenu(Host->HWindow);
    // Every popup of the bar is offered to the enablers, as the frame does when it opens.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
      if (HMENU popup = ::GetSubMenu(menu, i)) Host->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), i);
    return ::GetMenuState(menu, id, MF_BYCOMMAND);
  };
  TestView* document = Open(Form(1), kViewDocument);
  ASSERT_NE(state(1077), UINT(-1));
  EXPECT_TRUE(state(1077) & MF_GRAYED);
  EXPECT_TRUE(state(1035) & MF_GRAYED);
  document->Destroy();
  delete document;
  Open(Form(1));
  EXPECT_FALSE(state(1077) & MF_GRAYED);
  EXPECT_FALSE(state(1035) & MF_GRAYED);
}

}  // namespace
