// The interpreter's interface in the callers' order: compile, check, push, start,
// step, result, error texts and lines.
#include <gtest/gtest.h>

#include "bas_run.h"

namespace {

TEST(VRTTypeValue, OwnsItsText) {
  // The inner block matters: its values must be destroyed before the count of live texts is
  // compared with this one.
  long before = VRTType::LiveTexts();
  {
    VRTType a("abc");
    VRTType b = a;            // copy
    VRTType c;
    c = b;                    // assignment
    c = c;                    // self-assignment keeps the text
    VRTType d = std::move(b);  // move
    EXPECT_STREQ(c.GetString(), "abc");
    EXPECT_STREQ(d.GetString(), "abc");
    // The source pointer lies inside the text being replaced, so SetString must not lose the old
    // text before it has read it.
    a.SetString(a.str);       // from its own text
    EXPECT_STREQ(a.str, "abc");
    a.Clear();
    a.tag = 'D';              // the callers' way of writing a number
    a.num = 2.5;
    EXPECT_TRUE(a.IsNumber());
    // c held a text until here, so this also covers a number taking the place of an owned text.
    c.Copy(a);
    EXPECT_EQ(c.tag, 'D');
    EXPECT_EQ(c.num, 2.5);
    // A default value is an empty text with a real pointer, which lets callers read str without a
    // null check.
    VRTType empty;
    EXPECT_EQ(empty.tag, 'S');
    ASSERT_NE(empty.str, nullptr);
    EXPECT_STREQ(empty.str, "");
  }
  EXPECT_EQ(VRTType::LiveTexts(), before);
}

TEST(Compile, MessagesNameTheLine) {
  struct {
    const char* source;  // UTF-8
    int line;
  } cases[] = {
      {"Function F()\r\nIF 1\r\nEnd Function\r\n", 2},
      {"Function F()\r\nx = \"open\r\nEnd Function\r\n", 2},
      {"Function F()\r\nGOTO nowhere\r\nEnd Function\r\n", 2},
      {"Function F()\r\n\r\nEND IF\r\nEnd Function\r\n", 3},
      {"Function F()\r\nx = 1\r\n", 3},
      {"Function F()\r\nNEXT\r\nEnd Function\r\n", 2},
      {"Function F()\r\nx = G(1, 2)\r\nEnd Function\r\nFunction G(a)\r\nEnd Function\r\n", 2},
      {"Sub A()\r\nEnd Sub\r\nSub A()\r\nEnd Sub\r\n", 3},
      {"Function F()\r\nb(1) = 2\r\nEnd Function\r\n", 2},
      {"Function F()\r\nx = (1 + \r\nEnd Function\r\n", 2},
      {"Function F()\r\nx = 1 2\r\nEnd Function\r\n", 2},
      // CR LF, lone LF and lone CR each end one line
      {"Function F()\r\n\nx = 1 +\rEnd Function\r\n", 3},
      {"Function F()\r\r\r\nx = \"\n", 4},
      {"Function F()\r\nFunction G()\r\nEnd Function\r\n", 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string source = W(c.source);
    VBasic basic(nullptr, source.c_str(), nullptr);
    EXPECT_EQ(basic.Compile(), 0);
    std::string message = U(basic.GetCompileMessage());
    // rfind with position 0 matches only at the start, so the line number must open the message,
    // not merely occur in it.
    EXPECT_EQ(message.rfind("Строка " + std::to_string(c.line) + ": ", 0), 0u) << message;
    EXPECT_GT(message.size(), 12u);
  }
  // The last line has no line break and must still compile, leaving an empty message.
  VBasic clean(nullptr, "Function F()\r\nEnd Function", nullptr);
  EXPECT_NE(clean.Compile(), 0);
  EXPECT_STREQ(clean.GetCompileMessage(), "");
}

TEST(Compile, AnyTextGetsAnAnswer) {
  // Extremes of nesting, length and stray characters. Compile may accept or refuse each one, but
  // it has to return, and a refusal must carry a message.
  const std::string texts[] = {std::string(100000, '('), std::string(50000, '-') + "1",
                               "Function F()\r\n" + std::string(5000, 'I') + "\r\nEnd Function",
                               std::string("\0\xff\x01[", 4), "[", "Function", "IF IF THEN",
                               std::string(3000, '\n') + "x = ]"};
  for (const std::string& text : texts) {
    VBasic basic(nullptr, text.c_str(), nullptr);
    int compiled = basic.Compile();
    if (!compiled) {
      EXPECT_NE(std::string(basic.GetCompileMessage()), "");
    }
  }
  std::string nested;
  // 500 blocks opened and none closed: the source has to be refused however deep the nesting goes.
  for (int i = 0; i < 500; ++i) nested += "IF 1 THEN\r\n";
  VBasic deep(nullptr, ("Function F()\r\n" + nested).c_str(), nullptr);
  EXPECT_EQ(deep.Compile(), 0);
}

TEST(CheckProc, FindsProceduresWithoutSignature) {
  std::string source = W("Function KeyDown(Key, Repeat, Flags)\r\nEnd Function\r\nSub Общий()\r\nEnd Sub\r\n");
  VBasic basic(nullptr, source.c_str(), nullptr);
  // Asking before Compile gives kBasNotCompiled, not "not found", so a caller can tell the two
  // apart.
  EXPECT_EQ(basic.CheckProc("KeyDown"), kBasNotCompiled);
  ASSERT_NE(basic.Compile(), 0);
  // Names match without regard to case, and the next check asks the same of Cyrillic letters,
  // which needs folding by the 1251 table.
  EXPECT_EQ(basic.CheckProc("keydown"), 1);
  EXPECT_EQ(basic.CheckProc(W("ОБЩИЙ").c_str()), 1);
  int code = basic.CheckProc("KeyUp");
  EXPECT_NE(code, 1);
  // The message holds the name in its folded form, hence KEYUP and not KeyUp.
  EXPECT_NE(U(basic.GetErrorString(code)).find("KEYUP"), std::string::npos);
}

TEST(StartProc, SignatureMustFitArgumentsAndParameters) {
  std::string source =
      "Function Two(a, b)\r\nTwo = a & b\r\nEnd Function\r\n"
      "Function Typed(s AS String)\r\nTyped = s\r\nEnd Function\r\n";
  struct {
    const char* proc;
    std::vector<VRTType> args;
    const char* signature;
    bool starts;
  } cases[] = {
      {"Two", {VRTType("x"), VRTType(1.0)}, "SD", true},
      {"Two", {VRTType("x"), VRTType(1.0)}, "S", false},   // signature shorter than the pushes
      {"Two", {VRTType("x")}, "S", false},                 // fewer arguments than parameters
      {"Two", {VRTType("x"), VRTType(1.0)}, "DD", false},  // letter against pushed value
      {"Typed", {VRTType(1.0)}, "D", false},               // letter against declared type
      {"Typed", {VRTType("t")}, "S", true},
      {"Missing", {}, "", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.proc) + "/" + c.signature);
    // A new object for each case: a refused start leaves the pushed arguments in the list, and
    // they would add to the next case's count.
    VBasic basic(nullptr, source.c_str(), nullptr);
    ASSERT_NE(basic.Compile(), 0);
    for (VRTType& a : c.args) basic.PushArg(&a);
    EXPECT_EQ(basic.StartProc(c.proc, c.signature) != 0, c.starts);
    if (!c.starts) {
      // the callers ask for the reason with 0 or 1
      EXPECT_GT(std::string(basic.GetErrorString(1)).size(), 10u);
      EXPECT_STREQ(basic.GetErrorString(0), basic.GetErrorString(1));
      // After a refused start Step returns the refusal's code. A 0 here would keep a caller's
      // stepping loop running forever.
      EXPECT_NE(basic.Step(), 0);
    }
  }
}

TEST(Run, KeyEventArgumentsAndAnswers) {
  std::string source =
      "Function KeyDown(Key, Repeat, Flags)\r\n"
      "  IF Key = 13 THEN KeyDown = 0 ELSE KeyDown = Key + Repeat * 1000 + Flags\r\n"
      "End Function\r\n"
      "Sub Looked()\r\nEnd Sub\r\n";
  Outcome swallow = RunScript(source, "KeyDown", {VRTType(13.0), VRTType(1.0), VRTType(0.0)});
  ASSERT_EQ(swallow.status, 1);
  EXPECT_EQ(swallow.num(), 0);
  Outcome pass = RunScript(source, "KeyDown", {VRTType(65.0), VRTType(2.0), VRTType(7.0)});
  // 65 + 2 * 1000 + 7 = 2072, so each of the three arguments shows up in its own digits and a
  // mixed-up order would be noticed.
  EXPECT_EQ(pass.num(), 2072);
  // a bare template assigns nothing: an empty text, which callers read as "go on"
  Outcome bare = RunScript(source, "Looked");
  ASSERT_EQ(bare.status, 1);
  EXPECT_EQ(bare.result.tag, 'S');
  EXPECT_STREQ(bare.result.str, "");
}

TEST(Run, ResultAfterRunTimeErrorIsWhatWasAssigned) {
  Outcome o = RunScript("Function F()\r\nF = 5\r\nx = 1 / 0\r\nEnd Function\r\n");
  EXPECT_EQ(o.status, kBasDivideByZero);
  EXPECT_EQ(o.errorLine, 3);
  EXPECT_EQ(o.num(), 5);
  EXPECT_EQ(o.errorText, "Деление на ноль");
}

TEST(Run, ManyRunsLeaveNoTexts) {
  // The Outcome of each pass dies with the pass, so after 2000 runs the count has to be exactly
  // where it began.
  long before = VRTType::LiveTexts();
  std::string source = "Function F(s)\r\nF = s & \" done\"\r\nEnd Function\r\n";
  for (int i = 0; i < 2000; ++i) {
    Outcome o = RunScript(source, "F", {VRTType("run")});
    ASSERT_EQ(o.text(), "run done");
  }
  EXPECT_EQ(VRTType::LiveTexts(), before);
}

TEST(Run, StepIsBoundedAndDestroyingMidRunFreesAll) {
  long before = VRTType::LiveTexts();
  // A slice this small makes Step return in the middle of the endless DO loop, again and again,
  // with status 0.
  VBasic::SetStepSlice(50);
  {
    VBasic basic(nullptr, "Function F()\r\nDIM a(100)\r\nDO\r\na(1) = a(1) & \"x\"\r\nLOOP\r\nEnd Function", nullptr);
    ASSERT_NE(basic.Compile(), 0);
    ASSERT_NE(basic.StartProc("F", ""), 0);
    // Twenty slices leave the run unfinished. The block then destroys the object while the array
    // still holds a grown text, and the final count shows whether that was released.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(basic.Step(), 0);
  }
  // The slice is shared by all VBasic objects, so the default goes back for the tests that follow.
  VBasic::SetStepSlice(20000);
  EXPECT_EQ(VRTType::LiveTexts(), before);
}

TEST(ErrorString, UnknownCodesAndCleanRuns) {
  VBasic basic(nullptr, "Sub A()\r\nEnd Sub", nullptr);
  ASSERT_NE(basic.Compile(), 0);
  // Nothing has failed in this object, so a known code gives its general text, and a code without
  // a text is named by its number.
  EXPECT_EQ(U(basic.GetErrorString(kBasDivideByZero)), "Деление на ноль");
  EXPECT_EQ(U(basic.GetErrorString(12345)), "Неизвестная ошибка 12345");
  // Compiled but never started: Step reports that instead of 0, which would mean still running.
  EXPECT_EQ(basic.Step(), kBasNotStarted);
}

}  // namespace
