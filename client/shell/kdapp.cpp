/*
 * Starts the client, runs its main window and releases the shared objects afterwards. RunClient
 * builds the global settings first, then the directory table, object makers, command line,
 * options, plug-in manager and hook manager, each step relying on globals set before it where it
 * needs them. VTreeApp then takes the instance lock in InitMainWindow and assembles the frame with
 * its bars. Once the application object is gone, ShutDown saves the settings and deletes the
 * globals.
 */
#include "kdapp.h"

#include <exception>
#include <string>

#include "apptexts.h"
#include "coptions.h"
#include "hookman.h"
#include "kdbuild.h"
#include "mailtexts.h"
#include "mainwin.h"
#include "notekit.h"
#include "objmakers.h"
#include "ownermenu.h"
#include "plugman.h"
#include "printing.h"
#include "shellwin.h"
#include "splashkit.h"
#include "startup.h"
#include "statbar.h"
#include "trouble.h"
#include "vbars.h"
#include "vglobal.h"
#include "viewman.h"
#include "wintext.h"

namespace {

constexpr unsigned kCmHelp = 3300, kCmKeyboard = 3301, kCmQuickHelp = 3302, kCmAlbumsHelp = 3303;
constexpr int kAlreadyRunningExit = -1;

// Installed as the terminate handler, so it must not return; the process ends here without passing
// through ShutDown.
[[noreturn]] void Terminate() {
  win::ShowMessageBox(nullptr, kTextTerminate, kCaptionAttention, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  ::ExitProcess(kAbnormalExit);
}

// Until the message interface exists every MID is unknown.
intptr_t ZVP_CALL UnknownMid(intptr_t, intptr_t, intptr_t) { return 0; }

// RootPath and the file name are joined as they are, so the root has to bring its own trailing
// separator. Without settings the bare file name is used, and without a main window the help call
// gets no owner.
void WindowsHelp(const char* file) {
  VGlobal* settings = GETGLOBAL();
  std::string path = std::string(settings ? settings->RootPath.Val() : "") + file;
  ::WinHelpW(settings && settings->MainWindow ? settings->MainWindow->GetHandle() : nullptr,
             win::FileName(path).c_str(), HELP_INDEX, 0);
}

void ShutDown() {
  // Saving has to come before DELETEGLOBAL, which takes the settings away.
  if (GETGLOBAL()) GETGLOBAL()->Save();
  DELETEGLOBAL();
  delete Options;
  Options = nullptr;
  delete CommandLine;
  CommandLine = nullptr;
  delete HookManager;
  HookManager = nullptr;
  FreeMenuBitmaps();
}

}  // namespace

DEFINE_RESPONSE_TABLE1(VTreeApp, TApplication)
  EV_COMMAND(kCmHelp, CmHelp),
  EV_COMMAND(kCmKeyboard, CmKeyboard),
  EV_COMMAND(kCmQuickHelp, CmQuickHelp),
  EV_COMMAND(kCmAlbumsHelp, CmAlbumsHelp),
  EV_COMMAND(kCmThanks, CmThanks),
END_RESPONSE_TABLE;

VTreeApp::VTreeApp() : TApplication(nullptr) {}

void VTreeApp::CmHelp() { ShowHelp(1); }
void VTreeApp::CmKeyboard() { ShowHelp(43); }
void VTreeApp::CmQuickHelp() { WindowsHelp("QUICK.HLP"); }
void VTreeApp::CmAlbumsHelp() { WindowsHelp("NEWALBUM.HLP"); }
void VTreeApp::CmThanks() {
  MarkupMessageBox(MainWindow ? MainWindow->GetHandle() : nullptr, kTextThanks, kCaptionThanks, 0,
                   0, 0, 0, 0);
}

// The lock is a named mutex whose name comes from the full path, so a relative and an absolute
// spelling of one folder lead to the same lock. False also covers a path that cannot be resolved
// and a mutex that cannot be created.
bool AcquireInstanceLock(const char* root) {
  wchar_t full[32768] = {};
  if (!::GetFullPathNameW(win::FileName(root ? root : ".").c_str(), 32768, full, nullptr))
    return false;
  const std::string name = InstanceLockName(win::Narrow(full));
  HANDLE lock = ::CreateMutexW(nullptr, FALSE, win::Wide(name).c_str());
  if (!lock) return false;
  // CreateMutexW also returns a valid handle when the mutex already exists; only the last error
  // tells the two cases apart, so no other API call may come between.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(lock);
    return false;
  }
  return true;  // held until the process ends
}

void VTreeApp::InitMainWindow() {
  VGlobal* settings = GETGLOBAL();
  if (!AcquireInstanceLock(settings ? settings->RootPath.Val() : nullptr)) {
    win::ShowMessageBox(nullptr, "Application already running !", "Message", MB_OK | MB_ICONEXCLAMATION);
    ::ExitProcess(UINT(kAlreadyRunningExit));
  }
  INITIALIZEPRINTER();
  // Hidden and minimised-without-activation starts are respected; any other show mode, a plain
  // normal window included, becomes maximised.
  if (nCmdShow != SW_HIDE && nCmdShow != SW_SHOWMINNOACTIVE) nCmdShow = SW_SHOWMAXIMIZED;
  auto* viewman = new CViewMan();
  auto* main = new VMainWindow(Options ? Options->Caption : "", MAKEINTRESOURCEW(kMainMenu), *viewman);
  SetMainWindow(main);
  // The status texts of every module go to this bar.
  StatBar = new CStatBar(main);
  main->Insert(*StatBar, TDecoratedFrame::Bottom);
  auto* bar = new VControlBar(main, TGadgetWindow::Horizontal, new TGadgetWindowFont(10));
  if (settings) settings->ControlBar = bar;
  main->SetControlBar(bar);
  main->Insert(*bar, TDecoratedFrame::Top);
  main->RebuildControlBar();
  main->SetIcon(this, MAKEINTRESOURCEW(1));
  // The menu and the accelerator table share one resource number.
  SetAccelerators(LoadAccelerators(MAKEINTRESOURCEW(kMainMenu)));
  EnableCtl3d(true);
  LoadMenuBitmaps();
}

int RunClient(int argc, char* argv[], AObjectMaker clientMaker) {
  std::set_terminate(Terminate);
  ArgumentCount = static_cast<int16_t>(argc);
  ArgumentTable = argv;
  try {
    OpenSplash(kSplashStartUp);
    SetSplashTitle(ClientBuild() == KDBuild::Remote ? kTitleRemote : kTitleNetwork);
    SetSplashStatus(kTextLoading);
    SETERRORLEVEL(2);
    SETGLOBAL(new VGlobal(argc > 0 ? argv[0] : "kd.exe"));
    VGlobal* settings = GETGLOBAL();
    settings->SaveMode = 0;  // documents are stored through their frame window
    settings->SmartEditor = 1;
    // Documents are saved through the explorer, not into files of their own.
    settings->DesignerMode = 0;
    BuildDirectoryTable(settings->RootPath.Val());
    if (clientMaker) REGISTEROBJECTMAKER(reinterpret_cast<void*>(clientMaker));
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeGridObject));
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeRightPaneObject));
    REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeKevObject));
    CommandLine = new CmdLine(argc, argv);
    Options = new COptions();
    SetSplashStatus(kTextModules);
    PlugManager = new PlugMan(settings->PluginPath.Val(), &UnknownMid);
    // The hook manager is built on the plug-in manager, so PlugManager has to exist first.
    HookManager = new HookMan(*PlugManager);
    SetSplashStatus(kTextModulesDone);
    {
      // The inner block destroys the application object before ShutDown deletes the settings and
      // options its windows use.
      VTreeApp app;
      app.Run();
    }
    ShutDown();
  } catch (const std::exception& e) {
    win::ShowMessageBox(nullptr, e.what(), "Exception", MB_OK);
  } catch (...) {
    win::ShowMessageBox(nullptr, "Undefined exception in Kadrel Application!!!", "Exception", MB_OK);
  }
  return 1;
}
