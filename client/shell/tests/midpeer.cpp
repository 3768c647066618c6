// A program outside the client that drives it through its message interface, as an
// external module would: midpeer <answers file> <window> <step>... The window is the
// client's main window as a number, or 0 to find it by its class. Each step is
// "S:<sub-code>:<value>" (sent) or "P:<sub-code>:<value>" (posted); sub-codes 1646 to
// 1648 go as KD_MIDInterface, 1625 to 1628 as KD_PlugInCall. A value "&text" is the
// address of that text in this program. Each step's answer is one line of the file.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kdmid.h"

int main(int argc, char* argv[]) {
  if (argc < 3) return 2;
  HWND client = reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 0));
  if (!client) client = FindWindowW(L"Q7Papyrix", nullptr);
  if (!client) return 3;
  FILE* answers = std::fopen(argv[1], "wb");
  if (!answers) return 4;
  std::vector<std::string> texts(argc);  // kept while the steps run
  for (int i = 3; i < argc; ++i) {
    const std::string step = argv[i];
    const size_t second = step.find(':', 2);
    if (step.size() < 4 || second == std::string::npos) return 5;
    const WPARAM code = WPARAM(std::strtoul(step.c_str() + 2, nullptr, 10));
    const std::string value = step.substr(second + 1);
    LPARAM parameter = 0;
    if (!value.empty() && value[0] == '&') {
      texts[i] = value.substr(1);
      parameter = reinterpret_cast<LPARAM>(texts[i].c_str());
    } else {
      parameter = LPARAM(std::strtoll(value.c_str(), nullptr, 0));
    }
    const UINT message = code >= KD_MIDParam1 && code <= KD_MIDCall ? KD_MIDInterface : KD_PlugInCall;
    LRESULT answer = 0;
    if (step[0] == 'P')
      PostMessageW(client, message, code, parameter);
    else
      answer = SendMessageW(client, message, code, parameter);
    std::fprintf(answers, "%lld\n", static_cast<long long>(answer));
  }
  std::fclose(answers);
  return 0;
}
