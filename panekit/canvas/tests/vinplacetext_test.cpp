// The in-place text editor over a text decoration: opened in the decoration's font, typed
// into with real keys and closed by Ctrl+Enter, Esc, a press on the canvas or a page change.
#include <string>

#include "designer_fixture.h"
#include "gxedit.h"
#include "vtext.h"

namespace {

// SendInput only queues the event, so the pump, whose condition never holds, gives the focused
// window time to handle this key before the next one is sent.
void Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &in, sizeof in);
  PumpUntil([] { return false; }, 40);
}

void Tap(WORD vk) {
  Key(vk, false);
  Key(vk, true);
}

// Each character is used directly as a virtual key code, which works only for capitals and digits,
// whose codes equal their ASCII values. Shift is not pressed, so with Caps Lock off "AB" arrives
// in the editor as "ab".
void Typed(const char* letters) {
  for (const char* c = letters; *c; ++c) Tap(WORD(*c));
}

class InPlaceTextTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // Two pages, because one test leaves the editor by moving to page 1.
    VFormInfo* form = Form(2);
    form->Page(0)->Size = VPoint(500, 400);
    VRect r(60, 40, 160, 60);
    char none[] = "";
    Text = new VTextDecoration(r, none);
    Text->Name = "T1";
    form->Page(0)->Decorations.Add(Text);
    Canvas = DesignerTest::Open(form)->Canvas;
    // Read back from the decoration, not assumed, so the tests compare with whatever text it holds
    // after construction.
    Original = Text->Text.Val();
  }
  // Null while no editor is open, so it also serves as the test for a successful opening.
  HWND Editor() const { return Canvas->TextEditor ? Canvas->TextEditor->HWindow : nullptr; }
  // Sets up by hand the state of a selected decoration, its grips, SelectKind and Selected, before
  // activating it. ExpectClosed later looks for this same state.
  void OpenEditor() {
    Canvas->InitDrawTool(Text->CreateDrawTool(Canvas));
    Canvas->SelectKind = 1;
    Canvas->Selected = Text;
    ASSERT_EQ(Canvas->ActivateDecor(Text), 1);
    PumpPending();
    ASSERT_NE(Editor(), nullptr);
  }
  // Closing reselects the decoration with its grips, and the editor's window is gone.
  void ExpectClosed(HWND editor) {
    EXPECT_FALSE(Canvas->InPlaceEditorOpen());
    EXPECT_EQ(Canvas->EditedDecor, nullptr);
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_EQ(Canvas->SelectKind, 1);
    EXPECT_EQ(Canvas->Selected, Text);
    EXPECT_NE(Canvas->DrawTool, nullptr);
  }

  VTextDecoration* Text = nullptr;
  VFormWindow* Canvas = nullptr;
  std::string Original;
};

TEST_F(InPlaceTextTest, OpensOverTheDecorationInItsFontWithItsText) {
  OpenEditor();
  EXPECT_EQ(Canvas->DrawTool, nullptr);  // the grips go while editing
  EXPECT_EQ(Canvas->EditedDecor, Text);
  EXPECT_EQ(::GetParent(Editor()), Canvas->HWindow);
  EXPECT_EQ(HFONT(::SendMessageW(Editor(), WM_GETFONT, 0, 0)), HFONT(*Text->GetFont()));
  // GetWindowRect answers in screen coordinates. The two corners are mapped to the canvas's client
  // area before they are compared with Bounds.
  RECT at;
  ::GetWindowRect(Editor(), &at);
  ::MapWindowPoints(nullptr, Canvas->HWindow, reinterpret_cast<POINT*>(&at), 2);
  EXPECT_EQ(at.left, Text->Bounds.left);
  EXPECT_EQ(at.top, Text->Bounds.top);
  EXPECT_EQ(static_cast<TEdit*>(Canvas->TextEditor)->GetText(), Original);
  Canvas->CloseInPlaceTextEditor(0);
}

TEST_F(InPlaceTextTest, CtrlEnterKeepsTheTypedText) {
  OpenEditor();
  // The handle is kept now because Editor() gives null after closing, while ExpectClosed must ask
  // about the old window.
  const HWND editor = Editor();
  Typed("AB");
  // Ctrl stays down around the whole Return tap. It must be released afterwards, since injected
  // keys change the shared keyboard state and a held Ctrl would alter later typing.
  Key(VK_CONTROL, false);
  Tap(VK_RETURN);
  Key(VK_CONTROL, true);
  PumpPending();
  ExpectClosed(editor);
  EXPECT_EQ(std::string(Text->Text.Val()), Original + "ab");
}

TEST_F(InPlaceTextTest, EscDropsTheTypedTextButReselects) {
  OpenEditor();
  const HWND editor = Editor();
  Typed("XY");
  Tap(VK_ESCAPE);
  PumpPending();
  ExpectClosed(editor);
  EXPECT_EQ(std::string(Text->Text.Val()), Original);
}

TEST_F(InPlaceTextTest, APressOnTheCanvasKeepsTheText) {
  OpenEditor();
  const HWND editor = Editor();
  Typed("Q");
  // Inside the 500 by 400 page but clear of the decoration, which spans 60 to 160 across and 40 to
  // 60 down.
  POINT away{400, 300};
  ::ClientToScreen(Canvas->HWindow, &away);
  ClickAt(away);
  PumpPending();
  ExpectClosed(editor);
  EXPECT_EQ(std::string(Text->Text.Val()), Original + "q");
}

// Takes the keyboard's way in instead of calling ActivateDecor. The canvas needs the focus first,
// because injected keys go to the focused window.
TEST_F(InPlaceTextTest, EnterOnTheUnmovedTextOpensItsEditor) {
  Canvas->InitDrawTool(Text->CreateDrawTool(Canvas));
  Canvas->SelectKind = 1;
  Canvas->Selected = Text;
  ::SetFocus(Canvas->HWindow);
  Tap(VK_RETURN);
  PumpPending();
  ASSERT_TRUE(Canvas->InPlaceEditorOpen());
  EXPECT_EQ(Canvas->EditedDecor, Text);
  Tap(VK_ESCAPE);
  PumpPending();
  EXPECT_FALSE(Canvas->InPlaceEditorOpen());
}

TEST_F(InPlaceTextTest, EndMessagesCloseTheEditorEachWay) {
  OpenEditor();
  ::SetWindowTextW(Editor(), L"");
  HWND editor = Editor();
  // Sent, not posted: the handler has finished when the call returns, so the result is checked
  // without pumping.
  Canvas->SendMessage(UWM_EDITCLOSECANCEL);
  ExpectClosed(editor);
  EXPECT_EQ(std::string(Text->Text.Val()), Original);
  OpenEditor();
  ::SetWindowTextW(Editor(), L"new words");
  editor = Editor();
  Canvas->SendMessage(UWM_EDITCLOSEOK);
  ExpectClosed(editor);
  EXPECT_EQ(std::string(Text->Text.Val()), "new words");
  Canvas->SendMessage(UWM_EDITCLOSEOK);  // a late message finds no editor
  EXPECT_EQ(std::string(Text->Text.Val()), "new words");
}

TEST_F(InPlaceTextTest, LeavingThePageForgetsTheEditor) {
  OpenEditor();
  // The end message is posted while the editor still exists, but is handled only at PumpPending,
  // after SelectPage has destroyed it.
  const HWND editor = Editor();
  ::PostMessageW(Canvas->HWindow, UWM_EDITCLOSEOK, 0, 0);
  Canvas->SelectPage(1);  // the page's windows go, the editor with them
  EXPECT_FALSE(Canvas->InPlaceEditorOpen());
  EXPECT_FALSE(::IsWindow(editor));
  PumpPending();  // the end message arrives after
  // An ordinary close would have set this to 1, so 0 shows that the late message reselected
  // nothing.
  EXPECT_EQ(Canvas->SelectKind, 0);
  EXPECT_EQ(std::string(Text->Text.Val()), Original);
}

}  // namespace
