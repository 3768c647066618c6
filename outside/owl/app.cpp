/*
 * Runs a program from start to exit around one main window, and wraps module handles and their
 * string resources. Run calls InitInstance to create and show the window, then MessageLoop, then
 * TermInstance; Status carries the exit code through these steps, and a nonzero value after
 * InitInstance skips the loop. MainWindow and MainWindowBase name the same window and must change
 * together. Ctl3dModule is non-null just while the optional 3D control library is loaded and
 * registered.
 */
#include "owlapp.h"
#include "owlframe.h"

#include "wintext.h"

namespace {

// Set by Construct, so the application built last wins; an older one being destroyed leaves it
// alone.
TApplication* TheApplication = nullptr;

// Looks the module up by an address inside it, which gives the right handle whether this code is
// linked into a program or a DLL. The reference count is unchanged, so nobody has to free it.
HINSTANCE ThisModule() {
  HMODULE m = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &m);
  return m;
}

// The command line after the program name, as 1251.
std::string CommandTail() {
  const wchar_t* p = ::GetCommandLineW();
  // Blanks inside quotes do not end the program name: "C:\My App\a.exe" /x leaves /x.
  bool quoted = false;
  for (; *p; ++p) {
    if (*p == L'"') quoted = !quoted;
    else if (!quoted && (*p == L' ' || *p == L'\t')) break;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return win::Narrow(p);
}

// Null when the module has no such export, so callers test the result before calling it.
template <class F>
F Proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

using TCtl3dFn = BOOL(WINAPI*)(HINSTANCE);

}  // namespace

TModule& GetOwlModule() {
  static TModule module("owl", ThisModule());
  return module;
}

TApplication* GetApplicationObject() { return TheApplication; }

TModule::TModule(const char* name, HINSTANCE instance) : HInstance(instance), Name(name ? name : "") {}

// With shouldLoad the library is loaded and released by the destructor. Otherwise only a module
// already in the process is found, and as that takes no reference, it must not be freed.
TModule::TModule(const char* name, bool shouldLoad) : Name(name ? name : "") {
  if (shouldLoad && name) {
    HInstance = ::LoadLibraryW(win::FileName(name).c_str());
    ShouldFree = HInstance != nullptr;
  } else if (name) {
    HInstance = ::GetModuleHandleW(win::FileName(name).c_str());
  }
}

TModule::~TModule() {
  if (ShouldFree && HInstance) ::FreeLibrary(HInstance);
}

std::string TModule::GetModuleFileName() const {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(HInstance, path, MAX_PATH);
  return win::Narrow(path);
}

std::string TModule::LoadString(uint id) const { return win::LoadText(HInstance, id); }

// Copies at most bufferSize - 1 characters and ends them with a zero: "abcdef" into a buffer of 4
// gives "abc" and the answer 3.
int TModule::LoadString(uint id, char* buffer, int bufferSize) const {
  if (!buffer || bufferSize <= 0) return 0;
  std::string s = LoadString(id);
  size_t n = std::min<size_t>(s.size(), size_t(bufferSize - 1));
  s.copy(buffer, n);
  buffer[n] = 0;
  return int(n);
}

// ---- application ----

TApplication::TApplication(const char* name) : TModule(name, ::GetModuleHandleW(nullptr)) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  ::GetStartupInfoW(&si);
  // The show mode in the startup record counts only when its flag says it was filled in.
  Construct(name, ::GetModuleHandleW(nullptr),
            (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT);
  CmdLine = CommandTail();
}

TApplication::TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance,
                           const char* cmdLine, int cmdShow)
    : TModule(name, instance) {
  Construct(name, instance, cmdShow);
  hPrevInstance = prevInstance;
  CmdLine = cmdLine ? cmdLine : "";
}

// HInstance has to be set first, because GetModuleFileName reads it. Without a name the file name
// serves, extension included: C:\apps\demo.exe gives demo.exe.
void TApplication::Construct(const char* name, HINSTANCE instance, int cmdShow) {
  HInstance = instance;
  if (!name) {
    std::string file = GetModuleFileName();
    size_t slash = file.find_last_of("\\/");
    SetName(file.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  }
  nCmdShow = cmdShow;
  TheApplication = this;
}

TApplication::~TApplication() {
  // The pointers are cleared before the delete, so code that runs during the window's destruction
  // finds no main window. The window goes before the 3D library is released.
  TFrameWindow* main = MainWindow;
  MainWindow = nullptr;
  MainWindowBase = nullptr;
  delete main;
  if (Ctl3dModule) {
    if (auto unregister = Proc<TCtl3dFn>(Ctl3dModule, "Ctl3dUnregister")) unregister(HInstance);
    ::FreeLibrary(Ctl3dModule);
  }
  if (TheApplication == this) TheApplication = nullptr;
}

// Moves the main window flag to the new window. The former window is handed back, not deleted, so
// it is the caller's to deal with.
TFrameWindow* TApplication::SetMainWindow(TFrameWindow* window) {
  TFrameWindow* old = MainWindow;
  if (MainWindowBase) MainWindowBase->ClearFlag(wfMainWindow);
  MainWindow = window;
  MainWindowBase = window;
  if (MainWindowBase) MainWindowBase->SetFlag(wfMainWindow);
  return old;
}

// Any window may be passed; the pointers are dropped only if it is the main one, and nothing is
// deleted.
void TApplication::ForgetMainWindow(TWindow* window) {
  if (MainWindowBase == window) {
    MainWindow = nullptr;
    MainWindowBase = nullptr;
  }
}

bool TApplication::CanClose() { return !MainWindowBase || MainWindowBase->CanClose(); }

void TApplication::InitMainWindow() { SetMainWindow(new TFrameWindow(nullptr, GetName())); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (!MainWindowBase) return;
  if (!MainWindowBase->Create()) {
    Status = -1;
    return;
  }
  MainWindowBase->Show(nCmdShow);
  MainWindowBase->UpdateWindow();
}

int TApplication::Run() {
  if (!hPrevInstance) InitApplication();
  InitInstance();
  if (Status != 0) return TermInstance(Status);
  // Creation may have reported no error and still left no window; without one the loop might never
  // get a quit message.
  if (!MainWindowBase || !MainWindowBase->HWindow) return TermInstance(Status = -1);
  Status = MessageLoop();
  return TermInstance(Status);
}

// Accelerators come first, then the target window and its parents, from the inside out. True means
// the message is used up and must be neither translated nor dispatched.
bool TApplication::ProcessAppMsg(MSG& msg) {
  if (HAccTable && MainWindowBase && MainWindowBase->HWindow &&
      ::TranslateAcceleratorW(MainWindowBase->HWindow, HAccTable, &msg))
    return true;
  for (HWND h = msg.hwnd; h; h = ::GetParent(h))
    if (TWindow* w = TWindow::GetWindowPtr(h))
      if (w->PreProcessMsg(msg)) return true;
  return false;
}

bool TApplication::IdleAction(long idleCount) {
  return MainWindowBase && MainWindowBase->HWindow && MainWindowBase->IdleAction(idleCount);
}

// Empties the queue without waiting, for use inside long work. A quit message is posted again, so
// that the outer MessageLoop sees it too and ends.
bool TApplication::PumpWaitingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      Status = int(msg.wParam);
      ::PostQuitMessage(int(msg.wParam));
      return false;
    }
    if (!ProcessAppMsg(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    OwlRethrowPending();
  }
  return true;
}

int TApplication::MessageLoop() {
  // Counts idle calls since the last message. Idle work goes on while IdleAction answers true;
  // after false the thread sleeps until a message arrives.
  long idleCount = 0;
  BreakLoop = false;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return int(msg.wParam);
      if (!ProcessAppMsg(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      OwlRethrowPending();
      idleCount = 0;
      // Tested after each message, so a handler can end the loop while more messages wait. The
      // flag is reset, so a later loop starts fresh.
      if (BreakLoop) {
        BreakLoop = false;
        return Status;
      }
    }
    // Catches a request made outside message handling, such as in IdleAction.
    if (BreakLoop) {
      BreakLoop = false;
      return Status;
    }
    if (!IdleAction(idleCount++)) ::WaitMessage();
  }
}

bool TApplication::EnableCtl3d(bool enable) {
  if (!enable) {
    if (Ctl3dModule) {
      if (auto unregister = Proc<TCtl3dFn>(Ctl3dModule, "Ctl3dUnregister")) unregister(HInstance);
      ::FreeLibrary(Ctl3dModule);
      Ctl3dModule = nullptr;
      Ctl3dAutosubclassed = false;
    }
    return true;
  }
  if (Ctl3dModule) return true;
  HMODULE m = ::LoadLibraryW(L"CTL3DV2.DLL");
  if (!m) return false;
  auto registerFn = Proc<TCtl3dFn>(m, "Ctl3dRegister");
  // If registration fails the library is released at once and Ctl3dModule stays null, so the other
  // methods treat it as off.
  if (!registerFn || !registerFn(HInstance)) {
    ::FreeLibrary(m);
    return false;
  }
  Ctl3dModule = m;
  return true;
}

// Needs a successful EnableCtl3d first. When switching off fails, the flag stays set, since the
// controls are still being subclassed automatically.
bool TApplication::EnableCtl3dAutosubclass(bool enable) {
  if (!Ctl3dModule) return false;
  if (!enable) {
    auto un = Proc<BOOL(WINAPI*)()>(Ctl3dModule, "Ctl3dUnAutoSubclass");
    bool done = un && un();
    if (done) Ctl3dAutosubclassed = false;
    return done;
  }
  auto fn = Proc<TCtl3dFn>(Ctl3dModule, "Ctl3dAutoSubclass");
  Ctl3dAutosubclassed = fn && fn(HInstance);
  return Ctl3dAutosubclassed;
}

// With automatic subclassing on, the library handles dialogs itself, and doing it here as well
// would be a second time.
void TApplication::SubclassCtl3dDialog(HWND dialog) const {
  if (!Ctl3dModule || Ctl3dAutosubclassed) return;
  if (auto fn = Proc<BOOL(WINAPI*)(HWND, WORD)>(Ctl3dModule, "Ctl3dSubclassDlg")) fn(dialog, 0xFFFF);
}
