// The demo set-up: KDDemo FOLDER [USER]. Builds the demo working folder when FOLDER is
// missing, then points WIN.INI at USER's working folder (the first user's by default),
// so that the next start of the client opens it. Exit code 0, or 1 with the reason.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo.h"
#include "demofiles.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

// The build tree's paths are Latin; the text goes out as its bytes.
int Stop(const std::string& text) {
  std::fprintf(stderr, "KDDemo: %s\n", text.c_str());
  return 1;
}

std::string ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const std::string program = win::Narrow(std::wstring(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH)));
  return program.substr(0, program.find_last_of('\\') + 1);
}

std::string FullFolder(const std::string& given) {
  wchar_t full[MAX_PATH] = {};
  if (!::GetFullPathNameW(win::FileName(given).c_str(), MAX_PATH, full, nullptr)) return {};
  return WithoutSlash(win::Narrow(full)) + "\\";
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(win::FileName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A folder left half made is not made again: the message says to remove it.
int NotMade(const DemoLayout& layout, const std::string& failed) {
  return Stop("cannot write " + failed + "; remove " + layout.root + " and run again");
}

int Build(const DemoLayout& layout) {
  std::string failed;
  if (!BuildPostOffice(layout, failed)) return NotMade(layout, failed);
  for (const DemoUser& user : kDemoUsers)
    if (!BuildWorkFolder(layout, user, ProgramFolder(), failed)) return NotMade(layout, failed);
  // The forms are made as the designer makes them: on a settings record, here the first
  // user's, for the fonts, the identifiers and the creator's name.
  if (!SelectUser(layout, kDemoUsers[0])) return NotMade(layout, "WIN.INI");
  SETGLOBAL(new VGlobal((ProgramFolder() + "KDDemo.exe").c_str()));
  bool made = true;
  for (const DemoUser& user : kDemoUsers) made = made && BuildForms(layout, user, failed);
  DELETEGLOBAL();
  return made ? 0 : NotMade(layout, failed);
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  ::LocalFree(wide);
  if (args.size() < 2 || args.size() > 3) return Stop("usage: KDDemo FOLDER [USER]");
  const std::string root = FullFolder(args[1]);
  if (root.empty()) return Stop("no such folder name: " + args[1]);
  const DemoLayout layout(root);
  const DemoUser* user = &kDemoUsers[0];
  if (args.size() == 3) {
    user = nullptr;
    for (const DemoUser& demo : kDemoUsers)
      if (_stricmp(demo.name, args[2].c_str()) == 0) user = &demo;
    if (!user) return Stop("no demo user " + args[2]);
  }
  if (!Exists(root)) {
    if (int failed = Build(layout)) return failed;
    std::printf("KDDemo: made %s\n", root.c_str());
  }
  if (!Exists(layout.Work(*user))) return Stop("not a demo folder: " + root);
  if (!SelectUser(layout, *user)) return Stop("cannot write WIN.INI");
  return 0;
}
