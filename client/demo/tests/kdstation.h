#pragma once
// A workstation's real client program (KD.exe) driven from the test as a user drives it:
// WIN.INI names its working folder and mail settings before the start, the test waits for
// its explorer, puts the focus where a click would, posts the main menu's commands to the
// main window and keys to the focused window, answers its message boxes, and ends it
// through its exit or kills it. Header only: each test program of two stations uses it.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wintext.h"

namespace kdstation {

// Commands of the client's main menu.
enum : unsigned {
  kMenuNewDocument = 3202, kMenuSave = 3203, kMenuSendOn = 3209, kMenuReceive = 3210,
  kMenuMark = 3216, kMenuUnmarkAll = 3217, kMenuReturn = 3309, kMenuExit = 24310,
};

inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  std::wstring self(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
  return self.substr(0, self.find_last_of(L"\\/") + 1);
}

inline std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// Runs a program to its end; its exit code, -1 when it did not end in `ms`, -2 when it did not start.
inline DWORD RunAndWait(const std::wstring& line, DWORD ms = 300000) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  std::wstring command = line;
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info))
    return DWORD(-2);
  DWORD code = DWORD(-1);
  if (::WaitForSingleObject(info.hProcess, ms) == WAIT_OBJECT_0) ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return code;
}

// Waits for `done`, polling; true once it holds.
inline bool Poll(const std::function<bool()>& done, DWORD ms, DWORD step = 50) {
  for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < ms; ::Sleep(step))
    if (done()) return true;
  return done();
}

// The visible top-level windows of the process of that class, on the thread's desktop.
inline std::vector<HWND> Visible(DWORD process, const wchar_t* windowClass) {
  struct Walk {
    DWORD process;
    const wchar_t* windowClass;
    std::vector<HWND> found;
  } walk{process, windowClass, {}};
  ::EnumWindows([](HWND w, LPARAM data) -> BOOL {
    auto* walk = reinterpret_cast<Walk*>(data);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == walk->process && ClassOf(w) == walk->windowClass && ::IsWindowVisible(w)) walk->found.push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// A message box or dialog the station showed, with its longest label.
struct Box {
  std::string caption, text;
};

class Station {
 public:
  explicit Station(std::string name) : name(std::move(name)) {}
  ~Station() {
    if (Running()) Kill();
    Release();
  }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  // Writes the two WIN.INI keys the client reads at its start, starts the program (the
  // network build's KD.exe beside the test by default) in its folder, and waits until the
  // explorer's tree shows, answering the start's boxes, and the station rests. False when
  // it did not come up.
  bool Start(const std::string& workFolder, const std::string& mailIni, DWORD ms = 90000,
             const std::wstring& program = ProgramFolder() + L"KD.exe") {
    return Launch(workFolder, mailIni, ms, program) && Settle();
  }
  // Start without the rest: true as soon as the tree shows, while the start's work may go on.
  bool Launch(const std::string& workFolder, const std::string& mailIni, DWORD ms = 90000,
              const std::wstring& program = ProgramFolder() + L"KD.exe") {
    Release();
    boxes.clear();
    if (!::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", win::FileName(workFolder).c_str()) ||
        !::WriteProfileStringW(L"Q7WMail", L"MailINI", win::FileName(mailIni).c_str()))
      return false;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    std::wstring line = L"\"" + program + L"\"";
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    // The program and every process it starts (the archiver, a viewer) run in one job, so
    // that a kill takes them all and none outlives the test.
    job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          folder.c_str(), &start, &info))
      return false;
    started = true;
    if (!::AssignProcessToJobObject(job, info.hProcess)) {
      Kill();
      return false;
    }
    ::ResumeThread(info.hThread);
    return Pump([&] { return Tree() && ::IsWindowVisible(Tree()); }, ms);
  }

  bool Running() const { return started && ::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD Pid() const { return info.dwProcessId; }
  HANDLE Process() const { return info.hProcess; }

  // The main window "Q7Papyrix" of this process, null while there is none.
  HWND Main() const {
    struct Find {
      DWORD pid;
      HWND found;
    } find{info.dwProcessId, nullptr};
    ::EnumWindows([](HWND w, LPARAM data) -> BOOL {
      auto* find = reinterpret_cast<Find*>(data);
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      if (pid != find->pid || ClassOf(w) != L"Q7Papyrix") return TRUE;
      find->found = w;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&find));
    return started ? find.found : nullptr;
  }
  // The explorer: the window inside the main window's first MDI child.
  HWND Explorer() const {
    HWND main = Main();
    HWND mdi = main ? ::FindWindowExW(main, nullptr, L"MDICLIENT", nullptr) : nullptr;
    HWND frame = mdi ? ::GetWindow(mdi, GW_CHILD) : nullptr;
    return frame ? ::GetWindow(frame, GW_CHILD) : nullptr;
  }
  // The explorer's tree of places, its first child; the document view comes after the split bar.
  HWND Tree() const {
    HWND explorer = Explorer();
    return explorer ? ::GetWindow(explorer, GW_CHILD) : nullptr;
  }
  HWND Pane() const {
    HWND tree = Tree();
    HWND split = tree ? ::GetWindow(tree, GW_HWNDNEXT) : nullptr;
    return split ? ::GetWindow(split, GW_HWNDNEXT) : nullptr;
  }
  // The document view's canvas, where the form's fields are: the view's window child.
  HWND Canvas() const {
    HWND pane = Pane();
    if (!pane || ClassOf(pane) != L"VBaseFormView") return nullptr;
    for (HWND h = ::GetWindow(pane, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (ClassOf(h) == L"OwlWindow") return h;
    return nullptr;
  }

  // The window that has the keyboard focus in the station's thread.
  HWND Focused() const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND main = Main();
    if (!main || !::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &gui)) return nullptr;
    return gui.hwndFocus;
  }
  // Brings the main window to the front and puts the focus on the window, as a click does.
  bool Focus(HWND window) {
    HWND main = Main();
    if (!main || !window) return false;
    const DWORD own = ::GetCurrentThreadId(), theirs = ::GetWindowThreadProcessId(main, nullptr);
    ::AttachThreadInput(own, theirs, TRUE);
    ::SetForegroundWindow(main);
    ::SetFocus(window);
    ::AttachThreadInput(own, theirs, FALSE);
    return Poll([&] { return Focused() == window; }, 2000);
  }

  // Posts the main menu's command to the main window, the focus first on the window
  // (the tree or the document view) whose commands it is, and waits until the station rests.
  bool Command(unsigned id, HWND focus = nullptr) {
    if (focus && !Focus(focus)) return false;
    HWND main = Main();
    return main && ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0) && Settle();
  }
  // A click of the left button at the point of the window's client area.
  void Click(HWND window, int x, int y) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Settle();
  }
  // Keys into the focused window: characters as typed, a virtual key pressed and let go.
  void Type(const std::string& text) {
    HWND to = Focused();
    for (wchar_t c : win::Wide(text)) ::PostMessageW(to, WM_CHAR, c, 1);
    Settle();
  }
  void Key(UINT key) {
    HWND to = Focused();
    const UINT scan = ::MapVirtualKeyW(key, 0);
    ::PostMessageW(to, WM_KEYDOWN, key, LPARAM(1 | scan << 16));
    ::PostMessageW(to, WM_KEYUP, key, LPARAM(1 | scan << 16 | 0xC0000000u));
    Settle();
  }

  // The station's visible dialogs (message boxes among them).
  std::vector<HWND> Dialogs() const { return Shows(L"#32770"); }
  // The station's visible top-level windows of that class.
  std::vector<HWND> Shows(const wchar_t* windowClass) const { return Visible(info.dwProcessId, windowClass); }

  // Waits for `done` while answering each new dialog once: `onDialog` may take it (true),
  // else the button `answers` names for its caption, else its default button. A window
  // without push buttons (a wait, a recovery) is no question and stays. Every dialog seen
  // is kept in `boxes`.
  bool Pump(const std::function<bool()>& done, DWORD ms) {
    return Poll([&] {
      AnswerDialogs();
      return done();
    }, ms);
  }
  // Waits until the station rests: it takes messages, its main window is enabled and no
  // dialog or progress window shows (work that shows progress lets messages through), for
  // `quiet` ms in a row. False when it did not within `ms`.
  bool Settle(DWORD quiet = 700, DWORD ms = 60000) {
    DWORD since = ::GetTickCount();
    return Pump([&] {
      HWND main = Main();
      DWORD_PTR result = 0;
      const bool calm = main && ::IsWindowEnabled(main) && Dialogs().empty() &&
                        Shows(L"GaugekitProgress").empty() &&
                        ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &result);
      if (!calm) since = ::GetTickCount();
      return calm && ::GetTickCount() - since >= quiet;
    }, ms);
  }

  // Ends the program through the menu's exit; its exit code, or -1 when it did not end in
  // `ms` (it is then killed).
  int Exit(DWORD ms = 60000) {
    if (HWND main = Main()) ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kMenuExit, 0), 0);
    if (!Pump([&] { return !Running(); }, ms)) {
      Kill();
      return -1;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    return int(code);
  }
  // Ends the process and every process it started at once, as a power cut would.
  void Kill(UINT code = 9) {
    if (!job || !::TerminateJobObject(job, code)) ::TerminateProcess(info.hProcess, code);
    ::WaitForSingleObject(info.hProcess, 10000);
  }

  // The labels of a dialog: the longest text of its static and edit controls.
  static std::string TextOf(HWND box) {
    std::string text;
    for (const wchar_t* cls : {L"Static", L"NotekitMarkupView", L"Edit"})
      for (HWND h = ::FindWindowExW(box, nullptr, cls, nullptr); h; h = ::FindWindowExW(box, h, cls, nullptr))
        if (win::GetText(h).size() > text.size()) text = win::GetText(h);
    return text;
  }
  // The text of a control of the station, as the control itself answers it.
  static std::string EditText(HWND control) {
    wchar_t text[4096] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(control, WM_GETTEXT, 4096, LPARAM(text), SMTO_NORMAL, 5000, &copied);
    return win::Narrow(std::wstring(text, copied));
  }
  // Every box seen, one "caption: text" a line, for a failure's message.
  std::string Shown() const {
    std::string shown;
    for (const Box& box : boxes) shown += "\n  " + box.caption + ": " + box.text;
    return shown;
  }
  // The boxes seen with that caption.
  int Seen(const std::string& caption) const {
    int count = 0;
    for (const Box& box : boxes) count += box.caption == caption;
    return count;
  }

  const std::string name;
  std::map<std::string, int> answers;        // the button to press, by the box's caption
  std::function<bool(HWND)> onDialog;         // takes a dialog itself when it answers true
  std::vector<Box> boxes;

 private:
  static bool HasPushButton(HWND box) {
    for (HWND h = ::FindWindowExW(box, nullptr, L"Button", nullptr); h; h = ::FindWindowExW(box, h, L"Button", nullptr)) {
      const LONG_PTR kind = ::GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK;
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return true;
    }
    return false;
  }
  void AnswerDialogs() {
    for (HWND box : Dialogs()) {
      if (!::IsWindowEnabled(box) || answered.count(box)) continue;
      if (answered.size() > 64) answered.clear();
      answered[box] = true;
      const std::string caption = win::GetText(box);
      boxes.push_back({caption, TextOf(box)});
      if (onDialog && onDialog(box)) continue;
      if (!HasPushButton(box)) continue;
      const LRESULT def = ::SendMessageW(box, DM_GETDEFID, 0, 0);
      int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      if (answers.count(caption)) id = answers[caption];
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(box, id)));
    }
  }
  void Release() {
    if (job) ::CloseHandle(job);
    job = nullptr;
    if (!started) return;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    info = {};
    started = false;
    answered.clear();
  }

  HANDLE job = nullptr;
  PROCESS_INFORMATION info{};
  bool started = false;
  std::map<HWND, bool> answered;
};

}  // namespace kdstation
