/*
 * Turns a command line into arguments and back, so that a line can be split, its program name
 * replaced and the line joined again with the other arguments unchanged. SplitCommandLine reads
 * the first word by simpler rules than the rest, and JoinCommandLine mirrors that by quoting the
 * first argument plainly and passing the others through QuoteArgument. The functions share no
 * state.
 */
#include "packrun.h"

namespace packrun {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0, n = line.size();
  while (i < n && Blank(line[i])) ++i;
  if (i == n) return args;
  // The program name: no escapes, quotes only group.
  std::string prog;
  bool quoted = false;
  for (; i < n; ++i) {
    char c = line[i];
    if (c == '"') { quoted = !quoted; continue; }
    if (!quoted && Blank(c)) break;
    prog += c;
  }
  args.push_back(prog);
  for (;;) {
    while (i < n && Blank(line[i])) ++i;
    if (i == n) break;
    std::string arg;
    quoted = false;
    while (i < n) {
      char c = line[i];
      // A run of backslashes counts as escapes only before a quote: three and a quote give one
      // backslash and a literal quote, while two and a quote give one backslash and leave the
      // quote for the next turn.
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') { ++slashes; ++i; }
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) { arg += '"'; ++i; }
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {  // "" inside quotes is one quote
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      if (!quoted && Blank(c)) break;
      arg += c;
      ++i;
    }
    args.push_back(arg);
  }
  return args;
}

std::string QuoteArgument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(arg);
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') { ++slashes; continue; }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
      out += '"';
    } else {
      out.append(slashes, '\\');
      out += c;
    }
    slashes = 0;
  }
  // Doubled so that they do not escape the closing quote.
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (size_t k = 0; k < args.size(); ++k) {
    if (k) line += ' ';
    if (k == 0) line += '"' + args[0] + '"';
    else line += QuoteArgument(args[k]);
  }
  return line;
}

}  // namespace packrun
