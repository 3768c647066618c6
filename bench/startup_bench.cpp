// The client's start-up beside a minimal Win32 program, under one Wine server: from the
// start of the network build's KD.exe to the first paint of its tree window, on the first
// demo user's working folder holding 10,000 documents in 100 folders, 1,000 of them in the
// main folder that the tree shows first; beside it, from the start of minwin.exe to the
// first paint of its one window. A window counts as painted once it is visible and its
// update region is empty. Each round checks its side did the work: the client without a
// box, its tree painted in more than two colours, ended through its exit with the session
// closed; the minimal window in its own colour. Target: at most 10 times the minimal one.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../client/documents/tests/doc_test_host.h"
#include "../client/demo/tests/kdstation.h"
#include "cplace.h"
#include "dbman.h"
#include "objmakers.h"
#include "placetree.h"
#include "vdoc.h"
#include "vfields.h"
#include "vform.h"
#include "vglobal.h"
#include "winbench.h"
#include "wintext.h"

namespace {

constexpr int kFolders = 100, kDocuments = 10000, kShownFirst = 1000, kRounds = 5;
constexpr unsigned kCmExit = 24310;
constexpr COLORREF kMinimalColour = RGB(0x20, 0x60, 0xA0);

bool Failed = false;

void Check(bool done, const char* what) {
  if (done) return;
  std::printf("FAILED: %s\n", what);
  Failed = true;
}

std::wstring ModuleFolder() {
  wchar_t path[MAX_PATH] = {};
  std::wstring folder(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string Here() {
  wchar_t here[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, here);
  return win::Narrow(here) + "\\";
}

// One-page documents of three fields.
std::unique_ptr<VDocInfo> Document() {
  auto document = std::make_unique<VDocInfo>();
  for (const char* name : {"subject", "text", "resolution"}) {
    auto* field = new VEditElemInfo(VPoint(170, 56), VPoint(570, 78));
    field->Name = name;
    field->Text = "value of the field";
    document->Form->AddElem(field);
  }
  return document;
}

// The demo folder anew, then the first user's document database filled: 1,000 documents
// in the main folder and 9,000 in 99 folders below it.
bool MakeWorkingFolder(const std::string& demo) {
  const std::wstring line = L"\"" + ModuleFolder() + L"KDDemo.exe\" \"" + win::Wide(demo) + L"\"";
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(win::FileName(demo)), ignored);
  if (kdstation::RunAndWait(line) != 0) return false;
  CTestDocHost host;
  SETGLOBAL(new VGlobal("KD.exe"));  // on the folder WIN.INI now names
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject));
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeRightPaneObject));
  DBMan = new CDBMan;
  bool made = DBMan->Login() == 1;
  if (made) {
    PlaceTree.BuildSystemFolders();
    std::unique_ptr<VDocInfo> document = Document();
    std::vector<CFolder*> folders{PlaceTree.Root};
    for (int f = 1; f < kFolders; ++f) {
      auto* folder = new CFolder(("Folder " + std::to_string(f)).c_str(), PlaceTree.Root);
      PlaceTree.Root->SubFolders.Add(folder);
      folders.push_back(folder);
    }
    for (int d = 0; d < kDocuments && made; ++d) {
      const int rest = d - kShownFirst;
      CFolder* folder = rest < 0 ? folders[0] : folders[size_t(1 + rest % (kFolders - 1))];
      made = DBMan->CreateDocument(("Document " + std::to_string(d)).c_str(), folder, document.get()) != nullptr;
    }
    PlaceTree.SaveFolderTree();
    PlaceTree.FreeTree();
  }
  delete DBMan;
  DBMan = nullptr;
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeRightPaneObject));
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&MakeClientObject));
  DELETEGLOBAL();
  return made;
}

double Now() {
  LARGE_INTEGER freq, now;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1e9 / double(freq.QuadPart);
}

HWND TopWindowOf(DWORD process, const wchar_t* cls) {
  for (HWND w = ::FindWindowW(cls, nullptr); w; w = ::FindWindowExW(nullptr, w, cls, nullptr)) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == process) return w;
  }
  return nullptr;
}

bool Painted(HWND window) { return window && ::IsWindowVisible(window) && !::GetUpdateRect(window, nullptr, FALSE); }

// The explorer's tree pane, its first child: the split bar and the right pane come after.
HWND TreeOf(HWND main) {
  HWND mdi = main ? ::FindWindowExW(main, nullptr, L"MDICLIENT", nullptr) : nullptr;
  HWND frame = mdi ? ::GetWindow(mdi, GW_CHILD) : nullptr;
  HWND explorer = frame ? ::GetWindow(frame, GW_CHILD) : nullptr;
  return explorer ? ::GetWindow(explorer, GW_CHILD) : nullptr;
}

bool AnyBox(DWORD process) { return TopWindowOf(process, L"#32770") != nullptr; }

size_t ScreenColours(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  HDC screen = ::GetDC(nullptr);
  std::set<COLORREF> seen;
  for (LONG y = r.top; y < r.bottom; y += 2)
    for (LONG x = r.left; x < r.right && seen.size() < 16; x += 2) seen.insert(::GetPixel(screen, x, y));
  ::ReleaseDC(nullptr, screen);
  return seen.size();
}

struct Started {
  PROCESS_INFORMATION info{};
  double start = 0;
  explicit Started(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = L"\"" + program + L"\"";
    start = Now();
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info))
      info = {};
  }
  ~Started() {
    if (!info.hProcess) return;
    if (::WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) {
      Check(false, "the program did not end");
      ::TerminateProcess(info.hProcess, 99);
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
  // Waits, polling every millisecond, until `painted` finds the window; its nanoseconds
  // since the start, or 0 when a minute passed.
  template <typename Find>
  double Until(Find painted) {
    for (DWORD until = ::GetTickCount() + 60000; ::GetTickCount() < until; ::Sleep(1))
      if (painted()) return Now() - start;
    return 0;
  }
  DWORD ExitCode() const {
    DWORD code = 0;
    ::WaitForSingleObject(info.hProcess, 60000);
    ::GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

double StartClient(const std::string& lock) {
  Started client(ModuleFolder() + L"KD.exe");
  HWND tree = nullptr;
  const double ns = client.Until([&] {
    tree = TreeOf(TopWindowOf(client.info.dwProcessId, L"Q7Papyrix"));
    return Painted(tree);
  });
  Check(ns > 0, "the client's tree was painted");
  Check(!AnyBox(client.info.dwProcessId), "the client showed no box");
  if (tree) Check(ScreenColours(tree) > 2, "the tree shows its places");
  ::PostMessageW(TopWindowOf(client.info.dwProcessId, L"Q7Papyrix"), WM_COMMAND, kCmExit, 0);
  Check(client.ExitCode() == 1, "the client ended through its exit");
  Check(::GetFileAttributesW(win::FileName(lock).c_str()) == INVALID_FILE_ATTRIBUTES,
        "the session was closed");
  return ns;
}

double StartMinimal() {
  Started minimal(ModuleFolder() + L"minwin.exe");
  HWND window = nullptr;
  const double ns = minimal.Until([&] {
    window = TopWindowOf(minimal.info.dwProcessId, L"KDMinimalWindow");
    return Painted(window);
  });
  Check(ns > 0, "the minimal window was painted");
  RECT r{};
  ::GetWindowRect(window, &r);
  HDC screen = ::GetDC(nullptr);
  Check(::GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2) == kMinimalColour,
        "the minimal window shows its colour");
  ::ReleaseDC(nullptr, screen);
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  Check(minimal.ExitCode() == 0, "the minimal program ended");
  return ns;
}

}  // namespace

int main() {
  const std::string demo = Here() + "startup_bench";
  std::printf("making %s: %d documents in %d folders\n", demo.c_str(), kDocuments, kFolders);
  std::fflush(stdout);
  if (!MakeWorkingFolder(demo)) {
    std::printf("FAILED: the working folder could not be made\n");
    return 1;
  }
  const std::string lock = demo + "\\IVANOV\\resource\\system\\TROUBLE.DAT";
  WinBench bench;
  StartClient(lock);  // the first start of a folder, and the file cache warmed for both
  StartMinimal();
  bench.RunAlternatingTimed("KD.exe start to tree painted", [&] { return StartClient(lock); },
                            "minwin.exe start to window painted", StartMinimal, kRounds);
  bench.Ratio("KD.exe start to tree painted", "minwin.exe start to window painted", 10.0);
  ::WriteProfileStringW(L"Q7Papyrix", L"PapyrixWorkingFolder", nullptr);
  ::WriteProfileStringW(L"Q7WMail", L"MailINI", nullptr);
  return bench.AllMet() && !Failed ? 0 : 1;
}
