// The start-up code of programs built on the library: the process's arguments, as 1251
// texts, go to the program's OwlMain, whose result is the exit code.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "wintext.h"

int OwlMain(int argc, char* argv[]);

namespace {

int RunOwlMain() {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  if (wide) ::LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return OwlMain(int(args.size()), argv.data());
}

}  // namespace

// The arguments are taken from the wide command line, not from these parameters.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunOwlMain(); }
int main() { return RunOwlMain(); }
