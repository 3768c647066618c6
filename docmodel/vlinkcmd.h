#pragma once
// The texts that open a linked file: registered commands of the registration database and
// DDE commands, with the file's path put in. Portable: no platform call.
#include <string>
#include <vector>

#include "docmodel_api.h"

namespace vlink {

// The registry buffers' room: longer values are cut to one less.
inline constexpr size_t kRegistryText = 256;

// The program of a command: a quoted first word to its closing quote, else the text up to
// the first blank, "/" or quote.
DOCMODEL_API std::string ProgramOf(const std::string& command);
// The program's file name without folder and extension (the default DDE service).
DOCMODEL_API std::string ProgramName(const std::string& command);
// The command as the icon lookup reads it: the first "%1" between quotes, quotes and all,
// replaced by the path, then the first other "%1".
DOCMODEL_API std::string CommandForIcon(const std::string& command, const std::string& path);
// The command split by the Windows argument rules, the first "%1" replaced by the path
// inside its own argument; no argument is spliced from the path.
DOCMODEL_API std::vector<std::string> CommandArguments(const std::string& command, const std::string& path);
// The DDE command with its first "%1" replaced by the path. False when it would take a
// path that holds a quote or a square bracket, which would end or add a DDE command.
DOCMODEL_API bool DdeCommand(const std::string& ddeexec, const std::string& path, std::string& out);

}  // namespace vlink
