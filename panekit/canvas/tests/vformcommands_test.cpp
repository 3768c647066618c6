// The canvas's command table through the frame's menu and accelerators: enablers read from
// menu 1004, undo and redo, the font rules, the colour drops, and the command ids that the
// designer shares with the document view.
#include "editing_fixture.h"
#include "modal_steps.h"
#include <functional>

#include "gxstream.h"
#include "panehandles.h"
#include "vbars.h"
#include "vroute.h"

namespace {

// The state of a command in the frame's menu bar after the frame prepared its popup.
bool Grey(TFrameWindow* frame, int id) {
  // The popup is found by its content: GetMenuState answers UINT(-1) for an id it doesn't have,
  // and bar items without a submenu are skipped too.
  HMENU bar = ::GetMenu(frame->HWindow);
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    HMENU popup = ::GetSubMenu(bar, i);
    if (!popup || ::GetMenuState(popup, id, MF_BYCOMMAND) == UINT(-1)) continue;
    // The enablers run while the popup is being prepared, so this message must come before the
    // state is read. A flag read earlier would show the selection of some previous check.
    frame->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), i);
    return (::GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  // The failure is recorded here because the false returned below reads as "enabled" and would let
  // an EXPECT_FALSE pass for a missing id.
  ADD_FAILURE() << id << " is not in the menu";
  return false;
}

// A document-kind view that answers the ids the designer shares with it.
class DocumentHostView : public TestView {
 public:
  using TestView::TestView;
  // The handlers just record their id, so a test can tell that the command reached the view
  // instead of the canvas.
  void CmReceiptAddressee() { Seen.push_back(1050); }
  void CmDescriptionMode() { Seen.push_back(1096); }
  // Ids in order of arrival; the test compares order as well as content.
  std::vector<int> Seen;
  DECLARE_RESPONSE_TABLE(DocumentHostView);
};
DEFINE_RESPONSE_TABLE1(DocumentHostView, TWindow)
  EV_COMMAND(1050, CmReceiptAddressee),
  EV_COMMAND(1096, CmDescriptionMode),
END_RESPONSE_TABLE;

}  // namespace

class CommandTest : public EditingTest {};

// One canvas is led through its states: nothing selected, a field, a decoration, an open editor,
// an activated field. Each block builds on the one before, so clipboard, selection and route point
// carry over and the order of the steps matters.
TEST_F(CommandTest, TheMenuGreysWhatTheSelectionAndTheEditorDoNotAllow) {
  VFormWindow* canvas = Designer(Sample());
  // These ids share one rule: grey without a selection or with the editor open, enabled once a
  // field is selected.
  const int selectionBound[] = {1024, 1026, 1120, 1053, 1046, 1050, 1059, 135, 136, 137, 138, 139, 140, 141, 142};
  const auto all = [&](bool grey) {
    for (int id : selectionBound) EXPECT_EQ(Grey(Host, id), grey) << id;
  };
  all(true);  // nothing selected
  EXPECT_TRUE(Grey(Host, 1090)) << "an empty clipboard";
  EXPECT_TRUE(Grey(Host, 1092));
  EXPECT_TRUE(Grey(Host, 1102)) << "no route point";
  EXPECT_FALSE(Grey(Host, 1118));
  EXPECT_FALSE(Grey(Host, 1101));

  canvas->SelectElemOnPoint(VPoint(30, 30));
  // This fills the clipboard as a side effect, which is why 1090, grey above, is expected to be
  // enabled below.
  Command(1024);
  all(false);
  EXPECT_FALSE(Grey(Host, 1090));
  EXPECT_TRUE(Grey(Host, 1092)) << "top and bottom are for decorations";
  EXPECT_TRUE(Grey(Host, 1091));
  // The point lies on the frame decoration "r", so the selection changes from a field to a
  // decoration and 1091 and 1092 become available.
  canvas->SelectElemOnPoint(VPoint(160, 40));
  EXPECT_FALSE(Grey(Host, 1092));
  EXPECT_FALSE(Grey(Host, 1091));
  canvas->Form->Route.Add(new VRoutePoint);
  EXPECT_FALSE(Grey(Host, 1102));

  // The window is never created. A non-null TextEditor is enough for the enablers to treat the
  // editor as open.
  TWindow editor(canvas, "");  // the in-place editor stands open
  canvas->TextEditor = &editor;
  all(true);
  // Clipboard, selected decoration and route point still hold here, so the open editor alone turns
  // these four grey again.
  for (int id : {1090, 1092, 1091, 1102}) EXPECT_TRUE(Grey(Host, id)) << id;
  canvas->SelectElem(canvas->FindElem("f"));
  canvas->SelectElem(canvas->FindElem("f"));  // the second selection activates the field
  ASSERT_EQ(canvas->State, 1);
  EXPECT_FALSE(Grey(Host, 1118)) << "undo stays while the editor is open";
  // State is still 1, so the editor pointer is the sole difference between the two checks of 1118:
  // an open editor allows undo even on an activated field. Clearing the pointer also keeps the
  // canvas from holding the address of a local window.
  canvas->TextEditor = nullptr;
  EXPECT_TRUE(Grey(Host, 1118)) << "an activated field has no undo";
  EXPECT_TRUE(Grey(Host, 1101));
}

TEST_F(CommandTest, AcceleratorsCopyAndPaste) {
  VFormWindow* canvas = Designer(Sample());
  canvas->SelectElemOnPoint(VPoint(30, 30));
  // The key is posted and not sent, because accelerators are translated in the message loop and a
  // sent message would bypass it. The modifier state has to be set before pumping, and it is
  // released afterwards so that it doesn't leak into the next key.
  const auto key = [&](bool ctrl, bool shift) {
    SetKeys(ctrl, shift);
    canvas->PostMessage(WM_KEYDOWN, VK_INSERT, 0x00520001);
    GetApplicationObject()->PumpWaitingMessages();
    SetKeys(false, false);
  };
  key(true, false);
  EXPECT_GT(Settings->LocalClipboard.Length(), 0u);
  key(false, true);
  // The sample form has one field, so two mean that Shift+Insert pasted the copy made by
  // Ctrl+Insert.
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 2);
}

// The same ids are sent in both kinds of view. In the designer 1050 changes the field; in a
// document view it must end in the view's own handler and leave the field alone.
TEST_F(CommandTest, SharedIdsReachTheCanvasOnlyInTheDesigner) {
  VFormWindow* canvas = Designer(Sample());
  canvas->SelectElemOnPoint(VPoint(30, 30));
  Command(1050);
  // The field started at 20,20,79,39. The command stretched it sideways to 0 and 300 and kept its
  // top and bottom.
  EXPECT_EQ(Rect(canvas->FindElem("f")->GetDocElemRect()), "0,20,300,39");
  // The designer's view goes first, so that the host frame has a single view when the document
  // view is created.
  delete View;

  auto* host = new DocumentHostView(Host, kViewDocument, Sample(), 1);
  ASSERT_TRUE(host->Create());
  PumpPending();
  host->Canvas->SetFocus();
  host->Canvas->SelectElemOnPoint(VPoint(30, 30));  // even with a selection
  // 1118 is sent as a counterexample: the host's table doesn't list it, so it must not appear in
  // Seen.
  for (int id : {1050, 1096, 1118}) Command(id);
  EXPECT_EQ(host->Seen, (std::vector<int>{1050, 1096}));
  EXPECT_EQ(Rect(host->Canvas->FindElem("f")->GetDocElemRect()), "20,20,79,39");
  EXPECT_TRUE(Grey(Host, 1024)) << "no designer enabler answers in a document";
  delete host;
}

// Checks that undo and redo walk through the same list of states, whatever kind of change made
// each step, and that the status bar and the page tabs keep up with the position.
TEST_F(CommandTest, UndoAndRedoFollowEveryKindOfChange) {
  VFormInfo* form = Sample();
  form->AddNewPage();
  form->Page(1)->Size = VPoint(300, 200);
  form->Page(1)->Name = "P1";
  // Back to the page with the field, because both shown() and the drag work on the current page.
  form->CurrentPage = 0;
  VFormWindow* canvas = Designer(form);
  auto* bar = new VStatBar;
  // A popup window without the visible style, there to give the status bar a parent.
  TWindow barHost(nullptr, "bar");
  barHost.Attr.Style = WS_POPUP;
  ASSERT_TRUE(barHost.Create());
  bar->SetParent(&barHost);
  ASSERT_TRUE(bar->Create());
  SETSTATUSBAR(bar);
  // Pages, then the first field's x and background colour.
  const auto shown = [&] {
    // A page without fields reads as -1 and 0, so a cut turns "2:x:colour" into "2:-1:0", and
    // deleting a page then changes the first number.
    VFormPage* page = canvas->Form->Current();
    VDocElemInfo* f = page->ElemCount() ? page->Elem(0) : nullptr;
    return std::to_string(canvas->Form->PageCount()) + ":" + std::to_string(f ? f->Attr.X : -1) + ":" +
           std::to_string(f ? f->BkColor : 0);
  };
  struct Change {
    const char* what;
    // With true, the list gets the state from before the change. The colour drop after the drag
    // therefore repeats the drag's state, and its new colour is not found again by undo or redo.
    bool before;  // the step holds the state before the change
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a drag", false, [&] { Drag(canvas, {30, 30}, {70, 30}); }},
      {"a colour drop", true, [&] {
         // The field is 40 pixels further right after the drag. The drop takes its place from the
         // cursor, not from the message, so the cursor has to be moved there first.
         POINT at{30 + 40, 30};
         ::ClientToScreen(canvas->HWindow, &at);
         ::SetCursorPos(at.x, at.y);
         canvas->SendMessage(UWM_DDCOLOR2, 0, 0x00FF00);
       }},
      {"a cut", false, [&] {
         canvas->SelectElemOnPoint(VPoint(70, 30));
         Command(1026);
       }},
      {"a page deletion", false, [&] {
         // The deletion is done through the form and not by a command, so the test selects a page
         // and records the step itself. The page is selected first so that the snapshot holds a
         // valid current page.
         canvas->Form->DeletePage();
         canvas->SelectPage(0);
         canvas->AddUndo();
       }},
  };
  std::vector<std::string> states = {shown()};  // the state of each step
  for (const Change& c : changes) {
    const std::string was = shown();
    c.make();
    EXPECT_NE(shown(), was) << c.what;
    states.push_back(c.before ? was : shown());
  }
  // Four changes give five states, 0 to 4. The canvas already stands at the last, so the first
  // undo must show state 3, and the pane must show the same number.
  for (int i = int(states.size()) - 2; i >= 0; --i) {
    Command(1118);
    EXPECT_EQ(shown(), states[i]) << "undo to " << i;
    EXPECT_EQ(std::string(bar->GetPane(VStatBar::PaneFourth)->GetText()), std::to_string(i));
    EXPECT_EQ(int(View->Tabs.size()), canvas->Form->PageCount()) << "the tabs follow";
  }
  Command(1118);  // at 0: nothing, but the position is shown
  EXPECT_EQ(shown(), states[0]);
  // A marker text: finding "0" afterwards proves that the command wrote the position again though
  // there was nothing to undo.
  bar->GetPane(VStatBar::PaneFourth)->SetText("x");
  Command(1118);
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PaneFourth)->GetText()), "0");
  for (size_t i = 1; i < states.size(); ++i) {
    Command(1101);
    EXPECT_EQ(shown(), states[i]) << "redo to " << i;
    EXPECT_EQ(int(View->Tabs.size()), canvas->Form->PageCount()) << "redo re-sets the tabs too";
  }
  Command(1101);  // beyond the last: nothing, and the text stays
  EXPECT_EQ(std::string(bar->GetPane(VStatBar::PaneFourth)->GetText()), std::to_string(states.size() - 1));
  // The bar's parent is a local window, so the global pointer is cleared before that window goes
  // away.
  SETSTATUSBAR(nullptr);
}

// Each case sets a font, runs one command and compares the result. The rules differ between fields
// and text decorations where a size would reach zero.
TEST_F(CommandTest, FontCommandsFollowTheirRules) {
  struct Case {
    int command;
    bool text;  // a text decoration, else a field
    int height, weight, italic, underline;
    int newHeight, newWeight, newItalic, newUnderline;
  };
  // 139 and 140 change the size by 2 and keep the sign: -12 becomes -14 or -10. At the bottom a
  // field may go from -2 to 0, but a text stays at -2. 135 turns 600 into 700 and 700 into 400,
  // and 136 treats a nonzero italic such as 5 as set.
  const Case cases[] = {
      {139, false, -12, 400, 0, 0, -14, 400, 0, 0},  {139, false, 12, 400, 0, 0, 14, 400, 0, 0},
      {139, false, 0, 400, 0, 0, -2, 400, 0, 0},     {140, false, 12, 400, 0, 0, 10, 400, 0, 0},
      {140, false, 2, 400, 0, 0, 2, 400, 0, 0},      {140, false, -12, 400, 0, 0, -10, 400, 0, 0},
      {140, false, -2, 400, 0, 0, 0, 400, 0, 0},     {140, false, 0, 400, 0, 0, 0, 400, 0, 0},
      {140, true, -2, 400, 0, 0, -2, 400, 0, 0},     {140, true, -4, 400, 0, 0, -2, 400, 0, 0},
      {140, true, 2, 400, 0, 0, 2, 400, 0, 0},       {135, false, -12, 600, 0, 0, -12, 700, 0, 0},
      {135, true, -12, 700, 0, 0, -12, 400, 0, 0},   {136, false, -12, 400, 0, 0, -12, 400, 1, 0},
      {136, true, -12, 400, 5, 0, -12, 400, 0, 0},   {138, false, -12, 400, 0, 0, -12, 400, 0, 1},
      {138, true, -12, 400, 0, 1, -12, 400, 0, 0},
  };
  for (const Case& c : cases) {
    VFormInfo* form = Sample();
    VRect at(30, 100, 60, 120);
    auto* text = new VTextDecoration(at, nullptr);
    text->Name = "t";
    form->Page(0)->Decorations.Add(text);
    VDocElemInfo* info = form->Page(0)->Elem(0);
    VLogFont& font = c.text ? text->LogFont : info->LogFont;
    // The width starts at 7 so that the zero expected below shows that the command cleared it,
    // even where the height stays the same.
    font.lfHeight = c.height, font.lfWeight = c.weight, font.lfWidth = 7;
    font.lfItalic = uint8_t(c.italic), font.lfUnderline = uint8_t(c.underline);
    VFormWindow* canvas = Designer(form);
    if (c.text) {
      // The text is selected by setting the two fields directly, so this case doesn't depend on
      // hit testing. SelectKind 1 marks a decoration.
      canvas->SelectKind = 1;
      canvas->Selected = text;
    } else {
      canvas->SelectElemOnPoint(VPoint(30, 30));
    }
    Command(c.command);
    const VLogFont& now = c.text ? text->LogFont : info->LogFont;
    const std::string where = std::to_string(c.command) + (c.text ? " text " : " field ") + std::to_string(c.height);
    EXPECT_EQ(now.lfHeight, c.newHeight) << where;
    EXPECT_EQ(now.lfWeight, c.newWeight) << where;
    EXPECT_EQ(now.lfItalic, c.newItalic) << where;
    EXPECT_EQ(now.lfUnderline, c.newUnderline) << where;
    EXPECT_EQ(now.lfWidth, 0) << where;
    EXPECT_TRUE(canvas->DrawTool) << where;
    // Each case opens its own designer, so the view is removed before the next one is made.
    delete View;
  }
}

TEST_F(CommandTest, NormalFontAndFontsOfOtherDecorations) {
  VFormWindow* canvas = Designer(Sample());
  canvas->SelectElemOnPoint(VPoint(30, 30));
  VDocElemInfo* info = canvas->FindElem("f")->Info;
  // Height and italic are moved away from the defaults first, so that the reset has something to
  // undo.
  info->LogFont.lfHeight = -30;
  info->LogFont.lfItalic = 1;
  Command(137);
  EXPECT_EQ(info->LogFont.lfHeight, Settings->DefaultLogFont.lfHeight);
  EXPECT_EQ(info->LogFont.lfItalic, Settings->DefaultLogFont.lfItalic);
  EXPECT_STREQ(info->LogFont.lfFaceName, Settings->DefaultLogFont.lfFaceName);
  canvas->SelectElemOnPoint(VPoint(160, 40));  // a frame has no font
  // The frame ignores the font commands entirely: no undo step may be added, and its bounds must
  // stay as they were.
  const int undoPos = canvas->UndoPos;
  for (int id = 135; id <= 140; ++id) Command(id);
  EXPECT_EQ(canvas->UndoPos, undoPos);
  EXPECT_EQ(Rect(FrameOf(canvas, "r")->Bounds), "150,40,249,139");
}

TEST_F(CommandTest, ColourDropsColourWhatLiesUnderTheCursor) {
  VFormWindow* canvas = Designer(Sample());
  // The message carries the colour but no position, so the screen cursor is placed on the wanted
  // canvas point before it is sent.
  const auto drop = [&](uint message, int x, int y, COLORREF color) {
    POINT at{x, y};
    ::ClientToScreen(canvas->HWindow, &at);
    ::SetCursorPos(at.x, at.y);
    canvas->SendMessage(message, 0, color);
  };
  VDocElemInfo* info = canvas->FindElem("f")->Info;
  auto* field = static_cast<DesignField*>(canvas->FindElem("f"));
  const int undoPos = canvas->UndoPos;
  drop(UWM_DDCOLOR1, 30, 30, 0x0000FF);
  EXPECT_EQ(info->TextColor, 0x0000FFu);
  drop(UWM_DDCOLOR2, 30, 30, 0x00FF00);
  EXPECT_EQ(info->BkColor, 0x00FF00u);
  // One recreation for the text colour and one for the background.
  EXPECT_EQ(field->Recreated, 2);
  drop(UWM_DDCOLOR1, 160, 40, 0x123456);
  EXPECT_EQ(FrameOf(canvas, "r")->Color, 0x123456u);
  // On empty canvas both messages set the same page colour. Two different values are used so that
  // the second drop can't pass on the result of the first.
  for (uint message : {UWM_DDCOLOR1, UWM_DDCOLOR2}) {
    const COLORREF color = message == UWM_DDCOLOR1 ? 0x0000AA : 0x00BB00;
    drop(message, 280, 180, color);
    EXPECT_EQ(canvas->Form->Current()->Color, color) << "empty canvas: the page for " << message;
  }
  // Two drops on the field, one on the frame and two on the page make five steps.
  EXPECT_EQ(canvas->UndoPos, undoPos + 5) << "each drop records its step first";
}

TEST_F(CommandTest, MakeUniqueIdsOnlySaysSo) {
  VFormWindow* canvas = Designer(Sample());
  std::string text, caption;
  {
    // The answer is set up before the command, because the message box runs its own loop and
    // Command doesn't return until the box is closed. Caption and text are copied out while the
    // box still exists.
    TModalSteps box({[&](HWND dialog) {
      caption = TModalSteps::Caption(dialog);
      wchar_t line[64] = {};
      ::GetDlgItemTextW(dialog, 0xFFFF, line, 64);
      text = win::Narrow(line);
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }});
    Command(1065);
  }
  EXPECT_EQ(caption, "Warning");
  EXPECT_EQ(text, "Source comment");
  // The command shows its message and adds or removes no field.
  EXPECT_EQ(canvas->Form->Current()->ElemCount(), 1);
}
