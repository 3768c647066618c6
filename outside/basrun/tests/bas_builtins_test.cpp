// The built-in functions: results, the error() register, grants, the functions other
// libraries supply, boxes and files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "a_date.h"
#include "bas_run.h"

namespace {

// Runs short scripts through the interpreter and compares the number, text, status or error line
// that comes back. Eval makes an expression the second line of a function F, passes the text
// through W so that each Cyrillic letter is one byte, and hands it to RunScript; longer scripts go
// there directly. What a script may reach depends on the context: a null one or a plain
// VBaseContext has no grants, and the file tests add kGrantFiles. Registered functions, installed
// boxes and the time zone belong to the whole process, so the tests that change them put them
// back.
Outcome Eval(const char* expression, VBaseContext* context = nullptr) {
  return RunScript(W((std::string("Function F()\r\nF = ") + expression + "\r\nEnd Function\r\n").c_str()), "F",
                   {}, context);
}

TEST(Builtins, Results) {
  // Several answers are packed into one number by weights. StrComp gives 1 for bytes 97 and 66, -1
  // when case is ignored and 0 for the two cases of one Cyrillic letter: 10 - 1 + 0 = 9. Fix cuts
  // towards zero while Int goes down: -2 * 10 - 3 = -23. InStr counts from 1 and gives 0 when
  // nothing is found: 300 + 40 + 0 = 340.
  struct {
    const char* expression;
    double number;
    const char* text;
  } cases[] = {
      {"Sqr(16) + Sqrt(2.25)", 5.5, nullptr},
      {"Abs(-3) * 10 + Sgn(-2)", 29, nullptr},
      {"Fix(-2.5) * 10 + Int(-2.5)", -23, nullptr},
      {"Exp(0) + Ln(1) + Log(1) + lg(1000) + Sin(0) + Cos(0) + Tg(0) + Tan(0)", 5, nullptr},
      {"arcsin(0) + arccos(1) + arctg(0) + Atn(0)", 0, nullptr},
      {"Len(\"абв\")", 3, nullptr},
      {"Left(\"abcdef\", 2) & Right(\"abcdef\", 2) & Mid(\"abcdef\", 2, 3) & Mid(\"abc\", 2) & Mid(\"abc\", 5)", 0,
       "abefbcdbc"},
      {"UCase(\"abcабвя\") & LCase(\"ABCАБВЯ\")", 0, "ABCАБВЯabcабвя"},
      {"\"[\" & LTrim(\"  a \") & \"|\" & RTrim(\" a  \") & \"|\" & Trim(\"  a  \") & \"]\"", 0, "[a | a|a]"},
      {"StrComp(\"a\", \"B\") * 10 + StrComp(\"a\", \"B\", 1) + StrComp(\"я\", \"Я\", 1) * 100", 9, nullptr},
      {"Asc(\"Я\") + Asc(\"A\")", 223 + 65, nullptr},
      {"Chr(65) & Chr(192)", 0, "AА"},
      {"Val(\"12.5abc\") + Val(\"&H10\") + Val(\"x\")", 28.5, nullptr},
      {"Str(2.5) & Str(-3)", 0, "2.5-3"},
      {"Hex(255) & \",\" & Hex(-1) & \",\" & Oct(8)", 0, "FF,FFFFFFFF,10"},
      {"FormatNumber(3.14159, 2)", 0, "3.14"},
      {"FormatNumber(1234567.891, \"#,##0.00\")", 0, "1,234,567.89"},
      {"FormatNumber(5, \"0000\") & FormatNumber(-0.5, \"0.0\") & FormatNumber(2.5, \"Итого: 0.00 руб.\")", 0,
       "0005-0.5Итого: 2.50 руб."},
      {"InStr(1, \"hello\", \"l\") * 100 + InStr(4, \"hello\", \"l\") * 10 + InStr(\"abc\", \"z\")", 340, nullptr},
      {"Left$(\"abc\", 1) & Mid$(\"abc\", 3, 1)", 0, "ac"},
      {"Day(Date(\"05.03.2021\")) * 10000 + Month(Date(\"05.03.2021\")) * 1000 + Year(Date(\"05.03.2021\")) - 2000",
       50000 + 3000 + 21, nullptr},
      {"Hour(Date(\"05.03.2021 14:30:15\")) * 10000 + Minute(Date(\"05.03.2021 14:30:15\")) * 100 + "
       "Second(Date(\"05.03.2021 14:30:15\"))",
       143015, nullptr},
      {"FormatDate(Date(\"05.03.2021 14:30\"), \"dd.mm.yyyy hh:nn\") & \"|\" & "
       "FormatDate(Date(\"05.07.2021\"), \"d mmmm yy, dddd\")",
       0, "05.03.2021 14:30|5 Июль 21, Понедельник"},
      // seconds since 1 January 1901, the foundation's rule
      {"Date(\"02.01.1901\") - Date(\"01.01.1901\")", 86400, nullptr},
      {"Date(\"01.01.2000\") - Date(\"01.01.1901\")", 36159.0 * 86400, nullptr},
      {"Day(Date(\"31.12.2036 23:59:59\")) + Day(Now()) * 0", 31, nullptr},
      {"Len(GetDate()) * 100 + Len(GetTime())", 1008, nullptr},
      {"SelfName()", 0, "self"},
  };
  TestContext context;
  for (auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Outcome o = Eval(c.expression, &context);
    ASSERT_EQ(o.status, 1) << o.compileMessage << o.errorText;
    if (c.text) EXPECT_EQ(o.text(), c.text);
    else EXPECT_DOUBLE_EQ(o.num(), c.number);
  }
}

// error() speaks of the last call that could fail; errormsg gives the text of a code.
TEST(Builtins, ErrorRegister) {
  // A failure here does not end the run; it only sets the register, which the added last statement
  // reads. In the second row a later good Date sets it back to 0, so a script must ask before its
  // next call that can fail.
  struct {
    const char* body;
    double error;
  } cases[] = {
      {"x = Date(\"31.02.2021\")", 34},
      {"x = Date(\"31.02.2021\")|x = Date(\"28.02.2021\")", 0},
      {"x = Ln(0)", 30},
      {"x = Chr(300)", 30},
      {"x = Asc(\"\")", 30},
      {"x = Day(\"not a date\")", 34},
      {"x = Left(\"abc\", -1)", 30},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::string body = c.body;
    // The body gets bare line feeds while the text around it uses CR LF, so the compiler has to
    // take both as line ends.
    for (char& ch : body) if (ch == '|') ch = '\n';
    Outcome o = RunScript(W(("Function F()\r\n" + body + "\r\nF = error()\r\nEnd Function").c_str()));
    ASSERT_EQ(o.status, 1) << o.errorText;
    EXPECT_EQ(o.num(), c.error);
  }
  EXPECT_EQ(Eval("errormsg(34)").text(), "Неверная дата");
  EXPECT_EQ(Eval("errormsg(0)").text(), "");
}

// Without the grant the functions that reach files, programs, devices and mail end the
// run with an error that names the refusal; the vocabulary stays.
TEST(Builtins, RefusedWithoutGrant) {
  struct {
    const char* expression;
    const char* names;
  } cases[] = {
      {"fileopen(\"x.txt\", \"w\")", "работа с файлами"},
      {"GetWindowsTmpFile()", "работа с файлами"},
      {"GetLocalTmpFile()", "работа с файлами"},
      {"WinExec(\"notepad.exe\")", "запуск программ"},
      {"MCISendString(\"open cdaudio\")", "работа с устройствами"},
      {"PlaySound(\"ding.wav\")", "работа с устройствами"},
      {"SendMessage(\"s\", \"m\", \"addr\")", "отправка почты"},
      {"QuickMessage(\"m\")", "отправка почты"},
      {"SelectAddress(\"addr\")", "отправка почты"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.expression);
    VBaseContext context;  // no grants
    Outcome o = Eval(c.expression, &context);
    EXPECT_EQ(o.status, kBasRefused);
    EXPECT_NE(o.errorText.find(c.names), std::string::npos) << o.errorText;
    EXPECT_EQ(o.errorLine, 2);
  }
  // The refusal must come before the disk is touched, as mode "w" would have created the file.
  // This counts on no x.txt lying in the working folder beforehand.
  std::ifstream never("x.txt");
  EXPECT_FALSE(never.good());
}

// Shows both ways to fail: a wrong argument count answers 0 with no text, while "bad" sets a text
// first, which becomes the error of the run. SetString copies, so the joined temporary may go at
// the end of the statement.
int MailName(VBasic* basic, VRTType& result) {
  if (basic->GetArgCount() != 1) return 0;
  std::string address = basic->GetArg(0)->GetString();
  if (address == "bad") {
    basic->SetRunError("no such address");
    return 0;
  }
  result.SetString(("name of " + address).c_str());
  return 1;
}

TEST(Builtins, FunctionsOfOtherLibraries) {
  // The name belongs to the vocabulary even with no supplier, so the status is kBasNotAvailable
  // and not kBasUnknownFunction. This has to be asked before the registration below.
  Outcome missing = Eval("MailName(\"A1\")");
  EXPECT_EQ(missing.status, kBasNotAvailable);
  EXPECT_NE(missing.errorText.find("postkit"), std::string::npos) << missing.errorText;
  EXPECT_EQ(Eval("OpenISL(\"t\")").status, kBasNotAvailable);
  EXPECT_EQ(Eval("CreateProgress(10, \"x\")").status, kBasNotAvailable);
  EXPECT_EQ(Eval("GetFormTemplate()").status, kBasNotAvailable);

  VBasic::RegisterFunction("MailName", MailName);
  EXPECT_EQ(Eval("MailName(\"A1\")").text(), "name of A1");
  Outcome failed = Eval("MailName(\"bad\")");
  EXPECT_EQ(failed.status, kBasError);
  EXPECT_EQ(failed.errorText, "no such address");
  // Registered names are matched without regard to case. An entry left in the table would change
  // what later scripts get.
  VBasic::UnregisterFunction("MAILNAME");
  EXPECT_EQ(Eval("MailName(\"A1\")").status, kBasNotAvailable);
}

// VBasicUi holds plain function pointers with no room for an object, so the answer to give and the
// texts shown are static members. style starts at 99 because 0 is a real style.
struct FakeUi {
  static inline unsigned style = 99;
  static inline std::string text, caption;
  static inline int answer = 0;
  static int Box(TWindow*, const char* t, const char* c, unsigned s) {
    text = t, caption = c, style = s;
    return answer;
  }
  static int Input(TWindow*, const char*, const char* prompt, char* buffer, int size) {
    text = prompt;
    if (answer != 1) return 2;
    // On entry the buffer holds the script's default answer. Appending one mark shows that the
    // default arrived and that the edited text went back. The test of n + 1 keeps room for the
    // closing zero.
    size_t n = std::strlen(buffer);
    if (n + 1 < static_cast<size_t>(size)) buffer[n] = '!', buffer[n + 1] = 0;
    return 1;
  }
};

TEST(Builtins, BoxesAnswerButtonNumbers) {
  VBasicUi ui{FakeUi::Box, FakeUi::Input, nullptr};
  VBasic::SetUi(&ui);
  struct {
    const char* expression;
    unsigned style;
    int answer;
  } cases[] = {
      {"MessageBox(\"t\")", 0, 1}, {"MsgBox(\"t\", \"c\")", 0, 1}, {"MsgYesNo(\"t\")", 4, 7},
      {"MsgYesNoCancel(\"t\")", 3, 2}, {"MsgOkCancel(\"t\")", 1, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // The button number must reach the script unchanged: MsgYesNo shows style 4 and gets 7, which
    // is No.
    FakeUi::answer = c.answer;
    Outcome o = Eval(c.expression);
    ASSERT_EQ(o.status, 1) << o.errorText;
    EXPECT_EQ(o.num(), c.answer);
    EXPECT_EQ(FakeUi::style, c.style);
    EXPECT_EQ(FakeUi::text, "t");
  }
  FakeUi::answer = 1;
  EXPECT_EQ(Eval("Input(\"Фамилия?\", \"Иванов\")").text(), "Иванов!");
  EXPECT_EQ(U(FakeUi::text), "Фамилия?");
  FakeUi::answer = 2;
  EXPECT_EQ(Eval("Input(\"p\")").text(), "");
  EXPECT_EQ(Eval("SelectFile()").status, kBasNotAvailable);
  VBasic::SetUi(nullptr);
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Builtins, FilesWithTheGrant) {
  VBaseContext context;
  context.SetGrants(kGrantFiles);
  std::remove("lines.txt");
  // filewrite adds a line end of two bytes, so 6 + 2 and the 6 of filewriteN give n = 14. After
  // the seek to 0, fileread takes a line without its end, filereadN 3 bytes, and the next fileread
  // the rest of that line; one more read gives an empty text and error 35. The seek to 3 with
  // fileseteof cuts the file to 3 bytes, which the reopened handle reads as e. bad is ten times
  // the second fileclose's answer plus its error, together 31.
  std::string source = Lines({
      "Function F()",
      "  h = fileopen(\"lines.txt\", \"w+\")",
      "  n = filewrite(h, \"первая\") + filewriteN(h, \"вторая строка\", 6)",
      "  x = filecommit(h)",
      "  p = fileseek(h, 0, 0)",
      "  a = fileread(h)",
      "  b = filereadN(h, 3)",
      "  c = fileread(h)",
      "  d = fileread(h)",
      "  eof = error()",
      "  x = fileseek(h, 3, 0)",
      "  x = fileseteof(h)",
      "  x = fileclose(h)",
      "  bad = fileclose(h) * 10 + error()",
      "  g = fileopen(\"lines.txt\", 0)",
      "  e = fileread(g)",
      "  F = n & \"|\" & a & \"|\" & b & \"|\" & c & \"|\" & d & \"|\" & eof & \"|\" & bad & \"|\" & e",
      "  h = fileopen(\"kept.txt\", \"w\")",
      "  x = filewriteN(h, \"kept\", 4)",
      "End Function"});
  Outcome o = RunScript(source, "F", {}, &context);
  ASSERT_EQ(o.status, 1) << o.errorText << " line " << o.errorLine;
  EXPECT_EQ(o.text(), "14|первая|вто|рая||35|31|пер");
  // the run closed the handle it left open: its bytes are on disk
  EXPECT_EQ(ReadAll("kept.txt"), "kept");
  EXPECT_EQ(Eval("fileopen(\"\", \"r\") * 100 + error()", &context).num(), 32);

  // Overwriting h does not give the old handle back, so each pass holds one more open file and the
  // limit is met before the loop ends.
  std::string many = Lines({"Function F()", "  FOR i = 1 TO 20", "    h = fileopen(\"many.txt\", \"w\")",
                            "  NEXT", "End Function"});
  Outcome tooMany = RunScript(many, "F", {}, &context);
  EXPECT_EQ(tooMany.status, kBasFileLimit);
  EXPECT_EQ(tooMany.errorLine, 3);
}

TEST(Builtins, TemporaryFilesAreNewAndEmpty) {
  VBaseContext context;
  context.SetGrants(kGrantFiles);
  Outcome a = Eval("GetWindowsTmpFile()", &context);
  Outcome b = Eval("GetWindowsTmpFile()", &context);
  ASSERT_EQ(a.status, 1) << a.errorText;
  ASSERT_EQ(b.status, 1) << b.errorText;
  std::string first = W(a.text().c_str()), second = W(b.text().c_str());
  EXPECT_NE(first, second);
  std::ifstream made(first, std::ios::binary);
  // The function must create the file, not just find a free name; peek meeting the end at once
  // shows that it has no bytes.
  EXPECT_TRUE(made.good());
  EXPECT_EQ(made.peek(), EOF);
  made.close();
  std::remove(first.c_str());
  std::remove(second.c_str());
  // the settings record's folder is the data model's: until it is there, a clear error
  EXPECT_EQ(Eval("GetLocalTmpFile()", &context).status, kBasNotAvailable);
}

// Script dates are the foundation's: a moment splits into the parts ADate and ATime give,
// and a local time becomes the moment TBorlandTime makes of it, on both sides of the
// summer-time switches and whatever zone the foundation holds.
TEST(Builtins, DatesAgreeWithTheFoundation) {
  // A failed ASSERT leaves the test early, so the zone is read again in a destructor, which runs
  // on each way out.
  struct RestoreZone {
    ~RestoreZone() { TBorlandTime::ReadZone(); }
  } restore;
  // Parts prints without leading zeros, like the text built below. Moment packs two answers into
  // one number: a good date gives its seconds * 100 + 0, a bad one 0 * 100 + 34.
  const std::string source = Lines({
      "Function Parts(t)",
      "Parts = Str(Day(t)) & \".\" & Str(Month(t)) & \".\" & Str(Year(t)) & \" \" & Str(Hour(t)) & \":\" & "
      "Str(Minute(t)) & \":\" & Str(Second(t))",
      "End Function",
      "Function Moment(s)",
      "Moment = Date(s) * 100 + error()",
      "End Function",
  });
  auto text = [](unsigned d, unsigned m, unsigned y, unsigned h, unsigned n, unsigned s) {
    char b[64];
    std::snprintf(b, sizeof b, "%u.%u.%u %u:%u:%u", d, m, y, h, n, s);
    return std::string(b);
  };
  for (long zone : {-10800L, 18000L}) {
    TBorlandTime::SetZone(zone, 1);
    for (unsigned year : {1980u, 2021u}) {
      for (const TBorlandTime& edge : {TBorlandTime::BeginDST(year), TBorlandTime::EndDST(year)}) {
        for (long delta = -4 * 3600; delta <= 4 * 3600; delta += 1200 + 7) {
          ATime time(static_cast<long>(edge.Seconds()) + delta);
          ADate date{TBorlandDate(time)};
          std::string local = text(date.DayOfMonth(), date.Month(), date.Year(), time.Hour(), time.Minute(),
                                   time.Second());
          SCOPED_TRACE("zone " + std::to_string(zone) + ", seconds " + std::to_string(time.Seconds()) + ", " + local);
          Outcome parts = RunScript(source, "Parts", {VRTType(static_cast<double>(time.Seconds()))});
          ASSERT_EQ(parts.status, 1) << parts.compileMessage << parts.errorText;
          EXPECT_EQ(parts.text(), local);
          Outcome moment = RunScript(source, "Moment", {VRTType(local.c_str())});
          ASSERT_EQ(moment.status, 1) << moment.errorText;
          // Computed from the local time and not taken from time.Seconds(): in the repeated autumn
          // hour two moments share one local time, and the foundation picks one of them. A 0 means
          // that the local time does not exist, and the script must then report error 34.
          uint32_t made = TBorlandTime(date, time.Hour(), time.Minute(), time.Second()).Seconds();
          EXPECT_EQ(moment.num(), made == 0 ? 34.0 : made * 100.0);
        }
      }
      // The local times of the spring switch's day: the skipped hour is no date.
      TBorlandDate day(TBorlandTime::BeginDST(year));
      int skipped = 0;
      for (unsigned hour = 0; hour < 6; ++hour) {
        std::string local = text(day.DayOfMonth(), day.Month(), day.Year(), hour, 30, 0);
        SCOPED_TRACE("zone " + std::to_string(zone) + ", " + local);
        Outcome moment = RunScript(source, "Moment", {VRTType(local.c_str())});
        ASSERT_EQ(moment.status, 1) << moment.errorText;
        uint32_t made = TBorlandTime(day, hour, 30, 0).Seconds();
        if (made == 0) ++skipped;
        EXPECT_EQ(moment.num(), made == 0 ? 34.0 : made * 100.0);
      }
      // One of the six times from 0:30 to 5:30 falls into the skipped hour. The count shows that
      // the switch was in force for this zone and year and that the case of error 34 was reached.
      EXPECT_EQ(skipped, 1);
    }
  }
}

// InStr agrees with a plain search on texts made to trip a linear one: long needles with
// repeated borders, from starts all over the text.
TEST(Builtins, InStrFindsWhatAPlainSearchFinds) {
  // The period begins and ends with "ab" and the letter after each copy varies, so the text almost
  // repeats itself. Fifty pieces of 8 make 400 characters.
  std::string period = "abaabab", text;
  while (text.size() < 400) text += period + (text.size() % 3 ? "a" : "b");
  std::vector<std::string> needles = {"", "a", "abaabababaabab", text.substr(37, 40), text.substr(100, 17),
                                      std::string(30, 'a'), text.substr(0, 399) + "c", text};
  for (const std::string& needle : needles)
    for (size_t from = 0; from <= text.size() + 1; from += from < 40 ? 1 : 29) {
      size_t at = text.find(needle, from);
      // Script positions count from 1 and 0 means not found, so both the start and the answer are
      // shifted by one against find. An empty needle is found at the start itself.
      std::string call = "InStr(" + std::to_string(from + 1) + ", \"" + text + "\", \"" + needle + "\")";
      ASSERT_EQ(Eval(call.c_str()).num(), at == std::string::npos ? 0 : double(at + 1))
          << needle.size() << " from " << from;
    }
}

}  // namespace
