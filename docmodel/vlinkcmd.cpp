/*
 * Cuts registered command texts into program, arguments and DDE command, and puts the linked
 * file's path at "%1". The functions share no state, and each substitution touches a first match
 * only.
 */
#include "vlinkcmd.h"

#include "packrun.h"

namespace vlink {

namespace {

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

std::string ProgramOf(const std::string& command) {
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    // The text starts at index 1, so its length is close - 1; without a closing quote the rest is
    // taken.
    return command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return command.substr(0, command.find_first_of(" /\""));
}

std::string ProgramName(const std::string& command) {
  std::string name = ProgramOf(command);
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Only the last extension goes: "view.2.exe" gives "view.2".
  const size_t point = name.rfind('.');
  if (point != std::string::npos) name.erase(point);
  return name;
}

std::string CommandForIcon(const std::string& command, const std::string& path) {
  std::string text = command;
  // The quoted form goes first, as the plain replacement would leave its quotes around the path.
  ReplaceFirst(text, "\"%1\"", path);
  ReplaceFirst(text, "%1", path);
  return text;
}

std::vector<std::string> CommandArguments(const std::string& command, const std::string& path) {
  // Splitting comes before the replacement, so blanks in the path cannot divide an argument.
  std::vector<std::string> args = packrun::SplitCommandLine(command);
  for (std::string& arg : args) {
    if (arg.find("%1") == std::string::npos) continue;
    ReplaceFirst(arg, "%1", path);
    break;
  }
  return args;
}

bool DdeCommand(const std::string& ddeexec, const std::string& path, std::string& out) {
  out = ddeexec;
  // A text without "%1" takes no path, so the path's characters do not matter; an empty text stays
  // empty.
  if (ddeexec.find("%1") == std::string::npos) return true;
  if (path.find_first_of("\"[]") != std::string::npos) return false;
  ReplaceFirst(out, "%1", path);
  return true;
}

}  // namespace vlink
