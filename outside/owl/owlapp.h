#pragma once
// Modules (an executable or a library and its resources) and the application: the
// process's one TApplication owns the main window and runs the message loop.
#include "owlwindow.h"

class TFrameWindow;

class OWL_API TModule {
 public:
  TModule(const char* name, HINSTANCE instance);
  // Loads the library of that file name (1251); IsLoaded false when it cannot be loaded.
  TModule(const char* name, bool shouldLoad = true);
  virtual ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  HINSTANCE GetInstance() const { return HInstance; }
  operator HINSTANCE() const { return HInstance; }
  bool IsLoaded() const { return HInstance != nullptr; }
  const char* GetName() const { return Name.c_str(); }
  void SetName(const char* name) { Name = name ? name : ""; }
  std::string GetModuleFileName() const;

  // Resources; a missing one gives 0 (or an empty text).
  std::string LoadString(uint id) const;
  int LoadString(uint id, char* buffer, int bufferSize) const;  // length copied
  HMENU LoadMenu(TResId id) const { return ::LoadMenuW(HInstance, id); }
  HBITMAP LoadBitmap(TResId id) const { return ::LoadBitmapW(HInstance, id); }
  HICON LoadIcon(TResId id) const { return ::LoadIconW(HInstance, id); }
  HCURSOR LoadCursor(TResId id) const { return ::LoadCursorW(HInstance, id); }
  HACCEL LoadAccelerators(TResId id) const { return ::LoadAcceleratorsW(HInstance, id); }
  HRSRC FindResource(TResId id, TResId type) const { return ::FindResourceW(HInstance, id, type); }
  HGLOBAL LoadResource(HRSRC resource) const { return ::LoadResource(HInstance, resource); }
  uint32 SizeofResource(HRSRC resource) const { return ::SizeofResource(HInstance, resource); }
  FARPROC GetProcAddress(const char* name) const { return ::GetProcAddress(HInstance, name); }

 protected:
  HINSTANCE HInstance = nullptr;
  std::string Name;
  bool ShouldFree = false;
};

// The module of this library itself.
OWL_API TModule& GetOwlModule();

class OWL_API TApplication : public TModule, public TEventHandler {
 public:
  // The running executable; the show command comes from the start-up information.
  TApplication(const char* name = nullptr);
  TApplication(const char* name, HINSTANCE instance, HINSTANCE prevInstance,
               const char* cmdLine, int cmdShow);
  ~TApplication() override;

  // InitApplication, InitInstance (InitMainWindow, the main window created and shown),
  // the message loop, TermInstance. Answers the status (the WM_QUIT code).
  virtual int Run();
  virtual bool CanClose();  // asks the main window
  TFrameWindow* GetMainWindow() const { return MainWindow; }
  // Makes the window the main window (the application deletes it); answers the old one.
  TFrameWindow* SetMainWindow(TFrameWindow* window);

  virtual int MessageLoop();
  // Dispatches what waits in the queue; false after WM_QUIT (posted again).
  bool PumpWaitingMessages();
  // Accelerators and dialog keys of the window chain of the message.
  virtual bool ProcessAppMsg(MSG& msg);
  // Called while the queue is empty; answer true to be called again before waiting.
  virtual bool IdleAction(long idleCount);
  void BreakMessageLoop(int status = 0) { BreakLoop = true; Status = status; }
  // A nested message loop modal to the window (the main window when 0), which is disabled
  // until the loop ends; with MB_TASKMODAL every other enabled top-level window of the
  // thread but the active one is disabled too. Answers the result given to EndModal.
  int BeginModal(TWindow* window, int flags = MB_APPLMODAL);
  void EndModal(int result);  // ends the innermost modal loop; nothing when none runs
  void SetAccelerators(HACCEL accel) { HAccTable = accel; }
  void ForgetMainWindow(TWindow* window);  // the main window object is being deleted

  // The three-dimensional dialog controls library (loaded by name); false when absent.
  bool EnableCtl3d(bool enable = true);
  bool EnableCtl3dAutosubclass(bool enable);
  bool Ctl3dEnabled() const { return Ctl3dModule != nullptr; }
  // Gives one dialog the look when the library is on without automatic subclassing.
  void SubclassCtl3dDialog(HWND dialog) const;

  int nCmdShow = SW_SHOWNORMAL;
  int Status = 0;
  HINSTANCE hPrevInstance = nullptr;
  std::string CmdLine;  // 1251, without the program name

 protected:
  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow();  // default: a frame window titled with the name
  virtual int TermInstance(int status) { return status; }

  TFrameWindow* MainWindow = nullptr;
  TWindow* MainWindowBase = nullptr;
  HACCEL HAccTable = nullptr;

 private:
  void Construct(const char* name, HINSTANCE instance, int cmdShow);
  bool BreakLoop = false;
  HMODULE Ctl3dModule = nullptr;
  bool Ctl3dAutosubclassed = false;
};

// The process's application object, or 0.
OWL_API TApplication* GetApplicationObject();
