// The sending workstation of the session tests: starts postkit's session on its own
// WIN.INI, sends the envelopes of a list file and overwrites each file as soon as
// Send has returned. Each list line: kind|subject|address|path,path,...
// The report, one result per line, appears whole in the signal file.
#include <windows.h>

#include <shellapi.h>

#include <sstream>
#include <string>
#include <vector>

#include "a_vector.h"
#include "fakeplatform.h"
#include "postkit.h"
#include "wintext.h"

int main() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  if (args.size() != 5) return 1;
  q7test::FakePlatform fake;
  fake.winIni = args[1];
  std::string report;
  if (InitMail(nullptr, args[2].c_str(), 1) != 1) {
    report = "no session\n";
  } else {
    std::istringstream lines(q7test::ReadAll(args[3]));
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> parts;
      std::istringstream fields(line);
      std::string part;
      while (std::getline(fields, part, '|')) parts.push_back(part);
      if (parts.size() != 4) continue;
      AVector files;
      std::vector<std::string> paths;
      std::istringstream names(parts[3]);
      while (std::getline(names, part, ',')) {
        files.Add(new AString(part.c_str()));
        paths.push_back(part);
      }
      PKAddress to(parts[2].c_str());
      PKEnvelope envelope(files, to, std::stoi(parts[0]), parts[1].c_str());
      report += parts[1] + " " + std::to_string(envelope.Send()) + "\n";
      for (const std::string& path : paths) q7test::WriteAll(path, "overwritten");
    }
    DoneMail();
  }
  q7test::WriteAll(args[4] + ".tmp", report);
  MoveFileW(win::FileName(args[4] + ".tmp").c_str(), win::FileName(args[4]).c_str());
  return 0;
}
