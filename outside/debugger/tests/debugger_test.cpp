/*
 * Runs debugger.exe as a separate process and judges it from outside, by its windows, its boxes
 * and its exit code. WriteForm makes the input files, TDebugger starts the program on them, and
 * WaitFor polls its windows while answering the boxes it shows. One test follows a good form until
 * its script has filled a field and the main window has closed; the other feeds in bad arguments
 * and expects one box and exit code 1.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "a_pack.h"
#include "dmfile.h"
#include "scriptkit.h"
#include "vfields.h"
#include "vform.h"
#include "wintext.h"

namespace {

std::string Beside(const char* name) {
  wchar_t path[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, length);
  return win::Narrow(self.substr(0, self.find_last_of(L"\\/") + 1)) + name;
}

// Sends WM_GETTEXT because GetWindowText does not read controls of another process. A window that
// hangs costs at most two seconds and reads as empty, since the buffer starts zeroed.
std::string Text(HWND window) {
  wchar_t text[512] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, 512, LPARAM(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return win::Narrow(text);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// The windows of one process: its top-level ones and all their descendants.
std::vector<HWND> WindowsOf(DWORD process) {
  // The callbacks are plain function pointers and cannot capture, so the process id and the result
  // list travel through the LPARAM.
  struct TFind {
    DWORD process;
    std::vector<HWND> found;
  } find{process, {}};
  ::EnumWindows([](HWND h, LPARAM l) {
    auto* f = reinterpret_cast<TFind*>(l);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner != f->process) return TRUE;
    f->found.push_back(h);
    ::EnumChildWindows(h, [](HWND c, LPARAM l2) {
      reinterpret_cast<TFind*>(l2)->found.push_back(c);
      return TRUE;
    }, l);
    return TRUE;
  }, LPARAM(&find));
  return find.found;
}

// debugger.exe with the arguments; ended when the test ends.
class TDebugger {
 public:
  explicit TDebugger(const std::string& args) {
    // CreateProcessW may write into its command line, hence the modifiable string. The arguments
    // are appended as given, so a test quotes them itself where needed.
    std::wstring line = L"\"" + win::Wide(Beside("debugger.exe")) + L"\" " + win::Wide(args);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return;
    ::CloseHandle(info.hThread);
    Process = info.hProcess;
    Id = info.dwProcessId;
  }
  ~TDebugger() {
    // A program still running is killed and waited for, because TerminateProcess returns before
    // the process is really gone.
    if (Process && ::WaitForSingleObject(Process, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(Process, 9);
      ::WaitForSingleObject(Process, 10000);
    }
    if (Process) ::CloseHandle(Process);
  }
  // Waits for a window of the program for which `match` holds; boxes it shows meanwhile
  // that `match` does not take are answered with OK and their texts kept.
  HWND WaitFor(const std::function<bool(HWND)>& match, DWORD ms = 20000) {
    const DWORD end = ::GetTickCount() + ms;
    // The wait also ends when the program exits, so a match that is never true means: answer boxes
    // until the end or the timeout.
    while (::GetTickCount() < end && ::WaitForSingleObject(Process, 0) == WAIT_TIMEOUT) {
      for (HWND h : WindowsOf(Id)) {
        if (match(h)) return h;
        // #32770 is the window class of system dialogs, message boxes included; 0xFFFF below is
        // the id of a message box's text.
        if (ClassOf(h) == L"#32770" && ::IsWindowVisible(h)) {
          Answered.push_back(Text(::GetDlgItem(h, 0xFFFF)));
          ::PostMessageW(h, WM_COMMAND, IDOK, 0);
        }
      }
      ::Sleep(50);
    }
    return nullptr;
  }
  DWORD Exit(DWORD ms = 20000) {
    ::WaitForSingleObject(Process, ms);
    // After a timeout the code stays STILL_ACTIVE (259), which fails a check for 0 or 1.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(Process, &code);
    return code;
  }
  HANDLE Process = nullptr;
  DWORD Id = 0;
  std::vector<std::string> Answered;
};

// A form of one page with the edit field "Field1", whose opening script fills the field.
void WriteForm(const char* path) {
  VFormInfo form;
  form.Page(0)->Size = VPoint(300, 200);
  auto* field = new VEditElemInfo(VPoint(20, 20), VPoint(220, 44));
  field->Name = "Field1";
  form.AddElem(field);
  form.Scripts.Add(new VEventScript(
      2, "Function FormOpened()\r\n[Field1] = \"set by the script\"\r\nFormOpened = 1\r\nEnd Function\r\n"));
  AMemPack pack;
  form.Pack(&pack);
  ASSERT_TRUE(dm::SaveRecordFile(path, pack));  // as the designer's debugging command writes it
}

TEST(Debugger, OpensTheFormAsADocumentWhoseScriptRuns) {
  // The relative name works for both processes: the debugger is started without a directory of its
  // own and inherits the test's.
  WriteForm("easy_db.frm");
  TDebugger program("easy_db.frm \"PETROV@OFFICE\"");
  ASSERT_NE(program.Process, nullptr);
  // WriteForm gives the field no text, so finding this text proves that the opening script ran.
  HWND edit = program.WaitFor([](HWND h) { return Text(h) == "set by the script"; });
  ASSERT_NE(edit, nullptr);
  HWND frame = program.WaitFor([](HWND h) { return ClassOf(h) == L"VDocMDIChild"; });
  ASSERT_NE(frame, nullptr);
  HWND main = ::GetAncestor(frame, GA_ROOT);
  EXPECT_NE(Text(main).find("PETROV@OFFICE"), std::string::npos) << Text(main);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  program.WaitFor([](HWND) { return false; }, 3000);  // answers what closing may ask
  EXPECT_EQ(program.Exit(), 0u);
}

TEST(Debugger, BadArgumentsAreNamedInABoxAndEndWithOne) {
  WriteForm("whole.frm");
  std::ifstream in("whole.frm", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The temporary stream closes at the end of this statement, so the half file is fully on disk
  // before the debugger opens it.
  std::ofstream("cut.frm", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  AMemPack other;
  // A sound record with 17 bytes that are no form: it gets past the loading of the record and must
  // be refused by the form check.
  other.Write("not a form at all", 17);
  ASSERT_TRUE(dm::SaveRecordFile("other.frm", other));

  const struct {
    const char* args;
    const char* named;
  } cases[] = {{"", "debugger.exe"}, {"missing.frm", "missing.frm"}, {"cut.frm", "cut.frm"},
               {"other.frm", "other.frm"}};
  for (const auto& c : cases) {
    TDebugger program(c.args);
    ASSERT_NE(program.Process, nullptr);
    program.WaitFor([](HWND) { return false; }, 4000);
    EXPECT_EQ(program.Exit(), 1u) << c.args;
    // Exactly one box may appear, and the check also guards the index on the next line.
    ASSERT_EQ(program.Answered.size(), 1u) << c.args;
    EXPECT_NE(program.Answered[0].find(c.named), std::string::npos) << program.Answered[0];
  }
}

}  // namespace
