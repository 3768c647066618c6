// The canvas's form events run real Basic handlers: where they run, the script log,
// the boxes of broken and endless handlers, grants, results and the form's timer driven
// by the time manager's clock.
#include <filesystem>

#include "a_file16.h"
#include "canvas_fixture.h"
#include "clockkit.h"
#include "dmboxes.h"
#include "link_test_files.h"
#include "scriptkit.h"
#include "textbound.h"

namespace {

// The boxes and the log hold code page 1251 text while the literals here are UTF-8, so expected
// texts are converted before they are compared.
std::string W(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

// The time the manager sees. Advance moves it and no test sets it back, so a test may rely on
// differences but not on the starting value.
DWORD gNow = 1000;
DWORD Now() { return gNow; }

// A field whose value scripts read and write.
class ValueField : public TestField {
 public:
  using TestField::TestField;
  // The value is static, so a test reads it without holding the field, which may not exist yet.
  // Reads come back with a prefix: "typed" is read as "got typed", which tells a real read from an
  // echo of the write.
  void SetVRTType(VRTType& value) override { Value = value.GetString(); }
  void GetVRTType(VRTType& out) override { out.SetString(("got " + Value).c_str()); }
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info) { return new ValueField(canvas, info); }
  static inline std::string Value;
};

// Gives each test an empty work folder for the script log and puts its own box recorder and clock
// in place of the current ones.
class FormEventTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Tests count lines in the log, so a folder left by an interrupted run has to go before the
    // new one is made.
    std::filesystem::remove_all(NativePath("eventwork"));
    std::filesystem::create_directories(NativePath("eventwork"));
    Settings->TempPath = "eventwork\\";
    Settings->ScriptLog = 1;
    Boxes.clear();
    PreviousBox = SetMarkupBoxHook(&Record);
    PreviousSource = CClockkit::SetTimeSource(&Now);
  }
  void TearDown() override {
    // The former clock and box hook return before the base class tears down, and the work folder
    // goes last.
    CClockkit::SetTimeSource(PreviousSource);
    SetMarkupBoxHook(PreviousBox);
    CanvasTest::TearDown();
    std::filesystem::remove_all(NativePath("eventwork"));
  }
  // Answers at once in place of a modal box, so a test goes on without a user and can look at the
  // text afterwards.
  static int Record(const char* text, const char*, unsigned) {
    Boxes.push_back(text);
    return kBoxAnswerOk;
  }
  // A handler of the event whose body is given.
  static void Handler(VFormInfo* form, int event, const std::string& body) {
    // The prototype is cut at its parenthesis and an empty parameter list is put in its place, so
    // these bodies cannot name event parameters. A prototype without a parenthesis is kept whole,
    // because substr accepts npos.
    std::string proto = GetEventPrototype(event);
    proto = proto.substr(0, proto.find('('));
    form->Scripts.Add(new VEventScript(event, ("Function " + proto + "()\r\n" + body + "\r\nEnd Function\r\n").c_str()));
  }
  std::string Log() {
    // The whole file is read on each call, so counts taken from it add up from the last removal of
    // the log, not from the last call.
    const FileBytes bytes = GetBytes("eventwork\\macro.lst");
    return std::string(bytes.begin(), bytes.end());
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // The clock moves on by ms and the manager delivers what is due.
  static void Advance(DWORD ms) {
    // The time has to move before TimerProc runs, or the manager would find nothing new due.
    // Calling it directly spares the test any real waiting; the pump then handles messages left in
    // the queue.
    gNow += ms;
    CClockkit::TimerProc(nullptr, WM_TIMER, 0, 0);
    PumpPending();
  }
  // Static because the hook is a plain function with no object to write to. It therefore outlives
  // a test, and SetUp empties it.
  static inline std::vector<std::string> Boxes;
  VMarkupBoxHook PreviousBox = nullptr;
  CClockkit::TimeSource PreviousSource = nullptr;
};

TEST_F(FormEventTest, EventsRunAtTheirPointsOutsideTheDesignerOnly) {
  auto makeForm = [] {
    VFormInfo* form = Form(2);
    // These bodies set no result; the handlers are traced only by the name each run leaves in the
    // log.
    Handler(form, 2, "x = 1");
    Handler(form, 3, "x = 1");
    Handler(form, 7, "x = 1");
    Handler(form, 48, "x = 1");
    return form;
  };
  TestView* view = MakeView(kViewDocument, makeForm());
  std::string log = Log();
  EXPECT_EQ(Count(log, "Macro: FormOpened\n"), 1) << log;
  EXPECT_EQ(Count(log, "Macro: WindowCreated\n"), 2) << "non-client and client creation";
  EXPECT_EQ(Count(log, "Macro: PageSelected\n"), 1);
  view->Canvas->SelectPage(1);
  EXPECT_TRUE(view->Canvas->CanClose());
  log = Log();
  EXPECT_EQ(Count(log, "Macro: PageSelected\n"), 2);
  EXPECT_EQ(Count(log, "Macro: FormClosing\n"), 1);
  delete view;

  // The log is removed so that its absence at the end proves that neither the designer nor the
  // copy below ran a handler.
  std::filesystem::remove(NativePath("eventwork\\macro.lst"));
  view = MakeView(kViewDesigner, makeForm());
  view->Canvas->SelectPage(1);
  view->Canvas->CanClose();
  // A view that runs no events answers 0, unlike a running document without a handler, which
  // answers 1.
  EXPECT_EQ(view->Canvas->PlayEvent(7), 0);
  delete view;
  VFormInfo* copy = makeForm();
  // The state is set before the view is made, since opening a form already plays events.
  copy->State |= kStateCopy;
  view = MakeView(kViewDocument, copy);
  EXPECT_EQ(view->Canvas->PlayEvent(7), 0);
  delete view;
  EXPECT_FALSE(AFile16::FileExists("eventwork\\macro.lst")) << Log();
}

TEST_F(FormEventTest, ResultsOfHandlersAndTheCanvasMethods) {
  VFormInfo* form = Form(2);
  TestView* view = MakeView(kViewDocument, form);
  struct Case {
    const char* body;
    // Fractions are cut off, so 2.9 gives 2, and numbers beyond 32 bits stop at the nearest limit.
    // Text, or a result never set, gives 1. The lowest value is written as a subtraction because
    // 2147483648 does not fit a 32-bit long.
    long result;
  } cases[] = {
      {"UserEvent = 2.9", 2}, {"UserEvent = \"text\"", 1}, {"UserEvent = 1e12", 2147483647},
      {"UserEvent = -1e12", -2147483647 - 1}, {"x = 1", 1},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty list, so the handler of the case before cannot answer for
    // this one.
    form->Scripts.RemoveAll();
    Handler(form, 4, c.body);
    EXPECT_EQ(view->Canvas->PlayEvent(4), c.result) << c.body;
  }
  EXPECT_EQ(view->Canvas->PlayEvent(9), 1) << "no handler";
  // The page-selected handler selects a page itself: the nested event answers 0.
  Handler(form, 7, "SetTimer(0)\r\nPageSelected = GetCurrentPage() + 10");
  view->Canvas->SelectPage(1);
  // Pages count from 0, so on the second page the handler returns 1 + 10 = 11.
  EXPECT_EQ(view->Canvas->PlayEvent(7), 11);
  EXPECT_TRUE(Boxes.empty()) << Boxes[0];
  delete view;
}

TEST_F(FormEventTest, BrokenHandlerShowsItsBoxOncePerOpenForm) {
  VFormInfo* form = Form(3);
  Handler(form, 7, "x = (1 +");
  TestView* view = MakeView(kViewDocument, form);
  EXPECT_EQ(view->Canvas->PlayEvent(7), 1);
  view->Canvas->SelectPage(1);
  view->Canvas->SelectPage(2);
  ASSERT_EQ(Boxes.size(), 1u);
  // A backward search starting at position 0 can match only there, which makes this a test of the
  // beginning of the text.
  EXPECT_EQ(Boxes[0].rfind(W("Макрос ошибочен и не может быть выполнен: {4}1, "), 0), 0u) << Boxes[0];
  EXPECT_NE(Boxes[0].find("2"), std::string::npos) << "the compile message names the line";
  // Four attempts are logged: the opening of the form, the direct call and two page turns. The
  // single box above shows that only the box is held back, not the attempt or its log line.
  EXPECT_EQ(Count(Log(), W("Попытка начать выполнять макрос потерпела неудачу!")), 4);

  // A form loaded anew shows it again.
  VFormInfo* again = Form(1);
  Handler(again, 7, "x = (1 +");
  view->Canvas->LoadForm(again);
  EXPECT_EQ(Boxes.size(), 2u);
  delete view;
}

TEST_F(FormEventTest, EndlessHandlerEndsAtTheRunBound) {
  // A low bound keeps the endless loop short. The call returns the former bound, which is put back
  // at the end for the tests that follow.
  const long old = SetScriptRunBound(20000);
  VFormInfo* form = Form(1);
  Handler(form, 4, "DO\r\nn = n + 1\r\nLOOP\r\nUserEvent = 5");
  TestView* view = MakeView(kViewDocument, form);
  EXPECT_EQ(view->Canvas->PlayEvent(4), 1) << "the handler's result was never set";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].rfind(W("{B}Ошибка периода исполнения макроса: {N}{4}Макрос прерван: выполнено более 20000 шагов{N}, строка: {4}"), 0), 0u)
      << Boxes[0];
  delete view;
  SetScriptRunBound(old);
}

TEST_F(FormEventTest, ReceivedFormsRunWithoutGrants) {
  const std::string file = "eventwork\\out.txt";
  VFormInfo* form = Form(1);
  // The result is set after the file calls, so 5 means that both went through and 1 means that the
  // handler stopped before its last line.
  Handler(form, 4, "h = fileopen(\"" + file + "\", \"w\")\r\nfileclose(h)\r\nUserEvent = 5");
  TestView* view = MakeView(kViewDocument, form);
  EXPECT_EQ(view->Canvas->PlayEvent(4), 1) << "the handler's result was never set";
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find(W("работа с файлами")), std::string::npos) << Boxes[0];
  EXPECT_FALSE(AFile16::FileExists(file.c_str()));
  // Grants are read when a handler runs: the same open form writes the file on its next event,
  // without being loaded again.
  form->SetScriptGrants(kGrantFiles);
  EXPECT_EQ(view->Canvas->PlayEvent(4), 5);
  EXPECT_TRUE(AFile16::FileExists(file.c_str()));
  delete view;
}

TEST_F(FormEventTest, FormTimerPeriodsAndItsEndWithTheWindow) {
  CClockkit* clock = GETCLOCKKIT();
  const int oldLevel = clock->SetErrorLevel(0);
  VFormInfo* form = Form(1);
  TestView* view = MakeView(kViewDocument, form);
  auto start = [&](const std::string& period) {
    // Clearing the list drops the timer handler too, so both handlers are added again before event
    // 4 sets the period.
    form->Scripts.RemoveAll();
    Handler(form, 4, "SetTimer(" + period + ")");
    Handler(form, 61, "x = 1");
    view->Canvas->PlayEvent(4);
  };
  auto ticks = [&] { return Count(Log(), "Macro: FormTimer\n"); };
  start("40000");  // past 16 bits
  // 39000 ms fall short of the 40000 period; the next 1100 bring the total to 40100 and deliver
  // one tick.
  Advance(39000);
  EXPECT_EQ(ticks(), 0);
  Advance(1100);
  EXPECT_EQ(ticks(), 1);
  start("100");  // replaces the running period: one timer
  Advance(150);
  EXPECT_EQ(ticks(), 2);
  start("-5");  // changes nothing
  start("\"soon\"");
  // The 100 ms timer is still running after the negative and the text period, so the count goes
  // from 2 to 3. The zero period below stops it, and the count stays.
  Advance(150);
  EXPECT_EQ(ticks(), 3);
  start("0");
  Advance(150);
  EXPECT_EQ(ticks(), 3);
  start("100");
  Advance(150);
  EXPECT_EQ(ticks(), 4);
  // The handle is taken while the canvas exists; after the delete it serves only to ask the clock
  // about a timer for that window.
  const HWND canvas = view->Canvas->GetHandle();
  delete view;
  EXPECT_EQ(clock->SetTimeOut(canvas, 5, 0), 0u) << "the timer ends with its window";
  clock->SetErrorLevel(oldLevel);
}

TEST_F(FormEventTest, FieldHandlersRunInTheFieldsContextWithTheFormsGrants) {
  const std::string file = "eventwork\\field.txt";
  VFormInfo* form = Form(2);
  form->Page(1)->Elements.Add(Edit("a", 10, 10, 80, 20));
  VDocElemInfo* info = form->Page(1)->Elem(0);
  const std::string keyDown = "Function KeyDown(Key, Repeat, Flags)\r\n";
  info->Scripts.Add(new VEventScript(0x34, (keyDown + "KeyDown = Key * 2 + Repeat + GetCurrentPage() + Base\r\nEnd Function").c_str()));
  // Base is declared in a script of its own, so the sum in KeyDown comes out right only if these
  // declarations reach the field's other handlers.
  info->Scripts.Add(new VEventScript(1, "Dim Base\r\nBase = 100"));
  info->Scripts.Add(new VEventScript(0x35, ("Function KeyUp(Key, Repeat, Flags)\r\nh = fileopen(\"" + file + "\", \"w\")\r\nfileclose(h)\r\nKeyUp = 7\r\nEnd Function").c_str()));
  TestView* view = MakeView(kViewDocument, form);
  view->Canvas->SelectPage(1);
  VDocElem* field = view->Canvas->FindElem("a");
  ASSERT_TRUE(field);
  VRTType key(13.0), repeat(2.0), flags(0.0);
  // Key 13 doubled is 26, plus repeat 2, page 1 and Base 100 makes 129. The page term shows that a
  // field's handler can call the form's functions.
  EXPECT_EQ(field->PlayEvent(0x34, &key, &repeat, &flags), 13 * 2 + 2 + 1 + 100) << (Boxes.empty() ? "" : Boxes[0]);
  EXPECT_EQ(field->PlayEvent(0x36, &key, &repeat, &flags), 1) << "no handler";
  EXPECT_NE(Log().find("Macro: KeyDown\n"), std::string::npos);

  // A received document: its key handler reaches no file.
  EXPECT_EQ(field->PlayEvent(0x35, &key, &repeat, &flags), 1);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find(W("работа с файлами")), std::string::npos) << Boxes[0];
  EXPECT_FALSE(AFile16::FileExists(file.c_str()));
  // The grant is given to the form, and the field's handler gains it at its next run.
  form->SetScriptGrants(kGrantFiles);
  EXPECT_EQ(field->PlayEvent(0x35, &key, &repeat, &flags), 7);
  EXPECT_TRUE(AFile16::FileExists(file.c_str()));

  VRTType on(0.0), read;
  EXPECT_EQ(field->SetVRTProp("AutoUpdate", on), 1);
  // The name is found whatever its case: set as AutoUpdate, read as autoupdate. The answer 1 says
  // the property was found, and the value comes back in the argument.
  EXPECT_EQ(field->GetVRTProp("autoupdate", read), 1);
  EXPECT_EQ(read.num, 0);
  char type = 0;
  EXPECT_EQ(field->FindMemberFunc("gettext", 0, type), 0);
  // The answer tells whether the name is known, and the type of the function's value comes back
  // through the last argument.
  EXPECT_EQ(field->FindMemberFunc("getvalue", 0, type), 1);
  EXPECT_EQ(type, 'S');
  delete view;
}

TEST_F(FormEventTest, FieldTimerEndsWithItsWindow) {
  CClockkit* clock = GETCLOCKKIT();
  const int oldLevel = clock->SetErrorLevel(0);
  VFormInfo* form = Form(1);
  form->Page(0)->Elements.Add(Edit("a", 10, 10, 80, 20));
  TestView* view = MakeView(kViewDocument, form);
  VDocElem* field = view->Canvas->FindElem("a");
  const HWND window = field->GetWindowPtr()->GetHandle();
  VRTType period(40000.0);
  field->MySetTimer(period);
  field->MySetTimer(period);  // replaces, does not add
  EXPECT_EQ(field->TimerFlag, 1);
  // The timer is stopped while the window still exists, so the clock's answer below is due to this
  // call and not to the window's end. Had the second start added a timer, one would be left.
  field->StopTimer();
  EXPECT_EQ(field->TimerFlag, 0);
  EXPECT_EQ(clock->SetTimeOut(window, 5, 0), 0u) << "one timer, stopped once";
  clock->SetErrorLevel(oldLevel);
  delete view;
}

TEST_F(FormEventTest, ScriptsReachOnDemandFieldsOfTheCurrentPageOnly) {
  // The maker is set before the view exists, so that the field made later on demand is a
  // ValueField.
  VFormWindow::SetElemMaker(kElemEdit, &ValueField::Make);
  ValueField::Value.clear();
  Settings->SmartEditor = 1;
  VFormInfo* form = Form(2);
  form->Page(0)->Elements.Add(Edit("a", 10, 10, 80, 20));
  form->Page(1)->Elements.Add(Edit("far", 10, 10, 80, 20));
  form->Flags |= kFormPU;
  Handler(form, 4, "[a] = \"typed\"\r\nUserEvent = Len([a])");
  TestView* view = MakeView(kViewDocument, form);
  VFormWindow* canvas = view->Canvas;
  ASSERT_FALSE(canvas->FindElem("a")) << "painted only until used";
  // The write makes the field, and the read returns "got typed", which is 4 + 5 = 9 characters.
  EXPECT_EQ(canvas->PlayEvent(4), 9) << (Boxes.empty() ? "" : Boxes[0]);
  EXPECT_EQ(ValueField::Value, "typed");
  ASSERT_TRUE(canvas->FindElem("a"));
  EXPECT_EQ(canvas->SmartElem, canvas->FindElem("a"));
  // Its page was not the current one, so running the script made no field for it.
  EXPECT_FALSE(canvas->FindElem("far"));
  delete view;
}

}  // namespace
