// The client program. One source for both builds: KD_REMOTE_BUILD makes the remote one,
// which works with the mail host through the mail program; without it the network one.
#include <windows.h>

#include "automation.h"
#include "cplace.h"
#include "dbman.h"
#include "dialoghooks.h"
#include "dochost.h"
#include "explorer.h"
#include "kdapp.h"
#include "kdbuild.h"
#include "midtable.h"
#include "viewman.h"

namespace {

bool OpenDatabase() {
  DBMan = new CDBMan();
  DBMan->Restore(1);
  return DBMan->Login() != 0;
}

void LockMenuItem() {
  if (DBMan) DBMan->UpdateLockMenuItem();
}

int RestoreLogin() { return !DBMan || !DBMan->IsEnciphered() || DBMan->Login(); }

void CloseDatabase() {
  delete DBMan;
  DBMan = nullptr;
}

}  // namespace

int OwlMain(int argc, char* argv[]) {
#ifdef KD_REMOTE_BUILD
  SetClientBuild(KDBuild::Remote);
#else
  SetClientBuild(KDBuild::Network);
#endif
  DocHost = MakeShellDocHost();
  ViewManHooks hooks;
  hooks.openDatabase = &OpenDatabase;
  hooks.lockMenuItem = &LockMenuItem;
  hooks.closeDatabase = &CloseDatabase;
  hooks.restoreLogin = &RestoreLogin;
  SetViewManHooks(hooks);
  InstallExplorerHooks();
  InstallDialogHooks();
  InstallMidTable();
  // The modules' result buffer exists before any module can call.
  AllocateResultBuffer();
  int result = RunClient(argc, argv, &MakeClientObject);
  FreeResultBuffer();
  delete DocHost;
  DocHost = nullptr;
  return result;
}
