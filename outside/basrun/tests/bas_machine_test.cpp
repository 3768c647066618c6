// The language as scripts use it: each case is a function F whose answer is checked.
#include <gtest/gtest.h>

#include "bas_internal.h"
#include "bas_run.h"

namespace {

// Checks the language by running small scripts and comparing what they answer, or the status and
// line that end them. Table cases pass through Wrap, which makes a one-line body into a whole
// function, and then RunScript; a row is judged by its text when it has one, otherwise by its
// number. Scripts that touch fields get a TestContext, which holds the fields and records the
// calls. The last two tests drive VBasic directly, in the order Compile, StartProc, Step, because
// they measure work after each step and memory after the run.
struct Case {
  const char* name;
  const char* body;    // the statements of F, UTF-8, lines split at '|'
  double number;       // expected number, or
  const char* text;    // expected text when not null
};

std::string Wrap(const char* body, const char* extra = "") {
  std::string s = "Function F()\r\n";
  for (const char* p = body; *p; ++p) s += *p == '|' ? std::string("\r\n") : std::string(1, *p);
  s += "\r\nEnd Function\r\n";
  s += extra;
  return W(s.c_str());
}

const Case kCases[] = {
    {"arithmetic precedence", "F = 2 + 3 * 4 ^ 2 / 8 - -1", 9, nullptr},
    {"integer division and mod", "F = (17 \\ 5) * 10 + 17 MOD 5 + 17 \\ 5 * 10", 32, nullptr},
    {"plus joins texts", "F = \"ab\" + \"cd\"", 0, "abcd"},
    {"plus with a number adds", "F = \"12\" + 1", 13, nullptr},
    {"ampersand joins numbers", "F = 1 & 2.5", 0, "12.5"},
    {"comparisons are -1 or 0", "F = (1 < 2) + (\"b\" < \"a\") * 10", -1, nullptr},
    {"logic is bitwise", "F = (6 AND 3) + (4 OR 1) * 10 + (NOT 0) * 100", 2 + 50 - 100, nullptr},
    {"undeclared variable is empty", "F = x & \"-\" & (y + 1)", 0, "-1"},
    {"keywords and names ignore case", "dIm Сумма|сумма = 5|If СУММА = 5 tHeN f = 7", 7, nullptr},
    {"single-line if else", "x = 3|IF x > 5 THEN F = 1 ELSE F = 2", 2, nullptr},
    {"single-line if with several statements", "IF 1 THEN a = 1: b = 2 ELSE a = 9|F = a * 10 + b", 12, nullptr},
    {"block if elseif else",
     "x = 2|IF x = 1 THEN|F = 10|ELSEIF x = 2 THEN|F = 20|ELSE|F = 30|END IF", 20, nullptr},
    {"for with step and exit",
     "FOR i = 10 TO 1 STEP -2|  s = s + i|  IF i = 4 THEN EXIT FOR|NEXT i|F = s * 100 + i", 2804, nullptr},
    {"for that never runs", "FOR i = 5 TO 1|F = 99|NEXT|F = F + i", 5, nullptr},
    {"while with exit", "WHILE n < 100|n = n + 1|IF n = 7 THEN EXIT WHILE|END WHILE|F = n", 7, nullptr},
    {"wend ends a while", "WHILE n < 3|n = n + 1|WEND|F = n", 3, nullptr},
    {"do while", "DO WHILE n < 4|n = n + 1|LOOP|F = n", 4, nullptr},
    {"do until", "DO UNTIL n >= 6|n = n + 2|LOOP|F = n", 6, nullptr},
    {"do loop while runs once", "DO|n = n + 1|LOOP WHILE n > 100|F = n", 1, nullptr},
    {"do loop until with exit", "DO|n = n + 1|IF n = 3 THEN EXIT DO|LOOP UNTIL n > 10|F = n", 3, nullptr},
    {"goto a label", "GOTO skip|F = 1|skip:|F = F + 2", 2, nullptr},
    {"gosub and return", "GOSUB add|GOSUB add|F = n|EXIT FUNCTION|add:|n = n + 5|RETURN", 10, nullptr},
    {"numeric labels", "GOTO 20|10 F = 1|20 F = F + 4", 4, nullptr},
    {"stop keeps the result", "F = 42|STOP|F = 0", 42, nullptr},
    {"rem and quote comments", "REM F = 1|F = 3 ' F = 4", 3, nullptr},
    {"arrays", "DIM a(3)|FOR i = 0 TO 3|a(i) = i * i|NEXT|F = a(3) + a(2)", 13, nullptr},
    {"two-dimensional arrays", "DIM m(2, 3)|m(1, 2) = 5|m(2, 3) = 7|F = m(1, 2) * m(2, 3)", 35, nullptr},
    {"redim keeps what fits", "DIM a(2)|a(1) = 8|REDIM a(5)|a(5) = 1|F = a(1) + a(5)", 9, nullptr},
    {"typed variables convert", "DIM n AS Integer|DIM s AS String|n = \"41\"|s = 1|F = n + 1 & s", 0, "421"},
    {"function result by its name", "F = 1|F = F + 1", 2, nullptr},
    {"functions and subs", "Twice 4|F = Sq(g)", 64, nullptr},
    {"recursion", "F = Fact(10)", 3628800, nullptr},
    {"exit sub", "CALL Early|F = g", 1, nullptr},
    {"line continuation", "F = 1 + _|  2", 3, nullptr},
    {"string with doubled quotes", "F = \"a\"\"b\"", 0, "a\"b"},
    {"hex literals", "F = &H1F + &O10", 39, nullptr},
    {"unassigned result is an empty text", "x = 1", 0, ""},
    {"a typed function starts at 0", "F = Typed() & \"-\" & Texted() & \"-\"", 0, "0--"},
    {"cyrillic texts compare as 1251", "F = (\"я\" > \"а\") AND (\"Б\" < \"б\")", -1, nullptr},
};

// Appended to each case. g is declared outside the procedures, so they share it with F: Twice 4
// stores 8 and Sq(8) gives 64. Typed and Texted assign nothing and so show the starting value of a
// typed result.
const char* kProcs =
    "Function Sq(x)\r\n Sq = x * x\r\nEnd Function\r\n"
    "Sub Twice(v)\r\n g = v * 2\r\nEnd Sub\r\n"
    "Function Fact(n)\r\n IF n <= 1 THEN Fact = 1 ELSE Fact = n * Fact(n - 1)\r\nEnd Function\r\n"
    "Sub Early()\r\n g = 1\r\n EXIT SUB\r\n g = 2\r\nEnd Sub\r\n"
    "Function Typed() As Integer\r\nEnd Function\r\n"
    "Function Texted() As String\r\nEnd Function\r\n"
    "DIM g\r\n";

TEST(Language, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunScript(Wrap(c.body, kProcs));
    ASSERT_TRUE(o.compiled) << o.compileMessage;
    ASSERT_TRUE(o.started) << o.errorText;
    ASSERT_EQ(o.status, 1) << o.errorText << " line " << o.errorLine;
    if (c.text) EXPECT_EQ(o.text(), c.text);
    else EXPECT_DOUBLE_EQ(o.num(), c.number);
  }
}

// Every construct template of the editor, its placeholders filled, runs.
TEST(Language, ConstructTemplates) {
  // The WHILE and DO conditions are filled so that the loop would go on forever, such as WHILE 1
  // or DO UNTIL 0. Those templates finish only when their EXIT works.
  struct Template {
    const char* text;
    const char* fill;  // replaces each '.' placeholder in turn, split at ','
  } templates[] = {
      {"FUNCTION F()\r\n\r\nEND FUNCTION\r\n", ""},
      {"REM Выход из функции\r\nEXIT FUNCTION\r\n", ""},
      {"SUB sub()\r\n\r\nEND SUB\r\n", ""},
      {"REM Выход из подпрограммы\r\nEXIT SUB\r\n", ""},
      {"IF . THEN .\r\n", "1 > 0,x = 1"},
      {"IF . THEN . ELSE .\r\n", "1 < 0,x = 1,x = 2"},
      {"IF . THEN\r\n\r\nELSE\r\n\r\nEND IF\r\n", "x = 0"},
      {"FOR .=. TO .\r\n\r\nNEXT\r\n ", "i,1,3"},
      {"FOR .=. TO . STEP .\r\n\r\nNEXT\r\n ", "i,1,9,2"},
      {"FOR .=. TO . STEP .\r\n\r\n  EXIT FOR\r\n\r\nNEXT\r\n ", "i,1,9,2"},
      {"WHILE .\r\n\r\n  EXIT WHILE\r\n\r\nEND WHILE\r\n", "1"},
      {"DO WHILE .\r\n\r\n  EXIT DO\r\n\r\nLOOP\r\n", "1"},
      {"DO UNTIL .\r\n\r\n  EXIT DO\r\n\r\nLOOP\r\n", "0"},
      {"DO\r\n\r\n  EXIT DO\r\n\r\nLOOP WHILE .\r\n", "1"},
      {"DO\r\n\r\n  EXIT DO\r\n\r\nLOOP UNTIL .\r\n", "0"},
      {"REM \r\n", ""},
      {"GOTO .\r\n", "there"},
      {"GOSUB .\r\n", "there"},
      {"REM ОСТАНОВКА ПРОГРАММЫ\r\nSTOP", ""},
      {"DIM array( . ) As Variant\r\n", "5"},
      {"ReDim array( . )\r\n", "7"},
  };
  for (const Template& t : templates) {
    SCOPED_TRACE(t.text);
    std::string filled;
    std::string fill = t.fill;
    size_t from = 0;
    for (const char* p = t.text; *p; ++p) {
      if (*p == '.' && !fill.empty()) {
        // from walks through fill piece by piece: "i,1,3" turns "FOR .=. TO ." into "FOR i=1 TO
        // 3". After the last piece it stands at the end of fill, where a further placeholder would
        // get an empty text.
        size_t comma = fill.find(',', from);
        filled += fill.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        from = comma == std::string::npos ? fill.size() : comma + 1;
      } else {
        filled += *p;
      }
    }
    bool isProcedure = filled.rfind("FUNCTION", 0) == 0 || filled.rfind("SUB", 0) == 0;
    bool inSub = filled.find("EXIT SUB") != std::string::npos;
    // A template that is a procedure runs as it is; the others need a host of the kind their EXIT
    // names. In the function host, EXIT FUNCTION stands before the label so that the code does not
    // fall into RETURN, which is an error without a GOSUB.
    std::string source = isProcedure ? filled
                         : inSub     ? "Sub Host()\r\n" + filled + "\r\nEnd Sub\r\n"
                                     : "Function Host()\r\n" + filled +
                                           "\r\nEXIT FUNCTION\r\nthere:\r\nRETURN\r\nEnd Function\r\n";
    // GOTO leaves nothing to return to, so its label must not lead to a RETURN.
    if (std::string(t.fill) == "there" && std::string(t.text).rfind("GOTO", 0) == 0)
      source = "Function Host()\r\n" + filled + "\r\nthere:\r\nEnd Function\r\n";
    Outcome o = RunScript(W(source.c_str()), isProcedure ? (filled[0] == 'S' ? "sub" : "F") : "Host");
    ASSERT_TRUE(o.compiled) << o.compileMessage;
    ASSERT_TRUE(o.started) << o.errorText;
    EXPECT_EQ(o.status, 1) << o.errorText;
  }
}

// The general code comes after the handler: its declarations and procedures serve it.
TEST(Language, GeneralCodeAppendedAfterHandler) {
  // The general code runs before the handler although it stands after it: counter is 40, the
  // handler makes it 41 and Helper answers 42. The late DIM still covers the use above it.
  std::string source = Lines({"Function FormOpened()", "  counter = counter + 1", "  FormOpened = Helper(counter)",
                              "End Function", "DIM counter", "counter = 40",
                              "Function Helper(v)", "  Helper = v + 1", "End Function"});
  Outcome o = RunScript(source, "FormOpened");
  ASSERT_EQ(o.status, 1) << o.compileMessage << o.errorText;
  EXPECT_EQ(o.num(), 42);
}

// [name], [name].property and [name].Member(...) reach the context; a name held in
// a variable inside the brackets names the field, as the group skeleton writes it.
TEST(Language, FieldAccessThroughTheContext) {
  TestContext form;
  form.fields["edit1"] = VRTType("7");
  form.fields["edit1.visible"] = VRTType(1.0);
  form.fields["Поле 2"] = VRTType(2.0);
  // The text "7" plus 1 is the number 8. Add(1, 2) gives 3 and the second field 2, so F is 5.
  // Member names reach the context in capitals, with the argument count recorded after the slash;
  // the call without brackets passes one argument.
  std::string source = Lines({"Function F()", "  [edit1] = [edit1] + 1", "  [edit1].visible = 0",
                              "  F = [edit1].Add(1, 2) + [Поле 2]", "  [edit1].Add 5", "End Function",
                              "Function ButtonClicked()", "  s = GetFieldName(140,50)",
                              "  [s] = SumAll(95,7,185,40)", "End Function"});
  form.fields["Поле 2"] = VRTType(2.0);
  std::string cyr = W("Поле 2");
  form.fields[cyr] = VRTType(2.0);
  Outcome o = RunScript(source, "F", {}, &form);
  ASSERT_EQ(o.status, 1) << o.compileMessage << o.errorText;
  EXPECT_EQ(o.num(), 5);
  EXPECT_EQ(form.fields["edit1"].num, 8);
  EXPECT_EQ(form.fields["edit1.visible"].num, 0);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"edit1.ADD/2", "edit1.ADD/1"}));

  // Runs on the same form, where edit1 holds 8 by now. GetFieldName puts a field's name into s,
  // and [s] then writes to the field so named, not to one called "s".
  Outcome skeleton = RunScript(source, "ButtonClicked", {}, &form);
  ASSERT_EQ(skeleton.status, 1) << skeleton.errorText;
  EXPECT_EQ(form.fields["edit1"].num, 95 + 7 + 185 + 40);
}

TEST(Language, RunTimeErrorsNameTheirLine) {
  struct {
    const char* body;
    int status;
    int line;  // counted in the whole text, F's header being line 1
  } cases[] = {
      {"x = 1|F = 1 / (x - 1)", kBasDivideByZero, 3},
      {"F = \"abc\" * 2", kBasTypeMismatch, 2},
      {"DIM a(2)||a(3) = 1", kBasIndexRange, 4},
      {"F = Nowhere(1)", kBasUnknownFunction, 2},
      {"F = [nofield]", kBasNoField, 2},
      {"RETURN", kBasReturnWithoutGosub, 2},
      {"F = Deep(1)", kBasCallDepth, 5},
      {"s = \"x\"|DO|s = s & s|LOOP", kBasStringLimit, 4},
      {"DIM a(70000)", kBasArrayLimit, 2},
      {"F = 10 ^ 400", kBasOverflow, 2},
  };
  const char* extra = "Function Deep(n)\r\n  Deep = Deep(n + 1)\r\nEnd Function\r\n";
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    Outcome o = RunScript(Wrap(c.body, extra));
    ASSERT_TRUE(o.compiled) << o.compileMessage;
    EXPECT_EQ(o.status, c.status) << o.errorText;
    EXPECT_EQ(o.errorLine, c.line);
    EXPECT_FALSE(o.errorText.empty());
  }
}

// A text of 65535 characters in s, and t one of 32767 that ends in "b".
const char* kLongTexts = "s = \"a\"|FOR i = 1 TO 15|s = s & s|NEXT|t = Left(s, 32766) & \"b\"|s = s & Left(s, 32767)|";

TEST(Slice, AStepEndsWithinItsWorkUnitsWhateverItWalks) {
  // None of these loops can end by itself, so Step has to come back in the middle of the work. For
  // InStr, t is 32766 letters "a" and one "b", which fails only at its last character at each
  // place in s.
  const char* loops[] = {
      "DO|F = InStr(s, t)|LOOP",              // a needle that nearly matches everywhere
      "DO|IF s = s & \"\" THEN F = 1|LOOP",    // copies and compares
      "DO|u = UCase(Mid(s, 2))|LOOP",         // built-ins that make long texts
      "DIM a(65535)|DO|REDIM a(65535)|LOOP",  // arrays made and freed
  };
  // The most one instruction takes: a REDIM that makes, moves and frees the largest array.
  const long slice = 20000, oneInstruction = 3 * long(bas::kMaxArray / bas::kWorkElements);
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    VBasic basic(nullptr, Wrap((std::string(kLongTexts) + loop).c_str()).c_str(), nullptr);
    ASSERT_NE(basic.Compile(), 0) << U(basic.GetCompileMessage());
    ASSERT_NE(basic.StartProc("F", ""), 0);
    for (int step = 0; step < 4; ++step) {
      ASSERT_EQ(basic.Step(), kBasRunning) << U(basic.GetErrorString(0));
      // The slice is the one Step has without a call of SetStepSlice. An endless script must use
      // all of it, and because a started instruction is finished, a step may pass the slice by the
      // cost of one instruction but no more.
      EXPECT_GE(basic.GetStepWork(), slice);
      EXPECT_LE(basic.GetStepWork(), slice + oneInstruction);
    }
  }
}

TEST(Budget, ValuesTogetherEndTheRunOutOfMemoryAndAreFreed) {
  // The first script fills one array with long texts, the second stacks up arrays by recursion.
  // The second must run out of memory before it meets the limit on call depth, or the status would
  // be kBasCallDepth.
  const char* growers[] = {
      "DIM a(60000)|FOR i = 0 TO 60000|a(i) = s|NEXT",  // 3.9 GB of texts asked for
      "F = Grow(1)",                                   // an array in every frame
  };
  const char* extra =
      "Function Grow(n)\r\nDIM a(65535)\r\nGrow = Grow(n + 1)\r\nEnd Function\r\n";
  // Taken before an interpreter exists and compared after both are destroyed, so a text left
  // behind by a run that broke off shows as a difference.
  long texts = VRTType::LiveTexts();
  for (const char* grower : growers) {
    SCOPED_TRACE(grower);
    VBasic basic(nullptr, Wrap((std::string(kLongTexts) + grower).c_str(), extra).c_str(), nullptr);
    ASSERT_NE(basic.Compile(), 0) << U(basic.GetCompileMessage());
    ASSERT_NE(basic.StartProc("F", ""), 0);
    int status = kBasRunning, steps = 0;
    // The cap on steps makes a run that never meets the budget fail the status check below instead
    // of hanging the test.
    while ((status = basic.Step()) == kBasRunning && ++steps < 100000) {
    }
    EXPECT_EQ(status, kBasOutOfMemory) << U(basic.GetErrorString(status));
    EXPECT_EQ(U(basic.GetErrorString(status)), "Недостаточно памяти");
    // The peak counts only what was held within the budget, so the value that was refused is not
    // in it.
    EXPECT_LE(basic.GetMemoryPeak(), long(bas::kRunMemory));
    // Refused at the first value that would not fit: at most one array below the budget.
    EXPECT_GT(basic.GetMemoryPeak(), long(bas::kRunMemory - bas::kMaxArray * sizeof(bas::Value)) - 65536);
  }
  EXPECT_EQ(VRTType::LiveTexts(), texts);
}

}  // namespace
