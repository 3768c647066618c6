// The edit field under real keys and clicks: property ids, validators, its own keys,
// the focus-lost veto, on-demand fields, the flow, the password field's keys and the
// script members, and a three-page document typed into.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>

#include "canvas_fixture.h"
#include "dmboxes.h"
#include "link_test_files.h"
#include "scriptkit.h"
#include "veditelem.h"
#include "wintext.h"

namespace {

// Real key strokes through the system's input queue.
void Strokes(const std::vector<WORD>& keys) {
  // Input goes to whichever window has the focus, so a test must set it first. After each key
  // messages are pumped for 15 ms under a condition that never holds, so the stroke is handled
  // before the next one is sent.
  for (WORD key : keys) {
    // The pair is one press and one release of the same key. Without the release the key would
    // stay down for the strokes that follow.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    PumpUntil([] { return false; }, 15);
  }
}

// Typed text: letters and digits as their keys.
void Type(const std::string& text) {
  std::vector<WORD> keys;
  // The virtual key codes of letters and digits equal their upper-case ASCII codes, so 'a' is sent
  // as 0x41. Shift is not pressed, so the field receives small letters. Other characters would
  // name unrelated keys and can't be typed this way.
  for (char c : text) keys.push_back(WORD(std::toupper(static_cast<unsigned char>(c))));
  Strokes(keys);
}

// A key with Ctrl or Shift held, as the handlers read the key state.
void WithHeld(int held, const std::function<void()>& act) {
  // The key state set here belongs to the calling thread, so it suits messages sent directly
  // inside act. Strokes go through the system queue and bring their own state.
  BYTE state[256];
  ::GetKeyboardState(state);
  const BYTE old = state[held];
  // The high bit of an entry is what GetKeyState reports as a key held down.
  state[held] = 0x80;
  ::SetKeyboardState(state);
  act();
  ::GetKeyboardState(state);
  // The table is read afresh after act, so other keys that changed meanwhile keep their new state
  // and only this entry goes back.
  state[held] = old;
  ::SetKeyboardState(state);
}

// The message is handled before the call returns and needs no focus. No WM_CHAR follows, because
// the message never passes through TranslateMessage.
void KeyDown(VEditElem* field, uint key) { field->SendMessage(WM_KEYDOWN, key, 1); }

std::string Text(HWND window) { return win::GetText(window); }

}  // namespace

class EditElemTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The real edit class has to be registered before a view is made, since the canvas builds its
    // fields through this maker.
    VFormWindow::SetElemMaker(kElemEdit, &VEditElem::Make);
    // Files left by an interrupted run would spoil the checks on the log and the saved text, so
    // the folder starts empty.
    std::filesystem::remove_all(NativePath("editwork"));
    std::filesystem::create_directories(NativePath("editwork"));
    Settings->TempPath = "editwork\\";
    // With logging on, each script that runs leaves its name in macro.lst in the temporary folder,
    // which Log reads and Count searches.
    Settings->ScriptLog = 1;
    // The list is static and would otherwise carry texts over from the previous test.
    Boxes.clear();
    PreviousBox = SetMarkupBoxHook(&Record);
  }
  void TearDown() override {
    SetMarkupBoxHook(PreviousBox);
    CanvasTest::TearDown();
    std::filesystem::remove_all(NativePath("editwork"));
  }
  // Answering at once keeps a message box from waiting for a user, and the recorded text can
  // explain a failed script.
  static int Record(const char* text, const char*, unsigned) {
    Boxes.push_back(text);
    return kBoxAnswerOk;
  }
  // A handler of the field's event whose body is given.
  static void Handler(VDocElemInfo* info, int event, const std::string& body) {
    std::string proto = GetEventPrototype(event);
    // The prototype is a name with a parameter list, and the name alone is needed because a script
    // function returns its value by assignment to its own name. The line added after the body
    // therefore answers 1, unless the body leaves earlier with Exit Function.
    const std::string name = proto.substr(0, proto.find('('));
    info->Scripts.Add(new VEventScript(event, ("Function " + proto + "\r\n" + body + "\r\n" + name +
                                               " = 1\r\nEnd Function\r\n").c_str()));
  }
  // The same kind of script with nothing but its answer. The tests use 0, which refuses the key or
  // the loss of focus.
  static void Answer(VDocElemInfo* info, int event, int answer) {
    std::string proto = GetEventPrototype(event);
    const std::string name = proto.substr(0, proto.find('('));
    info->Scripts.Add(new VEventScript(
        event, ("Function " + proto + "\r\n" + name + " = " + std::to_string(answer) + "\r\nEnd Function\r\n").c_str()));
  }
  std::string Log() {
    const FileBytes bytes = GetBytes("editwork\\macro.lst");
    return std::string(bytes.begin(), bytes.end());
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character further on, so overlapping matches would be counted too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static VEditElem* EditOf(VFormWindow* canvas, const char* name) {
    // The result is null both for a field that has no window now and for one that is not an edit
    // field.
    return dynamic_cast<VEditElem*>(canvas->FindElem(name));
  }
  // A document's view in the foreground with the focus in the named field.
  TestView* Document(VFormInfo* form) {
    // Real input goes to the foreground window, so the frame is brought forward once the view
    // exists. Otherwise the strokes could land in another program.
    TestView* view = MakeView(kViewDocument, form);
    ::SetForegroundWindow(Frame->HWindow);
    return view;
  }
  // Static because the hook is a plain function without an object to reach the list through.
  static inline std::vector<std::string> Boxes;
  VMarkupBoxHook PreviousBox = nullptr;
};

TEST_F(EditElemTest, PropertyIdsCutTheTextSetStylesAndMakeTheWindowAgain) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("e", 10, 10, 120, 20));
  // The counter is read before the view is made, because making the field's window takes this id
  // and advances the counter.
  const int16_t id = VDocElem::Id;
  TestView* view = MakeView(kViewDesigner, form);
  VEditElem* field = EditOf(view->Canvas, "e");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->Attr.Id, id);
  EXPECT_EQ(VDocElem::Id, id + 1) << "each edit window takes the next control id";
  VEditElemInfo* info = field->EditInfo();
  // The maximum length counts the closing zero, so 10 leaves room for nine characters and
  // "abcdefghijkl" is cut to "abcdefghi".
  EXPECT_EQ(field->SetProp("18", const_cast<char*>("10")), 1);
  field->SetProp("1", const_cast<char*>("abcdefghijkl"));
  EXPECT_STREQ(info->Text.Val(), "abcdefghi");
  EXPECT_EQ(Text(field->HWindow), "abcdefghi");
  field->SetProp("18", const_cast<char*>("0"));
  field->SetProp("1", const_cast<char*>("abc"));
  EXPECT_STREQ(info->Text.Val(), "") << "a maximum length below 1 leaves no text";

  // The styles pile up on one field from row to row, so each row looks only at the bits under its
  // mask. Alignment needs both bits there, since ES_LEFT is 0 and shows only as the absence of the
  // other two.
  struct Case {
    const char* id;
    int16_t value;
    uint32_t mask, bits;
  } cases[] = {
      {"28", 1, ES_PASSWORD, ES_PASSWORD},   {"28", 0, ES_PASSWORD, 0},
      {"25", 0, ES_CENTER | ES_RIGHT, ES_CENTER}, {"25", 1, ES_CENTER | ES_RIGHT, ES_LEFT},
      {"25", 7, ES_CENTER | ES_RIGHT, ES_RIGHT},  {"26", 1, ES_LOWERCASE | ES_UPPERCASE, ES_LOWERCASE},
      {"26", 2, ES_LOWERCASE | ES_UPPERCASE, ES_UPPERCASE}, {"26", 0, ES_LOWERCASE | ES_UPPERCASE, 0},
      {"27", 1, ES_OEMCONVERT, ES_OEMCONVERT}, {"29", 1, ES_READONLY, ES_READONLY},
      {"15", 1, ES_MULTILINE, ES_MULTILINE},   {"16", 1, WS_VSCROLL, WS_VSCROLL},
      {"17", 1, WS_HSCROLL, WS_HSCROLL},       {"17", 0, WS_HSCROLL, 0},
  };
  for (const Case& c : cases) {
    int16_t value = c.value;
    // Windows takes several edit styles only when the control is created, so each of these ids has
    // to replace the window. The old handle is kept to prove that it did.
    const HWND before = field->HWindow;
    EXPECT_EQ(field->SetProp(c.id, &value), 1) << c.id;
    EXPECT_EQ(info->Attr.Style & c.mask, c.bits) << c.id << " " << c.value;
    ASSERT_TRUE(field->HWindow);
    EXPECT_NE(field->HWindow, before) << "made again";
    // The live window is checked besides the description, since a style stored but not applied
    // would pass the first check alone.
    EXPECT_EQ(uint32_t(::GetWindowLongW(field->HWindow, GWL_STYLE)) & c.mask, c.bits) << c.id;
    EXPECT_FALSE(::IsWindowEnabled(field->HWindow)) << "disabled again in the designer";
  }
  field->SetProp("2", const_cast<char*>("40"));
  field->SetProp("5", const_cast<char*>("30"));
  const VRect r = field->GetDocElemRect();
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom, 10 + 30 - 1) << "the field's rectangle follows the base's ids";
  int16_t on = 1;
  field->SetProp("14", &on);
  EXPECT_TRUE(field->Flowing());
  EXPECT_EQ(field->SetProp("19", &on), 0) << "not an edit field's id";
  delete view;
}

TEST_F(EditElemTest, ValidatorsByTypeAndTheCharactersTheyLetThrough) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("e", 10, 10, 120, 20));
  form->Flags |= kFormPU;
  TestView* view = MakeView(kViewDocument, form);
  VEditElem* field = EditOf(view->Canvas, "e");
  ASSERT_TRUE(field);
  // In a picture # stands for a digit, & for a letter turned to upper case, @ for any character
  // and brackets for an optional part. So "1a2.5x" loses its letters and gives 12.5, and "0102x03"
  // gets its points filled in as 01.02.03. Type 3 takes the field's own picture, or "#@" if that
  // is empty.
  struct Case {
    int16_t type;
    const char* picture;
    const char* validator;  // the picture, "range" or "" for none
    const char* typed;
    const char* shown;
  } cases[] = {
      {0, "", "", "a1", "a1"},
      {1, "", "*#[.*#]", "1a2.5x", "12.5"},
      {2, "", "##.##.##[##]", "0102x03", "01.02.03"},
      {3, "", "#@", "1x", "1x"},
      {3, "&&", "&&", "ab1", "AB"},
      {3, "[#", "", "z", "z"},  // a picture the library refuses: no validator
      {4, "", "range", "12a3", "123"},
  };
  for (const Case& c : cases) {
    int16_t type = c.type;
    // The field is emptied first so that the typed characters start from nothing. The validator is
    // asked for only after picture and type are both set, since it depends on the two of them.
    field->SetProp("1", const_cast<char*>(""));
    field->SetProp("21", const_cast<char*>(c.picture));
    field->SetProp("20", &type);
    TValidator* v = field->GetValidator();
    const std::string name = c.validator;
    if (name.empty()) {
      EXPECT_EQ(v, nullptr) << c.type << c.picture;
    } else if (name == "range") {
      EXPECT_TRUE(dynamic_cast<VRangeValidator*>(v)) << c.type;
    } else {
      auto* picture = dynamic_cast<VPXPictureValidator*>(v);
      ASSERT_TRUE(picture) << c.type;
      EXPECT_EQ(picture->GetPic(), name);
    }
    // The characters are sent as messages and not as key strokes, so the point arrives exactly as
    // written and no focus is needed.
    for (const char* p = c.typed; *p; ++p) field->SendMessage(WM_CHAR, WPARAM(*p), 1);
    EXPECT_EQ(Text(field->HWindow), c.shown) << c.type << " " << c.picture;
  }
  delete view;
}

TEST_F(EditElemTest, EnterMovesOnEscRestoresAndAChangeIsReportedOnce) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("a", 10, 10, 120, 20));
  form->AddElem(Edit("b", 10, 40, 120, 20));
  form->Flags |= kFormPU;
  // The body does nothing of use. The handler is there so that each report of a change leaves a
  // line in the log.
  Handler(form->Page(0)->Elem(0), 0x16, "x = 1");
  TestView* view = Document(form);
  VEditElem* a = EditOf(view->Canvas, "a");
  VEditElem* b = EditOf(view->Canvas, "b");
  ASSERT_TRUE(a && b);
  a->SetFocus();
  Type("xy");
  EXPECT_EQ(view->Canvas->Modified, 1);
  Strokes({VK_RETURN});
  EXPECT_EQ(::GetFocus(), b->HWindow) << "Enter in a single-line field is Tab";
  EXPECT_STREQ(a->EditInfo()->Text.Val(), "xy");
  EXPECT_EQ(Count(Log(), "Macro: ValueChanged\n"), 1) << "reported once, not again at the focus loss";
  EXPECT_TRUE(a->Info->FilledBy.Contains(Me));
  // The field is entered and left again without typing, which must add no second report.
  a->SetFocus();
  b->SetFocus();
  EXPECT_EQ(Count(Log(), "Macro: ValueChanged\n"), 1) << "nothing changed since";

  // The stored and the shown text start out equal. End puts the caret behind them, so "zz" is
  // appended in the window only, and Esc has an older text to bring back.
  b->EditInfo()->Text = "kept";
  b->SetText("kept");
  Strokes({VK_END});
  Type("zz");
  EXPECT_EQ(Text(b->HWindow), "keptzz");
  Strokes({VK_ESCAPE});
  EXPECT_EQ(Text(b->HWindow), "kept") << "Esc shows the stored text again";
  delete view;
}

TEST_F(EditElemTest, ScriptsAnsweringZeroSwallowKeysAndKeepTheFocus) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("a", 10, 10, 120, 20));
  form->AddElem(Edit("b", 10, 40, 120, 20));
  form->Flags |= kFormPU;
  // The first field refuses keys and the second refuses to lose the focus. Neither script may sit
  // on the other field, or the two halves of the test would disturb each other.
  Answer(form->Page(0)->Elem(0), 0x34, 0);
  Answer(form->Page(0)->Elem(1), 0x33, 0);
  TestView* view = Document(form);
  VEditElem* a = EditOf(view->Canvas, "a");
  VEditElem* b = EditOf(view->Canvas, "b");
  // The stored and the shown text differ on purpose, so an Esc that got through would be visible.
  a->EditInfo()->Text = "stored";
  a->SetText("shown");
  a->SetFocus();
  bool dialog = false;
  {
    // If F2 were let through, its dialog would wait for input for ever. This answerer cancels it
    // and notes that it appeared.
    TDialogAnswer cancel([&](HWND d) { dialog = true; ClickButton(d, IDCANCEL); });
    Strokes({VK_F2, VK_ESCAPE, VK_RETURN});
  }
  EXPECT_FALSE(dialog) << "F2 swallowed";
  EXPECT_EQ(Text(a->HWindow), "shown") << "Esc swallowed";
  EXPECT_EQ(::GetFocus(), a->HWindow) << "Enter swallowed";

  // The first move succeeds because the script on the first field answers keys only. The move back
  // is the one refused.
  b->SetFocus();
  a->SetFocus();
  EXPECT_EQ(::GetFocus(), b->HWindow) << "the focus-lost script keeps the caret in b";
  delete view;
}

TEST_F(EditElemTest, OnDemandFieldsOpenOnClickAndCloseWhenTheFocusLeaves) {
  // This has to be set before the view is made, because with it single-line fields get no window
  // until they are opened.
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(1);
  form->AddElem(Edit("a", 10, 10, 120, 20));
  form->AddElem(Edit("b", 10, 40, 120, 20));
  form->AddElem(Edit("m", 10, 70, 120, 40, ES_MULTILINE));
  form->Flags |= kFormPU;
  TestView* view = Document(form);
  VFormWindow* canvas = view->Canvas;
  ASSERT_FALSE(canvas->FindElem("a"));
  // The point (20, 15) lies inside the first field, which covers x 10 to 130 and y 10 to 30.
  // ClickAt takes screen coordinates.
  POINT at{20, 15};
  ::ClientToScreen(canvas->HWindow, &at);
  ClickAt(at);
  VEditElem* a = EditOf(canvas, "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(::GetFocus(), a->HWindow);
  Type("hi");
  Strokes({VK_TAB});  // opens b and closes a, whose key handler is still running
  EXPECT_FALSE(canvas->FindElem("a"));
  // The text is read from the description, which outlives the window. The pointer to the first
  // field is no longer valid here.
  EXPECT_STREQ(static_cast<VEditElemInfo*>(form->Page(0)->Elem(0))->Text.Val(), "hi");
  VEditElem* b = EditOf(canvas, "b");
  ASSERT_TRUE(b);
  Type("yo");
  EXPECT_EQ(canvas->SmartElem, b);
  EditOf(canvas, "m")->SetFocus();
  // The closing message is handled only when pending messages are pumped, so the checks must come
  // after this.
  PumpPending();
  EXPECT_FALSE(canvas->FindElem("b")) << "closed by message 1174 once the focus left";
  EXPECT_STREQ(static_cast<VEditElemInfo*>(form->Page(0)->Elem(1))->Text.Val(), "yo");
  EXPECT_TRUE(canvas->FindElem("m")) << "a multi-line field keeps its window";
  delete view;
}

TEST_F(EditElemTest, AFlowingFieldKeepsItsHeightToItsLines) {
  VFormInfo* form = Form(1);
  form->Page(0)->Size = VPoint(300, 300);
  form->AddElem(Edit("f", 10, 10, 150, 16, ES_MULTILINE));
  form->AddElem(Edit("below", 10, 60, 150, 20));
  form->Page(0)->Elem(0)->Flags |= kElemFlow;
  form->Flags |= kFormPU;
  TestView* view = Document(form);
  VEditElem* f = EditOf(view->Canvas, "f");
  VDocElemInfo* below = form->Page(0)->Elem(1);
  ASSERT_TRUE(f);
  // Setting an empty text sizes the field to one line, and that height becomes the unit for the
  // checks below, whatever the font. The 16 given above is not relied on.
  f->SetValue(const_cast<char*>(""));
  const int line = f->Attr.H;
  ASSERT_GT(line, 0) << "an empty text takes one line";
  EXPECT_EQ(f->Info->Attr.H, line);
  // Read only now, since the first sizing may already have moved the field below.
  const int belowY = below->Attr.Y;
  f->SetFocus();
  Type("ab");
  Strokes({VK_RETURN});
  EXPECT_EQ(f->Attr.H, 2 * line);
  EXPECT_EQ(below->Attr.Y, belowY + line) << "what lies below moves with the field";
  // The first Backspace removes the letter and the second the line break, so only the second may
  // shrink the field and pull the lower one back.
  Type("c");
  Strokes({VK_BACK});
  EXPECT_EQ(f->Attr.H, 2 * line) << "the text still needs two lines";
  Strokes({VK_BACK});
  EXPECT_EQ(f->Attr.H, line);
  EXPECT_EQ(below->Attr.Y, belowY);

  ASSERT_TRUE(::OpenClipboard(f->HWindow));
  ::EmptyClipboard();
  const wchar_t clip[] = L"1\n2\n3";
  // The clipboard requires movable memory and owns it once SetClipboardData succeeds, so the block
  // is not freed here.
  HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, sizeof clip);
  std::memcpy(::GlobalLock(data), clip, sizeof clip);
  ::GlobalUnlock(data);
  ::SetClipboardData(CF_UNICODETEXT, data);
  ::CloseClipboard();
  // The field holds "ab" with the caret at its end, so the paste gives "ab1", "2" and "3", three
  // lines in all. Shift+Insert is sent directly, with Shift only marked as held.
  WithHeld(VK_SHIFT, [&] { KeyDown(f, VK_INSERT); });
  EXPECT_EQ(f->Attr.H, 3 * line) << "two line feeds: two more lines";
  EXPECT_EQ(f->GetNumLines(), 3) << Text(f->HWindow);
  f->FlowResize(-10000);
  EXPECT_EQ(f->Attr.H, 0) << "never below 0";
  // FlowResize takes a change and not a height. Counting the height anew from the text repairs
  // what the large negative change did.
  f->FlowBySelfText();
  EXPECT_EQ(f->Attr.H, 3 * line);
  delete view;
}

TEST_F(EditElemTest, F2AndCtrlTSaveAndEnterTheTextButNotOfAPasswordField) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("plain", 10, 10, 120, 20));
  form->AddElem(Edit("secret", 10, 40, 120, 20, ES_PASSWORD));
  form->Flags |= kFormPU;
  TestView* view = Document(form);
  VEditElem* plain = EditOf(view->Canvas, "plain");
  VEditElem* secret = EditOf(view->Canvas, "secret");
  ASSERT_TRUE(plain && secret);
  wchar_t here[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, here);
  // A full path makes the result independent of the folder in which the dialog opens.
  const std::wstring saved = std::wstring(here) + L"\\editwork\\saved.txt";
  plain->SetText("to file");
  {
    TDialogAnswer save([&](HWND d) {
      ::SetDlgItemTextW(d, 0x47C, saved.c_str());
      ::SetDlgItemTextW(d, 0x480, saved.c_str());
      ClickButton(d, IDOK);
    });
    // The call returns only after the dialog has closed, so the answerer must be in place before
    // the key is sent.
    KeyDown(plain, VK_F2);
  }
  const FileBytes bytes = GetBytes("editwork\\saved.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "to file");
  // A file dialog can change the process's current folder, and the relative paths used by these
  // tests would then point elsewhere.
  wchar_t after[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(std::wstring(after), here) << "the dialog keeps the current folder";
  {
    TDialogAnswer enter([&](HWND d) {
      ::SetDlgItemTextW(d, 102, L"from the box");
      ClickButton(d, IDOK);
    });
    WithHeld(VK_CONTROL, [&] { KeyDown(plain, 'T'); });
  }
  EXPECT_EQ(Text(plain->HWindow), "from the box");
  // The entered text must reach the description as well as the window, without waiting for the
  // focus to leave.
  EXPECT_STREQ(plain->EditInfo()->Text.Val(), "from the box");

  secret->SetText("hunter2");
  // The file from the first half is removed, so one found afterwards could only come from the
  // password field.
  std::filesystem::remove(NativePath("editwork\\saved.txt"));
  bool dialog = false;
  {
    TDialogAnswer any([&](HWND d) { dialog = true; ClickButton(d, IDCANCEL); });
    KeyDown(secret, VK_F2);
    WithHeld(VK_CONTROL, [&] { KeyDown(secret, 'T'); });
    WithHeld(VK_CONTROL, [&] { KeyDown(secret, VK_F5); });
  }
  EXPECT_FALSE(dialog) << "a password field opens neither dialog";
  EXPECT_FALSE(std::filesystem::exists(NativePath("editwork\\saved.txt")));
  EXPECT_EQ(Text(secret->HWindow), "hunter2");
  delete view;
}

TEST_F(EditElemTest, ScriptMembersActOnTheTextBox) {
  VFormInfo* form = Form(1);
  form->AddElem(Edit("a", 10, 10, 200, 40, ES_MULTILINE));
  form->Flags |= kFormPU;
  // The script packs four results into one number and leaves by Exit Function, because the line
  // that Handler adds would otherwise overwrite the answer with 1.
  Handler(form->Page(0)->Elem(0), 0x35,
          "SetText(\"alpha\" & Chr(13) & Chr(10) & \"beta gamma\")\r\n"
          "SetTimer(40000)\r\n"
          "KeyUp = Len(GetValue()) * 100000 + GetNumLines() * 1000 + Search(0, \"GAMMA\", 0, 1, 0) * 10 + Len(GetLine(1))\r\n"
          "Exit Function");
  TestView* view = MakeView(kViewDocument, form);
  VEditElem* a = EditOf(view->Canvas, "a");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  EXPECT_EQ(a->PlayEvent(0x35, &key, &repeat, &flags), 17 * 100000 + 2 * 1000 + 12 * 10 + 10)
      << (Boxes.empty() ? "" : Boxes[0]);
  EXPECT_EQ(a->TimerFlag, 1) << "the field's timer started by its script";
  // The timer is stopped by hand so that it can't fire during the remaining checks.
  a->StopTimer();
  EXPECT_EQ(Text(a->HWindow), "alpha\r\nbeta gamma");
  VRTType value;
  a->GetVRTType(value);
  EXPECT_STREQ(value.GetString(), "alpha\r\nbeta gamma") << "read through the description";
  VESRef ref;
  a->FillVESRef(&ref);
  EXPECT_EQ(ref.Methods.Count(), 12 + 13);
  EXPECT_EQ(ref.Properties.Count(), 7 + 5);
  delete view;
}

TEST_F(EditElemTest, AThreePageDocumentTypedThroughRealKeys) {
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(3);
  form->Page(0)->Elements.Add(Edit("name", 10, 10, 150, 20));
  form->Page(0)->Elements.Add(Edit("locked", 10, 40, 150, 20));
  form->Page(0)->Elements.Add(Edit("city", 10, 70, 150, 20));
  form->Page(1)->Elements.Add(Edit("notes", 10, 10, 150, 40, ES_MULTILINE));
  form->Page(1)->Elements.Add(Edit("phone", 10, 60, 150, 20));
  form->Page(2)->Elements.Add(Edit("sign", 10, 10, 150, 20));
  // Only the fields listed here are open to the user. "locked" is left out, so Tab passes over it
  // and typing into it must change nothing.
  for (const char* open : {"name", "city", "notes", "phone", "sign"})
    form->OpenElems.Add(new VElemReference(open));
  static_cast<VEditElemInfo*>(form->Page(0)->Elem(1))->Text = "fixed";
  TestView* view = Document(form);
  VFormWindow* canvas = view->Canvas;
  // Results are read from the descriptions, since a field's window is gone once it is left or its
  // page is turned.
  auto page = [&](int p, const char* name) { return static_cast<VEditElemInfo*>(form->Page(p)->FindElem(name)); };
  auto click = [&](int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(canvas->HWindow, &at);
    ClickAt(at);
  };
  auto pageDown = [&] {
    INPUT in[6] = {};
    const WORD keys[3] = {VK_CONTROL, VK_SHIFT, VK_NEXT};
    // Each press at i is paired with a release at 5 - i: Ctrl, Shift and Page Down go down in
    // slots 0 to 2 and come up in reverse in 3 to 5. One SendInput call keeps other input from
    // slipping in between.
    for (int i = 0; i < 3; ++i) {
      in[i].type = in[5 - i].type = INPUT_KEYBOARD;
      in[i].ki.wVk = in[5 - i].ki.wVk = keys[i];
      in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ::SendInput(6, in, sizeof(INPUT));
    PumpUntil([] { return false; }, 60);
  };

  click(20, 15);
  Type("ivanov");
  Strokes({VK_TAB});  // over the locked field
  Type("omsk");
  Strokes({VK_RETURN});  // past the last open field: the form is left
  click(20, 45);
  Type("zz");  // not open to this user
  pageDown();
  ASSERT_EQ(form->CurrentPage, 1);
  EXPECT_STREQ(page(0, "name")->Text.Val(), "ivanov");
  EXPECT_STREQ(page(0, "city")->Text.Val(), "omsk");
  EXPECT_STREQ(page(0, "locked")->Text.Val(), "fixed");

  // In this multi-line field Enter breaks the line, while Tab still moves on, here to "phone".
  EditOf(canvas, "notes")->SetFocus();
  Type("one");
  Strokes({VK_RETURN});
  Type("two");
  Strokes({VK_TAB});
  Type("555");
  pageDown();
  ASSERT_EQ(form->CurrentPage, 2);
  EXPECT_STREQ(page(1, "notes")->Text.Val(), "one\r\ntwo");
  EXPECT_STREQ(page(1, "phone")->Text.Val(), "555");

  click(20, 15);
  Type("ok");
  // Moving the focus to the canvas makes the last field store its text and close. There is no
  // further page to turn to.
  canvas->SetFocus();
  PumpPending();
  EXPECT_FALSE(canvas->FindElem("sign")) << "closed once left";
  EXPECT_STREQ(page(2, "sign")->Text.Val(), "ok");
  EXPECT_EQ(canvas->Modified, 1);
  delete view;
}
