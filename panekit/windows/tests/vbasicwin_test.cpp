/*
 * Exercises the script editor window on a real form canvas: event switching, pick lists, keys,
 * files, syntax check, trial runs and closing. The fixture opens the editor on the form's first
 * event and replaces message boxes with a recorder, so a test can count boxes and read their
 * texts. Modal dialogs are answered by steps prepared before the command that opens them. A trial
 * run blocks its caller while messages are still dispatched, so a timer is used to act during it.
 * The editor deletes itself on closing, and a flag in the fixture records that.
 */
#include "vbasicwin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "dmboxes.h"
#include "hostcard.h"
#include "modal_steps.h"
#include "scriptkit.h"
#include "vbuttongadget.h"
#include "wintext.h"

namespace {

struct TBoxSeen {
  std::string text, caption;
};
// A function-local static, since the hook is a plain function and has no fixture to store into. It
// outlives each test, so SetUp clears it.
std::vector<TBoxSeen>& Boxes() {
  static std::vector<TBoxSeen> boxes;
  return boxes;
}
// Stands in for the message box: it stores both texts, with null taken as empty, and answers OK at
// once, so no test waits for a user.
int RecordBox(const char* text, const char* caption, unsigned) {
  Boxes().push_back({text ? text : "", caption ? caption : ""});
  return kBoxAnswerOk;
}

// "Ошибка макроса", "Проверка макроса", "Макрос выполнен", "Синтаксических ошибок не найдено!"
const char kScriptError[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
const char kCheckCaption[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEC\xE0\xEA\xF0\xEE\xF1\xE0";
const char kRunCaption[] = "\xCC\xE0\xEA\xF0\xEE\xF1 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED";
const char kNoErrors[] =
    "\xD1\xE8\xED\xF2\xE0\xEA\xF1\xE8\xF7\xE5\xF1\xEA\xE8\xF5 \xEE\xF8\xE8\xE1\xEE\xEA \xED\xE5 "
    "\xED\xE0\xE9\xE4\xE5\xED\xEE!";

// The form's events as the canvas lists them: 2, 3, 5, 6, 7, 8, 9, 10, 61, 4, 1.
constexpr int kOpened = 0, kClosing = 1, kServer = 7;

// Makes the editor's commands callable from the tests and catches help requests, so that F1
// records its context and opens no help.
class TTestEditor : public VBasicWindow {
 public:
  TTestEditor(TWindow* parent, VESRef* ref, VFormWindow* canvas, bool* gone)
      : VBasicWindow(parent, ref, "Form1", canvas), Gone(gone) {}
  // Gone points into the fixture, which outlives the editor. After this flag is set the Editor
  // pointer must not be used.
  ~TTestEditor() override { *Gone = true; }
  void ShowHelp(const char*, int context) override { HelpContext = context; }
  using VBasicWindow::CmBasicError;
  using VBasicWindow::CmBasicStart;
  using VBasicWindow::CmEvents;
  using VBasicWindow::CmBasicLang;
  using VBasicWindow::CmLoadScript;
  using VBasicWindow::CmSaveScript;
  bool* Gone;
  int HelpContext = 0;
};

// A window that refuses every close, as another part of a program may.
class TVetoWindow : public TWindow {
 public:
  explicit TVetoWindow(TWindow* parent) : TWindow(parent, "veto") { Attr.Style = WS_CHILD; }
  bool CanClose() override { return false; }
};

class BasicEditorTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Boxes().clear();
    // The earlier hook is kept and put back in TearDown, so other suites get their own boxes
    // again.
    PreviousHook = SetMarkupBoxHook(&RecordBox);
    // Must be set before the editor is created, as the window takes its place from it.
    Settings->EditorRect = VRect(40, 30, 640, 430);
    View = MakeView(kViewDesigner, Form(1));
    Canvas = View->Canvas;
    auto* ref = new VESRef;
    Canvas->FillVESRef(ref);
    // The reference filled from the canvas goes to the editor and is not deleted here.
    Editor = new TTestEditor(Frame, ref, Canvas, &EditorGone);
    ASSERT_TRUE(Editor->Create());
    PumpPending();
  }
  void TearDown() override {
    // Several tests end with the editor already destroyed, so the flag is asked before the pointer
    // is touched. The recorder is removed only after the pumping, as closing may still raise a
    // box.
    if (!EditorGone) Editor->CloseWindow();
    PumpPending();
    SetMarkupBoxHook(PreviousHook);
    CanvasTest::TearDown();
  }
  std::string Text() const { return Editor->Editor->GetText(); }
  void SetText(const std::string& text) { Editor->Editor->SetText(text.c_str()); }
  // The text the editor shows for an event without a stored script: the prototype line, then the
  // closing line, each ended by CR LF.
  static std::string Template(int id) {
    return std::string("Function ") + GetEventPrototype(id) + "\r\nend function\r\n";
  }
  // Searches by event id, not by the index that SelEvent takes: index 1 is event id 3. Null means
  // that nothing is stored for the event yet.
  VEventScript* ScriptOf(int id) {
    for (int i = 0; i < Canvas->Form->Scripts.Count(); ++i) {
      auto* s = static_cast<VEventScript*>(Canvas->Form->Scripts[short(i)]);
      if (s->EventId == id) return s;
    }
    return nullptr;
  }
  // Sent keys go to the foreground window's focused control, so both are set, and the pause lets
  // the change take effect.
  void Focus() {
    ::SetForegroundWindow(Editor->GetHandle());
    Editor->Editor->SetFocus();
    PumpUntil([] { return false; }, 60);
  }
  static void Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = WORD(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));  // the character comes from the scan code
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
    PumpUntil([] { return false; }, 40);
  }
  static void PressKey(WORD vk) {
    Key(vk, false);
    Key(vk, true);
  }
  // A missing or different gadget gives "?", which fails the comparison instead of crashing the
  // test.
  std::string StatusText() const {
    auto* g = dynamic_cast<TTextGadget*>(Editor->StatusBar->GadgetWithId(1));
    return g ? g->GetText() : "?";
  }
  // Runs the current event with a timer that acts once after `delayMs` while the run goes.
  void RunWithTimer(UINT delayMs, std::function<void()> action) {
    // Static because a timer procedure cannot capture anything; the lambda below reaches the
    // action through this variable.
    static std::function<void()> pending;
    pending = std::move(action);
    // The timer is killed before the action runs. The action may itself dispatch messages, and a
    // second tick would then start it again.
    UINT_PTR timer = ::SetTimer(nullptr, 0, delayMs, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      if (pending) pending();
      pending = nullptr;
    });
    // Returns only when the run has ended, so the action has to fire from inside it.
    Editor->CmBasicStart();
    ::KillTimer(nullptr, timer);
    // If the run ended before the delay, the action is dropped here. It may hold references to the
    // test's locals, which are soon gone.
    pending = nullptr;
  }

  VMarkupBoxHook PreviousHook = nullptr;
  TestView* View = nullptr;
  VFormWindow* Canvas = nullptr;
  TTestEditor* Editor = nullptr;
  bool EditorGone = false;
};

TEST_F(BasicEditorTest, OpensOnTheFirstEventWithItsMenuBarsAndPlace) {
  // Index 0 in the event list is event id 2, so its template is expected.
  EXPECT_EQ(Text(), Template(2));
  EXPECT_EQ(Editor->CurrentEvent, 0);
  EXPECT_EQ(TModalSteps::Caption(Editor->GetHandle()), "Form1");
  EXPECT_FALSE(Editor->GetStyle() & WS_CHILD);
  EXPECT_TRUE(::IsWindowVisible(Editor->GetHandle()));
  HMENU menu = ::GetMenu(Editor->GetHandle());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu), 5);
  // A submenu has no id of its own and would answer -1, so this shows that the fifth entry is a
  // direct command.
  EXPECT_EQ(::GetMenuItemID(menu, 4), 1012u);
  const TRect r = Editor->GetWindowRect();
  EXPECT_EQ(r, TRect(40, 30, 640, 430));
  // The form cannot be edited while its script editor is open; the closing tests check that it is
  // enabled again.
  EXPECT_FALSE(Canvas->IsWindowEnabled());

  // The bar: twelve buttons in their order with their hints, gaps after 1, 2, 5, 6 and 7.
  TGadgetWindow* bar = nullptr;
  for (TWindow* child : Editor->GetChildren())
    if (auto* g = dynamic_cast<TControlBar*>(child)) bar = g;
  ASSERT_NE(bar, nullptr);
  std::vector<int> order;
  std::string hints;
  for (TGadget* g = bar->FirstGadget(); g; g = bar->NextGadget(*g)) {
    if (auto* b = dynamic_cast<VButtonGadget*>(g)) {
      order.push_back(b->GetId());
      hints += std::string(b->HintText.Val()) + "|";
    } else {
      // Any gadget that is not a button is written down as 0, so the gaps can be compared in the
      // same list as the ids.
      order.push_back(0);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1009, 0, 1016, 0, 1026, 1024, 1090, 0, 1042, 0, 1118, 0, 1038, 1013,
                                     1011, 1040, 1041}));
  EXPECT_EQ(hints.substr(0, hints.find('|')), kCheckCaption);
  EXPECT_NE(Editor->StatusBar->GadgetWithId(1), nullptr);
}

TEST_F(BasicEditorTest, SwitchingEventsStoresTextsAndTemplates) {
  SetText("Function FormOpened()\r\nx = 1\r\nend function\r\n");
  // Switching first stores the shown text under the old event, then loads the new one. A template
  // that is only displayed is stored on the next switch.
  Editor->SelEvent(kClosing);
  ASSERT_NE(ScriptOf(2), nullptr);
  EXPECT_STREQ(ScriptOf(2)->Script.Val(), "Function FormOpened()\r\nx = 1\r\nend function\r\n");
  EXPECT_EQ(Text(), Template(3));
  EXPECT_EQ(ScriptOf(3), nullptr);  // shown, not yet stored

  Editor->SelEvent(kOpened);
  ASSERT_NE(ScriptOf(3), nullptr);
  EXPECT_EQ(ScriptOf(3)->Script.Val(), Template(3));  // the untouched template is kept
  EXPECT_EQ(Text(), "Function FormOpened()\r\nx = 1\r\nend function\r\n");
  EXPECT_EQ(Canvas->Form->Scripts.Count(), 2);

  Editor->SelEvent(99);  // no such event: nothing changes
  EXPECT_EQ(Editor->CurrentEvent, kOpened);
}

TEST_F(BasicEditorTest, PickListsSelectEventsAndInsertTexts) {
  // The step is prepared first, because CmEvents does not return until its dialog is closed.
  TModalSteps events({[](HWND d) {
    EXPECT_EQ(TModalSteps::Caption(d), "\xD1\xEE\xE1\xFB\xF2\xE8\xFF");  // "События"
    ::SendDlgItemMessageW(d, 101, LB_SETCURSEL, 2, 0);
    Press(d, IDOK);
  }});
  Editor->CmEvents();
  // Row 2 of the list is index 2, whose event id is 5, hence the template checked next.
  EXPECT_EQ(Editor->CurrentEvent, 2);
  EXPECT_EQ(Text(), Template(5));

  SetText("");
  TModalSteps constructs({[](HWND d) { Press(d, IDOK); }});  // the first construct
  Editor->CmBasicLang();
  EXPECT_EQ(Text(), "FUNCTION F()\r\n\r\nEND FUNCTION\r\n");
  // Cancelling must insert nothing, so the text from the previous pick is unchanged.
  TModalSteps closed({[](HWND d) { Press(d, IDCANCEL); }});
  Editor->CmBasicLang();
  EXPECT_EQ(Text(), "FUNCTION F()\r\n\r\nEND FUNCTION\r\n");
}

TEST_F(BasicEditorTest, KeysIndentAndTheStatusShowsTheCaret) {
  struct Case {
    const char* text;
    const char* after;  // after Enter at the end of the text
  } cases[] = {
      {"a\r\n  b\r\n    c", "a\r\n  b\r\n    c\r\n    "},  // line 3 takes line 2's indent
      {"a\r\n  b\r\n", "a\r\n  b\r\n\r\n  "},              // line 2 empty: line 1's
      {"    a", "    a\r\n"},                            // a second line never
      {"\r\n\r\n", "\r\n\r\n\r\n"},                      // every earlier line empty
  };
  Focus();
  for (const Case& c : cases) {
    SetText(c.text);
    // The position is a character offset in which each line end counts as two, so the string's
    // size is the end of the text.
    const uint end = uint(std::string(c.text).size());
    Editor->Editor->SetSelection(end, end);
    PressKey(VK_RETURN);
    EXPECT_EQ(Text(), c.after) << c.text;
  }
  SetText("ab");
  Editor->Editor->SetSelection(1, 1);
  PressKey(VK_TAB);
  EXPECT_EQ(Text(), "a   b");
  EXPECT_EQ(StatusText(), "1 : 5");
  EXPECT_EQ(::GetFocus(), Editor->Editor->GetHandle());  // Tab did not move the focus
  PressKey(VK_RETURN);
  EXPECT_EQ(StatusText(), "2 : 1");
  PressKey(VK_F1);
  EXPECT_EQ(Editor->HelpContext, 102);

  // The right button opens no menu.
  TRect r = Editor->Editor->GetWindowRect();
  MouseTo(POINT{r.left + 20, r.top + 10});
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  ::SendInput(2, in, sizeof in[0]);
  PumpUntil([] { return false; }, 200);
  // This is the system's window class for popup menus. One may exist without being shown, so a
  // hidden one is accepted.
  HWND popup = ::FindWindowW(L"#32768", nullptr);
  EXPECT_TRUE(!popup || !::IsWindowVisible(popup));
}

TEST_F(BasicEditorTest, TextIsGreenForTheServerEventAndDarkBlueOtherwise) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  // Sends the message an edit control sends its parent before painting, then reads the colours the
  // editor put into the device context. A memory context is enough for that.
  auto colour = [&] {
    ::SendMessageW(Editor->GetHandle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(Editor->Editor->GetHandle()));
    return ::GetTextColor(dc);
  };
  EXPECT_EQ(colour(), RGB(0, 0, 127));
  EXPECT_EQ(::GetBkColor(dc), RGB(255, 255, 255));
  // Index 7 is event id 10, the only one this test expects in green.
  Editor->SelEvent(kServer);
  EXPECT_EQ(colour(), RGB(0, 127, 0));
  ::DeleteDC(dc);
}

// The common dialog of this thread gets the file name and OK.
TModalSteps AnswerFile(const std::wstring& name) {
  // The name is captured by value, since the step runs later, when the dialog is up. The returned
  // object has to stay alive until the command has finished.
  return TModalSteps({[name](HWND d) {
    ::SetDlgItemTextW(d, 0x47C, name.c_str());
    ::SetDlgItemTextW(d, 0x480, name.c_str());
    Press(d, IDOK);
  }});
}

// A file that does not exist gives the same empty string as an empty one.
std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed before the next statement opens it.
void WriteBytes(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(BasicEditorTest, ScriptFilesSaveAndLoadByteForByte) {
  // Removes the result of an earlier run, so that the bytes read below can only come from this
  // save.
  std::remove("saved.bas");
  SetText("Function FormOpened()\r\n  x = \"\xC4\xE0\"\r\nend function\r\n");
  {
    TModalSteps answer = AnswerFile(L"saved");  // the default extension is added
    Editor->CmSaveScript();
  }
  // The saved file ends with a zero byte. It is added as a character, because inside the literal
  // it would end the string early.
  EXPECT_EQ(FileBytes("saved.bas"), std::string("Function FormOpened()\r\n  x = \"\xC4\xE0\"\r\nend function\r\n") +
                                        '\0');

  std::string every;
  // Runs from 1 to 255; zero is left out because it ends the text and has its own cases below.
  for (int b = 1; b < 256; ++b) every += char(b);
  // The explicit length of 5 keeps the zero and the bytes after it in the second case. The last
  // case is 70000 bytes long with a zero at offset 100, so just 100 characters are expected.
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {every, every},                                     // any bytes, no zero: the whole file
      {std::string("ab\0cd", 5), "ab"},                   // the text ends at the first zero
      {std::string(70000, 'x').replace(100, 1, 1, '\0'), std::string(100, 'x')},
  };
  for (const Case& c : cases) {
    WriteBytes("load.bas", c.bytes);
    TModalSteps answer = AnswerFile(L"load.bas");
    Editor->CmLoadScript();
    EXPECT_EQ(Text(), c.text) << c.bytes.size();
  }
  EXPECT_TRUE(Boxes().empty());

  // Too long for the editor: refused with a box, the text unchanged.
  WriteBytes("long.bas", std::string(VBasicEditor::kMaxText + 1, 'y'));
  SetText("kept");
  TModalSteps answer = AnswerFile(L"long.bas");
  Editor->CmLoadScript();
  EXPECT_EQ(Text(), "kept");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("long.bas"), std::string::npos);

  // The limit is inclusive: kMaxText characters load whole, while one more was refused above.
  WriteBytes("max.bas", std::string(VBasicEditor::kMaxText, 'z'));
  TModalSteps max = AnswerFile(L"max.bas");
  Editor->CmLoadScript();
  EXPECT_EQ(Text().size(), size_t(VBasicEditor::kMaxText));
}

TEST_F(BasicEditorTest, SyntaxCheckAnswersForCleanAndFaultyScripts) {
  SetText("Function FormOpened()\r\nx = 1\r\nend function\r\n");
  Editor->CmBasicError();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, kNoErrors);
  EXPECT_EQ(Boxes()[0].caption, kCheckCaption);

  // The open bracket is a syntax error, so a second box appears, now under the script error
  // caption and with a text of its own.
  SetText("Function FormOpened()\r\nx = (1 + \r\nend function\r\n");
  Editor->CmBasicError();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].caption, kScriptError);
  EXPECT_FALSE(Boxes()[1].text.empty());
}

TEST_F(BasicEditorTest, TrialRunsWithTheGeneralCode) {
  // The general code is appended: the handler calls its function.
  Canvas->Form->Scripts.Add(new VEventScript(1, "Function G()\r\nG = 2\r\nEnd Function\r\n"));
  // G exists only in the script stored for event 1, so this run succeeds only if that code is
  // joined to the handler. Success shows no box.
  SetText("Function FormOpened()\r\nx = G()\r\nend function\r\n");
  Editor->CmBasicStart();
  EXPECT_TRUE(Boxes().empty());

  SetText("Function FormOpened()\r\nx = 1\r\ny = x / 0\r\nend function\r\n");
  Editor->CmBasicStart();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, kRunCaption);
  EXPECT_NE(Boxes()[0].text.find("{$}3{N}"), std::string::npos) << Boxes()[0].text;

  // The text is valid but lacks the handler that the event calls, so the trial is reported as a
  // script error and not as a failed run.
  SetText("Function Other()\r\nend function\r\n");
  Editor->CmBasicStart();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].caption, kScriptError);
}

TEST_F(BasicEditorTest, ServerEventRunsWithTheFormsGrantsAndLeavesNoSettings) {
  Editor->SelEvent(kServer);
  SetText("Function ServerEvent()\r\nh = fileopen(\"server.txt\", \"w\")\r\nfileclose(h)\r\nend function\r\n");
  std::remove("server.txt");
  VServerInfo* during = nullptr;
  Editor->CmBasicStart();  // a form without grants: the file is refused
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, kRunCaption);
  // The refused open must leave no content behind; a missing file reads as empty too.
  EXPECT_EQ(FileBytes("server.txt"), "");

  Canvas->Form->SetScriptGrants(kGrantFiles);
  // The endless loop keeps the run going, so the timer has something to interrupt and can look at
  // the server settings while they exist.
  SetText("Function ServerEvent()\r\nh = fileopen(\"server.txt\", \"w\")\r\nfileclose(h)\r\nDO\r\nLOOP\r\n"
          "end function\r\n");
  RunWithTimer(200, [&] {
    during = GETSERVERINFO();
    ::PostMessageW(Editor->GetHandle(), WM_COMMAND, CM_BASICSTOP, 0);
  });
  // Server settings exist during the run and are gone after it.
  EXPECT_NE(during, nullptr);
  EXPECT_EQ(GETSERVERINFO(), nullptr);
  // Still the one box from the refused run: neither the granted file nor the stop raised another.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(std::ifstream("server.txt").good());
}

TEST_F(BasicEditorTest, StopEndsAnEndlessLoopWhileTheEditorAnswers) {
  SetText("Function FormOpened()\r\nDO\r\nLOOP\r\nend function\r\n");
  long answered = -1;
  RunWithTimer(300, [&] {
    // Sent from within the run, so a reply shows that the edit control still answers while the
    // script loops. The stop is then posted as an ordinary command.
    answered = long(::SendMessageW(Editor->Editor->GetHandle(), WM_GETTEXTLENGTH, 0, 0));
    EXPECT_TRUE(Editor->IsRunning());
    ::PostMessageW(Editor->GetHandle(), WM_COMMAND, CM_BASICSTOP, 0);
  });
  EXPECT_GT(answered, 0);
  EXPECT_FALSE(Editor->IsRunning());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BasicEditorTest, AVetoedCloseKeepsTheEditorWhole) {
  auto* veto = new TVetoWindow(Frame);
  ASSERT_TRUE(veto->Create());
  SetText("Function FormOpened()\r\nx = 5\r\nend function\r\n");
  // Asking the frame also asks its children. The editor has stored its text by then, but a refusal
  // elsewhere means that nothing closes, so it must not have given up its scripts or enabled the
  // canvas.
  EXPECT_FALSE(Frame->CanClose());  // the editor agrees and saves, the other window refuses
  ASSERT_NE(ScriptOf(2), nullptr);
  EXPECT_FALSE(EditorGone);
  EXPECT_FALSE(Canvas->IsWindowEnabled());
  ASSERT_NE(Editor->Scripts, nullptr);
  Editor->SelEvent(kClosing);  // still at work on its reference
  EXPECT_EQ(Text(), Template(3));

  ::MoveWindow(Editor->GetHandle(), 70, 60, 500, 300, TRUE);
  ::PostMessageW(Editor->GetHandle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return EditorGone; }));
  EXPECT_TRUE(Canvas->IsWindowEnabled());
  // The window's last place is saved on closing as edges, not as a size: 70 + 500 gives right 570,
  // and 60 + 300 gives bottom 360.
  EXPECT_EQ(Settings->EditorRect.left, 70);
  EXPECT_EQ(Settings->EditorRect.top, 60);
  EXPECT_EQ(Settings->EditorRect.right, 570);
  EXPECT_EQ(Settings->EditorRect.bottom, 360);
  // Closing stores the shown text as switching does, even when it is an untouched template.
  ASSERT_NE(ScriptOf(3), nullptr);
  delete veto;
}

TEST_F(BasicEditorTest, ACanvasClosedFirstClosesItsEditor) {
  delete View;
  View = nullptr;
  // The editor closes by itself but not at once, so messages are pumped until its destructor has
  // set the flag.
  ASSERT_TRUE(PumpUntil([&] { return EditorGone; }));
}

TEST_F(BasicEditorTest, ACanvasClosedDuringARunEndsTheRunAndTheEditor) {
  SetText("Function FormOpened()\r\nDO\r\nLOOP\r\nend function\r\n");
  // Destroys the canvas while the script still runs. The editor must end the run first, as
  // CmBasicStart is still on the stack and needs its object.
  RunWithTimer(200, [&] {
    delete View;
    View = nullptr;
  });
  EXPECT_FALSE(EditorGone);  // the close is posted after the run
  ASSERT_TRUE(PumpUntil([&] { return EditorGone; }));
  // A run ended this way is not an error, so no box is shown.
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
