// The texts that open a linked file: registered commands and DDE commands with the path.
#include "vlinkcmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(LinkCommand, ProgramOfACommand) {
  // An unquoted program ends at the first blank, slash or quote, so view/s gives view. A quoted
  // one runs to the closing quote, blanks included, or to the end if none follows. ProgramName
  // then drops the folder and the extension.
  const struct {
    const char* command;
    const char* program;
    const char* name;
  } cases[] = {
      {"notepad.exe %1", "notepad.exe", "notepad"},
      {"c:\\win\\write.exe /p %1", "c:\\win\\write.exe", "write"},
      {"\"C:\\Program Files\\Office\\word.exe\" /n \"%1\"", "C:\\Program Files\\Office\\word.exe",
       "word"},
      {"view/s", "view", "view"},
      {"a\"b", "a", "a"},
      {"\"unclosed", "unclosed", "unclosed"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vlink::ProgramOf(c.command), c.program) << c.command;
    EXPECT_EQ(vlink::ProgramName(c.command), c.name) << c.command;
  }
}

TEST(LinkCommand, IconLookupReplacesTheQuotedPercentOneFirst) {
  EXPECT_EQ(vlink::CommandForIcon("\"%1\" %*", "c:\\a.exe"), "c:\\a.exe %*");
  // Taking the bare %1 first would leave the quotes around the second path: edit.exe x "x".
  EXPECT_EQ(vlink::CommandForIcon("edit.exe %1 \"%1\"", "x"), "edit.exe x x");
  EXPECT_EQ(vlink::CommandForIcon("edit.exe", "x"), "edit.exe");
}

TEST(LinkCommand, ThePathStaysInsideItsOwnArgument) {
  // The command is split before the path goes in, so blanks and quotes in the path cannot start a
  // new argument. Only the first %1 takes the path: with %1.txt as the path, the second %1 stays
  // as it is, and the inserted one is not replaced again.
  const struct {
    const char* command;
    const char* path;
    Args args;
  } cases[] = {
      {"probe.exe %1", "c:\\my docs\\a.txt", {"probe.exe", "c:\\my docs\\a.txt"}},
      {"probe.exe \"%1\" /x", "c:\\a \" b.txt", {"probe.exe", "c:\\a \" b.txt", "/x"}},
      {"probe.exe /f=%1", "a & del *.*", {"probe.exe", "/f=a & del *.*"}},
      {"probe.exe %1 %1", "%1.txt", {"probe.exe", "%1.txt", "%1"}},
      {"\"c:\\p q\\probe.exe\" -o %1", "x", {"c:\\p q\\probe.exe", "-o", "x"}},
      {"probe.exe", "x", {"probe.exe"}},
  };
  for (const auto& c : cases) EXPECT_EQ(vlink::CommandArguments(c.command, c.path), c.args) << c.command;
}

TEST(LinkCommand, DdeTakesOnlyAPathWithoutQuotesOrBrackets) {
  // The path lands inside a quoted string within brackets, so a quote or bracket in it could end
  // the command and begin another. The check applies only where %1 occurs, which is why Quit
  // accepts a path with a quote.
  const struct {
    const char* ddeexec;
    const char* path;
    bool taken;
    const char* command;
  } cases[] = {
      {"[Open(\"%1\")]", "c:\\my docs\\a b.txt", true, "[Open(\"c:\\my docs\\a b.txt\")]"},
      {"[Open(\"%1\")]", "c:\\a\")][Run(\"x.exe", false, ""},
      {"[Open(\"%1\")]", "c:\\a[1].txt", false, ""},
      {"[Open(\"%1\")]", "c:\\a].txt", false, ""},
      {"[Open(\"%1\")]", "c:\\%1.txt", true, "[Open(\"c:\\%1.txt\")]"},
      {"[Quit()]", "c:\\a\".txt", true, "[Quit()]"},  // no path is taken
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(vlink::DdeCommand(c.ddeexec, c.path, out), c.taken) << c.path;
    if (c.taken) {
      EXPECT_EQ(out, c.command) << c.path;
    }
  }
}

}  // namespace
