#pragma once
// Runs the mail archiver: RunPacker and RunUnpacker take a whole command line (1251),
// split it by the Windows argument rules and start the program directly, never through
// a command interpreter. Each waits for the program and returns its exit code, or
// kRunFailed when it cannot be started. The mail library imports them by ordinal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#  if defined(packrun_EXPORTS)
#    define PACKRUN_API __declspec(dllexport)
#  else
#    define PACKRUN_API __declspec(dllimport)
#  endif
#else
#  define PACKRUN_API
#endif

extern "C" {
PACKRUN_API uint16_t RunPacker(uint16_t owner, const char* commandLine);
PACKRUN_API uint16_t RunUnpacker(uint16_t owner, const char* commandLine);
}

namespace packrun {

// The result when the program cannot be started (also for a null or empty line).
constexpr uint16_t kRunFailed = 0xFFFF;

// Splits a command line as the C run-time does for argv: the program name ends at the
// first blank or closing quote; later arguments follow the backslash-and-quote rules.
PACKRUN_API std::vector<std::string> SplitCommandLine(std::string_view line);
// Quotes one argument so that SplitCommandLine gives it back unchanged.
PACKRUN_API std::string QuoteArgument(std::string_view arg);
// The program name is quoted without backslash escapes, as the first word is read.
PACKRUN_API std::string JoinCommandLine(const std::vector<std::string>& args);

}  // namespace packrun
