// The updater: refreshes an installed copy of the system from the folder it was started
// from (or the folder named as its first argument).
#include <windows.h>

#include <shellapi.h>

#include "owl.h"
#include "setuptexts.h"
#include "update.h"
#include "vcover.h"
#include "wintext.h"

namespace {

class NInstallApp : public TApplication {
 public:
  NInstallApp(std::wstring disketteFolder, std::wstring ownName)
      : DisketteFolder(std::move(disketteFolder)), OwnName(std::move(ownName)) {}

 protected:
  void InitMainWindow() override { SetMainWindow(new VCover(DisketteFolder, OwnName)); }

 private:
  std::wstring DisketteFolder;
  std::wstring OwnName;
};

std::wstring OwnPath() {
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
  return path;
}

// The first argument, read from the wide command line so that no name is converted.
std::wstring DisketteFolder(const std::wstring& ownPath) {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::wstring folder = args && count > 1 ? WithBackslash(args[1]) : FolderOf(ownPath);
  if (args) ::LocalFree(args);
  return folder;
}

bool ClientIsRunning() { return ::FindWindowW(L"Q7Papyrix", nullptr) != nullptr; }

}  // namespace

int OwlMain(int, char*[]) {
  if (ClientIsRunning()) {
    win::ShowMessageBox(nullptr, kRunningClient, kErrorCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return 0;
  }
  std::wstring own = OwnPath();
  NInstallApp app(DisketteFolder(own), NameOf(own));
  return app.Run();
}
