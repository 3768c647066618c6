/*
 * Pins down the splitting rules with a table of lines and expected arguments, then checks quoting
 * by a round trip through JoinCommandLine and SplitCommandLine. The round trip would also pass for
 * needless quoting, so a few exact results of QuoteArgument are compared as well.
 */
#include <gtest/gtest.h>

#include "packrun.h"

using packrun::JoinCommandLine;
using packrun::QuoteArgument;
using packrun::SplitCommandLine;
using V = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheArgumentRules) {
  // The lines are C++ literals, so each pair of backslashes here is one in the command line.
  struct Case {
    const char* line;
    V args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"C:\\dir\\\"x y\" a", {"C:\\dir\\x y", "a"}},  // no escapes in the program name
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p a\\\\b", {"p", "a\\\\b"}},                  // backslashes alone stay
      {"p a\\\"b", {"p", "a\"b"}},                    // odd count escapes the quote
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},           // even count halves, quote closes
      {"p \"a\"\"b\"", {"p", "a\"b"}},                // "" inside quotes
      {"p \"\" x", {"p", "", "x"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
      {"p a&b|c>d", {"p", "a&b|c>d"}},              // no shell characters are special
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(QuoteArgument, SplitsBackUnchanged) {
  const char* tricky[] = {"plain", "", "a b", "tab\there", "C:\\dir with blank\\",
                          "end\\", "q\"uote", "\\\"", "\\\\\"x\"\\\\", "\xCF\xF0\xE8 \xE2\xE5\xF2",
                          "-o", "a&b^c%PATH%"};
  // The program name holds a blank, so the join must quote it for the split to keep it whole.
  V args = {"C:\\Program Files\\q7pack.exe"};
  for (const char* t : tricky) args.push_back(t);
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
  EXPECT_EQ(QuoteArgument("plain"), "plain");
  EXPECT_EQ(QuoteArgument("a b"), "\"a b\"");
  // Without a blank no quotes are added and the backslash stays single; in the next case it is
  // doubled before the closing quote.
  EXPECT_EQ(QuoteArgument("x\\"), "x\\");
  EXPECT_EQ(QuoteArgument("a b\\"), "\"a b\\\\\"");
}
