// debugger.exe <form file> [address]: the form opened as a new document whose scripts run as
// in the client. A missing argument or a file that holds no whole form is named in a box and
// the program ends with 1.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "dbgform.h"
#include "dbgframe.h"
#include "vglobal.h"
#include "wintext.h"

namespace {

// "Не указан файл формы. Запуск: debugger.exe <файл формы> [адрес]"
const char kUsage[] = "\xCD\xE5 \xF3\xEA\xE0\xE7\xE0\xED \xF4\xE0\xE9\xEB \xF4\xEE\xF0\xEC\xFB. \xC7\xE0\xEF\xF3\xF1\xEA: debugger.exe <\xF4\xE0\xE9\xEB \xF4\xEE\xF0\xEC\xFB> [\xE0\xE4\xF0\xE5\xF1]";
// "Отладчик форм"
const char kCaption[] = "\xCE\xF2\xEB\xE0\xE4\xF7\xE8\xEA \xF4\xEE\xF0\xEC";

int Refuse(const std::string& text) {
  ::MessageBoxW(nullptr, win::Wide(text).c_str(), win::Wide(kCaption).c_str(), MB_OK | MB_ICONSTOP);
  return 1;
}

std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; list && i < count; ++i) args.push_back(win::Narrow(list[i]));
  ::LocalFree(list);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::string> args = Arguments();
  if (args.size() < 2) return Refuse(kUsage);
  const std::string fault = CheckFormFile(args[1]);
  if (!fault.empty()) return Refuse(fault);
  SETGLOBAL(new VGlobal(args[0].c_str()));
  int status = 0;
  {
    TDebuggerApp app(args[1], args.size() > 2 ? args[2] : std::string());
    status = app.Run();
  }
  DELETEGLOBAL();
  return status;
}
